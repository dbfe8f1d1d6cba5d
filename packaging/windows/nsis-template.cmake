# velmora_nsis_template(<output>): CMake's own CPack NSIS template with four
# changes, written to <output> (a folder CPack is then pointed at):
#   - a 64-bit installer for the 64-bit program (wine64 runs it without a
#     32-bit wine);
#   - no file times stored: the installer rebuilds byte for byte, and the
#     installed files carry the time they were installed;
#   - German and English pages only, German first: the installer falls back to
#     it where Windows speaks neither;
#   - the uninstaller removes the vendor's registry key once it is empty.
# A newer CMake whose template no longer has a changed passage stops the
# configure rather than build an installer without the change.

function(velmora_nsis_template_replace text_var what old new)
    string(FIND "${${text_var}}" "${old}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "CMake's NSIS template (${CMAKE_ROOT}) has changed: "
            "no passage for ${what}:\n${old}")
    endif()
    string(REPLACE "${old}" "${new}" text "${${text_var}}")
    set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

function(velmora_nsis_template output_dir)
    set(source ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in)
    if(NOT EXISTS ${source})
        message(FATAL_ERROR "CMake's NSIS template is missing: ${source}")
    endif()
    file(READ ${source} text)

    velmora_nsis_template_replace(text "the 64-bit target and no file times"
        "; CPack install script designed for a nmake build\n"
        "Target amd64-unicode\nSetDateSave off\n; CPack install script designed for a nmake build\n")

    # The language list runs from English, the default, to Welsh.
    set(first "  !insertmacro MUI_LANGUAGE \"English\" ;first language is the default language\n")
    set(last "  !insertmacro MUI_LANGUAGE \"Welsh\"\n")
    string(FIND "${text}" "${first}" from)
    string(FIND "${text}" "${last}" to)
    if(from EQUAL -1 OR to LESS from)
        message(FATAL_ERROR "CMake's NSIS template (${CMAKE_ROOT}) has changed: "
            "no language list from English to Welsh")
    endif()
    string(LENGTH "${last}" last_length)
    math(EXPR length "${to} + ${last_length} - ${from}")
    string(SUBSTRING "${text}" ${from} ${length} languages)
    velmora_nsis_template_replace(text "the German and English pages" "${languages}"
        "  !insertmacro MUI_LANGUAGE \"German\" ;first language is the default language\n  !insertmacro MUI_LANGUAGE \"English\"\n")

    # The last removal of the program's own key; the vendor's follows it.
    set(own_key "  DeleteRegKey /ifempty SHCTX \"Software\\@CPACK_PACKAGE_VENDOR@\\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@\"\n")
    velmora_nsis_template_replace(text "the vendor's key" "${own_key}"
        "${own_key}  DeleteRegKey /ifempty SHCTX \"Software\\@CPACK_PACKAGE_VENDOR@\"\n")

    file(WRITE ${output_dir}/NSIS.template.in "${text}")
endfunction()
