# Debian's hardening flags, from dpkg-buildflags as a package build would get them: fortified
# libc calls, the stack protector, read-only relocations bound at start-up. The programs are
# position-independent already (Debian's compilers make PIE by default).
# The build type chooses optimisation and debug information, so dpkg-buildflags' own -O2 and
# -g are left out.
#
# Where dpkg-buildflags is absent (a system other than Debian's), GCC and Clang get the flags
# it gives on Debian 12, spelled out below, each taken only if the compiler or linker accepts
# it; other compilers (MSVC) build without them, and the configure step says so.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)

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

# Keeps those of the flags that the compiler (or, for LINKER, the linker) takes, each tried
# with those taken before it (-Werror=format-security means nothing without -Wformat).
function(tarnwell_accepted_flags out)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "COMPILER;LINKER")
  include(CheckCXXCompilerFlag)
  include(CheckLinkerFlag)
  set(accepted)
  foreach(flag IN LISTS arg_COMPILER arg_LINKER)
    list(JOIN accepted " " CMAKE_REQUIRED_FLAGS)
    string(MAKE_C_IDENTIFIER "TARNWELL_TAKES${flag}" check)
    if(flag IN_LIST arg_LINKER)
      check_linker_flag(CXX "${flag}" ${check})
    else()
      check_cxx_compiler_flag("${flag}" ${check})
    endif()
    if(${check})
      list(APPEND accepted "${flag}")
    endif()
  endforeach()
  set(${out} ${accepted} PARENT_SCOPE)
endfunction()

# dpkg-buildflags speaks for Debian's own compilers; a cross build (MinGW for Windows) has each
# flag tried instead.
if(DPKG_BUILDFLAGS AND NOT CMAKE_CROSSCOMPILING)
  tarnwell_dpkg_buildflags(CPPFLAGS hardening_cppflags)
  tarnwell_dpkg_buildflags(CXXFLAGS hardening_cxxflags)
  tarnwell_dpkg_buildflags(LDFLAGS hardening_ldflags)
  set(hardening_source "from dpkg-buildflags")
elseif(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  tarnwell_accepted_flags(hardening_cppflags COMPILER -Wdate-time -D_FORTIFY_SOURCE=2)
  tarnwell_accepted_flags(hardening_cxxflags COMPILER "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
                          -fstack-protector-strong -Wformat -Werror=format-security)
  tarnwell_accepted_flags(hardening_ldflags LINKER -Wl,-z,relro -Wl,-z,now)
  set(hardening_source "without dpkg-buildflags, Debian 12's flags as spelled out here")
else()
  message(STATUS "Hardening: none; without dpkg-buildflags only GCC and Clang get the flags")
  return()
endif()

list(JOIN hardening_cppflags " " shown_cppflags)
list(JOIN hardening_cxxflags " " shown_cxxflags)
list(JOIN hardening_ldflags " " shown_ldflags)
message(STATUS "Hardening, ${hardening_source}: ${shown_cppflags} ${shown_cxxflags} ${shown_ldflags}")

add_compile_options(${hardening_cxxflags})
# _FORTIFY_SOURCE needs an optimised build; without one glibc only warns about it.
add_compile_options("$<$<NOT:$<CONFIG:Debug>>:${hardening_cppflags}>")
add_link_options(${hardening_ldflags})
# MinGW's stack protector and fortified calls live in libssp, which the compiler driver adds
# only when it links with the flag too.
if(MINGW AND "-fstack-protector-strong" IN_LIST hardening_cxxflags)
  add_link_options(-fstack-protector-strong)
endif()
