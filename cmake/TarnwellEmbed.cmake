# tarnwell_embed(<target> FILES <file>... [FORMAT auto|incbin|c-string|c-array|cpp]
#                [NAMES <name>...] [ALIGN <bytes>] [SECTION <name>] [NUL])
#
# Embeds each file in <target>. Per file, NAME.h declares, for C and C++ alike,
#   const unsigned char NAME[]             the bytes, aligned to ALIGN (16 by default)
#   const unsigned int NAME_len            their count, as xxd -i declares it
#   const size_t NAME_size                 their count again, for files of 4 GiB or more
#   const unsigned char *const NAME_end    one past the last byte
# and declares only: one C source, NAME.c, holds the definitions and is compiled once, so
# any number of files may include the header and it costs them nothing. SECTION puts the
# bytes in a section of that name (segment,section on Mach-O); NUL follows them with a zero
# that the counts leave out (incbin and c-string; a c-string's array always has it).
#
# FORMAT auto, the default, is the fastest form this toolchain takes, found once when the
# project is configured by compiling each in turn: incbin (the assembler reads the file
# itself, the compiler never sees its bytes as text), else c-string (one string literal),
# else c-array. A FORMAT given explicitly is checked the same way, and a toolchain that
# cannot take it stops the configuration. FORMAT cpp is the one form whose header holds the
# bytes, as a constexpr std::array for C++: every file that includes it compiles them.
#
# A changed file compiles its own NAME.c again, and only that one. Paths are written
# absolute in NAME.c, never into a symbol; the generated files are the same bytes on every
# run, and written only when they change.

# Run as a script by the build (cmake -P): writes the size of one file as C, for the forms
# whose text does not tell it (an empty c-array still holds one byte).
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED TARNWELL_EMBED_SIZE_OF)
  file(SIZE "${TARNWELL_EMBED_SIZE_OF}" size)
  file(WRITE "${TARNWELL_EMBED_SIZE_TO}" "#define TARNWELL_EMBED_SIZE ((size_t)${size}u)\n")
  return()
endif()

set(_tarnwell_embed_script "${CMAKE_CURRENT_LIST_FILE}")

# Writes only when the text differs, so a second configuration rebuilds nothing.
function(_tarnwell_embed_write path text)
  file(WRITE "${path}.new" "${text}")
  configure_file("${path}.new" "${path}" COPYONLY)
  file(REMOVE "${path}.new")
endfunction()

function(_tarnwell_embed_header folder name)
  set(NAME ${name})
  string(TOUPPER "${name}" GUARD)
  string(CONFIGURE [=[
/* @NAME@: the bytes of a file embedded by tarnwell_embed, defined once in @NAME@.c. */
#ifndef TARNWELL_EMBED_@GUARD@_H
#define TARNWELL_EMBED_@GUARD@_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

extern const unsigned char @NAME@[];
extern const unsigned int @NAME@_len;
extern const size_t @NAME@_size;
extern const unsigned char *const @NAME@_end;

#ifdef __cplusplus
}
#endif

#endif
]=] text @ONLY)
  _tarnwell_embed_write("${folder}/${name}.h" "${text}")
endfunction()

# The object format decides how sections and local labels are spelled; the symbol prefix
# ("_" on Mach-O and 32-bit Windows) the compiler tells through __USER_LABEL_PREFIX__.
function(_tarnwell_embed_object_format out)
  if(APPLE)
    set(${out} macho PARENT_SCOPE)
  elseif(WIN32 OR CYGWIN)
    set(${out} coff PARENT_SCOPE)
  else()
    set(${out} elf PARENT_SCOPE)
  endif()
endfunction()

