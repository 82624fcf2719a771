# Binary packages of the installed files: `cpack` in a build tree makes a .deb on Linux and a .zip
# for Windows.
set(CPACK_PACKAGE_NAME glyphpak)
set(CPACK_PACKAGE_VENDOR "glyphpak developers")
set(CPACK_PACKAGE_CONTACT "glyphpak developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_README ${glyphpak_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-windows-x86_64)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    # The dependencies (the C and C++ runtimes) as dpkg-shlibdeps finds them in the programs.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
