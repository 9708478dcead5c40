# Settings shared by every Windows target (x64 and x86).
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(QB_ARCH x86)
else()
    set(QB_ARCH x64)
endif()

add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
add_compile_options(-Wall -Wextra)

# Programs and plug-ins carry their runtime inside: nothing but system DLLs beside them.
set(QB_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)

find_program(QB_OBJDUMP NAMES ${QB_TRIPLE}-objdump REQUIRED)
find_program(QB_DLLTOOL NAMES ${QB_TRIPLE}-dlltool REQUIRED)

# Exports of __stdcall functions: decorated in the .def on x86 (so the linker finds
# the symbols), undecorated in the DLL through --kill-at.
function(qb_configure_def in out)
    if(QB_ARCH STREQUAL x86)
        set(QB_AT0 "@0")
        set(QB_AT4 "@4")
        set(QB_AT8 "@8")
        set(QB_AT12 "@12")
    else()
        set(QB_AT0 "")
        set(QB_AT4 "")
        set(QB_AT8 "")
        set(QB_AT12 "")
    endif()
    configure_file(${in} ${out} @ONLY)
endfunction()

# The version for the programs' own texts, and for the packaging script.
configure_file(${PROJECT_SOURCE_DIR}/cmake/version.h.in ${CMAKE_BINARY_DIR}/generated/qb_version.h @ONLY)
file(WRITE ${CMAKE_BINARY_DIR}/version.txt "${PROJECT_VERSION}\n")

# A version resource for a deliverable: product name, version and what the file is.
function(qb_version_resource target fileName fileType description)
    set(QB_FILE_NAME ${fileName})
    set(QB_FILE_TYPE ${fileType})
    set(QB_FILE_DESCRIPTION ${description})
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
endfunction()
