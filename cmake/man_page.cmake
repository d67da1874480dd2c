# Writes one program's man page with help2man from its --help and --version, gzipped as Debian
# wants it (cmake -P, from install.cmake). A program that does not answer --version with
# "NAME VERSION" yet gets the kit's version from here, so its page never carries an error text.
#
# -D: PROGRAM (the built file), NAME, VERSION, SUMMARY, HELP2MAN, GZIP, OUTPUT (NAME.1.gz), EPOCH
foreach(variable PROGRAM NAME VERSION SUMMARY HELP2MAN GZIP OUTPUT EPOCH)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "man_page.cmake: -D${variable}= is missing")
  endif()
endforeach()

execute_process(COMMAND "${PROGRAM}" --help INPUT_FILE /dev/null RESULT_VARIABLE help_status
                OUTPUT_QUIET ERROR_QUIET)
if(NOT help_status EQUAL 0)
  message(FATAL_ERROR "${NAME} --help ends with ${help_status}: no man page can be made from it")
endif()
execute_process(COMMAND "${PROGRAM}" --version INPUT_FILE /dev/null RESULT_VARIABLE version_status
                OUTPUT_VARIABLE version_text ERROR_QUIET)
set(version_option)
if(NOT version_status EQUAL 0 OR NOT version_text MATCHES "^${NAME} ${VERSION}\n")
  message(STATUS "man page of ${NAME}: it does not answer --version yet; the page names version ${VERSION}")
  set(version_option "--version-string=${VERSION}")
endif()

set(page "${OUTPUT}.page")
# help2man dates the page by SOURCE_DATE_EPOCH: the commit's time, not today's. It hands the
# program's path to a shell, so the program runs from its own folder: a build folder whose
# path has a blank works too, and no folder gets into the page.
get_filename_component(folder "${PROGRAM}" DIRECTORY)
get_filename_component(file_name "${PROGRAM}" NAME)
execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${EPOCH} LC_ALL=C.UTF-8
                        "${HELP2MAN}" --no-info --no-discard-stderr "--name=${SUMMARY}" ${version_option}
                        "--output=${page}" "./${file_name}"
                WORKING_DIRECTORY "${folder}" INPUT_FILE /dev/null RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${page}")
  message(FATAL_ERROR "help2man could not make the man page of ${NAME} (status ${status})")
endif()
file(READ "${page}" text)
string(REPLACE "./${file_name}" "${file_name}" text "${text}")
file(WRITE "${page}" "${text}")
execute_process(COMMAND "${GZIP}" -9nc "${page}" OUTPUT_FILE "${OUTPUT}.partial" RESULT_VARIABLE status)
file(REMOVE "${page}")
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}.partial")
  message(FATAL_ERROR "gzip could not compress the man page of ${NAME}")
endif()
file(RENAME "${OUTPUT}.partial" "${OUTPUT}")
