# tarnwell_embed(<target> FILES <file>... [FORMAT c-string|c-array|cpp] [NAMES <name>...])
#
# Embeds each file in <target>: at build time the converter writes the header NAME.h, which
# declares the bytes as NAME and their count as NAME_len, into a folder of the build tree
# that is added to the target's include path. A header is made again when its file (or the
# converter) changes, and only then.
#
# FORMAT is c-string by default: a string literal, which compilers take far faster and in far
# less memory than a list of numbers. NAMES, in the order of FILES, default to the names the
# converter derives from the files' names.
function(tarnwell_embed target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FORMAT" "FILES;NAMES")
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
    set(arg_FORMAT c-string)
  endif()
  if(NOT arg_FORMAT MATCHES "^(c-string|c-array|cpp)$")
    message(FATAL_ERROR "tarnwell_embed: FORMAT must be c-string, c-array or cpp, not "
                        "'${arg_FORMAT}'")
  endif()
  list(LENGTH arg_FILES file_count)
  list(LENGTH arg_NAMES name_count)
  if(arg_NAMES AND NOT name_count EQUAL file_count)
    message(FATAL_ERROR "tarnwell_embed: ${name_count} NAMES for ${file_count} FILES")
  endif()

  # The path itself rather than the imported target: a target in COMMAND is not replaced
  # by its location when cross-compiling, and this program runs on the build machine.
  get_target_property(converter TarnwellConverter::tarnwell-convert IMPORTED_LOCATION)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/tarnwell_embed/${target})
  # Ninja makes an output's folder itself; the Makefile generators do not.
  file(MAKE_DIRECTORY ${folder})
  set(headers)
  math(EXPR last "${file_count} - 1")
  foreach(index RANGE ${last})
    list(GET arg_FILES ${index} file)
    get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(arg_NAMES)
      list(GET arg_NAMES ${index} name)
    else()
      # The converter's own rule, so the name is the one the command line would give.
      execute_process(
        COMMAND "${converter}" --print-name -f ${arg_FORMAT} "${file}"
        OUTPUT_VARIABLE name
        ERROR_VARIABLE error
        RESULT_VARIABLE status
        OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "tarnwell_embed: no name for ${file}: ${error}")
      endif()
    endif()
    set(header ${folder}/${name}.h)
    if(header IN_LIST headers)
      message(FATAL_ERROR "tarnwell_embed: two files of ${target} are both named ${name}")
    endif()
    add_custom_command(
      OUTPUT ${header}
      COMMAND ${converter} -f ${arg_FORMAT} --name ${name} -o ${header} ${file}
      DEPENDS ${file} ${converter}
      COMMENT "Embedding ${file} as ${name}"
      VERBATIM)
    list(APPEND headers ${header})
  endforeach()
  target_sources(${target} PRIVATE ${headers})
  target_include_directories(${target} PRIVATE ${folder})
endfunction()
