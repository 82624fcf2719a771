# The build steps a firmware project takes from glyphpak, the same whether it found an install
# (find_package(glyphpak CONFIG)) or built this tree beside it (add_subdirectory, FetchContent):
#
#   glyphpak_import_font(OUTPUT <definition> [ENCODING <name>] [CODES page|dense] [CROP]
#                        [FIRST_WINS]
#                        SOURCE <font file> [SIZE <px>] [SYMBOLS <text>] [SYMBOLS_FILE <file>]
#                        [RANGE <a-b>...] [MAP <source:code>...]
#                        [SOURCE <font file> [SIZE ...] ...]...)
#       imports a font into a definition file that a font list can name; a relative OUTPUT is in
#       the current binary folder. CODES dense: the characters at consecutive codes in code-point
#       order (one SOURCE only). CROP: the cell only as high as the rows the glyphs ink. Each
#       SOURCE block is one --font of import, its options those after it (options before the
#       first SOURCE are the first one's); a code two sources draw is an error unless FIRST_WINS
#       takes the first source's.
#   glyphpak_add_fonts(<target> LIST <list> NAME <c-name> [ENCODING <name>] [BLOCKS] [COMPACT])
#       compiles the list's fonts into <c-name>.h and <c-name>.c at build time (export-c
#       --list --source --depfile), adds the source to <target> and the header's folder to its
#       include path, and rebuilds them when the list or a definition it names changes. BLOCKS:
#       each font's bare block as <c-name>_font_<index>, without the package around them.
#       COMPACT: each as a compact block (export-c --blocks --compact), the target's decoder
#       built with GLYPHPAK_COMPACT.
#
# Both run glyphpak::glyphpak-tool, a program for the machine that builds, also when the firmware
# is cross-compiled. The two may be called in either order in a folder: a list is compiled after
# every import of its folder, whichever came first. A value passes to the tool as it is, a ";" in
# it too (SYMBOLS "a;b"); only paths with a ";" are refused, since a build rule cannot name them.
# A SOURCE or LIST that does not exist stops the configure, naming the argument; one that another
# build step makes is marked GENERATED (add_custom_command does that). The compiled fonts' skip
# warnings are said only with GLYPHPAK_VERBOSE (a CMake variable, or set in the environment of the
# build).
include_guard(GLOBAL)

# Stops the configure when `path`, given as `argument` of `function`, is neither a file nor made
# by another build step.
function(_glyphpak_require_file function argument given path)
    get_source_file_property(generated "${path}" GENERATED)
    if(NOT EXISTS "${path}" AND NOT generated)
        message(FATAL_ERROR "${function}: ${argument} ${given}: no such file (looked for ${path})")
    endif()
    if(IS_DIRECTORY "${path}")
        message(FATAL_ERROR "${function}: ${argument} ${given}: a folder, not a file")
    endif()
endfunction()