# NAME.c for incbin: the bytes, their count and their end, all in assembler, since only the
# assembler knows the count. The compiler's own output carries the non-executable stack
# note (.note.GNU-stack) on ELF, as for any C file: nothing here asks for another.
function(_tarnwell_embed_incbin_source folder name file align_log section nul)
  if(file MATCHES "[\n\r]")
    message(FATAL_ERROR "tarnwell_embed: the path of ${file} holds a line break")
  endif()
  # Quoted for the assembler (\ and "), then that text for a C string literal (\ " and the
  # ? of a trigraph).
  string(REPLACE "\\" "\\\\" path "${file}")
  string(REPLACE "\"" "\\\"" path "${path}")
  string(REPLACE "\\" "\\\\" path "${path}")
  string(REPLACE "\"" "\\\"" path "${path}")
  string(REPLACE "?" "\\?" path "${path}")
  set(NAME ${name})
  set(PATH "${path}")
  set(ALIGN_LOG ${align_log})
  _tarnwell_embed_object_format(object_format)
  if(object_format STREQUAL "elf")
    # Sections of their own, so that --gc-sections drops an unused file; the pointer goes
    # where the loader may still relocate it (.data.rel.ro is read-only once it has).
    set(LOCAL .L)
    if(NOT section)
      set(section .rodata.@NAME@)
    endif()
    set(BYTES_SECTION "  .pushsection ${section},\\\"a\\\"\\n")
    set(COUNT_SECTION "  .popsection\\n\"\n    \"  .pushsection .rodata.@NAME@_size,\\\"a\\\"\\n")
    set(POINTER_SECTION "  .popsection\\n\"\n    \"  .pushsection .data.rel.ro.@NAME@_end,\\\"aw\\\"\\n")
    set(DONE "  .popsection\\n")
  elseif(object_format STREQUAL "macho")
    set(LOCAL L)
    if(NOT section)
      set(section __TEXT,__const)
    endif()
    set(BYTES_SECTION "  .section ${section}\\n")
    set(COUNT_SECTION "  .section __TEXT,__const\\n")
    set(POINTER_SECTION "  .section __DATA,__const\\n")
    # Mach-O and COFF assemblers have no section stack: nothing else is in this file, so
    # going back to .text leaves the compiler where it was.
    set(DONE "  .text\\n")
  else()
    set(LOCAL .L)
    if(NOT section)
      set(section .rdata)
    endif()
    set(BYTES_SECTION "  .section ${section},\\\"dr\\\"\\n")
    set(COUNT_SECTION "  .section .rdata,\\\"dr\\\"\\n")
    set(POINTER_SECTION "")
    set(DONE "  .text\\n")
  endif()
  string(CONFIGURE "${BYTES_SECTION}" BYTES_SECTION @ONLY)
  string(CONFIGURE "${POINTER_SECTION}" POINTER_SECTION @ONLY)
  string(CONFIGURE "${COUNT_SECTION}" COUNT_SECTION @ONLY)
  # A zero after the bytes, outside their count, for code that reads them as a C string.
  set(NUL_BYTE "")
  if(nul)
    set(NUL_BYTE "    \"  .byte 0\\n\"\n")
  endif()
  if(object_format STREQUAL "elf")
    set(TYPE_BYTES "    \"  .type \" SYMBOL(@NAME@) \",%object\\n\"\n")
    set(SIZE_BYTES
        "    \"  .size \" SYMBOL(@NAME@) \",@LOCAL@tarnwell_embed_end_@NAME@-\" SYMBOL(@NAME@) \"\\n\"\n")
    set(TYPE_SIZE "    \"  .type \" SYMBOL(@NAME@_size) \",%object\\n\"\n")
    set(SIZE_SIZE "    \"  .size \" SYMBOL(@NAME@_size) \",\" SIZE_T_BYTES \"\\n\"\n")
    set(TYPE_LEN "    \"  .type \" SYMBOL(@NAME@_len) \",%object\\n\"\n")
    set(SIZE_LEN "    \"  .size \" SYMBOL(@NAME@_len) \",4\\n\"\n")
    set(TYPE_END "    \"  .type \" SYMBOL(@NAME@_end) \",%object\\n\"\n")
    set(SIZE_END "    \"  .size \" SYMBOL(@NAME@_end) \",\" POINTER_BYTES \"\\n\"\n")
    foreach(part TYPE_BYTES SIZE_BYTES TYPE_SIZE SIZE_SIZE TYPE_LEN SIZE_LEN TYPE_END SIZE_END)
      string(CONFIGURE "${${part}}" ${part} @ONLY)
    endforeach()
  endif()
  string(CONFIGURE [=[
/* @NAME@: written by tarnwell_embed. The assembler reads the file itself (.incbin), so
   the compiler never sees its bytes as text; the build names the file as this source's
   dependency, since compilers leave it out of the dependencies they report. */
#include "@NAME@.h"

#define STRING_(x) #x
#define STRING(x) STRING_(x)
#define SYMBOL(name) STRING(__USER_LABEL_PREFIX__) #name

#if __SIZEOF_SIZE_T__ == 8
#define SIZE_T_BYTES "8"
#define SIZE_T_ALIGN "  .p2align 3\n"
#define SIZE_T_DATA "  .quad "
#else
#define SIZE_T_BYTES "4"
#define SIZE_T_ALIGN "  .p2align 2\n"
#define SIZE_T_DATA "  .long "
#endif
#if __SIZEOF_POINTER__ == 8
#define POINTER_BYTES "8"
#define POINTER_ALIGN "  .p2align 3\n"
#define POINTER_DATA "  .quad "
#else
#define POINTER_BYTES "4"
#define POINTER_ALIGN "  .p2align 2\n"
#define POINTER_DATA "  .long "
#endif

__asm__(
    "@BYTES_SECTION@"
    "  .p2align @ALIGN_LOG@\n"
    "  .globl " SYMBOL(@NAME@) "\n"
@TYPE_BYTES@    SYMBOL(@NAME@) ":\n"
    "  .incbin \"@PATH@\"\n"
    "@LOCAL@tarnwell_embed_end_@NAME@:\n"
@NUL_BYTE@@SIZE_BYTES@    "@COUNT_SECTION@"
    "  .globl " SYMBOL(@NAME@_size) "\n"
@TYPE_SIZE@    SIZE_T_ALIGN
    SYMBOL(@NAME@_size) ":\n"
    SIZE_T_DATA "@LOCAL@tarnwell_embed_end_@NAME@-" SYMBOL(@NAME@) "\n"
@SIZE_SIZE@    "  .globl " SYMBOL(@NAME@_len) "\n"
@TYPE_LEN@    "  .p2align 2\n"
    SYMBOL(@NAME@_len) ":\n"
    "  .long @LOCAL@tarnwell_embed_end_@NAME@-" SYMBOL(@NAME@) "\n"
@SIZE_LEN@    "@POINTER_SECTION@"
    "  .globl " SYMBOL(@NAME@_end) "\n"
@TYPE_END@    POINTER_ALIGN
    SYMBOL(@NAME@_end) ":\n"
    POINTER_DATA "@LOCAL@tarnwell_embed_end_@NAME@\n"
@SIZE_END@    "@DONE@");
]=] text @ONLY)
  _tarnwell_embed_write("${folder}/${name}.c" "${text}")
