# The build steps a firmware project takes from glyphpak, the same whether it found an install
# (find_package(glyphpak CONFIG)) or built this tree beside it (add_subdirectory, FetchContent):
#
#   glyphpak_import_font(OUTPUT <definition> [ENCODING <name>] [FIRST_WINS]
#                        SOURCE <font file> [SIZE <px>] [SYMBOLS <text>] [SYMBOLS_FILE <file>]
#                        [RANGE <a-b>...] [MAP <source:code>...]
#                        [SOURCE <font file> [SIZE ...] ...]...)
#       imports a font into a definition file that a font list can name; a relative OUTPUT is in
#       the current binary folder. Each SOURCE block is one --font of import, its options those
#       after it (options before the first SOURCE are the first one's); a code two sources draw
#       is an error unless FIRST_WINS takes the first source's.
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
    set(output "")
    set(common "")
    set(sources 0)
    set(inputs "")
    set(keyword "")
    # Read word by word, so that each option lands in the SOURCE block it follows.
    set(keywords "^(OUTPUT|ENCODING|SOURCE|SIZE|SYMBOLS|SYMBOLS_FILE|RANGE|MAP|FIRST_WINS)$")
    foreach(word IN LISTS ARGN)
        # RANGE and MAP take values up to the next keyword; the others one.
        if(keyword MATCHES "^(RANGE|MAP)$" AND word MATCHES "${keywords}")
            set(keyword "")
        endif()
        if(keyword STREQUAL "")
            if(word STREQUAL "FIRST_WINS")
                list(APPEND common --first-wins)
            elseif(word MATCHES "${keywords}")
                set(keyword "${word}")
            else()
                message(FATAL_ERROR "glyphpak_import_font: unexpected argument \"${word}\"")
            endif()
            continue()
        endif()
        if(keyword STREQUAL "OUTPUT")
            get_filename_component(output "${word}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
        elseif(keyword STREQUAL "ENCODING")
            list(APPEND common --encoding "${word}")
        elseif(keyword STREQUAL "SOURCE")
            get_filename_component(path "${word}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
            # Options before the first SOURCE are its own.
            if(sources EQUAL 0 OR DEFINED source_${sources}_path)
                math(EXPR sources "${sources} + 1")
            endif()
            set(source_${sources}_path "${path}")
            list(APPEND inputs "${path}")
        else()
            if(sources EQUAL 0)
                set(sources 1)
            endif()
            string(TOLOWER "${keyword}" option)
            string(REPLACE "_" "-" option "${option}")
            if(keyword STREQUAL "SYMBOLS_FILE")
                get_filename_component(word "${word}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
                list(APPEND inputs "${word}")
            endif()
            list(APPEND source_${sources}_options --${option} "${word}")
            if(keyword MATCHES "^(RANGE|MAP)$")
                continue()
            endif()
        endif()
        set(keyword "")
    endforeach()
    if(output STREQUAL "" OR NOT DEFINED source_1_path)
        message(FATAL_ERROR "glyphpak_import_font: OUTPUT and SOURCE are required")
    endif()
    if(sources EQUAL 1)
        set(command "${source_1_path}" ${source_1_options})
    else()
        set(command "")
        foreach(i RANGE 1 ${sources})
            list(APPEND command --font "${source_${i}_path}" ${source_${i}_options})
        endforeach()
    endif()
    get_filename_component(name "${output}" NAME)
    list(GET inputs 0 first_source)
    add_custom_command(OUTPUT "${output}"
        COMMAND glyphpak::glyphpak-tool import ${command} ${common} -o "${output}"
        DEPENDS ${inputs}
        COMMENT "Importing ${first_source} into ${name}"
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
