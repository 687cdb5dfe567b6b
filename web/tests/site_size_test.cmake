# Checks the web build's download check on small site folders of known sizes: each file counts
# as its .gz copy when it has one, files without a copy count whole, files in subfolders count,
# and the limit (in megabytes, decimals allowed) passes what is under it and fails what is over.
# cmake -DSITE_SIZE=web/tools/site_size.cmake -DWORK=<scratch folder> -P site_size_test.cmake
set(failures "")

# A file of `bytes` bytes.
function(write_bytes path bytes)
    string(REPEAT "x" ${bytes} text)
    file(WRITE "${path}" "${text}")
endfunction()

# Runs the check on WORK/<name> with `limit`; `expect` is PASS or FAIL, `total` the gzip bytes
# the report must name.
function(expect_check name limit expect total)
    execute_process(COMMAND ${CMAKE_COMMAND} -DSITE=${WORK}/${name} -DLIMIT_MB=${limit} -P ${SITE_SIZE}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(report "${out}${err}")
    if(expect STREQUAL "PASS" AND NOT rc EQUAL 0)
        set(failures "${failures}\n${name} at ${limit} MB failed: ${report}" PARENT_SCOPE)
    elseif(expect STREQUAL "FAIL" AND rc EQUAL 0)
        set(failures "${failures}\n${name} at ${limit} MB passed: ${report}" PARENT_SCOPE)
    elseif(NOT report MATCHES "\\(${total} bytes;")
        set(failures "${failures}\n${name} at ${limit} MB does not count ${total} bytes: ${report}" PARENT_SCOPE)
    endif()
endfunction()

file(REMOVE_RECURSE "${WORK}")
# 1,200,000 bytes as they lie; sent gzip: 300,000 + 400,000 + 50,000 (a picture, no copy) +
# 20,000 (in a subfolder) = 770,000.
set(site "${WORK}/site")
file(MAKE_DIRECTORY "${site}/icons")
write_bytes("${site}/game.wasm" 700000)
write_bytes("${site}/game.wasm.gz" 300000)
write_bytes("${site}/game.wasm.br" 250000)
write_bytes("${site}/game.data" 430000)
write_bytes("${site}/game.data.gz" 400000)
write_bytes("${site}/icon.png" 50000)
write_bytes("${site}/icons/small.png" 20000)

expect_check(site 1.5 PASS 770000)
expect_check(site 0.77 PASS 770000)
expect_check(site 0.769 FAIL 770000)
# A zero right after the point: 0.08 MB is 80,000 bytes.
expect_check(site 0.08 FAIL 770000)
expect_check(site 1 PASS 770000)

execute_process(COMMAND ${CMAKE_COMMAND} -DSITE=${site} -DLIMIT_MB=1,5 -P ${SITE_SIZE}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(rc EQUAL 0)
    set(failures "${failures}\na limit of '1,5' was taken")
endif()

file(REMOVE_RECURSE "${WORK}")
if(failures)
    message(FATAL_ERROR "site size check:${failures}")
endif()
message("site size check: every case as expected")
