# The build steps a firmware project takes from glyphpak, the same whether it found an install
# (find_package(glyphpak CONFIG)) or built this tree beside it (add_subdirectory, FetchContent):
#
#   glyphpak_import_font(OUTPUT <definition> SOURCE <font file> [SIZE <px>] [SYMBOLS <text>]
#                        [ENCODING <name>] [RANGE <a-b>...])
#       imports a font into a definition file that a font list can name; a relative OUTPUT is in
#       the current binary folder.
#   glyphpak_add_fonts(<target> LIST <list> NAME <c-name> [ENCODING <name>] [BLOCKS])
#       compiles the list's fonts into <c-name>.h and <c-name>.c at build time (export-c
#       --list --source --depfile), adds the source to <target> and the header's folder to its
#       include path, and rebuilds them when the list or a definition it names changes. BLOCKS:
#       each font's bare block as <c-name>_font_<index>, without the package around them.
#
# Both run glyphpak::glyphpak-tool, a program for the machine that builds, also when the firmware
# is cross-compiled.
include_guard(GLOBAL)

function(glyphpak_import_font)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "OUTPUT;SOURCE;SIZE;SYMBOLS;ENCODING" "RANGE")
    if(NOT arg_OUTPUT OR NOT arg_SOURCE)
        message(FATAL_ERROR "glyphpak_import_font: OUTPUT and SOURCE are required")
    endif()
    get_filename_component(output "${arg_OUTPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
    get_filename_component(source "${arg_SOURCE}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    set(options "")
    if(arg_SIZE)
        list(APPEND options --size "${arg_SIZE}")
    endif()
    if(DEFINED arg_SYMBOLS)
        list(APPEND options --symbols "${arg_SYMBOLS}")
    endif()
    if(arg_ENCODING)
        list(APPEND options --encoding "${arg_ENCODING}")
    endif()
    foreach(range ${arg_RANGE})
        list(APPEND options --range "${range}")
    endforeach()
    get_filename_component(name "${output}" NAME)
    add_custom_command(OUTPUT "${output}"
        COMMAND glyphpak::glyphpak-tool import "${source}" ${options} -o "${output}"
        DEPENDS "${source}"
        COMMENT "Importing ${arg_SOURCE} into ${name}"
        VERBATIM)
    # The font lists of this folder are compiled after their imports.
    set_property(DIRECTORY APPEND PROPERTY GLYPHPAK_IMPORTED_FONTS "${output}")
endfunction()

function(glyphpak_add_fonts target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "BLOCKS" "LIST;NAME;ENCODING" "")
    if(NOT TARGET "${target}" OR NOT arg_LIST OR NOT arg_NAME)
        message(FATAL_ERROR "glyphpak_add_fonts: give a target, LIST <list> and NAME <c-name>")
    endif()
    if(NOT arg_NAME MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
        message(FATAL_ERROR "glyphpak_add_fonts: NAME ${arg_NAME} is not a C identifier")
    endif()
    get_filename_component(list "${arg_LIST}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_filename_component(list_folder "${list}" DIRECTORY)
    set(folder "${CMAKE_CURRENT_BINARY_DIR}/glyphpak/${arg_NAME}")
    file(MAKE_DIRECTORY "${folder}")
    set(header "${folder}/${arg_NAME}.h")
    set(source "${folder}/${arg_NAME}.c")
    set(options "")
    if(arg_ENCODING)
        list(APPEND options --encoding "${arg_ENCODING}")
    endif()
    if(arg_BLOCKS)
        list(APPEND options --blocks)
    endif()
    get_property(imported DIRECTORY PROPERTY GLYPHPAK_IMPORTED_FONTS)
    # A list names its definitions relative to the folder it is read in: its own.
    add_custom_command(OUTPUT "${header}" "${source}"
        COMMAND glyphpak::glyphpak-tool export-c --list "${list}" --name "${arg_NAME}"
                -o "${header}" --source "${source}" --depfile "${folder}/${arg_NAME}.d" ${options}
        DEPENDS "${list}" ${imported}
        DEPFILE "${folder}/${arg_NAME}.d"
        WORKING_DIRECTORY "${list_folder}"
        COMMENT "Compiling the fonts of ${arg_LIST} into ${arg_NAME}.h and ${arg_NAME}.c"
        VERBATIM)
    target_sources(${target} PRIVATE "${source}" "${header}")
    target_include_directories(${target} PRIVATE "${folder}")
endfunction()
