# Installation as a desktop utility, and the Debian package made from it by CPack.
# Included after all targets, so that only the programs that are built get installed.

set(TARNWELL_PACKAGE_NAME tarnwell-converter)
set(TARNWELL_APPSTREAM_ID example.vellicor.TarnwellConverter)
set(TARNWELL_HOMEPAGE https://vellicor.example/)

set(_packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(_generated_dir ${PROJECT_BINARY_DIR}/packaging)

# Debian wants manual pages compressed reproducibly: no name or time stamp in the header.
function(tarnwell_add_manual_page name)
  set(page ${_generated_dir}/${name}.1)
  configure_file(${_packaging_dir}/${name}.1.in ${page} @ONLY)
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND gzip -9 -n -c ${page} > ${page}.gz
    DEPENDS ${page}
    VERBATIM)
  add_custom_target(${name}-manual-page ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

if(TARGET tarnwell-convert)
  install(TARGETS tarnwell-convert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  tarnwell_add_manual_page(tarnwell-convert)
  install(
    FILES ${_packaging_dir}/tarnwell-convert.bash-completion
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    RENAME tarnwell-convert)
endif()

if(TARGET tarnwell-converter)
  install(TARGETS tarnwell-converter RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  tarnwell_add_manual_page(tarnwell-converter)
  # The entry's name must stay what the program passes to setDesktopFileName().
  install(FILES ${_packaging_dir}/tarnwell-converter.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/ui/resources/icons/tarnwell-converter.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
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
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Tarnwell Converter lists the bytes of any file as text, ready to be pasted into\n"
       "source code or a script: two-digit hexadecimal numbers, comma-separated decimal\n"
       "numbers or a C array declaration of type BYTE, each byte with an optional prefix.\n"
       "The package holds the desktop program Quenlow Converter (tarnwell-converter) and\n"
       "the command-line tool tarnwell-convert.")
set(CPACK_PACKAGE_CONTACT "Vellicor <packages@vellicor.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL ${TARNWELL_HOMEPAGE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TARNWELL_HOMEPAGE})
# Runtime dependencies are read from the binaries' shared libraries by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/bench-out/")

include(CPack)
