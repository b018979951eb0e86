# Shared compiler settings and helpers for Vantu's libraries, tests and benchmarks.
# Qt and QCoro come in as imported targets, whose include folders CMake marks SYSTEM.

add_library(vantu_warnings INTERFACE)
target_compile_options(vantu_warnings INTERFACE
  -Wall -Wextra -Wconversion -Wsign-conversion -Werror
  # GCC 12 false positives at -O2 (see the platform notes).
  -Wno-maybe-uninitialized -Wno-dangling-pointer -Wno-stringop-overflow
  # In a unity batch (cmake/VantuToolchain.cmake) one file's file-local constants are in scope of the
  # next file's functions, so shadowing is checked among locals only there (members carry the m_
  # prefix); and GCC's -Wsubobject-linkage, meant for headers, fires on every source of a batch
  # (they are all "included") where a coroutine frame holds a type of an anonymous namespace.
  $<IF:$<BOOL:$<TARGET_PROPERTY:UNITY_BUILD>>,-Wshadow=local;-Wno-subobject-linkage,-Wshadow>)
target_compile_definitions(vantu_warnings INTERFACE
  QT_NO_KEYWORDS QT_NO_URL_CAST_FROM_STRING
  VANTU_BUNDLE_ID="${VANTU_BUNDLE_ID}" VANTU_VERSION="${PROJECT_VERSION}")

set(CMAKE_AUTOMOC ON)

# One precompiled header of QtCore for every library, built once and reused (REUSE_FROM): each
# library building its own copy cost a ~280 MB file and a header build ahead of its first source.
# GCC takes it only where the macros it saw are defined alike (-Winvalid-pch makes a mismatch an
# error), so it is built with nothing but QtCore and the common settings; the libraries' further Qt
# modules define macros that QtCore's headers never look at.
file(WRITE ${CMAKE_BINARY_DIR}/vantu_library_pch.cpp "")
add_library(vantu_library_pch STATIC ${CMAKE_BINARY_DIR}/vantu_library_pch.cpp)
set_target_properties(vantu_library_pch PROPERTIES AUTOMOC OFF)
target_link_libraries(vantu_library_pch PRIVATE Qt6::Core vantu_warnings)
target_precompile_headers(vantu_library_pch PRIVATE <QtCore/QtCore>)

# Each library publishes its headers through an include root of its own under the build folder:
# <build>/include/<library>/<Folder>/… links to src/<Folder>/…. A target sees the roots of the
# libraries it links (directly or through their public links) and nothing else, so an include of a
# higher layer, or of a library a target does not link, fails to compile instead of linking by luck.
set(VANTU_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include)

# vantu_publish_headers(<library> <Folder> [FILES_ONLY] [SUBDIRS subs...])
# Links <root>/<Folder> to src/<Folder>. With FILES_ONLY the folder is a real one holding a link per
# file directly in src/<Folder> plus a link per named sub-folder, so that sibling sub-folders (the
# platform fakes) stay out of the library's root.
function(vantu_publish_headers library folder)
  cmake_parse_arguments(ARG "FILES_ONLY" "" "SUBDIRS" ${ARGN})
  set(root ${VANTU_INCLUDE_ROOTS}/${library})
  set(source ${PROJECT_SOURCE_DIR}/src/${folder})
  if(ARG_FILES_ONLY)
    file(REMOVE_RECURSE ${root}/${folder})
    file(MAKE_DIRECTORY ${root}/${folder})
    file(GLOB headers CONFIGURE_DEPENDS ${source}/*.h)
    foreach(header IN LISTS headers)
      get_filename_component(name ${header} NAME)
      file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC)
    endforeach()
    foreach(sub IN LISTS ARG_SUBDIRS)
      file(CREATE_LINK ${source}/${sub} ${root}/${folder}/${sub} SYMBOLIC)
    endforeach()
  else()
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(REMOVE ${root}/${folder})
    file(CREATE_LINK ${source} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${library} PUBLIC $<BUILD_INTERFACE:${root}>)
endfunction()

# vantu_add_library(<Folder> [NAME name] [LINKS targets...] [SUBDIRS subs...])
# One static library named vantu_<folder> from every .cpp/.h directly in src/<Folder> (and in the
# named sub-folders), publishing src/<Folder> as "<Folder>/…". Every link is explicit: a library
# named in LINKS that does not exist is a configuration error, never a silently dropped link.
function(vantu_add_library folder)
  cmake_parse_arguments(ARG "" "NAME" "LINKS;SUBDIRS" ${ARGN})
  string(TOLOWER "${folder}" lower)
  string(REPLACE "/" "_" lower "${lower}")
  if(ARG_NAME)
    set(lower ${ARG_NAME})
  endif()
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(sub IN LISTS ARG_SUBDIRS)
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.h)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  list(FILTER sources EXCLUDE REGEX "/\\.#")
  if(NOT sources MATCHES "\\.cpp")
    # A folder that so far holds only headers still makes a library.
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/empty.cpp)
    file(WRITE ${empty} "")
    list(APPEND sources ${empty})
  endif()
  foreach(link IN LISTS ARG_LINKS)
    if(link MATCHES "^vantu_" AND NOT TARGET ${link})
      message(FATAL_ERROR "vantu_${lower} links ${link}, which is not defined (yet): check the folder order in src/CMakeLists.txt")
    endif()
  endforeach()
  add_library(vantu_${lower} STATIC ${sources})
  if(ARG_SUBDIRS)
    vantu_publish_headers(vantu_${lower} ${folder} FILES_ONLY SUBDIRS ${ARG_SUBDIRS})
  else()
    vantu_publish_headers(vantu_${lower} ${folder})
  endif()
  target_link_libraries(vantu_${lower} PUBLIC ${ARG_LINKS} PRIVATE vantu_warnings)
  target_precompile_headers(vantu_${lower} REUSE_FROM vantu_library_pch)
  if(VANTU_UNITY_BUILD)
    set_target_properties(vantu_${lower} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VANTU_UNITY_BATCH_SIZE})
  endif()
  set(VANTU_LAST_LIBRARY vantu_${lower} PARENT_SCOPE)
endfunction()
