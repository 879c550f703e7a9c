# Read by cpack for each package it makes: the setup program's name says what it is, beside
# the program of the same name in the zip.
if(CPACK_GENERATOR STREQUAL "NSIS")
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
endif()
