# Shared compiler settings and helpers for Vantu's libraries, tests and benchmarks.
# Qt and QCoro come in as imported targets, whose include folders CMake marks SYSTEM.

add_library(vantu_warnings INTERFACE)
target_compile_options(vantu_warnings INTERFACE
  -Wall -Wextra -Werror
  # GCC 12 false positives at -O2 (see the platform notes).
  -Wno-maybe-uninitialized -Wno-dangling-pointer -Wno-stringop-overflow)
target_compile_definitions(vantu_warnings INTERFACE
  QT_NO_KEYWORDS QT_NO_URL_CAST_FROM_STRING
  VANTU_BUNDLE_ID="${VANTU_BUNDLE_ID}" VANTU_VERSION="${PROJECT_VERSION}")

set(CMAKE_AUTOMOC ON)

# vantu_add_library(<Folder> [LINKS targets...] [PCH])
# One static library named vantu_<folder> from every .cpp/.h directly in src/<Folder>
# (and src/<Folder>/Linux, src/<Folder>/Fake where they exist).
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
  add_library(vantu_${lower} STATIC ${sources})
  target_include_directories(vantu_${lower} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(vantu_${lower} PUBLIC ${ARG_LINKS} PRIVATE vantu_warnings)
  target_precompile_headers(vantu_${lower} PRIVATE <QtCore/QtCore>)
  set(VANTU_LAST_LIBRARY vantu_${lower} PARENT_SCOPE)
endfunction()

# Links `target` to each of the given Vantu libraries that exist in this build (lower layers are
# added first, so a higher folder can name a lower one that has not been built yet).
function(vantu_link_if_present target)
  foreach(lib IN LISTS ARGN)
    if(TARGET ${lib})
      target_link_libraries(${target} PUBLIC ${lib})
    endif()
  endforeach()
endfunction()
