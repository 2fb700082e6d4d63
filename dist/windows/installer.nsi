# SPDX-FileCopyrightText: 2026 The ZarnTower developers
# SPDX-License-Identifier: MIT
# installer.nsi: the Windows installer, for all users under Program Files, with a Start menu
# shortcut and an Add/Remove Programs entry; its uninstaller takes away all it put there. Both
# keep a plate picture the player changed, and change nothing while the game runs.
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
# The game holds it while it runs (platform/system/system_windows.cpp).
!define RUNNING_MUTEX "Global\ZarnTower-running"
# How long a silent run waits for the game to end, in half seconds.
!define SILENT_WAIT 10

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
# What the installer and the uninstaller did, said at their end: their sections set it.
Var DoneText
!define MUI_FINISHPAGE_TEXT "$DoneText"
# Room for the line on a kept picture above the box that starts the game.
!define MUI_FINISHPAGE_TEXT_LARGE
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "$DoneText"
!insertmacro MUI_UNPAGE_FINISH
!insertmacro MUI_LANGUAGE "English"
# A file that cannot be written is never skipped, which would leave a game of two versions.
AllowSkipFiles off
LangString ^FileError_NoIgnore ${LANG_ENGLISH} \
  "$0 cannot be written: a program has it open.$\r$\n$\r$\nClose ZarnTower, or the program that has it open, and click Retry; or click Cancel to stop here."

# Every file the installer puts down but the picture; the uninstaller removes exactly these.
# The programs come first: one in use stops the work before anything else has changed.
!macro Files action
  ${action} "ZarnTower.exe"
  ${action} "ZarnTower.com"
  ${action} "README.txt"
  ${action} "LICENSE.txt"
!macroend
!macro Licences action
  ${action} "qt6-base.txt"
  ${action} "libjpeg-turbo.txt"
  ${action} "mingw-w64.txt"
  ${action} "gcc-mingw-w64.txt"
  ${action} "LGPL-3.txt"
  ${action} "GPL-3.txt"
!macroend
!macro PutFile name
  File "${STAGE}/${name}"
!macroend
!macro PutLicence name
  File "${STAGE}/licences/${name}"
!macroend
!macro RemoveFile name
  Delete "$INSTDIR\${name}"
!macroend
!macro RemoveLicence name
  Delete "$INSTDIR\licences\${name}"
!macroend

# Sets $0 to 1 when the files named $1 and $2 hold the same bytes, else to 0.
!macro SameBytesFunction un
Function ${un}SameBytes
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
!macroend
!insertmacro SameBytesFunction ""
!insertmacro SameBytesFunction "un."

# Sets $0 to 1 when the program file $1 exists and cannot be opened for writing, as while it
# runs, else to 0.
!macro InUseFunction un
Function ${un}InUse
  Push $2
  StrCpy $0 0
  ${If} ${FileExists} "$1"
    ClearErrors
    FileOpen $2 "$1" a
    ${If} ${Errors}
      StrCpy $0 1
    ${Else}
      FileClose $2
    ${EndIf}
  ${EndIf}
  Pop $2
FunctionEnd
!macroend
!insertmacro InUseFunction ""
!insertmacro InUseFunction "un."

# Sets $0 to 1 while a ZarnTower runs: a game holds the mutex (one run by another user denies
# the access asked for), and one that holds none, as an older version, keeps its files in use.
!macro GameRunningFunction un
Function ${un}GameRunning
  Push $1
  Push $2
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p.r1 ?e'
  Pop $2
  StrCpy $0 0
  ${If} $1 P<> 0
    System::Call 'kernel32::CloseHandle(p r1)'
    StrCpy $0 1
  ${ElseIf} $2 = 5
    StrCpy $0 1
  ${EndIf}
  ${If} $0 = 0
    StrCpy $1 "$INSTDIR\ZarnTower.exe"
    Call ${un}InUse
  ${EndIf}
  ${If} $0 = 0
    StrCpy $1 "$INSTDIR\ZarnTower.com"
    Call ${un}InUse
  ${EndIf}
  Pop $2
  Pop $1
FunctionEnd
!macroend
!insertmacro GameRunningFunction ""
!insertmacro GameRunningFunction "un."

