# The warnings of every build of the project (the main build and the fuzz targets' own), errors
# where WARNINGS_AS_ERRORS is on.
option(WARNINGS_AS_ERRORS "Fail the build on any warning (CI turns this on)" OFF)
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
if(WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()
