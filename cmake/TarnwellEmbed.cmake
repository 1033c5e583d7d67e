# tarnwell_embed(<target> FILES <file>... [FORMAT auto|incbin|c-string|c-array|cpp]
#                [NAMES <name>...] [ALIGN <bytes>] [SECTION <name>] [NUL]
#                [OFFSET <bytes>] [LENGTH <bytes>] [STATIC])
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
# OFFSET and LENGTH embed that part of each file only, as xxd -s and -l choose it; a range
# past a file's end stops the configuration where the file is there already, and the build
# otherwise. STATIC gives every name internal linkage: NAME.h then holds the definitions
# themselves, for the one file that includes it (each file that does has its own bytes),
# and there is no NAME.c.
#
# FORMAT auto, the default, is the fastest form this toolchain takes, found once when the
# project is configured by compiling each in turn: incbin (the assembler reads the file
# itself, the compiler never sees its bytes as text), else c-string (one string literal),
# else c-array. A FORMAT given explicitly is checked the same way, and a toolchain that
# cannot take it stops the configuration. FORMAT cpp is the one form whose header holds the
# bytes, as a constexpr std::array for C++: every file that includes it compiles them.
#
# The converter writes every text here (tarnwell-convert -f c-header, -f incbin and the
# C forms), so a build without CMake makes the same files with the same commands. A changed
# file compiles its own NAME.c again, and only that one. Paths are written absolute in NAME.c,
# never into a symbol; the generated files are the same bytes on every run, and those made
# when the project is configured are written only when they change.

# Run as a script by the build (cmake -P): writes the size of one file as C, for the forms
# whose text does not tell it (an empty c-array still holds one byte).
# The converter has checked the range by then.
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED TARNWELL_EMBED_SIZE_OF)
  if(TARNWELL_EMBED_LENGTH STREQUAL "")
    file(SIZE "${TARNWELL_EMBED_SIZE_OF}" size)
    math(EXPR size "${size} - ${TARNWELL_EMBED_OFFSET}")
  else()
    set(size ${TARNWELL_EMBED_LENGTH})
  endif()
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

# Runs the converter at configure time into `path`, written only when the text differs.
function(_tarnwell_embed_convert path)
  get_target_property(converter TarnwellConverter::tarnwell-convert IMPORTED_LOCATION)
  # A header names no input: the converter takes standard input as it, opened but not read,
  # which an IDE may start CMake without. This script stands in.
  execute_process(
    COMMAND "${converter}" ${ARGN} -o "${path}.new"
    INPUT_FILE "${_tarnwell_embed_script}"
    RESULT_VARIABLE status
    ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "tarnwell_embed: ${converter} ${ARGN}: ${error}")
  endif()
  configure_file("${path}.new" "${path}" COPYONLY)
  file(REMOVE "${path}.new")
endfunction()

# NAME.h: the declarations, for a definition in NAME.c.
function(_tarnwell_embed_header folder name)
  _tarnwell_embed_convert(${folder}/${name}.h -f c-header -N ${name})
endfunction()

# The object format, as the converter's --object-format names it: it decides how sections
# and local labels are spelled; the symbol prefix ("_" on Mach-O and 32-bit Windows) the
# compiler tells through __USER_LABEL_PREFIX__.
function(_tarnwell_embed_object_format out)
  if(APPLE)
    set(${out} macho PARENT_SCOPE)
  elseif(WIN32 OR CYGWIN)
    set(${out} coff PARENT_SCOPE)
  else()
    set(${out} elf PARENT_SCOPE)
  endif()
endfunction()

# The converter's options for the incbin source of `file` (ALIGN, SECTION, NUL, the range
# and STATIC as the layout options and -s/-l spell them).
function(_tarnwell_embed_incbin_options out name file align section nul range static)
  _tarnwell_embed_object_format(object_format)
  set(options -f incbin -N ${name} --object-format ${object_format} --align ${align})
  if(section)
    list(APPEND options --section ${section})
  endif()
  if(nul)
    list(APPEND options --nul)
  endif()
  if(static)
    list(APPEND options --static)
  endif()
  list(APPEND options ${range} "${file}")
  set(${out} "${options}" PARENT_SCOPE)
