# Settings of the web build (emscripten): included by the top-level
# CMakeLists.txt before the core, so that every target gets them.

# The same number semantics as the native core; C++ exceptions as real
# exceptions (compile and link), since emscripten's default aborts at the
# first throw and the core reports every entry error by throwing.
add_compile_options(-fexceptions -fno-fast-math -ffp-contract=off)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# emcc's JavaScript optimiser (every link at -O1 and above) needs Debian's
# acorn, which node finds only through NODE_PATH.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# node 18 and later have a fetch of their own, which emscripten 3.1.6's loader
# then calls on a file path; without it the loader reads the file.
if(CMAKE_CROSSCOMPILING_EMULATOR AND NOT "--no-experimental-fetch" IN_LIST CMAKE_CROSSCOMPILING_EMULATOR)
    list(APPEND CMAKE_CROSSCOMPILING_EMULATOR --no-experimental-fetch)
endif()

# GMP and MPFR built for wasm32 (scripts/build-wasm-deps.sh), found there
# rather than in emscripten's own sysroot.
if(NOT VELMORA_WASM_DEPS)
    execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/build-wasm-deps.sh --prefix
        OUTPUT_VARIABLE velmora_wasm_deps OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(VELMORA_WASM_DEPS ${velmora_wasm_deps} CACHE PATH "GMP and MPFR for wasm32")
endif()
if(NOT EXISTS ${VELMORA_WASM_DEPS}/.complete)
    message(FATAL_ERROR "GMP and MPFR for wasm32 are not built in ${VELMORA_WASM_DEPS}: "
        "run scripts/build-wasm-deps.sh (or make web)")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH ${VELMORA_WASM_DEPS})
