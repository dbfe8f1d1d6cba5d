# Authenticode signatures with osslsigncode, in place:
#   cmake -DVELMORA_SIGN_CERT=… -DVELMORA_SIGN_KEY=… -DVELMORA_SIGN_FILE=… -P sign.cmake
# signs one file (makensis runs it on the installer and the uninstaller it
# writes). Run by CPack before it packs (CPACK_PRE_BUILD_SCRIPTS, the
# certificate and key set by cpack-options.cmake), it signs the program in the
# staging folder: after CPack's strip, which would break a signature.

if(NOT VELMORA_SIGN_FILE)
    if(NOT CPACK_TEMPORARY_DIRECTORY)
        message(FATAL_ERROR "sign.cmake: which file? (-DVELMORA_SIGN_FILE=…)")
    endif()
    file(GLOB_RECURSE VELMORA_SIGN_FILE ${CPACK_TEMPORARY_DIRECTORY}/Velmora.exe)
    list(LENGTH VELMORA_SIGN_FILE count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "sign.cmake: ${count} Velmora.exe in ${CPACK_TEMPORARY_DIRECTORY}")
    endif()
endif()
foreach(file IN ITEMS "${VELMORA_SIGN_CERT}" "${VELMORA_SIGN_KEY}" "${VELMORA_SIGN_FILE}")
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR "sign.cmake: no such file: '${file}'")
    endif()
endforeach()
find_program(VELMORA_OSSLSIGNCODE osslsigncode REQUIRED)

set(signed "${VELMORA_SIGN_FILE}.signed")
file(REMOVE "${signed}")
execute_process(
    COMMAND ${VELMORA_OSSLSIGNCODE} sign -h sha256 -n "Velmora Rechner"
        -certs "${VELMORA_SIGN_CERT}" -key "${VELMORA_SIGN_KEY}"
        -in "${VELMORA_SIGN_FILE}" -out "${signed}"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    file(REMOVE "${signed}")
    message(FATAL_ERROR "sign.cmake: signing ${VELMORA_SIGN_FILE} failed:\n${output}")
endif()
file(RENAME "${signed}" "${VELMORA_SIGN_FILE}")
message(STATUS "Signed ${VELMORA_SIGN_FILE}")
