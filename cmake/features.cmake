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
    # again when its result differs; what it finds now does not matter.
    if(watched)
        file(GLOB unused CONFIGURE_DEPENDS ${watched})
    endif()
endfunction()

function(glyphpak_feature_summary)
    get_property(features GLOBAL PROPERTY GLYPHPAK_FEATURES)
    list(JOIN features ", " line)
    message(STATUS "glyphpak-tool features: ${line}")
endfunction()
