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

# Called on each of the project's libraries. CMake defines <target>_EXPORTS when it compiles a
# shared library; nothing here uses it, and without it a library's objects compile with the same
# command as before and stay in the compiler cache that work trees share.
#
# A library's sources compile eight to a unit: each of them reads the toolkit's headers (about
# 150,000 lines) before a line of its own, and eight files read them once. Measured on eight
# window files: 12 s of processor time together against 50 s one by one. So the names a file
# keeps to itself (an unnamed namespace, a static function) are unique in its library, and a
# helper that two files need lives in a header of the library, once.
function(vesma_library_options target)
    set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "" UNITY_BUILD ON
        UNITY_BUILD_BATCH_SIZE 8)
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
