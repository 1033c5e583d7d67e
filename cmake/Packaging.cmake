# Installation as a desktop utility, and the Debian package made from it by CPack.
# Included after all targets, so that only the programs that are built get installed.

set(TARNWELL_PACKAGE_NAME tarnwell-converter)
set(TARNWELL_APPSTREAM_ID example.vellicor.TarnwellConverter)
set(TARNWELL_MAINTAINER "Vellicor <packages@vellicor.example>")
# Addresses under the site, whether or not the setting ends in a slash.
string(REGEX REPLACE "/+$" "" TARNWELL_SITE_FOLDER "${AboutSiteUrl}")
string(APPEND TARNWELL_SITE_FOLDER "/")

set(_packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(_generated_dir ${PROJECT_BINARY_DIR}/packaging)
set(_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${TARNWELL_PACKAGE_NAME})

# Debian wants compressed files made reproducibly: no name or time stamp in the header.
function(tarnwell_gzip file target)
  add_custom_command(
    OUTPUT ${file}.gz
    COMMAND gzip -9 -n -c ${file} > ${file}.gz
    DEPENDS ${file}
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${file}.gz)
endfunction()

# The changelog is the one record of the releases: the package carries it as it is, and the
# newest entry's date and the entries' notes go into the manual pages and the metainfo.
configure_file(${_packaging_dir}/changelog.in ${_generated_dir}/changelog @ONLY)
include(${CMAKE_CURRENT_LIST_DIR}/Releases.cmake)
tarnwell_read_changelog(${_generated_dir}/changelog)
tarnwell_gzip(${_generated_dir}/changelog package-changelog)
install(FILES ${_generated_dir}/changelog.gz DESTINATION ${_doc_dir})

# The copyright file in Debian's machine-readable form, its licence text taken from LICENSE.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE _license_lines)
list(FIND _license_lines "Copyright (c) ${TARNWELL_COPYRIGHT}" _copyright_index)
math(EXPR _text_start "${_copyright_index} + 2")
list(SUBLIST _license_lines ${_text_start} -1 _license_lines)
# An empty line of the text is " ." in the copyright file.
list(JOIN _license_lines "\n " TARNWELL_LICENSE_TEXT)
string(PREPEND TARNWELL_LICENSE_TEXT " ")
string(REPLACE "\n \n" "\n .\n" TARNWELL_LICENSE_TEXT "${TARNWELL_LICENSE_TEXT}")
configure_file(${_packaging_dir}/copyright.in ${_generated_dir}/copyright @ONLY)
install(FILES ${_generated_dir}/copyright DESTINATION ${_doc_dir})

function(tarnwell_add_manual_page name)
  set(page ${_generated_dir}/${name}.1)
  configure_file(${_packaging_dir}/${name}.1.in ${page} @ONLY)
  tarnwell_gzip(${page} ${name}-manual-page)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

if(TARGET tarnwell-convert)
  install(TARGETS tarnwell-convert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  tarnwell_add_manual_page(tarnwell-convert)
  install(
    FILES ${_packaging_dir}/tarnwell-convert.bash-completion
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    RENAME tarnwell-convert)

  # The CMake package: find_package(TarnwellConverter) and tarnwell_embed().
  include(CMakePackageConfigHelpers)
  set(_cmake_package_dir lib/cmake/TarnwellConverter)
  set(TARNWELL_CONVERTER_PROGRAM ${CMAKE_INSTALL_BINDIR}/tarnwell-convert)
  configure_package_config_file(
    ${PROJECT_SOURCE_DIR}/cmake/TarnwellConverterConfig.cmake.in
    ${_generated_dir}/TarnwellConverterConfig.cmake
    INSTALL_DESTINATION ${_cmake_package_dir}
    PATH_VARS TARNWELL_CONVERTER_PROGRAM)
  # The converter runs on the build machine, so a build for any target may use it.
  write_basic_package_version_file(
    ${_generated_dir}/TarnwellConverterConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
  install(FILES ${_generated_dir}/TarnwellConverterConfig.cmake
                ${_generated_dir}/TarnwellConverterConfigVersion.cmake
                ${PROJECT_SOURCE_DIR}/cmake/TarnwellEmbed.cmake
          DESTINATION ${_cmake_package_dir})
endif()

if(TARGET tarnwell-converter)
  install(TARGETS tarnwell-converter RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  tarnwell_add_manual_page(tarnwell-converter)
  install(
    FILES ${_packaging_dir}/tarnwell-converter.bash-completion
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    RENAME tarnwell-converter)
  # The entry's name must stay what the program passes to setDesktopFileName().
  install(FILES ${_packaging_dir}/tarnwell-converter.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # Every size ui/ drew, and the SVG they were drawn from.
  install(DIRECTORY ${TARNWELL_ICON_THEME} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
  configure_file(${_packaging_dir}/tarnwell-converter.metainfo.xml.in
                 ${_generated_dir}/${TARNWELL_APPSTREAM_ID}.metainfo.xml @ONLY)
  install(FILES ${_generated_dir}/${TARNWELL_APPSTREAM_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

# Debian package: cpack -G DEB
set(CPACK_PACKAGE_NAME ${TARNWELL_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR Vellicor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn any file into a formatted array of bytes")
# Lines of at most 79 characters: the control file puts a space before each.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Tarnwell Converter lists the bytes of any file as text, ready to be pasted\n"
       "into source code or a script: two-digit hexadecimal numbers, comma-separated\n"
       "decimal numbers or a C array declaration of type BYTE, each byte with an\n"
       "optional prefix.\n"
       ".\n"
       "The package holds the desktop program Quenlow Converter (tarnwell-converter)\n"
       "and the command-line tool tarnwell-convert.")
set(CPACK_PACKAGE_CONTACT ${TARNWELL_MAINTAINER})
set(CPACK_PACKAGE_HOMEPAGE_URL ${AboutSiteUrl})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${AboutSiteUrl})
# Runtime dependencies are read from the binaries' shared libraries by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/bench-out/")

include(CPack)