# A value as one argument of a build step's command: CMake would split it at each ";".
function(_glyphpak_one_argument out value)
    string(REPLACE ";" "$<SEMICOLON>" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# A path that a build rule names (an output, a dependency, a depfile entry) cannot hold a ";".
function(_glyphpak_check_path caller argument value)
    if(value MATCHES ";")
        message(FATAL_ERROR "${caller}: ${argument} \"${value}\" holds a \";\", which no build "
                            "rule can name; move the file to a path without one")
    endif()
endfunction()

# Run once per folder, at the end of its CMakeLists.txt: each list compiled there depends on every
# import of the folder, also those added after glyphpak_add_fonts.
function(_glyphpak_depend_on_imports)
    get_property(imported DIRECTORY PROPERTY GLYPHPAK_IMPORTED_FONTS)
    get_property(headers DIRECTORY PROPERTY GLYPHPAK_FONT_HEADERS)
    if(imported)
        foreach(header IN LISTS headers)
            add_custom_command(OUTPUT "${header}" APPEND DEPENDS ${imported})
        endforeach()
    endif()
endfunction()

function(glyphpak_import_font)
    set(output "")
    set(common "")
    set(sources 0)
    set(inputs "")
    set(keyword "")
    set(keywords
        "^(OUTPUT|ENCODING|CODES|SOURCE|SIZE|SYMBOLS|SYMBOLS_FILE|RANGE|MAP|CROP|FIRST_WINS)$")
    # Read argument by argument (a ";" in one stays in it), so that each option lands in the
    # SOURCE block it follows.
    if(ARGC GREATER 0)
        math(EXPR last "${ARGC} - 1")
    else()
        set(last -1)
    endif()
    foreach(i RANGE 0 ${last})
        set(word "${ARGV${i}}")
        # RANGE and MAP take values up to the next keyword; the others one.
        if(keyword MATCHES "^(RANGE|MAP)$" AND word MATCHES "${keywords}")
            set(keyword "")
        endif()
        if(keyword STREQUAL "")
            if(word STREQUAL "FIRST_WINS")
                list(APPEND common --first-wins)
            elseif(word STREQUAL "CROP")
                list(APPEND common --crop)
            elseif(word MATCHES "${keywords}")
                set(keyword "${word}")
            else()
                message(FATAL_ERROR "glyphpak_import_font: unexpected argument \"${word}\"")
            endif()
            continue()
        endif()
        if(keyword STREQUAL "OUTPUT")
            _glyphpak_check_path(glyphpak_import_font OUTPUT "${word}")
            get_filename_component(output "${word}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
        elseif(keyword MATCHES "^(ENCODING|CODES)$")
            string(TOLOWER "${keyword}" option)
            _glyphpak_one_argument(value "${word}")
            list(APPEND common --${option} "${value}")
        elseif(keyword STREQUAL "SOURCE")
            _glyphpak_check_path(glyphpak_import_font SOURCE "${word}")
            get_filename_component(path "${word}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
            _glyphpak_require_file(glyphpak_import_font SOURCE "${word}" "${path}")
            # Options before the first SOURCE are its own.
            if(sources EQUAL 0 OR DEFINED source_${sources}_path)
                math(EXPR sources "${sources} + 1")
            endif()
            set(source_${sources}_path "${path}")
            if(NOT DEFINED first_source)
                set(first_source "${word}")
            endif()
            list(APPEND inputs "${path}")
        else()
            if(sources EQUAL 0)
                set(sources 1)
            endif()
            string(TOLOWER "${keyword}" option)
            string(REPLACE "_" "-" option "${option}")
            if(keyword STREQUAL "SYMBOLS_FILE")
                _glyphpak_check_path(glyphpak_import_font SYMBOLS_FILE "${word}")
                get_filename_component(word "${word}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
                list(APPEND inputs "${word}")
            endif()
            _glyphpak_one_argument(value "${word}")
            list(APPEND source_${sources}_options --${option} "${value}")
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
    add_custom_command(OUTPUT "${output}"
        COMMAND glyphpak::glyphpak-tool import ${command} ${common} -o "${output}"
        DEPENDS ${inputs}
        COMMENT "Importing ${first_source} into ${name}"
        VERBATIM)
    # The font lists of this folder are compiled after their imports.
    set_property(DIRECTORY APPEND PROPERTY GLYPHPAK_IMPORTED_FONTS "${output}")
endfunction()

function(glyphpak_add_fonts target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "BLOCKS;COMPACT" "LIST;NAME;ENCODING" "")
    if(NOT TARGET "${target}" OR NOT arg_LIST OR NOT arg_NAME)
        message(FATAL_ERROR "glyphpak_add_fonts: give a target, LIST <list> and NAME <c-name>")
    endif()
    if(NOT arg_NAME MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
        message(FATAL_ERROR "glyphpak_add_fonts: NAME ${arg_NAME} is not a C identifier")
    endif()
    _glyphpak_check_path(glyphpak_add_fonts LIST "${arg_LIST}")
    get_filename_component(list "${arg_LIST}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    _glyphpak_require_file(glyphpak_add_fonts LIST "${arg_LIST}" "${list}")
    get_filename_component(list_folder "${list}" DIRECTORY)
    set(folder "${CMAKE_CURRENT_BINARY_DIR}/glyphpak/${arg_NAME}")
    file(MAKE_DIRECTORY "${folder}")
    set(header "${folder}/${arg_NAME}.h")
    set(source "${folder}/${arg_NAME}.c")
    set(options "")
    if(DEFINED arg_ENCODING)
        _glyphpak_one_argument(encoding "${arg_ENCODING}")
        list(APPEND options --encoding "${encoding}")
    endif()
    if(arg_BLOCKS OR arg_COMPACT)
        list(APPEND options --blocks)
    endif()
    if(arg_COMPACT)
        # The decoder the target compiles opens compact blocks.
        list(APPEND options --compact)
        target_compile_definitions(${target} PRIVATE GLYPHPAK_COMPACT)
    endif()
    if(GLYPHPAK_VERBOSE)
        list(APPEND options --verbose)
    endif()
    # A list names its definitions relative to the folder it is read in: its own.
    add_custom_command(OUTPUT "${header}" "${source}"
        COMMAND glyphpak::glyphpak-tool export-c --list "${list}" --name "${arg_NAME}"
                -o "${header}" --source "${source}" --depfile "${folder}/${arg_NAME}.d" ${options}
        DEPENDS "${list}"
        DEPFILE "${folder}/${arg_NAME}.d"
        WORKING_DIRECTORY "${list_folder}"
        COMMENT "Compiling the fonts of ${arg_LIST} into ${arg_NAME}.h and ${arg_NAME}.c"
        VERBATIM)
    # The imports of this folder are added as dependencies once the folder is read to its end.
    set_property(DIRECTORY APPEND PROPERTY GLYPHPAK_FONT_HEADERS "${header}")
    get_property(deferred DIRECTORY PROPERTY GLYPHPAK_IMPORTS_DEFERRED)
    if(NOT deferred)
        set_property(DIRECTORY PROPERTY GLYPHPAK_IMPORTS_DEFERRED TRUE)
        cmake_language(DEFER CALL _glyphpak_depend_on_imports)
    endif()
    target_sources(${target} PRIVATE "${source}" "${header}")
    target_include_directories(${target} PRIVATE "${folder}")
endfunction()
