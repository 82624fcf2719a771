# One library per folder of glyphpak/, named glyphpak_<folder>, that links the folders it may
# include and no others:
#
#   glyphpak_folder(<folder> [SOURCES file...] [USES folder...])
#
# A folder without sources (headers only) is an INTERFACE library. USES is the folder's layer
# rule: every build checks the folder's #include lines against it, and an include of a folder it
# does not name, or a named folder it never includes, stops the build with the file and the
# line. So an arrow the design does not have cannot creep in, and the libraries each folder links
# stay exactly what it uses. The source-layout table of docs/HACKING.md states the same rules.
function(glyphpak_folder folder)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;USES")
    set(target glyphpak_${folder})
    if(arg_SOURCES)
        add_library(${target} STATIC ${arg_SOURCES})
        target_link_libraries(${target} PRIVATE glyphpak_warnings)
        set(scope PUBLIC)
    else()
        add_library(${target} INTERFACE)
        set(scope INTERFACE)
    endif()
    target_include_directories(${target} ${scope} ${glyphpak_SOURCE_DIR})
    foreach(used ${arg_USES})
        target_link_libraries(${target} ${scope} glyphpak_${used})
    endforeach()
    set_property(GLOBAL APPEND PROPERTY GLYPHPAK_FOLDER_LIBRARIES ${target})

    set(directory ${glyphpak_SOURCE_DIR}/glyphpak/${folder})
    file(GLOB files CONFIGURE_DEPENDS ${directory}/*.h ${directory}/*.cpp)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${folder}_includes.checked)
    string(REPLACE ";" "," uses "${arg_USES}")
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DDIRECTORY=${directory} "-DUSES=${uses}"
                -DSTAMP=${stamp} -P ${glyphpak_SOURCE_DIR}/cmake/check_folder_includes.cmake
        DEPENDS ${files} ${glyphpak_SOURCE_DIR}/cmake/check_folder_includes.cmake
        COMMENT "Checking the includes of glyphpak/${folder}" VERBATIM)
    add_custom_target(${target}_includes DEPENDS ${stamp})
    add_dependencies(${target} ${target}_includes)
endfunction()
