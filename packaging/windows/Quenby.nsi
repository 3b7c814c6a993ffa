; The Windows installer: the VST3 bundle into the 64-bit Common Files\VST3 folder, where every
; host looks, the Standalone app into Program Files\<company>\<product> with a Start-menu
; shortcut, and an uninstaller registered with Windows. Running it again, or a newer version,
; replaces the installed files in place. /S installs silently, and so does the uninstaller's /S.
;
; makensis -DDEFINES=FILE.nsh -DOUTFILE=SETUP.exe Quenby.nsi, where FILE.nsh (written by
; packaging/windows/CMakeLists.txt from the identity values) defines PRODUCT, COMPANY, WEBSITE,
; UNINSTALL_KEY, VERSION and VERSION_NUMBERS (four numbers), STAGING (the folder holding
; VST3\<PRODUCT>.vst3, <PRODUCT>.exe, LICENSE.txt and THIRD-PARTY-NOTICES.txt) and ICON.

!include "${DEFINES}"

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define UNINSTALL_REGISTRY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${UNINSTALL_KEY}"
!define VST3_BUNDLE "$COMMONFILES64\VST3\${PRODUCT}.vst3"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"

Name "${PRODUCT}"
Caption "${PRODUCT} ${VERSION} Setup"
OutFile "${OUTFILE}"
BrandingText "${COMPANY}"
InstallDir "$PROGRAMFILES64\${COMPANY}\${PRODUCT}"
; An earlier installation is updated where it is.
InstallDirRegKey HKLM "${UNINSTALL_REGISTRY}" "InstallLocation"

VIProductVersion "${VERSION_NUMBERS}"
VIFileVersion "${VERSION_NUMBERS}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${COMPANY}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COMPANY}, GNU General Public License version 3"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
; The GPL asks no one to accept it in order to use the program: the page informs, Next goes on.
!define MUI_LICENSEPAGE_TEXT_TOP "${PRODUCT} is free software under the GNU General Public License, version 3."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "You need not accept this licence to use ${PRODUCT}; it says what you may do when you share or change it."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${STAGING}\LICENSE.txt"
; No welcome or finish page, which would show NSIS's own picture: the licence comes first, then
; the one choice there is.
!define MUI_DIRECTORYPAGE_TEXT_TOP "The VST3 plug-in goes into Common Files\VST3, where every VST3 host finds it. The Standalone app goes into the folder below, with a shortcut in the Start menu; an earlier version there is replaced."
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

Function un.onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

Section "${PRODUCT}"
    ; The bundle is replaced as a whole, so that no file of an earlier version stays inside it.
    RMDir /r "${VST3_BUNDLE}"
    SetOutPath "${VST3_BUNDLE}"
    File /r "${STAGING}\VST3\${PRODUCT}.vst3\*.*"
    ; Explorer shows the bundle with its icon through desktop.ini, read only in a system folder.
    SetFileAttributes "${VST3_BUNDLE}" SYSTEM
    SetFileAttributes "${VST3_BUNDLE}\desktop.ini" HIDDEN|SYSTEM

    SetOutPath "$INSTDIR"
    File "${STAGING}\${PRODUCT}.exe"
    File "${STAGING}\LICENSE.txt"
    File "${STAGING}\THIRD-PARTY-NOTICES.txt"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    CreateShortCut "${SHORTCUT}" "$INSTDIR\${PRODUCT}.exe" "" "$INSTDIR\${PRODUCT}.exe" 0

    ; What Windows' list of installed programs shows.
    WriteRegStr HKLM "${UNINSTALL_REGISTRY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_REGISTRY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_REGISTRY}" "Publisher" "${COMPANY}"
    WriteRegStr HKLM "${UNINSTALL_REGISTRY}" "DisplayIcon" "$INSTDIR\${PRODUCT}.exe,0"
    WriteRegStr HKLM "${UNINSTALL_REGISTRY}" "URLInfoAbout" "${WEBSITE}"
    WriteRegStr HKLM "${UNINSTALL_REGISTRY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_REGISTRY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_REGISTRY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_REGISTRY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_REGISTRY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    ${GetSize} "${VST3_BUNDLE}" "/S=0K" $3 $1 $2
    IntOp $0 $0 + $3
    WriteRegDWORD HKLM "${UNINSTALL_REGISTRY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
    RMDir /r "${VST3_BUNDLE}"
    Delete "${SHORTCUT}"
    Delete "$INSTDIR\${PRODUCT}.exe"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    ; The company folder goes too once nothing else of ours is in it.
    RMDir "$PROGRAMFILES64\${COMPANY}"
    DeleteRegKey HKLM "${UNINSTALL_REGISTRY}"
SectionEnd
