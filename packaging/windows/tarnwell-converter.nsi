; The Windows installer: a per-user install, without administrator rights, of the folder
; cmake --install makes (cmake/WindowsPackaging.cmake). Built by scripts/windows/package.sh:
;
;   makensis -DPRODUCT_NSH=build-win/packaging/windows/product.nsh -DFILES_NSH=files.nsh \
;            -DOUTFILE=setup.exe tarnwell-converter.nsi
;
; product.nsh holds the names and the version; files.nsh the macros InstallFiles and
; RemoveFiles, one line for each file of the installed folder, so that the uninstaller takes
; away exactly what was put there and never a folder's whole contents (the user may have
; chosen a folder that holds other things too).
;
; It writes, all under HKEY_CURRENT_USER, and takes away again:
;   Software\Classes\Applications\tarnwell-converter.exe   the program in "Open with" for
;                                                           every file, as Windows documents
;   Software\Classes\*\OpenWithList\tarnwell-converter.exe  ... and in its short list
;   Software\Microsoft\Windows\CurrentVersion\Uninstall\TarnwellConverter
; and the program's own settings, Software\Vellicor\tarnwell-converter, go at uninstall.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "${PRODUCT_NSH}"
!include "${FILES_NSH}"
!include "MUI2.nsh"
!include "FileFunc.nsh"

!define PROGRAM "tarnwell-converter.exe"
!define APPLICATION_KEY "Software\Classes\Applications\${PROGRAM}"
!define OPEN_WITH_KEY "Software\Classes\*\OpenWithList\${PROGRAM}"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TarnwellConverter"
!define SETTINGS_KEY "Software\${PRODUCT_PUBLISHER}\tarnwell-converter"

Name "${PRODUCT_NAME} ${PRODUCT_VERSION}"
OutFile "${OUTFILE}"
; Where Windows installs per-user programs (the UserProgramFiles known folder).
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT_NAME}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${PRODUCT_VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PRODUCT_PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PRODUCT_COPYRIGHT}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT_NAME} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${PRODUCT_VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${PRODUCT_VERSION}"

!define MUI_ICON "${ICON_FILE}"
!define MUI_UNICON "${ICON_FILE}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${PROGRAM}"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${SHORTCUT_NAME}"

!insertmacro MUI_PAGE_LICENSE "${LICENSE_FILE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    SetShellVarContext current
FunctionEnd

Function un.onInit
    SetShellVarContext current
FunctionEnd

Section "Install"
    SetOutPath "$INSTDIR"
    !insertmacro InstallFiles
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The shortcut starts the program in the user's own folder, not the program's.
    SetOutPath "$PROFILE"
    CreateShortCut "$SMPROGRAMS\${SHORTCUT_NAME}.lnk" "$INSTDIR\${PROGRAM}" "" \
        "$INSTDIR\${PROGRAM}" 0 SW_SHOWNORMAL "" "${PRODUCT_NAME} ${PRODUCT_VERSION}"

    WriteRegStr HKCU "${APPLICATION_KEY}" "FriendlyAppName" "${SHORTCUT_NAME}"
    WriteRegStr HKCU "${APPLICATION_KEY}\DefaultIcon" "" '"$INSTDIR\${PROGRAM}",0'
    WriteRegStr HKCU "${APPLICATION_KEY}\shell\open\command" "" '"$INSTDIR\${PROGRAM}" "%1"'
    WriteRegStr HKCU "${OPEN_WITH_KEY}" "" ""

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${PRODUCT_VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PRODUCT_PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${PRODUCT_URL}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\${PROGRAM}",0'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\${SHORTCUT_NAME}.lnk"
    DeleteRegKey HKCU "${APPLICATION_KEY}"
    DeleteRegKey HKCU "${OPEN_WITH_KEY}"
    ; The keys above them go too where the install made them: only if nothing else is in them.
    DeleteRegKey /ifempty HKCU "Software\Classes\*\OpenWithList"
    DeleteRegKey /ifempty HKCU "Software\Classes\*"
    DeleteRegKey /ifempty HKCU "Software\Classes\Applications"
    DeleteRegKey HKCU "${SETTINGS_KEY}"
    DeleteRegKey /ifempty HKCU "Software\${PRODUCT_PUBLISHER}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"

    !insertmacro RemoveFiles
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
