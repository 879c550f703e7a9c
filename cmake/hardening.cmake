# Hardening of the Linux program, as Debian builds its own packages (dpkg-buildflags):
# stack protector, _FORTIFY_SOURCE, stack clash protection, control-flow protection on
# x86, full RELRO with immediate binding, a position-independent executable, and no
# search path in the installed binary. Only for ELF programs built by GCC or Clang for
# Linux: MinGW and other systems keep their own defaults.
#
# Everything goes on nebulae_options, which every target of ours uses; all of it also
# links fully static (`-static`) executables. Only PIE is asked for, by nebulae_program(),
# on the programs that link Qt's shared libraries, so a static executable never meets
# `-pie`.
set(nebulae_hardened FALSE)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set(nebulae_hardened TRUE)
    include(CheckPIESupported)
    check_pie_supported()
endif()

# A program of ours: a PIE, and installed with no library search path: no $ORIGIN, which
# qt_standard_project_setup adds to every install. The build tree keeps its own.
function(nebulae_program target)
    if(nebulae_hardened)
        set_target_properties(${target} PROPERTIES
            POSITION_INDEPENDENT_CODE ON
            INSTALL_RPATH "")
    endif()
endfunction()

if(NOT nebulae_hardened)
    return()
endif()

target_compile_options(nebulae_options INTERFACE
    -fstack-protector-strong
    -fstack-clash-protection
    # _FORTIFY_SOURCE needs optimisation, so a Debug build goes without it.
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
    target_compile_options(nebulae_options INTERFACE -fcf-protection)
endif()
target_link_options(nebulae_options INTERFACE LINKER:-z,relro LINKER:-z,now)

