# The parts of glyphpak-tool that need a library found on this machine (PNG output, import, the
# editor). The folder that finds a library records its feature:
#
#   glyphpak_feature(<name> <found> <what it has or needs>... [WATCH <path under a prefix>...])
#
# and glyphpak_feature_summary() prints all of them on one line. A feature left out watches the
# files that its library's packages install (such as include/png.h), under every prefix the
# search looks in: the next build configures the tree again once one of them appears, so that
# installing a library after the first configure and building again gives the whole tool.
function(glyphpak_feature name found)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "WATCH")
    # The text may be given in pieces, for lines of a readable length; a ";" in it would split
    # the line's list of features.
    string(JOIN "" detail ${arg_UNPARSED_ARGUMENTS})
    string(REPLACE ";" "," detail "${detail}")
    if(found)
        set_property(GLOBAL APPEND PROPERTY GLYPHPAK_FEATURES "${name} on (${detail})")
        return()
    endif()
    set_property(GLOBAL APPEND PROPERTY GLYPHPAK_FEATURES "${name} off (${detail})")
    if(CMAKE_CROSSCOMPILING)
        set(prefixes ${CMAKE_FIND_ROOT_PATH})
    else()
        set(prefixes ${CMAKE_PREFIX_PATH} ${CMAKE_SYSTEM_PREFIX_PATH})
        list(REMOVE_ITEM prefixes ${CMAKE_IGNORE_PREFIX_PATH} ${CMAKE_SYSTEM_IGNORE_PREFIX_PATH} "")
    endif()
    list(REMOVE_DUPLICATES prefixes)
    set(watched)
    foreach(prefix ${prefixes})
        string(REGEX REPLACE "/+$" "" prefix "${prefix}")
        foreach(path ${arg_WATCH})
            list(APPEND watched "${prefix}/${path}")
        endforeach()
    endforeach()
    # A glob with CONFIGURE_DEPENDS is checked again by every build, which configures the tree
    # again when its result differs. `cmake --install` checks no globs, so the install checks the
    # same files itself (glyphpak_feature_summary writes the check).
    if(watched)
        file(GLOB found CONFIGURE_DEPENDS ${watched})
        string(CONCAT call "glyphpak_stop_if_library_appeared([=[${glyphpak_BINARY_DIR}]=] "
               "[=[${name}]=] [=[${found}]=]")
        foreach(path ${watched})
            string(APPEND call " [=[${path}]=]")
        endforeach()
        set_property(GLOBAL APPEND_STRING PROPERTY GLYPHPAK_FEATURE_CHECKS "${call})\n")
    endif()
endfunction()

function(glyphpak_feature_summary)
    get_property(features GLOBAL PROPERTY GLYPHPAK_FEATURES)
    list(JOIN features ", " line)
    message(STATUS "glyphpak-tool features: ${line}")
    get_property(checks GLOBAL PROPERTY GLYPHPAK_FEATURE_CHECKS)
    file(WRITE ${glyphpak_BINARY_DIR}/glyphpak_feature_check.cmake [=[
# Written by the configure (cmake/features.cmake) and run first by `cmake --install`: the files
# that a feature left out watched, as they were then.
function(glyphpak_stop_if_library_appeared build name found_then)
    file(GLOB appeared ${ARGN})
    if(found_then)
        list(REMOVE_ITEM appeared ${found_then})
    endif()
    if(appeared)
        list(GET appeared 0 path)
        message(FATAL_ERROR "glyphpak-tool in ${build} was configured with ${name} off, and a "
                            "file its library installs has appeared since (${path}): build the "
                            "tree again (cmake --build ${build}), which configures it again, "
                            "then install it")
    endif()
endfunction()
]=] "${checks}")
endfunction()

# An install of a tree whose left-out feature's library has appeared since its last build would
# install the reduced tool: the install stops first, before it has copied anything.
macro(glyphpak_feature_install_check)
    install(CODE "include([=[${glyphpak_BINARY_DIR}/glyphpak_feature_check.cmake]=])")
endmacro()
