# The kit's one version (the project's VERSION) made into a header, the library kit_version
# that carries it to any program or tool, and the builds' independence of their folder and time.

# The time the release's files carry: SOURCE_DATE_EPOCH when it is set, else the commit's time,
# so that two builds of one commit in two folders make the same files.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(KIT_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  execute_process(COMMAND git -C "${PROJECT_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE KIT_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE commit_time_status ERROR_QUIET)
  if(NOT commit_time_status EQUAL 0 OR KIT_SOURCE_DATE_EPOCH STREQUAL "")
    set(KIT_SOURCE_DATE_EPOCH 0)  # no repository: a fixed time rather than today's
  endif()
endif()

# No build folder or source folder in what is compiled: the file names that the compiler
# writes are relative to the source.
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=" "-ffile-prefix-map=${PROJECT_BINARY_DIR}/=")
# A Windows program's header holds the time of its link unless the linker is told to write zero.
if(WIN32)
  add_link_options("LINKER:--no-insert-timestamp")
endif()

set(KIT_PROJECT_LINE "Microfossil grids, by the Microfossil morphometry tools; MIT License")
if(WIN32)
  set(KIT_GUIDE_PLACE "guide.html, beside the programs")
else()
  set(KIT_GUIDE_PLACE "USAGE.md in share/doc/microfossil-grids where the kit is\\n  installed (/usr/share/doc/microfossil-grids from the package), docs/USAGE.md in the source")
endif()

set(kit_version_dir "${PROJECT_BINARY_DIR}/kit_version")
configure_file("${CMAKE_CURRENT_LIST_DIR}/kit_version.h.in" "${kit_version_dir}/kit/version.h" @ONLY)
configure_file("${CMAKE_CURRENT_LIST_DIR}/kit_program_name.h" "${kit_version_dir}/kit/program_name.h" COPYONLY)
add_library(kit_version INTERFACE)
target_include_directories(kit_version INTERFACE "${kit_version_dir}")

# kit_program_name(TARGET NAME): TARGET's kit::program_name is NAME, for a run that one source
# makes into several programs.
function(kit_program_name target name)
  set(KIT_PROGRAM "${name}")
  set(source "${kit_version_dir}/program_name_${target}.cpp")
  configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/kit_program_name.cpp.in" "${source}" @ONLY)
  target_sources(${target} PRIVATE "${source}")
  target_link_libraries(${target} PRIVATE kit_version)
endfunction()
