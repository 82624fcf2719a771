# What `cmake --install` and the packages hold besides the programs (each program's install()
# stands beside its add_executable): the README, the man pages and the display-side decoder.
install(FILES ${glyphpak_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The pages the README links to, and the pictures they show, in the places the links expect.
file(GLOB glyphpak_doc_pages CONFIGURE_DEPENDS ${glyphpak_SOURCE_DIR}/docs/*.md)
file(GLOB glyphpak_doc_pictures CONFIGURE_DEPENDS ${glyphpak_SOURCE_DIR}/doc/*.png)
install(FILES ${glyphpak_doc_pages} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES ${glyphpak_doc_pictures} DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc)

# The decoder is source that users copy into their firmware, not a library for this machine, so
# it is architecture-independent data (share/glyphpak/runtime/) rather than include/, and not
# under doc/, which a system may be set up to leave out. Its example is an example as Debian keeps
# them, in the documentation's examples/ folder.
install(FILES ${glyphpak_SOURCE_DIR}/runtime/glyphpak_font.h
              ${glyphpak_SOURCE_DIR}/runtime/glyphpak_font.c
              ${glyphpak_SOURCE_DIR}/runtime/glyphpak_compact.c
        DESTINATION ${CMAKE_INSTALL_DATADIR}/glyphpak/runtime)
install(FILES ${glyphpak_SOURCE_DIR}/runtime/examples/draw_text.c
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# The firmware project that builds against the CMake package, with its Cortex-M0 toolchain file
# and linker script, for a project to start from.
install(DIRECTORY ${glyphpak_SOURCE_DIR}/examples/firmware/
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/firmware)

# The CMake package that firmware projects find (find_package(glyphpak CONFIG)): the programs,
# the decoder's sources and the build steps. It describes programs for the machine that builds
# and sources for any other, so it suits every architecture a firmware is built for.
include(CMakePackageConfigHelpers)
set(GLYPHPAK_CMAKE_PACKAGE_DIR lib/cmake/glyphpak)
configure_file(${glyphpak_SOURCE_DIR}/cmake/glyphpakConfig.cmake.in
               ${glyphpak_BINARY_DIR}/cmake/glyphpakConfig.cmake @ONLY)
write_basic_package_version_file(${glyphpak_BINARY_DIR}/cmake/glyphpakConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion
                                 ARCH_INDEPENDENT)
install(FILES ${glyphpak_BINARY_DIR}/cmake/glyphpakConfig.cmake
              ${glyphpak_BINARY_DIR}/cmake/glyphpakConfigVersion.cmake
              ${glyphpak_SOURCE_DIR}/cmake/glyphpak_functions.cmake
        DESTINATION ${GLYPHPAK_CMAKE_PACKAGE_DIR})

# Installs the man page doc/<name>.<section>.in, the version filled in, into its section,
# compressed as Debian keeps man pages (the Windows package holds it as it is, and, as Windows has
# no man, the page as plain text beside the README where groff renders it). The filled-in page
# is build/man/<name>.<section>.
find_program(GLYPHPAK_GZIP gzip)
if(WIN32)
    find_program(GLYPHPAK_GROFF groff)
endif()
function(glyphpak_install_man name)
    string(REGEX MATCH "[^.]+$" section ${name})
    set(page ${glyphpak_BINARY_DIR}/man/${name})
    configure_file(${glyphpak_SOURCE_DIR}/doc/${name}.in ${page} @ONLY)
    if(WIN32 AND GLYPHPAK_GROFF)
        add_custom_command(OUTPUT ${page}.txt
            COMMAND ${CMAKE_COMMAND} -DGROFF=${GLYPHPAK_GROFF} -DPAGE=${page} -DTEXT=${page}.txt
                    -P ${glyphpak_SOURCE_DIR}/cmake/man_text.cmake
            DEPENDS ${page} ${glyphpak_SOURCE_DIR}/cmake/man_text.cmake VERBATIM)
        add_custom_target(man_text_${name} ALL DEPENDS ${page}.txt)
        install(FILES ${page}.txt DESTINATION ${CMAKE_INSTALL_DOCDIR})
    endif()
    if(WIN32 OR NOT GLYPHPAK_GZIP)
        install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
        return()
    endif()
    add_custom_command(OUTPUT ${page}.gz
        COMMAND ${GLYPHPAK_GZIP} -9nkf ${page}
        DEPENDS ${page} VERBATIM)
    add_custom_target(man_${name} ALL DEPENDS ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
