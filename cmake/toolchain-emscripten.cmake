# The browser build: Debian's emscripten, with the libraries that
# scripts/web-build compiled into SHOOTER_WEB_PREFIX.
set(SHOOTER_WEB_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../build-web/prefix" CACHE PATH "Libraries built for the browser")

find_program(_emcc emcc REQUIRED)
get_filename_component(_emroot "${_emcc}" REALPATH)
get_filename_component(_emroot "${_emroot}" DIRECTORY)
if(EXISTS /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
  include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
else()
  include(${_emroot}/cmake/Modules/Platform/Emscripten.cmake)
endif()

# Only the prefix is searched: the host's libraries are for another machine.
list(APPEND CMAKE_FIND_ROOT_PATH "${SHOOTER_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${SHOOTER_WEB_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${SHOOTER_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(ENV{NODE_PATH} /usr/share/nodejs)
set(ENV{EM_FROZEN_CACHE} 1)

# Threads share one memory (the HTTP and media workers); symmetric transfer
# between coroutines needs wasm tail calls.
set(CMAKE_C_FLAGS_INIT "-pthread -isystem ${SHOOTER_WEB_PREFIX}/include")
# compat/ fills two gaps of the toolchain's libc++ 13 (<coroutine>, floating
# from_chars) without touching the game's sources.
set(CMAKE_CXX_FLAGS_INIT
    "-pthread -fexceptions -mtail-call -isystem ${CMAKE_CURRENT_LIST_DIR}/../src/platform/web/compat -isystem ${SHOOTER_WEB_PREFIX}/include")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-pthread -fexceptions -mtail-call -L${SHOOTER_WEB_PREFIX}/lib")
set(THREADS_PREFER_PTHREAD_FLAG ON)

# nlohmann_json is header-only and ships no package file for this target.
set(_nlohmann_dir "${CMAKE_BINARY_DIR}/web-packages/nlohmann_json")
if(NOT EXISTS "${_nlohmann_dir}/nlohmann_jsonConfig.cmake")
  file(WRITE "${_nlohmann_dir}/nlohmann_jsonConfig.cmake"
       "if(NOT TARGET nlohmann_json::nlohmann_json)\n  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\nendif()\n")
endif()
set(nlohmann_json_DIR "${_nlohmann_dir}" CACHE PATH "")

# Debian's emscripten finds its JS tools through NODE_PATH at link time too,
# whoever runs the build.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs EM_FROZEN_CACHE=1")
