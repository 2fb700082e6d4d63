# SPDX-FileCopyrightText: 2026 The ZarnTower developers
# SPDX-License-Identifier: MIT
# installer.nsi: the Windows installer, for all users under Program Files, with a Start menu
# shortcut and an Add/Remove Programs entry; its uninstaller takes away all it put there but a
# plate picture the player changed.
# makensis -DVERSION=<x.y.z> -DSTAGE=<folder the build installed to> -DICON=<.ico> -DOUTFILE=<exe>
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true
# The name must say "setup"; the manifest's admin level already keeps Windows from guessing.
!pragma warning disable 9000

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define NAME "ZarnTower"
!define PUBLISHER "The ZarnTower developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${NAME}"

Name "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${NAME}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${NAME} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${NAME}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${NAME} ${VERSION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright 2026 ${PUBLISHER}, MIT licence"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\ZarnTower.exe"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
# What the uninstaller did, said at its end: the section sets it.
Var UninstalledText
!define MUI_FINISHPAGE_TEXT "$UninstalledText"
!insertmacro MUI_UNPAGE_FINISH
!insertmacro MUI_LANGUAGE "English"

# Every file the installer puts down but the picture; the uninstaller removes exactly these.
!macro Files action
  ${action} "ZarnTower.exe"
  ${action} "README.txt"
  ${action} "LICENSE.txt"
!macroend
!macro PutFile name
  File "${STAGE}/${name}"
!macroend
!macro RemoveFile name
  Delete "$INSTDIR\${name}"
!macroend

Function .onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

# Sets $0 to 1 when the files named $1 and $2 hold the same bytes, else to 0.
Function un.SameBytes
  Push $3
  Push $4
  Push $5
  Push $6
  StrCpy $0 0
  ClearErrors
  FileOpen $3 "$1" r
  ${IfNot} ${Errors}
    FileOpen $4 "$2" r
    ${IfNot} ${Errors}
      FileSeek $3 0 END $5
      FileSeek $4 0 END $6
      ${If} $5 == $6
        FileSeek $3 0 SET
        FileSeek $4 0 SET
        StrCpy $0 1
        ${Do}
          ClearErrors
          FileReadByte $3 $5
          ${If} ${Errors}
            ${ExitDo}
          ${EndIf}
          FileReadByte $4 $6
          ${If} $5 != $6
            StrCpy $0 0
            ${ExitDo}
          ${EndIf}
        ${Loop}
      ${EndIf}
      FileClose $4
    ${EndIf}
    FileClose $3
  ${EndIf}
  Pop $6
  Pop $5
  Pop $4
  Pop $3
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  !insertmacro Files "!insertmacro PutFile"
  !insertmacro PutFile "Zarn.jpg"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  # The shortcut starts the game in its own folder, where it reads Zarn.jpg.
  SetOutPath "$INSTDIR"
  CreateShortCut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\ZarnTower.exe" "" \
    "$INSTDIR\ZarnTower.exe" 0 SW_SHOWNORMAL "" "A Tower of Hanoi game"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\ZarnTower.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${NAME}.lnk"
  !insertmacro Files "!insertmacro RemoveFile"
  # The players' README invites them to put their own picture in place of the game's: only the
  # one the installer put down goes.
  StrCpy $UninstalledText "${NAME} has been uninstalled from your computer."
  InitPluginsDir
  File "/oname=$PLUGINSDIR\Zarn.jpg" "${STAGE}/Zarn.jpg"
  StrCpy $1 "$PLUGINSDIR\Zarn.jpg"
  StrCpy $2 "$INSTDIR\Zarn.jpg"
  Call un.SameBytes
  ${If} $0 == 1
    Delete "$INSTDIR\Zarn.jpg"
  ${ElseIf} ${FileExists} "$INSTDIR\Zarn.jpg"
    DetailPrint "Kept the changed picture $INSTDIR\Zarn.jpg"
    StrCpy $UninstalledText "$UninstalledText$\r$\n$\r$\nYour own picture Zarn.jpg was kept, with its folder $INSTDIR."
  ${EndIf}
  StrCpy $UninstalledText "$UninstalledText$\r$\n$\r$\nClick Finish to close this wizard."
  Delete "$INSTDIR\Uninstall.exe"
  # Only an empty folder goes: anything the player put there stays.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
