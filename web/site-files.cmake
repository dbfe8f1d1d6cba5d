# Writes SITE/sw-files.js: the list of the site's files for the service
# worker to cache, and a build name hashed from all their contents, so that
# every new build of the site replaces the cache of the old one.
#
#     cmake -DSITE=build/web/site -P web/site-files.cmake

file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js sw-files.js)
list(SORT files)
set(hashes "")
set(list "  './',\n")
foreach(f IN LISTS files)
    file(SHA256 ${SITE}/${f} h)
    string(APPEND hashes "${f} ${h}\n")
    string(APPEND list "  './${f}',\n")
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING ${build} 0 16 build)
file(WRITE ${SITE}/sw-files.js.tmp
    "// Written by the build (web/site-files.cmake).\n"
    "self.VELMORA_BUILD = '${build}';\n"
    "self.VELMORA_FILES = [\n${list}];\n")
file(COPY_FILE ${SITE}/sw-files.js.tmp ${SITE}/sw-files.js ONLY_IF_DIFFERENT)
file(REMOVE ${SITE}/sw-files.js.tmp)
