# Runs one e2e script headless on a save file of its own, made fresh for this run and removed
# after it: cmake -DKESTRA_FARM=... -DSCRIPT=... -DSAVE_DIR=... -P run_script.cmake
file(MAKE_DIRECTORY "${SAVE_DIR}")
get_filename_component(name "${SCRIPT}" NAME_WE)
string(RANDOM LENGTH 12 tag)
set(save "${SAVE_DIR}/${name}-${tag}.db")
file(REMOVE "${save}" "${save}-wal" "${save}-shm" "${save}.lock" "${save}.last-good")
execute_process(
    COMMAND "${KESTRA_FARM}" --headless --script "${SCRIPT}" --save "${save}" --seed 1
            --speed max
    RESULT_VARIABLE rc)
file(REMOVE "${save}" "${save}-wal" "${save}-shm" "${save}.lock" "${save}.last-good")
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: kestra-farm exited with ${rc}")
endif()