endfunction()

# NAME.c for c-string and c-array: the converter's text, written by the build into
# NAME.bytes.h, given the alignment and the count as a size_t and an end pointer.
function(_tarnwell_embed_text_source folder name align section)
  set(NAME ${name})
  set(ATTRIBUTES "aligned(${align})")
  set(OTHERS "#define ALIGNED _Alignas(${align})")
  if(section)
    set(ATTRIBUTES "${ATTRIBUTES}, section(\"${section}\")")
    set(OTHERS "#error \"tarnwell_embed: SECTION takes GCC or Clang\"")
  endif()
  string(CONFIGURE [=[
/* @NAME@: written by tarnwell_embed around the converter's text of the file. */
#include "@NAME@.h"
#include "@NAME@.size.h"

/* An alignment given in the definition binds the declarations without one (C11 6.7.5). */
#if defined(__GNUC__) || defined(__clang__)
#define ALIGNED __attribute__((@ATTRIBUTES@))
#else
@OTHERS@
#endif

#define @NAME@ ALIGNED @NAME@
#include "@NAME@.bytes.h"
#undef @NAME@

const size_t @NAME@_size = TARNWELL_EMBED_SIZE;
const unsigned char *const @NAME@_end = @NAME@ + TARNWELL_EMBED_SIZE;
]=] text @ONLY)
  _tarnwell_embed_write("${folder}/${name}.c" "${text}")
