# Read by cpack before it packs: every time in the package is the commit's, and a package is
# never made without the man pages that the build makes with help2man.
set(ENV{SOURCE_DATE_EPOCH} "${CPACK_SOURCE_DATE_EPOCH}")
if(NOT CPACK_KIT_HELP2MAN)
  message(FATAL_ERROR "The package needs the programs' man pages: install help2man, then configure and build again")
endif()
