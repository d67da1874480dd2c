# Fails when a text that the page places inside a <script> element would end that element early.
#
#   cmake -DTEXT=FILE -P check_script_text.cmake
#
# A browser ends a script element at "</script" in any case of letters, and after "<!--" a
# "<script" changes where it ends; a text holding either would spill the rest of itself into the
# page as markup. The file is read as runs of printable characters (NUL bytes, other control
# bytes and bytes of UTF-8 sequences end a run): both markers are printable ASCII, so each of
# their occurrences lies within one run.
cmake_minimum_required(VERSION 3.20)
if(NOT DEFINED TEXT)
  message(FATAL_ERROR "check_script_text.cmake: give -DTEXT=FILE")
endif()
if(NOT EXISTS "${TEXT}")
  message(FATAL_ERROR "check_script_text.cmake: ${TEXT} does not exist")
endif()

set(markers "</[Ss][Cc][Rr][Ii][Pp][Tt]|<!--")
file(STRINGS "${TEXT}" runs REGEX "${markers}")
if(runs)
  string(REGEX MATCH "${markers}" found "${runs}")
  message(FATAL_ERROR "${TEXT} holds \"${found}\": inside the page's <script> element it would end the "
                      "element there, so the page cannot carry it")
endif()
