# Debian's hardening flags, from dpkg-buildflags as a package build would get them: fortified
# libc calls, the stack protector, read-only relocations bound at start-up. The programs are
# position-independent already (Debian's compilers make PIE by default).
# The build type chooses optimisation and debug information, so dpkg-buildflags' own -O2 and
# -g are left out.
find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

function(tarnwell_dpkg_buildflags kind out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            "DEB_${kind}_MAINT_STRIP=-O2 -g" ${DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

tarnwell_dpkg_buildflags(CPPFLAGS hardening_cppflags)
tarnwell_dpkg_buildflags(CXXFLAGS hardening_cxxflags)
tarnwell_dpkg_buildflags(LDFLAGS hardening_ldflags)
message(STATUS "Hardening: ${hardening_cppflags} ${hardening_cxxflags} ${hardening_ldflags}")

add_compile_options(${hardening_cxxflags})
# _FORTIFY_SOURCE needs an optimised build; without one glibc only warns about it.
add_compile_options("$<$<NOT:$<CONFIG:Debug>>:${hardening_cppflags}>")
add_link_options(${hardening_ldflags})
