# What keeps a build of the whole tree, and a rebuild after one header's edit, within a team's
# day: about two hundred test programs link the project's libraries.
#
# The project's own libraries are shared: a test program links a handful of small objects and
# the libraries' names, so an edit of a library relinks that library alone, and the libraries'
# debug information is written once rather than into every program. A program that links a
# shared library is not relinked when only the library changed (its interface is the headers,
# and a header's edit recompiles the program anyway).
set(VESMA_LIBRARY_KIND SHARED)
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)

# A library's source generation (the toolkit's meta-object code) reads the headers of the libraries
# it uses, never what they build: none of them generates a header. CMake's default has it wait
# until they are built, linked included, which made a header edit of the kit rebuild one library
# after another (the kit, then the windows, then the shell, then the tests) on eight cores.
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)

# Called on each of the project's libraries. CMake defines <target>_EXPORTS when it compiles a
# shared library; nothing here uses it, and without it a library's objects compile with the same
# command as before and stay in the compiler cache that work trees share.
function(vesma_library_options target)
    set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "")
    vesma_unity_units(${target})
endfunction()

# A target's sources compile eight to a unit: each of them reads the toolkit's headers (about
# 150,000 lines) before a line of its own, and eight files read them once. Measured on eight
# window files: 12 s of processor time together against 50 s one by one. So the names a file
# keeps to itself (an unnamed namespace, a static function) are unique in its library, and a
# helper that two files need lives in a header of the library, once.
#
# The files that include the window kit (componentes/kit.h) make units of their own: an edit of
# the kit, the header most edited by the people building screens, then recompiles their units
# and not the record files' too (the windows' library had every one of its sixteen units
# recompiled for it). A file that starts or stops including the kit changes unit at the next
# configure; until then it only recompiles more than it needs.
function(vesma_unity_units target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    set(kit)
    set(others)
    foreach(source ${sources})
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder})
        if(NOT source MATCHES "\\.cpp$")
            continue()
        endif()
        file(STRINGS ${source} includes_kit REGEX "^#include \"componentes/kit.h\"")
        if(includes_kit)
            list(APPEND kit ${source})
        else()
            list(APPEND others ${source})
        endif()
    endforeach()
    foreach(group kit others)
        set(n 0)
        foreach(source ${${group}})
            math(EXPR unit "${n} / 8")
            set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                PROPERTIES UNITY_GROUP ${group}_${unit})
            math(EXPR n "${n} + 1")
        endforeach()
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

include(CheckLinkerFlag)

# A faster linker from Debian (scripts/lib.sh installs it), the system's where it is missing.
foreach(linker mold lld)
    check_linker_flag(CXX -fuse-ld=${linker} VESMA_HAS_LINKER_${linker})
    if(VESMA_HAS_LINKER_${linker})
        add_link_options(-fuse-ld=${linker})
        break()
    endif()
endforeach()
