# Binary packages of the installed files: `cpack` in a build tree makes a .deb on Linux, and a .zip
# and (where Debian's nsis is installed) an installer for Windows.
set(CPACK_PACKAGE_NAME glyphpak)
set(CPACK_PACKAGE_VENDOR "glyphpak developers")
set(CPACK_PACKAGE_CONTACT "glyphpak developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_README ${glyphpak_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-windows-x86_64)
    find_program(GLYPHPAK_MAKENSIS makensis)
    if(GLYPHPAK_MAKENSIS)
        list(APPEND CPACK_GENERATOR NSIS)
    endif()
    # The installer: CPack's own NSIS script (cmake/nsis/NSIS.template.in, found on the module
    # path) made 64-bit, into Program Files, offering to add bin\ to PATH, with an uninstaller
    # registered in Windows's list of programs. The installer is glyphpak-VERSION-win64.exe
    # (file_name.cmake); no license page, as the package carries no license file of its own.
    list(APPEND CMAKE_MODULE_PATH ${glyphpak_SOURCE_DIR}/cmake/nsis)
    set(CPACK_PACKAGE_INSTALL_DIRECTORY glyphpak)
    set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY glyphpak)
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
    set(CPACK_NSIS_DISPLAY_NAME "glyphpak ${PROJECT_VERSION}")
    set(CPACK_NSIS_PACKAGE_NAME "glyphpak ${PROJECT_VERSION}")
    set(CPACK_NSIS_MODIFY_PATH ON)
    set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
    set(CPACK_PROJECT_CONFIG_FILE ${glyphpak_SOURCE_DIR}/cmake/nsis/file_name.cmake)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    # The dependencies (the C and C++ runtimes) as dpkg-shlibdeps finds them in the programs.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
