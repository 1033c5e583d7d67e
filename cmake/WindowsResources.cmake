# The resources every Windows program here carries: the program's icon and a version block,
# both made at build time, the icon from the one SVG and the version from project().
#
# tarnwell_windows_resources(TARGET DESCRIPTION TEXT)
#   DESCRIPTION is the version block's FileDescription: what Explorer's details and the Task
#   Manager show as the program's name.

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(IMAGEMAGICK_CONVERT NAMES convert-im6.q16 convert REQUIRED)

set(_windows_dir ${PROJECT_BINARY_DIR}/packaging/windows)
set(TARNWELL_WINDOWS_ICON ${_windows_dir}/tarnwell-converter.ico)

# Windows picks the picture nearest to what it needs from the icon file and scales the rest:
# these are the sizes Explorer, the task bar and the title bar ask for at 100 % to 200 %. The
# 256 picture is kept as PNG, the smaller ones as 32-bit bitmaps, as Windows' own icons are.
set(_icon_source ${PROJECT_SOURCE_DIR}/ui/resources/icons/tarnwell-converter.svg)
set(_icon_pictures)
foreach(side 16 20 24 32 40 48 64 256)
  set(picture ${_windows_dir}/icon/${side}.png)
  add_custom_command(
    OUTPUT ${picture}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_windows_dir}/icon
    COMMAND ${RSVG_CONVERT} --width ${side} --height ${side} --output ${picture} ${_icon_source}
    DEPENDS ${_icon_source}
    VERBATIM)
  list(APPEND _icon_pictures ${picture})
endforeach()
add_custom_command(
  OUTPUT ${TARNWELL_WINDOWS_ICON}
  COMMAND ${IMAGEMAGICK_CONVERT} ${_icon_pictures} ${TARNWELL_WINDOWS_ICON}
  DEPENDS ${_icon_pictures}
  VERBATIM)
add_custom_target(tarnwell-windows-icon DEPENDS ${TARNWELL_WINDOWS_ICON})

function(tarnwell_windows_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESCRIPTION" "")
  get_target_property(TARNWELL_RC_FILE_NAME ${target} OUTPUT_NAME)
  if(NOT TARNWELL_RC_FILE_NAME)
    set(TARNWELL_RC_FILE_NAME ${target})
  endif()
  set(TARNWELL_RC_DESCRIPTION "${arg_DESCRIPTION}")
  if(NOT DEFINED PROJECT_VERSION_TWEAK OR PROJECT_VERSION_TWEAK STREQUAL "")
    set(PROJECT_VERSION_TWEAK 0)
  endif()
  set(rc ${_windows_dir}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${TARNWELL_WINDOWS_ICON})
  add_dependencies(${target} tarnwell-windows-icon)
endfunction()
