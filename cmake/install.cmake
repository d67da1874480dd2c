# What `cmake --install` puts where (programs, man pages, guide, licences) and the .deb that
# `cpack -G DEB` makes of it in a Release build folder; the plotly.js notice for the zip too.
include(GNUInstallDirs)

set(KIT_PACKAGE microfossil-grids)
set(CPACK_PACKAGE_CONTACT "Microfossil morphometry tools <microfossil-grids@example.org>")
set(KIT_DOC_DIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/${KIT_PACKAGE}")
set(kit_release_dir "${PROJECT_BINARY_DIR}/release")

# plotly.js's own notice, with the version that the views carry (from the library's header).
if(PLOTLY_JS AND EXISTS "${PLOTLY_JS}")
  file(READ "${PLOTLY_JS}" plotly_header LIMIT 400)
  string(REGEX MATCH "plotly\\.js v([0-9][0-9.]*)" plotly_match "${plotly_header}")
  set(PLOTLY_JS_VERSION "${CMAKE_MATCH_1}")
  string(REGEX MATCH "Copyright ([^\n]*)" plotly_match "${plotly_header}")
  set(PLOTLY_JS_COPYRIGHT "${CMAKE_MATCH_1}")
  if(PLOTLY_JS_VERSION STREQUAL "" OR PLOTLY_JS_COPYRIGHT STREQUAL "")
    # A library of one's own (the embedding's test gives one): no notice can be written for it,
    # and the release's tests, which look for the notice, say so.
    message(WARNING "${PLOTLY_JS}: no version or copyright line in its header comment: no plotly.js notice")
  else()
    string(LENGTH "plotly.js ${PLOTLY_JS_VERSION}" underline_length)
    string(REPEAT "=" ${underline_length} PLOTLY_JS_UNDERLINE)
    if(NOT PLOTLY_JS_ORIGIN)
      set(PLOTLY_JS_ORIGIN "the copy given to the build")
    endif()
    set(KIT_PLOTLY_NOTICE "${kit_release_dir}/LICENSE-plotly.js.txt")
    configure_file("${CMAKE_CURRENT_LIST_DIR}/plotly-notice.txt.in" "${KIT_PLOTLY_NOTICE}" @ONLY)
  endif()
endif()

if(WIN32)
  return()  # the Windows programs travel in the zip (scripts/windows-zip)
endif()

# The programs, each with the line its man page opens with.
get_property(kit_converters GLOBAL PROPERTY delivered_programs)
set(kit_summary_xybinner "grid the X,Y pairs of every sample of a sample list")
set(kit_summary_xyscan "check a sample list and its sample files before gridding")
set(kit_summary_xyprep "make a table of measurements into the files of xybinner and the converters")
set(kit_summary_stackview "write one HTML view of a stack of point files")
set(kit_summary_xyrun "take a table of measurements through every program to the view in one command")
set(kit_summary_xystats "write the statistics of every sample of a sample list, its pairs as xybinner reads them")
set(kit_programs)
foreach(program xybinner ${kit_converters} xyscan xyprep stackview xyrun xystats)
  if(NOT TARGET ${program})
    continue()  # stackview is built only where plotly.js is there
  endif()
  if(NOT DEFINED kit_summary_${program})
    get_target_property(grid ${program} converter_grid)
    list(GET grid 0 nrow)
    list(GET grid 1 ncol)
    set(kit_summary_${program} "turn grid files of ${nrow} rows of ${ncol} counts into X,Y,Z,F point files")
  endif()
  list(APPEND kit_programs ${program})
endforeach()
install(TARGETS ${kit_programs} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

# Man pages from each program's --help and --version, made with the programs when help2man is there.
find_program(HELP2MAN help2man)
find_program(KIT_GZIP gzip)
if(HELP2MAN AND KIT_GZIP)
  set(man_pages)
  foreach(program IN LISTS kit_programs)
    set(page "${kit_release_dir}/man/${program}.1.gz")
    add_custom_command(
      OUTPUT "${page}"
      COMMAND "${CMAKE_COMMAND}" "-DPROGRAM=$<TARGET_FILE:${program}>" "-DNAME=${program}"
              "-DVERSION=${PROJECT_VERSION}" "-DSUMMARY=${kit_summary_${program}}" "-DHELP2MAN=${HELP2MAN}"
              "-DGZIP=${KIT_GZIP}" "-DOUTPUT=${page}" "-DEPOCH=${KIT_SOURCE_DATE_EPOCH}"
              -P "${CMAKE_CURRENT_LIST_DIR}/man_page.cmake"
      DEPENDS ${program} "${CMAKE_CURRENT_LIST_DIR}/man_page.cmake"
      COMMENT "Man page of ${program}" VERBATIM)
    list(APPEND man_pages "${page}")
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
else()
  message(STATUS "No help2man: the programs are installed without man pages (Debian: help2man)")
endif()

# The documentation: the guide with its picture, the licences, the changelog; and the two files
# that Debian asks of every package's folder, made here from the same sources.
# A copy of the build's folders alone (as a test of an added build makes) has none of them.
if(EXISTS "${PROJECT_SOURCE_DIR}/LICENSE" AND EXISTS "${PROJECT_SOURCE_DIR}/docs/USAGE.md")
  set(kit_saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} "${KIT_SOURCE_DATE_EPOCH}")
  string(TIMESTAMP KIT_RELEASE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${kit_saved_epoch}")
  file(READ "${PROJECT_SOURCE_DIR}/LICENSE" kit_license)
  string(REGEX REPLACE "^MIT License\n\n[^\n]*\n\n" "" kit_license_body "${kit_license}")
  string(REGEX REPLACE "\n$" "" kit_license_body "${kit_license_body}")
  string(REGEX REPLACE "\n\n" "\n.\n" kit_license_body "${kit_license_body}")
  string(REGEX REPLACE "\n" "\n " KIT_LICENSE_BODY " ${kit_license_body}")
  configure_file("${CMAKE_CURRENT_LIST_DIR}/debian-copyright.in" "${kit_release_dir}/copyright" @ONLY)
  configure_file("${CMAKE_CURRENT_LIST_DIR}/debian-changelog.in" "${kit_release_dir}/changelog" @ONLY)
  execute_process(COMMAND "${KIT_GZIP}" -9nc "${kit_release_dir}/changelog"
                  OUTPUT_FILE "${kit_release_dir}/changelog.gz")
  install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_SOURCE_DIR}/CHANGELOG.md"
                "${PROJECT_SOURCE_DIR}/CITATION.cff" "${PROJECT_SOURCE_DIR}/docs/USAGE.md"
                "${PROJECT_SOURCE_DIR}/docs/paraview-menardii.png"
                "${kit_release_dir}/copyright" "${kit_release_dir}/changelog.gz" ${KIT_PLOTLY_NOTICE}
          DESTINATION "${KIT_DOC_DIR}")
else()
  message(STATUS "No LICENSE or docs/ in this tree: the documentation is not installed")
endif()

# The .deb: `cpack -G DEB` in a Release build folder writes microfossil-grids_VERSION_ARCH.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "${KIT_PACKAGE}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Microfossil morphometry tools")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "frequency grids and 3-D stacks of microfossil measurements")
# The synopsis above is the first line of the package's description, this its body.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Console programs for research on microfossil species: xybinner counts the
X,Y measurements of every sample of a sediment core into a frequency grid;
cubestacker4 and cubestacker3 turn each sample's grid and age into X,Y,Z,F
point records for a 3-D viewer; xyprep prepares their files from a table of
measurements, xyscan checks them before gridding, stackview writes a
view of the stack that any web browser opens offline, and xyrun takes a
table through all of them in one command.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_DATE_EPOCH "${KIT_SOURCE_DATE_EPOCH}")
set(CPACK_KIT_HELP2MAN "${HELP2MAN}")
# Read by cpack itself: the package's times come from the commit, and no package lacks its man pages.
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/cpack-project.cmake")
include(CPack)
