; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer, built by cmake/windows.cmake with makensis from the
; zip's own folder, unpacked:
;   makensis -DVERSION=1.2.3 -DFOLDER=<the zip's Oxtavel/> -DFILES=<list.nsh>
;            -DICON=<oxtavel.ico> -DOUTFILE=<setup.exe> installer.nsi
; FILES names each file of the folder as !insertmacro OXTAVEL_FILE "NAME",
; so that the uninstaller removes exactly what was installed and nothing a
; player put beside it.
; It installs for every user into Program Files, with a Start-menu shortcut
; and an entry in Windows' list of installed programs; /S installs and
; uninstalls silently.

; A 64-bit installer: the game is 64-bit, and a 64-bit installer sees the
; 64-bit Program Files and registry without redirection.
Target amd64-unicode
; No file times stored: the same installer from the same commit, wherever
; it is built.
SetDateSave off
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel admin

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Oxtavel"
!define PUBLISHER "The Oxtavel developers"

Name "Oxtavel"
OutFile "${OUTFILE}"
; Where an earlier install went, else Program Files.
InstallDir "$PROGRAMFILES64\Oxtavel"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Oxtavel ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Oxtavel"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "Oxtavel ${VERSION} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}, GPL-3.0-or-later"

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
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

; A running game's program can be neither replaced nor deleted: this stops
; with status 2 before anything has changed. Deleted here, the program is
; written or removed next anyway.
!macro OXTAVEL_NOT_RUNNING WHAT
  ClearErrors
  Delete "$INSTDIR\oxtavel.exe"
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "Oxtavel is running: end it, then ${WHAT} again." /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
!macroend

Section "Oxtavel"
  ; Else a silent update would leave the old program and say it succeeded.
  !insertmacro OXTAVEL_NOT_RUNNING "install it"
  SetOutPath "$INSTDIR"
  !macro OXTAVEL_FILE NAME
    File "${FOLDER}/${NAME}"
  !macroend
  !include "${FILES}"
  !macroundef OXTAVEL_FILE
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; Started from the shortcut, the game's working folder is its own.
  CreateShortcut "$SMPROGRAMS\Oxtavel.lnk" "$INSTDIR\oxtavel.exe" "" "$INSTDIR\oxtavel.exe" 0 SW_SHOWNORMAL "" \
    "Three in a row, full screen"

  ; The one entry of Windows' installed programs: installing again writes
  ; over it.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Oxtavel"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\oxtavel.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, as the list of programs reads it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  ; Else the files would stay with no entry left to remove them.
  !insertmacro OXTAVEL_NOT_RUNNING "uninstall it"
  Delete "$SMPROGRAMS\Oxtavel.lnk"
  !macro OXTAVEL_FILE NAME
    Delete "$INSTDIR\${NAME}"
  !macroend
  !include "${FILES}"
  !macroundef OXTAVEL_FILE
  Delete "$INSTDIR\Uninstall.exe"
  ; Only when empty: what a player put there stays.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
