# Installation on Windows: one folder that runs as it is, wherever it lies, which the
# installer (packaging/windows/tarnwell-converter.nsi) and the portable zip both hold; built
# by scripts/windows/package.sh. The Linux layout (Packaging.cmake) has no part here.
#
#   PREFIX/tarnwell-convert.exe, tarnwell-converter.exe
#   PREFIX/Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll
#   PREFIX/platforms/qwindows.dll, PREFIX/styles/qwindowsvistastyle.dll
#   PREFIX/LICENSE.txt, PREFIX/README.md
#
# Qt looks for its plugins in the program's own folder among others, so the two plugin
# folders beside the programs need no qt.conf. MinGW's runtime is linked into every binary
# (the toolchain file), so no MinGW DLL comes along.

set(_windows_dir ${PROJECT_BINARY_DIR}/packaging/windows)

if(TARGET tarnwell-convert)
  install(TARGETS tarnwell-convert RUNTIME DESTINATION .)
endif()

if(TARGET tarnwell-converter)
  install(TARGETS tarnwell-converter RUNTIME DESTINATION .)
  # What the window imports (objdump -p shows Qt6Core, Qt6Gui and Qt6Widgets and Windows'
  # own DLLs), the platform it draws on and the style that makes it look like its system.
  find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)
  install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
          DESTINATION .)
  install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
  install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)

# The names and the version the installer shows and registers, from their one home each:
# project(), the desktop entry's name (the name the task bar shows) and the copyright line.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/tarnwell-converter.desktop TARNWELL_SHORTCUT_NAME
     REGEX "^Name=" LIMIT_COUNT 1)
string(REGEX REPLACE "^Name=" "" TARNWELL_SHORTCUT_NAME "${TARNWELL_SHORTCUT_NAME}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/product.nsh.in ${_windows_dir}/product.nsh
               @ONLY)
