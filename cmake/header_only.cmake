# Header-only libraries from Debian's packages (CLI11, cpp-httplib, nlohmann-json) are plain C++
# and serve every target, the Windows cross build included. A cross build must not put the host's
# /usr/include on its include path (its C library headers would shadow the target's), so each
# library's own header or folder is linked into a folder of its own under the build tree.
function(glyphpak_header_only_library target entry)
    string(MAKE_C_IDENTIFIER "${target}_DIR" cache_name)
    find_path(${cache_name} ${entry} PATHS /usr/include /usr/local/include NO_CMAKE_FIND_ROOT_PATH)
    if(NOT ${cache_name})
        message(FATAL_ERROR "${entry} not found; install its Debian package (./scripts/test does)")
    endif()
    string(REGEX REPLACE "/.*" "" top "${entry}")
    set(include_dir "${glyphpak_BINARY_DIR}/header-only/${target}")
    file(MAKE_DIRECTORY "${include_dir}")
    if(NOT EXISTS "${include_dir}/${top}")
        file(CREATE_LINK "${${cache_name}}/${top}" "${include_dir}/${top}" SYMBOLIC)
    endif()
    add_library(${target} INTERFACE)
    target_include_directories(${target} SYSTEM INTERFACE "${include_dir}")
endfunction()
