# Reports what a player downloads on a first visit to the web build's site folder and checks it
# against LIMIT_MB (decimals allowed). Each file counts once, as a compressing server sends it:
# its .gz copy beside it when there is one (every browser takes gzip), and the brotli total is
# shown too (what browsers get over HTTPS from a server that sends .br). The files as they lie
# are shown for comparison.
# Run with -DSITE=<folder> -DLIMIT_MB=<megabytes>.

# Megabytes with two decimals, without floating point.
function(megabytes bytes out)
    math(EXPR whole "${bytes} / 1000000")
    math(EXPR frac "(${bytes} % 1000000) / 10000")
    if(frac LESS 10)
        set(frac "0${frac}")
    endif()
    set(${out} "${whole}.${frac}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${SITE}" "${SITE}/*")
list(SORT files)
set(raw_total 0)
set(gz_total 0)
set(br_total 0)
set(parts "")
foreach(name ${files})
    if(name MATCHES "\\.(gz|br)$")
        continue()
    endif()
    file(SIZE "${SITE}/${name}" raw)
    set(gz ${raw})
    if(EXISTS "${SITE}/${name}.gz")
        file(SIZE "${SITE}/${name}.gz" gz)
    endif()
    set(br ${gz})
    if(EXISTS "${SITE}/${name}.br")
        file(SIZE "${SITE}/${name}.br" br)
    endif()
    math(EXPR raw_total "${raw_total} + ${raw}")
    math(EXPR gz_total "${gz_total} + ${gz}")
    math(EXPR br_total "${br_total} + ${br}")
    math(EXPR raw_kb "(${raw} + 512) / 1024")
    math(EXPR gz_kb "(${gz} + 512) / 1024")
    math(EXPR br_kb "(${br} + 512) / 1024")
    string(APPEND parts "  ${name}: ${raw_kb} KB, gzip ${gz_kb} KB, brotli ${br_kb} KB\n")
endforeach()

# LIMIT_MB as bytes: "1.5" is 1500000.
if(NOT LIMIT_MB MATCHES "^([0-9]+)(\\.([0-9]+))?$")
    message(FATAL_ERROR "site_size: LIMIT_MB must be a number of megabytes, not '${LIMIT_MB}'")
endif()
set(limit_whole "${CMAKE_MATCH_1}")
string(SUBSTRING "${CMAKE_MATCH_3}000000" 0 6 limit_frac)
math(EXPR limit "${limit_whole} * 1000000 + ${limit_frac}")

megabytes(${gz_total} gz_mb)
megabytes(${br_total} br_mb)
megabytes(${raw_total} raw_mb)
message("web download, first visit: ${gz_mb} MB gzip (${gz_total} bytes; limit ${LIMIT_MB} MB), "
        "${br_mb} MB brotli, ${raw_mb} MB uncompressed\n${parts}")
if(gz_total GREATER limit)
    message(FATAL_ERROR "the web download is over ${LIMIT_MB} MB")
endif()
