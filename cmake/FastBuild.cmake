# What keeps a build of the whole tree, and a rebuild after one header's edit, within a team's
# day: about two hundred test programs link the project's libraries.
set(VESMA_LIBRARY_KIND STATIC)

include(CheckLinkerFlag)

# A faster linker from Debian (scripts/lib.sh installs it), the system's where it is missing.
foreach(linker mold lld)
    check_linker_flag(CXX -fuse-ld=${linker} VESMA_HAS_LINKER_${linker})
    if(VESMA_HAS_LINKER_${linker})
        add_link_options(-fuse-ld=${linker})
        break()
    endif()
endforeach()