endfunction()

# Compiles and links a program that embeds a small file in FORM through the very sources
# tarnwell_embed writes, once per build tree. c-string is tried on 20,000 bytes, so that its
# text holds several literals.
function(_tarnwell_embed_try form out)
  set(cached TARNWELL_EMBED_TAKES_${form})
  string(REPLACE "-" "_" cached "${cached}")
  if(NOT DEFINED ${cached})
    set(probe ${CMAKE_BINARY_DIR}/CMakeFiles/tarnwell_embed_probe/${form})
    file(MAKE_DIRECTORY ${probe})
    set(name tarnwell_embed_probe)
    if(form STREQUAL "c-string")
      string(REPEAT "tarnwell" 2500 bytes)
    else()
      set(bytes "tarnwell")
    endif()
    file(WRITE ${probe}/probe.bin "${bytes}")
    string(LENGTH "${bytes}" size)
    _tarnwell_embed_header(${probe} ${name})
    if(form STREQUAL "incbin")
      _tarnwell_embed_incbin_source(${probe} ${name} ${probe}/probe.bin 4 "" OFF)
    else()
      _tarnwell_embed_text_source(${probe} ${name} 16 "")
      get_target_property(converter TarnwellConverter::tarnwell-convert IMPORTED_LOCATION)
      execute_process(COMMAND "${converter}" -f ${form} --name ${name} -o
                              ${probe}/${name}.bytes.h ${probe}/probe.bin RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "tarnwell_embed: ${converter} failed on its probe")
      endif()
      file(WRITE ${probe}/${name}.size.h "#define TARNWELL_EMBED_SIZE ((size_t)${size}u)\n")
    endif()
    file(
      WRITE ${probe}/main.c
      "#include \"${name}.h\"\n"
      "int main(void) {\n"
      "  return ${name}_size == ${size} && ${name}_len == ${size} &&\n"
      "         ${name}_end == ${name} + ${size} && ${name}[${size} - 1] == 'l' ? 0 : 1;\n"
      "}\n")
    try_compile(
      takes ${probe}/build
      SOURCES ${probe}/main.c ${probe}/${name}.c
      CMAKE_FLAGS -DINCLUDE_DIRECTORIES=${probe}
      OUTPUT_VARIABLE output)
    set(${cached} ${takes} CACHE INTERNAL "tarnwell_embed: the C compiler takes ${form}")
    file(WRITE ${probe}/output.txt "${output}")
  endif()
  set(${out} ${${cached}} PARENT_SCOPE)
endfunction()

# The form FORMAT auto stands for with this toolchain, said once.
function(_tarnwell_embed_auto out)
  foreach(form incbin c-string c-array)
    _tarnwell_embed_try(${form} takes)
    if(takes)
      if(NOT TARNWELL_EMBED_AUTO_SAID)
        message(STATUS "tarnwell_embed: FORMAT auto is ${form} with this C compiler")
        set(TARNWELL_EMBED_AUTO_SAID ON CACHE INTERNAL "")
      endif()
      set(${out} ${form} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "tarnwell_embed: the C compiler takes none of incbin, c-string and "
                      "c-array (see CMakeFiles/CMakeConfigureLog.yaml)")
endfunction()

