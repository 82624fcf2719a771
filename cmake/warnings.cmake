# The project's warnings as one INTERFACE target. Every target of this project links it
# (target_link_libraries(<target> PRIVATE glyphpak_warnings)); targets of third-party code built
# beside it, such as GoogleTest in the Windows build, do not, so -Werror never reaches them.
add_library(glyphpak_warnings INTERFACE)
target_compile_options(glyphpak_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    $<$<BOOL:${GLYPHPAK_WERROR}>:-Werror>)

# Fails the configure when a program or library of this project (a folder under the source
# tree) does not link glyphpak_warnings, so that a new target cannot go without them unnoticed.
function(glyphpak_check_warnings directory)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
            get_target_property(libraries ${target} LINK_LIBRARIES)
            if(NOT "glyphpak_warnings" IN_LIST libraries)
                message(FATAL_ERROR "${target} (${directory}) does not link glyphpak_warnings; "
                                    "add target_link_libraries(${target} PRIVATE glyphpak_warnings)")
            endif()
        endif()
    endforeach()
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory ${subdirectories})
        cmake_path(IS_PREFIX glyphpak_SOURCE_DIR "${subdirectory}" NORMALIZE inside)
        if(inside)
            glyphpak_check_warnings(${subdirectory})
        endif()
    endforeach()
endfunction()
