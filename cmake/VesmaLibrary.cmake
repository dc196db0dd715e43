# Every library takes the sources found below its folder, so that adding a window or a routine
# needs no edit of a shared list. An area with no sources yet is an interface library.
#
# Each library compiles against an include root of its own: a folder of links to the folders of
# src/ that cmake/layers.txt lets it include, and to its own. An include that runs against the
# layers ("shell/..." in a core file) then names no file and fails to compile. A library's root
# is public, so what links it (a library above it, the tests through app) sees the same folders.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/layers.txt)
file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/layers.txt vesma_layer_rows REGEX "^[a-z]")

# The include roots cannot refuse an include by a relative path ("../../shell/x.h" in a view
# finds its file beside the including one), nor tell one area of src/views from another: the
# includes check of scripts/check-layers runs as a step of the build, before any library compiles,
# and the build fails with its report.
file(GLOB_RECURSE vesma_checked_sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/src/*.cpp
    ${CMAKE_SOURCE_DIR}/backend/server/*.h ${CMAKE_SOURCE_DIR}/backend/server/*.cpp)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/layers_includes.stamp
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-layers includes
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/layers_includes.stamp
    DEPENDS ${vesma_checked_sources} ${CMAKE_SOURCE_DIR}/cmake/layers.txt
        ${CMAKE_SOURCE_DIR}/scripts/check-layers
    COMMENT "Checking includes against cmake/layers.txt"
    VERBATIM)
add_custom_target(layers_includes ALL DEPENDS ${CMAKE_BINARY_DIR}/layers_includes.stamp)

# Makes the include root of the library of src/<name> and sets `out` to it.
function(vesma_include_root name out)
    foreach(row ${vesma_layer_rows})
        string(REGEX REPLACE "[ \t]+" ";" folders "${row}")
        list(GET folders 0 library)
        if(library STREQUAL name)
            set(root ${CMAKE_BINARY_DIR}/include-roots/${name})
            file(GLOB old_links LIST_DIRECTORIES true ${root}/*)
            if(old_links)
                file(REMOVE ${old_links})
            endif()
            file(MAKE_DIRECTORY ${root})
            foreach(folder ${folders})
                file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
            endforeach()
            set(${out} ${root} PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "cmake/layers.txt has no row for src/${name}")
endfunction()

function(vesma_library name)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(FILTER sources EXCLUDE REGEX ".*/\\.#.*")
    vesma_include_root(${name} root)
    if(sources)
        add_library(${name} ${VESMA_LIBRARY_KIND} ${sources})
        vesma_library_options(${name})
        target_include_directories(${name} PUBLIC ${root})
        target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${root})
        target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
    endif()
    add_dependencies(${name} layers_includes)
endfunction()