function(_tarnwell_embed_check form)
  _tarnwell_embed_try(${form} takes)
  if(takes)
    return()
  endif()
  set(compiler "${CMAKE_C_COMPILER_ID} ${CMAKE_C_COMPILER_VERSION}")
  if(form STREQUAL "incbin")
    set(why "does not take .incbin in a top-level __asm__")
  elseif(form STREQUAL "c-string")
    set(why "does not take the converter's string literals for 20,000 bytes (adjacent "
            "literals of 3,990 bytes; compilers before Visual Studio 2022 took 65,535 bytes "
            "in all)")
  else()
    set(why "does not compile an array initialised from a list of numbers")
  endif()
  string(JOIN "" why ${why})
  message(FATAL_ERROR "tarnwell_embed: FORMAT ${form}: the C compiler (${compiler}) ${why}; "
                      "FORMAT auto picks a form it takes. What the compiler said is in "
                      "${CMAKE_BINARY_DIR}/CMakeFiles/tarnwell_embed_probe/${form}/output.txt")
endfunction()

function(tarnwell_embed target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NUL" "FORMAT;ALIGN;SECTION" "FILES;NAMES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tarnwell_embed: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "tarnwell_embed: ${target} is not a target")
  endif()
  if(NOT arg_FILES)
    message(FATAL_ERROR "tarnwell_embed: no FILES given")
  endif()
  if(NOT arg_FORMAT)
    set(arg_FORMAT auto)
  endif()
  if(NOT arg_FORMAT MATCHES "^(auto|incbin|c-string|c-array|cpp)$")
    message(FATAL_ERROR "tarnwell_embed: FORMAT must be auto, incbin, c-string, c-array or "
                        "cpp, not '${arg_FORMAT}'")
  endif()
  if(NOT DEFINED arg_ALIGN)
    set(arg_ALIGN 16)
  endif()
  set(align_log -1)
  foreach(log RANGE 12)
    math(EXPR power "1 << ${log}")
    if(arg_ALIGN STREQUAL power)
      set(align_log ${log})
    endif()
  endforeach()
  if(align_log EQUAL -1)
    message(FATAL_ERROR "tarnwell_embed: ALIGN must be a power of two from 1 to 4096, not "
                        "'${arg_ALIGN}'")
  endif()
  if(arg_FORMAT STREQUAL "cpp" AND (NOT arg_ALIGN EQUAL 16 OR arg_SECTION OR arg_NUL))
    message(FATAL_ERROR "tarnwell_embed: FORMAT cpp takes no ALIGN, SECTION or NUL")
  endif()
  # Spelled as the object format spells it: .name on ELF and COFF, segment,section on Mach-O.
  if(DEFINED arg_SECTION AND NOT arg_SECTION MATCHES "^[A-Za-z0-9_.$]+(,[A-Za-z0-9_.$]+)?$")
    message(FATAL_ERROR "tarnwell_embed: '${arg_SECTION}' is no section name")
  endif()
  list(LENGTH arg_FILES file_count)
  list(LENGTH arg_NAMES name_count)
  if(arg_NAMES AND NOT name_count EQUAL file_count)
    message(FATAL_ERROR "tarnwell_embed: ${name_count} NAMES for ${file_count} FILES")
  endif()
  get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
  if(NOT arg_FORMAT STREQUAL "cpp" AND NOT "C" IN_LIST languages)
    message(FATAL_ERROR "tarnwell_embed: the bytes are defined in a C source: enable C "
                        "(project(... LANGUAGES C CXX))")
  endif()

  # The path itself rather than the imported target: a target in COMMAND is not replaced
  # by its location when cross-compiling, and this program runs on the build machine.
  get_target_property(converter TarnwellConverter::tarnwell-convert IMPORTED_LOCATION)
  set(form ${arg_FORMAT})
  if(form STREQUAL "auto")
    _tarnwell_embed_auto(form)
  elseif(NOT form STREQUAL "cpp")
    _tarnwell_embed_check(${form})
  endif()
  # A c-array is as long as its items: it has no room for a zero the count leaves out.
  # (The c-string array holds its literal's terminating zero already.)
  if(arg_NUL AND form STREQUAL "c-array")
    message(FATAL_ERROR "tarnwell_embed: NUL takes FORMAT incbin or c-string, and the form "
                        "here is c-array")
  endif()
  # Names follow the C forms' rule whatever the form, so changing it renames nothing.
  set(name_form c-string)
  if(form STREQUAL "cpp")
    set(name_form cpp)
  endif()

  set(folder ${CMAKE_CURRENT_BINARY_DIR}/tarnwell_embed/${target})
  # Ninja makes an output's folder itself; the Makefile generators do not.
  file(MAKE_DIRECTORY ${folder})
  get_property(names TARGET ${target} PROPERTY TARNWELL_EMBED_NAMES)
  set(sources)
  math(EXPR last "${file_count} - 1")
  foreach(index RANGE ${last})
    list(GET arg_FILES ${index} file)
    get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(arg_NAMES)
      list(GET arg_NAMES ${index} name)
    else()
      # The converter's own rule, so the name is the one the command line would give.
      execute_process(
        COMMAND "${converter}" --print-name -f ${name_form} "${file}"
        OUTPUT_VARIABLE name
        ERROR_VARIABLE error
        RESULT_VARIABLE status
        OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "tarnwell_embed: no name for ${file}: ${error}")
      endif()
    endif()
    if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      message(FATAL_ERROR "tarnwell_embed: '${name}' is not a C identifier")
    endif()
    foreach(taken IN LISTS names)
      if(name STREQUAL taken OR "${name}" MATCHES "^${taken}_(len|size|end)$"
         OR "${taken}" MATCHES "^${name}_(len|size|end)$")
        message(FATAL_ERROR "tarnwell_embed: the names ${taken} and ${name} of ${target} "
                            "collide")
      endif()
    endforeach()
    list(APPEND names ${name})

    if(form STREQUAL "cpp")
      set(header ${folder}/${name}.h)
      add_custom_command(
        OUTPUT ${header}
        COMMAND ${converter} -f cpp --name ${name} -o ${header} ${file}
        DEPENDS ${file} ${converter}
        COMMENT "Embedding ${file} as ${name}"
        VERBATIM)
      list(APPEND sources ${header})
      continue()
    endif()

    _tarnwell_embed_header(${folder} ${name})
    set(source ${folder}/${name}.c)
    if(form STREQUAL "incbin")
      _tarnwell_embed_incbin_source(${folder} ${name} "${file}" ${align_log} "${arg_SECTION}"
                                    ${arg_NUL})
      set_source_files_properties(${source} PROPERTIES OBJECT_DEPENDS "${file}")
    else()
      _tarnwell_embed_text_source(${folder} ${name} ${arg_ALIGN} "${arg_SECTION}")
      set(text ${folder}/${name}.bytes.h ${folder}/${name}.size.h)
      add_custom_command(
        OUTPUT ${text}
        COMMAND ${converter} -f ${form} --name ${name} -o ${folder}/${name}.bytes.h ${file}
        COMMAND ${CMAKE_COMMAND} -DTARNWELL_EMBED_SIZE_OF=${file}
                -DTARNWELL_EMBED_SIZE_TO=${folder}/${name}.size.h -P ${_tarnwell_embed_script}
        DEPENDS ${file} ${converter}
        COMMENT "Embedding ${file} as ${name}"
        VERBATIM)
      set_source_files_properties(${source} PROPERTIES OBJECT_DEPENDS "${text}")
      list(APPEND sources ${text})
    endif()
    list(APPEND sources ${folder}/${name}.h ${source})
  endforeach()
  set_property(TARGET ${target} PROPERTY TARNWELL_EMBED_NAMES ${names})
  target_sources(${target} PRIVATE ${sources})
  target_include_directories(${target} PRIVATE ${folder})
endfunction()
