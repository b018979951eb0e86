# Build speed and size: the linker and how much debug information each build keeps. Included before
# any target is defined, so every library, test, benchmark and the application get the same choice.

# The linker. About 210 test executables each link most of the static libraries: mold (or lld) links
# them in a fraction of the time GNU ld takes. scripts/packages.txt installs mold.
option(VANTU_FAST_LINKER "Link with mold, else lld, when one is installed" ON)
if(VANTU_FAST_LINKER)
  find_program(VANTU_MOLD mold)
  find_program(VANTU_LLD ld.lld)
  if(VANTU_MOLD)
    add_link_options(-fuse-ld=mold)
    message(STATUS "Vantu: linking with ${VANTU_MOLD}")
  elseif(VANTU_LLD)
    add_link_options(-fuse-ld=lld)
    message(STATUS "Vantu: linking with ${VANTU_LLD}")
  endif()
endif()

# Debug information.
#   split: full information, kept beside each object (.dwo) instead of being copied into every
#          executable that links it. gdb reads it there; the executables stay small.
#   lines: line tables only (-g1): enough for stack traces, as the sanitizers print them.
#   full:  the compiler's default -g, copied into every executable.
set(VANTU_DEBUG_INFO "split" CACHE STRING "Debug information: split, lines or full")
set_property(CACHE VANTU_DEBUG_INFO PROPERTY STRINGS split lines full)
if(VANTU_DEBUG_INFO STREQUAL "split")
  add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-gsplit-dwarf>)
  # GCC gives split objects a name index (.debug_gnu_pubnames/pubtypes) that a plain link copies
  # whole into every executable, some 40 % of a test executable. mold and lld turn it into one
  # compact .gdb_index instead, which gdb reads faster too.
  if(VANTU_FAST_LINKER AND (VANTU_MOLD OR VANTU_LLD))
    add_link_options(-Wl,--gdb-index)
  endif()
elseif(VANTU_DEBUG_INFO STREQUAL "lines")
  foreach(lang C CXX)
    foreach(config RELWITHDEBINFO DEBUG)
      string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${lang}_FLAGS_${config} "${CMAKE_${lang}_FLAGS_${config}}")
    endforeach()
  endforeach()
elseif(NOT VANTU_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "VANTU_DEBUG_INFO must be split, lines or full, not '${VANTU_DEBUG_INFO}'")
endif()

# Every library and test is threaded, and some get -pthread from their packages' pkg-config flags:
# compile all with it, so that the shared precompiled headers see the same _REENTRANT everywhere.
add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-pthread>)

# Static libraries compile without waiting for the libraries they link to be archived.
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)

# Unity builds: each library compiles its sources in batches, one translation unit per batch, so the
# Qt, QCoro and standard headers are parsed once per batch instead of once per file (the larger part
# of a file's compile time here). File-local names must then be unique within their library.
option(VANTU_UNITY_BUILD "Compile each library's sources in batches" ON)
set(VANTU_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch")