endfunction()

# NAME.c for c-string and c-array: the converter's text, written by the build into
# NAME.bytes.h, given the alignment and the count as a size_t and an end pointer. STATIC:
# NAME.h, with internal names throughout (the converter's --static for the bytes).
function(_tarnwell_embed_text_source folder name align section static)
  set(NAME ${name})
  string(TOUPPER "${name}" GUARD)
  if(static)
    set(STATIC "static ")
    set(OPEN "#ifndef TARNWELL_EMBED_${GUARD}_DEFINED\n#define TARNWELL_EMBED_${GUARD}_DEFINED\n\n#include <stddef.h>\n")
    set(CLOSE "\n#endif\n")
    set(file ${folder}/${name}.h)
  else()
    set(STATIC "")
    set(OPEN "#include \"${name}.h\"\n")
    set(CLOSE "")
    set(file ${folder}/${name}.c)
  endif()
  set(ATTRIBUTES "aligned(${align})")
  # A static header may be included from C++, which spells C11's _Alignas alignas.
  set(OTHERS "#elif defined(__cplusplus)\n#define ALIGNED alignas(${align})\n#else\n#define ALIGNED _Alignas(${align})")
  if(section)
    set(ATTRIBUTES "${ATTRIBUTES}, section(\"${section}\")")
    set(OTHERS "#else\n#error \"tarnwell_embed: SECTION takes GCC or Clang\"")
  endif()
  string(CONFIGURE [=[
/* @NAME@: written by tarnwell_embed around the converter's text of the file. */
@OPEN@#include "@NAME@.size.h"

/* An alignment given in the definition binds the declarations without one (C11 6.7.5). */
#if defined(__GNUC__) || defined(__clang__)
#define ALIGNED __attribute__((@ATTRIBUTES@))
@OTHERS@
#endif

#define @NAME@ ALIGNED @NAME@
#include "@NAME@.bytes.h"
#undef @NAME@

@STATIC@const size_t @NAME@_size = TARNWELL_EMBED_SIZE;
@STATIC@const unsigned char *const @NAME@_end = @NAME@ + TARNWELL_EMBED_SIZE;
#undef ALIGNED
#undef TARNWELL_EMBED_SIZE
@CLOSE@]=] text @ONLY)
  _tarnwell_embed_write("${file}" "${text}")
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
      _tarnwell_embed_incbin_options(options ${name} ${probe}/probe.bin 16 "" OFF "" OFF)
      _tarnwell_embed_convert(${probe}/${name}.c ${options})
    else()
      _tarnwell_embed_text_source(${probe} ${name} 16 "" OFF)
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
  cmake_parse_arguments(PARSE_ARGV 1 arg "NUL;STATIC" "FORMAT;ALIGN;SECTION;OFFSET;LENGTH"
                        "FILES;NAMES")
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
  if(arg_FORMAT STREQUAL "cpp" AND (NOT arg_ALIGN EQUAL 16 OR arg_SECTION OR arg_NUL
                                    OR arg_STATIC))
    message(FATAL_ERROR "tarnwell_embed: FORMAT cpp takes no ALIGN, SECTION, NUL or STATIC")
  endif()
  # The range as the converter's -s and -l take it; numbers as CMake's math() reads them.
  set(range)
  foreach(part OFFSET LENGTH)
    if(DEFINED arg_${part})
      if(NOT arg_${part} MATCHES "^(0|[1-9][0-9]*|0[xX][0-9a-fA-F]+)$")
        message(FATAL_ERROR "tarnwell_embed: ${part} must be a number of bytes (as 4096 or "
                            "0x1000), not '${arg_${part}}'")
      endif()
      math(EXPR arg_${part} "${arg_${part}}")
    endif()
  endforeach()
  if(DEFINED arg_OFFSET)
    list(APPEND range -s ${arg_OFFSET})
  else()
    set(arg_OFFSET 0)
  endif()
  if(DEFINED arg_LENGTH)
    list(APPEND range -l ${arg_LENGTH})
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
  # The converter's layout options for the text forms: a c-array's zero is an item of its
  # own (the c-string array holds its literal's terminating zero already), and STATIC makes
  # the bytes and their length static.
  set(text_layout)
  if(arg_NUL AND form STREQUAL "c-array")
    list(APPEND text_layout --nul)
  endif()
  if(arg_STATIC)
    list(APPEND text_layout --static)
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

    # A range past the end of a file that is there already stops the configuration; one made
    # by the build is checked by the converter when it reads it.
    if(range AND EXISTS "${file}" AND NOT IS_DIRECTORY "${file}")
      file(SIZE "${file}" size)
      set(fits ON)
      if(arg_OFFSET GREATER size)
        set(fits OFF)
      elseif(DEFINED arg_LENGTH)
        math(EXPR rest "${size} - ${arg_OFFSET}")
        if(arg_LENGTH GREATER rest)
          set(fits OFF)
        endif()
      endif()
      if(NOT fits)
        set(asked "OFFSET ${arg_OFFSET}")
        if(DEFINED arg_LENGTH)
          string(APPEND asked " and LENGTH ${arg_LENGTH}")
        endif()
        message(FATAL_ERROR "tarnwell_embed: ${asked} reach past the end of ${file}, which "
                            "holds ${size} bytes")
      endif()
    endif()

    if(form STREQUAL "cpp")
      set(header ${folder}/${name}.h)
      add_custom_command(
        OUTPUT ${header}
        COMMAND ${converter} -f cpp --name ${name} ${range} -o ${header} ${file}
        DEPENDS ${file} ${converter}
        COMMENT "Embedding ${file} as ${name}"
        VERBATIM)
      list(APPEND sources ${header})
      continue()
    endif()

    # STATIC: the definitions are the header, included by the files that use them.
    if(arg_STATIC)
      set(source ${folder}/${name}.h)
    else()
      _tarnwell_embed_header(${folder} ${name})
      set(source ${folder}/${name}.c)
      list(APPEND sources ${folder}/${name}.h)
    endif()
    if(form STREQUAL "incbin")
      # Made by the build, from the file: the source is new whenever the file is, and the
      # converter checks the range then. Compilers leave the file out of the dependencies
      # they report, which this one names.
      _tarnwell_embed_incbin_options(options ${name} "${file}" ${arg_ALIGN} "${arg_SECTION}"
                                     "${arg_NUL}" "${range}" "${arg_STATIC}")
      add_custom_command(
        OUTPUT ${source}
        COMMAND ${converter} ${options} -o ${source}
        DEPENDS ${file} ${converter}
        COMMENT "Embedding ${file} as ${name}"
        VERBATIM)
    else()
      _tarnwell_embed_text_source(${folder} ${name} ${arg_ALIGN} "${arg_SECTION}"
                                  "${arg_STATIC}")
      set(text ${folder}/${name}.bytes.h ${folder}/${name}.size.h)
      add_custom_command(
        OUTPUT ${text}
        COMMAND ${converter} -f ${form} --name ${name} ${text_layout} ${range} -o
                ${folder}/${name}.bytes.h ${file}
        COMMAND ${CMAKE_COMMAND} -DTARNWELL_EMBED_SIZE_OF=${file}
                -DTARNWELL_EMBED_OFFSET=${arg_OFFSET} "-DTARNWELL_EMBED_LENGTH=${arg_LENGTH}"
                -DTARNWELL_EMBED_SIZE_TO=${folder}/${name}.size.h -P ${_tarnwell_embed_script}
        DEPENDS ${file} ${converter}
        COMMENT "Embedding ${file} as ${name}"
        VERBATIM)
      set_source_files_properties(${source} PROPERTIES OBJECT_DEPENDS "${text}")
      list(APPEND sources ${text})
    endif()
    list(APPEND sources ${source})
  endforeach()
  set_property(TARGET ${target} PROPERTY TARNWELL_EMBED_NAMES ${names})
  target_sources(${target} PRIVATE ${sources})
  target_include_directories(${target} PRIVATE ${folder})
endfunction()
