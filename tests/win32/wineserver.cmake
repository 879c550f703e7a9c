# The Wine server of the Windows tests' prefix (WINEPREFIX, set by the mingw test preset),
# started by hand with no output: a server that a test's own wine starts inherits that
# test's output and holds it open, and ctest waits on it, until the server quits. The
# prefix is made, and its services started, the same way, with no display (the end-to-end
# tests start Wine afresh on an X server of their own).
#   cmake -DWINE=wine -DACTION=start -P wineserver.cmake
#       the set-up of the tests' fixture "wine": any server of the prefix ended, a fresh
#       one that stays until ended, the prefix booted
#   cmake -DWINE=wine -DACTION=stop -P wineserver.cmake
#       its clean-up: every program of the prefix and its server ended
# ctest also includes it (ACTION list) before it asks the test programs, under Wine, for
# their cases, which comes before any test: there it starts a server that quits a minute
# after its last program, unless one runs, and boots the prefix if it is new.
if(NOT DEFINED ENV{WINEPREFIX})
    message(FATAL_ERROR "WINEPREFIX is not set: the mingw test preset sets it")
endif()
set(quiet INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)

function(boot)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            ${WINE} wineboot --init
        ${quiet} TIMEOUT 300 RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "wineboot --init in $ENV{WINEPREFIX} failed: ${status}")
    endif()
endfunction()

function(stop)
    execute_process(COMMAND wineserver -k ${quiet} TIMEOUT 60)
    execute_process(COMMAND wineserver -w ${quiet} TIMEOUT 60)
endfunction()

if(ACTION STREQUAL "start")
    file(MAKE_DIRECTORY $ENV{WINEPREFIX})
    stop()
    execute_process(COMMAND wineserver -p ${quiet} TIMEOUT 60 RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "wineserver -p in $ENV{WINEPREFIX} failed: ${status}")
    endif()
    boot()
elseif(ACTION STREQUAL "stop")
    stop()
elseif(ACTION STREQUAL "list")
    set(new TRUE)
    if(EXISTS $ENV{WINEPREFIX}/system.reg)
        set(new FALSE)
    endif()
    file(MAKE_DIRECTORY $ENV{WINEPREFIX})
    execute_process(COMMAND wineserver -p60 ${quiet} TIMEOUT 60)  # fails if one runs
    if(new)
        boot()
    endif()
else()
    message(FATAL_ERROR "ACTION must be start, stop or list")
endif()
