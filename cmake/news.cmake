# NEWS.md is the one history of the releases: the Debian changelog and the
# AppStream <releases> are written from it here, the release notes by
# scripts/release.sh. Its shape (docs/release.md):
#
#   ## 1.06 (2026-12-16)          a release: the shown version and its date
#   - a change, in plain text,    each item a "- " line,
#     continued two spaces in     continued on lines indented by two spaces
#
# Anything else below the first release is an error, so that nothing written
# there is silently left out of the generated files.
#
#   velmora_news_check()                        the newest entry is this version
#   velmora_news_debian_changelog(<var> <maintainer>)
#   velmora_news_appstream_releases(<var>)      the <release> elements

set(VELMORA_NEWS_FILE ${CMAKE_CURRENT_LIST_DIR}/../NEWS.md)
cmake_path(NORMAL_PATH VELMORA_NEWS_FILE)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VELMORA_NEWS_FILE})

# Parses NEWS.md into <prefix>_COUNT, <prefix>_VERSION_<i>, <prefix>_DATE_<i>
# and <prefix>_ITEMS_<i>: the items, each item's lines joined by "\n", the
# items separated by the list's ";" (a ";" of the text is kept as \x01).
function(velmora_news_parse prefix)
    file(READ ${VELMORA_NEWS_FILE} text)
    string(ASCII 1 semicolon)
    string(REPLACE ";" "${semicolon}" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(count 0)
    set(item "")
    set(items "")
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(line MATCHES "^## ([0-9]+\\.[0-9]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
            if(count GREATER 0)
                list(APPEND items "${item}")
                set(${prefix}_ITEMS_${count} "${items}" PARENT_SCOPE)
            endif()
            math(EXPR count "${count} + 1")
            set(${prefix}_VERSION_${count} ${CMAKE_MATCH_1} PARENT_SCOPE)
            set(${prefix}_DATE_${count} ${CMAKE_MATCH_2} PARENT_SCOPE)
            set(item "")
            set(items "")
        elseif(count EQUAL 0 OR line STREQUAL "")
            # The title and the introduction; blank lines anywhere.
        elseif(line MATCHES "^- (.+)$")
            if(NOT item STREQUAL "")
                list(APPEND items "${item}")
            endif()
            set(item "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^  ([^ ].*)$" AND NOT item STREQUAL "")
            string(APPEND item "\n${CMAKE_MATCH_1}")
        else()
            message(FATAL_ERROR "NEWS.md:${number}: neither a release heading, an item nor its continuation: ${line}")
        endif()
    endforeach()
    if(count EQUAL 0)
        message(FATAL_ERROR "NEWS.md: no release (\"## 1.06 (2026-12-16)\")")
    endif()
    list(APPEND items "${item}")
    set(${prefix}_ITEMS_${count} "${items}" PARENT_SCOPE)
    set(${prefix}_COUNT ${count} PARENT_SCOPE)
endfunction()

# 1.06 -> 1.0.6: the shown version's first digit after the point is the
# minor version, the rest the patch (the reverse of VELMORA_SHOWN_VERSION).
function(velmora_news_project_version shown out)
    string(REGEX REPLACE "^([0-9]+)\\.([0-9])([0-9]+)$" "\\1.\\2.\\3" version ${shown})
    set(${out} ${version} PARENT_SCOPE)
endfunction()

function(velmora_news_check)
    velmora_news_parse(news)
    if(NOT news_VERSION_1 STREQUAL VELMORA_SHOWN_VERSION)
        message(FATAL_ERROR "NEWS.md: the newest release is ${news_VERSION_1}, the project version "
            "${PROJECT_VERSION} is shown as ${VELMORA_SHOWN_VERSION}: write its entry first")
    endif()
endfunction()

# 2026-12-16 -> "Wed, 16 Dec 2026 00:00:00 +0000" (RFC 5322, as Debian's
# changelog wants it). The weekday by Zeller's congruence.
function(velmora_news_rfc_date date out)
    string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" _ ${date})
    set(year ${CMAKE_MATCH_1})
    set(day ${CMAKE_MATCH_3})
    math(EXPR y "${CMAKE_MATCH_1}")
    math(EXPR m "${CMAKE_MATCH_2}")
    math(EXPR d "${CMAKE_MATCH_3}")
    set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    math(EXPR month_index "${m} - 1")
    list(GET month_names ${month_index} month)
    if(m LESS 3)
        math(EXPR m "${m} + 12")
        math(EXPR y "${y} - 1")
    endif()
    math(EXPR weekday_index "(${d} + (13 * (${m} + 1)) / 5 + ${y} + ${y} / 4 - ${y} / 100 + ${y} / 400) % 7")
    set(weekday_names Sat Sun Mon Tue Wed Thu Fri)
    list(GET weekday_names ${weekday_index} weekday)
    set(${out} "${weekday}, ${day} ${month} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

function(velmora_news_debian_changelog out maintainer)
    velmora_news_parse(news)
    string(ASCII 1 semicolon)
    set(text "")
    foreach(i RANGE 1 ${news_COUNT})
        velmora_news_project_version(${news_VERSION_${i}} version)
        velmora_news_rfc_date(${news_DATE_${i}} date)
        string(APPEND text "velmora (${version}) unstable; urgency=medium\n\n")
        foreach(item IN LISTS news_ITEMS_${i})
            string(REPLACE "\n" "\n    " item "${item}")
            string(APPEND text "  * ${item}\n")
        endforeach()
        string(APPEND text "\n -- ${maintainer}  ${date}\n")
        if(i LESS news_COUNT)
            string(APPEND text "\n")
        endif()
    endforeach()
    string(REPLACE "${semicolon}" ";" text "${text}")
    string(REGEX REPLACE "\n$" "" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(velmora_news_appstream_releases out)
    velmora_news_parse(news)
    string(ASCII 1 semicolon)
    set(text "")
    foreach(i RANGE 1 ${news_COUNT})
        string(APPEND text "    <release version=\"${news_VERSION_${i}}\" date=\"${news_DATE_${i}}\">\n"
            "      <description>\n        <ul>\n")
        foreach(item IN LISTS news_ITEMS_${i})
            string(REPLACE "\n" " " item "${item}")
            string(REPLACE "&" "&amp;" item "${item}")
            string(REPLACE "<" "&lt;" item "${item}")
            string(REPLACE ">" "&gt;" item "${item}")
            string(APPEND text "          <li>${item}</li>\n")
        endforeach()
        string(APPEND text "        </ul>\n      </description>\n    </release>\n")
    endforeach()
    string(REPLACE "${semicolon}" ";" text "${text}")
    string(REGEX REPLACE "\n$" "" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