# Returns once no ZarnTower runs. Asked, the player closes the game and retries, or cancels; a
# silent run waits a few seconds for the game to end. Either way, a run that cannot go on ends
# here, having changed nothing, with a non-zero exit code.
!macro CloseGameFunction un work
Function ${un}CloseGame
  Push $0
  Push $1
  StrCpy $1 0
  ${Do}
    Call ${un}GameRunning
    ${If} $0 = 0
      ${ExitDo}
    ${EndIf}
    ${If} ${Silent}
      ${If} $1 >= ${SILENT_WAIT}
        SetErrorLevel 2
        Quit
      ${EndIf}
      IntOp $1 $1 + 1
      Sleep 500
    ${Else}
      ${IfNot} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "ZarnTower is running. Close the game, then click Retry.$\r$\n$\r$\nCancel stops the ${work}: nothing is changed." IDRETRY`
        SetErrorLevel 1
        Quit
      ${EndIf}
    ${EndIf}
  ${Loop}
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro CloseGameFunction "" "installation"
!insertmacro CloseGameFunction "un." "uninstall"

Function .onInit
  SetShellVarContext all
  SetRegView 64
  Call CloseGame
FunctionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
  Call un.CloseGame
FunctionEnd

Section "Install"
  # Asked again: the game may have been started while the pages were shown.
  Call CloseGame
  StrCpy $DoneText "${NAME} has been installed on your computer."
  SetOutPath "$INSTDIR"
  !insertmacro Files "!insertmacro PutFile"
  SetOutPath "$INSTDIR\licences"
  !insertmacro Licences "!insertmacro PutLicence"
  SetOutPath "$INSTDIR"
  # As the uninstaller does: a picture the player put in place of the one installed stays.
  InitPluginsDir
  File "/oname=$PLUGINSDIR\Zarn.jpg" "${STAGE}/Zarn.jpg"
  StrCpy $0 1
  ${If} ${FileExists} "$INSTDIR\Zarn.jpg"
    StrCpy $1 "$PLUGINSDIR\Zarn.jpg"
    StrCpy $2 "$INSTDIR\Zarn.jpg"
    Call SameBytes
  ${EndIf}
  ${If} $0 = 1
    !insertmacro PutFile "Zarn.jpg"
  ${Else}
    DetailPrint "Kept your own picture $INSTDIR\Zarn.jpg"
    StrCpy $DoneText "$DoneText$\r$\n$\r$\nYour own picture Zarn.jpg was kept in $INSTDIR."
  ${EndIf}
  StrCpy $DoneText "$DoneText$\r$\n$\r$\nClick Finish to close this wizard."
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  # The shortcut starts the game in its own folder, where it reads Zarn.jpg.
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
  Call un.CloseGame
  # The programs first: one still in use, as by a game started since, stops the uninstall
  # before anything is gone.
  ClearErrors
  !insertmacro RemoveFile "ZarnTower.exe"
  !insertmacro RemoveFile "ZarnTower.com"
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "ZarnTower is running: it was not uninstalled. Close the game and uninstall again." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  # $3 becomes 1 when a file would not go.
  StrCpy $3 0
  !insertmacro Files "!insertmacro RemoveFile"
  !insertmacro Licences "!insertmacro RemoveLicence"
  ${IfThen} ${Errors} ${|} StrCpy $3 1 ${|}
  # The players' README invites them to put their own picture in place of the game's: only the
  # one the installer put down goes.
  StrCpy $DoneText "${NAME} has been uninstalled from your computer."
  InitPluginsDir
  File "/oname=$PLUGINSDIR\Zarn.jpg" "${STAGE}/Zarn.jpg"
  StrCpy $1 "$PLUGINSDIR\Zarn.jpg"
  StrCpy $2 "$INSTDIR\Zarn.jpg"
  Call un.SameBytes
  ClearErrors
  ${If} $0 = 1
    Delete "$INSTDIR\Zarn.jpg"
  ${ElseIf} ${FileExists} "$INSTDIR\Zarn.jpg"
    DetailPrint "Kept your own picture $INSTDIR\Zarn.jpg"
    StrCpy $DoneText "$DoneText$\r$\n$\r$\nYour own picture Zarn.jpg was kept, with its folder $INSTDIR."
  ${EndIf}
  # Run in place (_?=), as by a caller that waits for its exit code, it leaves itself to the
  # caller; else it runs from a copy and removes the one in the folder.
  ${If} $EXEPATH != "$INSTDIR\Uninstall.exe"
    Delete "$INSTDIR\Uninstall.exe"
  ${EndIf}
  ${IfThen} ${Errors} ${|} StrCpy $3 1 ${|}
  # A file that would not go keeps the entry and the shortcut, for another try.
  ${If} $3 = 1
    StrCpy $DoneText "${NAME} could not be removed completely: some of its files in $INSTDIR are in use.$\r$\n$\r$\nClose the programs that use them and uninstall again."
    DetailPrint "Some files in $INSTDIR could not be removed"
    SetErrorLevel 2
  ${Else}
    Delete "$SMPROGRAMS\${NAME}.lnk"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ${EndIf}
  StrCpy $DoneText "$DoneText$\r$\n$\r$\nClick Finish to close this wizard."
  # Only empty folders go: anything the player put there stays.
  RMDir "$INSTDIR\licences"
  RMDir "$INSTDIR"
SectionEnd
