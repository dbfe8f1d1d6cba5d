# Run by CPack once it has packed the portable zip (CPACK_POST_BUILD_SCRIPTS,
# set by cpack-options.cmake): strip-nondeterminism sorts the entries by name,
# gives all of them SOURCE_DATE_EPOCH's time and the same owner, and
# permissions that do not follow the umask. CPack takes the entries in the
# order the file system lists the staging folder, which differs from one
# file system to the next.
if(NOT VELMORA_STRIP_NONDETERMINISM)
    message(FATAL_ERROR "normalise-zip.cmake: VELMORA_STRIP_NONDETERMINISM is not set")
endif()
set(timestamp)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(timestamp --timestamp "$ENV{SOURCE_DATE_EPOCH}")
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    execute_process(COMMAND "${VELMORA_STRIP_NONDETERMINISM}" --type zip ${timestamp} "${package}"
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
