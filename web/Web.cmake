# The browser build: Debian's emscripten (make web runs emcmake). The
# libraries the desktop finds as packages come from here instead: the header
# libraries from /usr/include through links (the whole of /usr/include would
# bring glibc's headers into emscripten's libc), SQLite from the amalgamation
# in the npm lockfile's package, WebGL and the browser from emscripten itself.
enable_language(C)
set(BEAMRUN_WEB ${CMAKE_SOURCE_DIR}/web)
set(BEAMRUN_WEB_SQLITE ${BEAMRUN_WEB}/node_modules/better-sqlite3/deps/sqlite3)
if(NOT EXISTS ${BEAMRUN_WEB_SQLITE}/sqlite3.c)
  message(FATAL_ERROR "no SQLite source at ${BEAMRUN_WEB_SQLITE}: run 'npm ci' in web/ (make web does)")
endif()

set(sysinc ${CMAKE_BINARY_DIR}/sysinc)
file(MAKE_DIRECTORY ${sysinc})
foreach(d glm nlohmann stb)
  if(NOT EXISTS ${sysinc}/${d})
    file(CREATE_LINK /usr/include/${d} ${sysinc}/${d} SYMBOLIC)
  endif()
endforeach()

# C++ exceptions are caught as on the desktop; the libc++ gaps get a small
# header for the web only.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
add_compile_options(-fexceptions $<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-fexceptions)
include_directories(SYSTEM ${BEAMRUN_WEB}/compat/include ${sysinc} ${BEAMRUN_WEB_SQLITE})
add_compile_options("SHELL:-include ${BEAMRUN_WEB}/compat/Compat.h")

add_library(beamrun_web_none INTERFACE)
add_library(glm::glm ALIAS beamrun_web_none)
add_library(nlohmann_json::nlohmann_json ALIAS beamrun_web_none)
add_library(Threads::Threads ALIAS beamrun_web_none)

# One connection a file on one thread; the browser's file system has no
# shared memory for a write-ahead log, so the journal is a rollback one.
add_library(beamrun_sqlite STATIC ${BEAMRUN_WEB_SQLITE}/sqlite3.c)
set_source_files_properties(${BEAMRUN_WEB_SQLITE}/sqlite3.c PROPERTIES LANGUAGE C)
target_compile_options(beamrun_sqlite PRIVATE -w)
target_compile_definitions(beamrun_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
                           SQLITE_OMIT_WAL SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_OMIT_DEPRECATED)
add_library(SQLite::SQLite3 ALIAS beamrun_sqlite)

# The page packs the data at /assets and names it in BEAMRUN_ASSETS
# (pre-page.js), as scripts/web-node.sh does with the source tree's; the
# install layout's path is there for the same code to compile.
set_source_files_properties(${CMAKE_SOURCE_DIR}/app/lib/install/Assets.cpp PROPERTIES
  COMPILE_DEFINITIONS "BEAMRUN_DATA_FROM_BIN=\"../share/beamrun\";BEAMRUN_BINARY_DIR=\"${CMAKE_BINARY_DIR}\"")

# clang 14 crashes on this file at -O2 with exceptions; -Os compiles it.
set_source_files_properties(${CMAKE_SOURCE_DIR}/game/ui/GalleryPanelController.cpp
                            PROPERTIES COMPILE_OPTIONS "-Os")

# Called once the modules exist: the page's build and the node build of the
# same objects.
function(beamrun_web_targets)
  set(common -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
      -sEXPORTED_RUNTIME_METHODS=[callMain,FS])
  # The browser: WebGL 2, the save folder on IndexedDB, the data packed beside.
  set_target_properties(beamrun PROPERTIES OUTPUT_NAME beamrun SUFFIX .js)
  target_link_options(beamrun PRIVATE ${common} -sENVIRONMENT=web -sINVOKE_RUN=0 -sEXIT_RUNTIME=0
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lidbfs.js
    "SHELL:--preload-file ${CMAKE_BINARY_DIR}/pack/assets@/assets"
    "SHELL:--preload-file ${CMAKE_BINARY_DIR}/pack/fonts@/usr/share/fonts/truetype/dejavu"
    "SHELL:--pre-js ${BEAMRUN_WEB}/pre-page.js")
  set_property(TARGET beamrun APPEND PROPERTY LINK_DEPENDS ${BEAMRUN_WEB}/pre-page.js
               ${CMAKE_BINARY_DIR}/pack/stamp)
  # node: the real file system and environment, so the desktop's command
  # lines and files work unchanged.
  # WebGL 2 only so that the renderer's WebGL 2 calls link: node opens no
  # context.
  add_executable(beamrun_node ${CMAKE_SOURCE_DIR}/app/main.cpp)
  target_link_libraries(beamrun_node PRIVATE app_lib)
  set_target_properties(beamrun_node PROPERTIES OUTPUT_NAME beamrun-node SUFFIX .js
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_link_options(beamrun_node PRIVATE ${common} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
    -sMAX_WEBGL_VERSION=2 "SHELL:--pre-js ${BEAMRUN_WEB}/pre-node.js")
  set_property(TARGET beamrun_node APPEND PROPERTY LINK_DEPENDS ${BEAMRUN_WEB}/pre-node.js)
  # The start-up benchmark's baseline (make bench).
  add_executable(beamrun_bare ${CMAKE_SOURCE_DIR}/bench/web/bare.cpp)
  set_target_properties(beamrun_bare PROPERTIES OUTPUT_NAME bare SUFFIX .js
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_options(beamrun_bare PRIVATE -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2
                      -sMAX_WEBGL_VERSION=2)
endfunction()
