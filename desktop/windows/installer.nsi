; The Windows installer: the program into Program Files, a Start-menu
; shortcut, an uninstaller with its entry among the installed apps, and
; "用砚川加密打开" on files and folders in Explorer, as open-with does.
; scripts/package-windows defines VERSION, OUTFILE, PROGRAM_DIR (the
; program and its delivered password file) and TOOL_DIR (yanchuan-file.exe).
Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "x64.nsh"

!define PRODUCT "砚川加密"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\yanchuan"
!define OPEN_LABEL "用砚川加密打开"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "FileDescription" "${PRODUCT}"
VIAddVersionKey /LANG=2052 "CompanyName" "砚川软件"
VIAddVersionKey /LANG=2052 "LegalCopyright" "© 2026 砚川软件"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

; The 64-bit registry and the all-users Start menu, in both directions.
!macro MachineWide
  SetRegView 64
  SetShellVarContext all
!macroend

Function .onInit
  !insertmacro MachineWide
FunctionEnd

Function un.onInit
  !insertmacro MachineWide
FunctionEnd

; Explorer's entry on one kind of item: the item is the one argument.
!macro OpenWith root
  WriteRegStr HKCR "${root}\shell\yanchuan" "" "${OPEN_LABEL}"
  WriteRegStr HKCR "${root}\shell\yanchuan" "Icon" "$INSTDIR\yanchuan.exe"
  WriteRegStr HKCR "${root}\shell\yanchuan\command" "" '"$INSTDIR\yanchuan.exe" "%1"'
!macroend

Section
  SetOutPath "$INSTDIR"
  File "${PROGRAM_DIR}\yanchuan.exe"
  File "${PROGRAM_DIR}\ovlas.DAT"
  File "${TOOL_DIR}\yanchuan-file.exe"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\yanchuan.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "砚川软件"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\yanchuan.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1

  !insertmacro OpenWith "*"
  !insertmacro OpenWith "Directory"
SectionEnd

Section "Uninstall"
  DeleteRegKey HKCR "*\shell\yanchuan"
  DeleteRegKey HKCR "Directory\shell\yanchuan"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\yanchuan.exe"
  Delete "$INSTDIR\yanchuan-file.exe"
  Delete "$INSTDIR\ovlas.DAT"
  Delete "$INSTDIR\uninstall.exe"
  ; Only the folder the installer made, and only once it is empty.
  RMDir "$INSTDIR"
SectionEnd
