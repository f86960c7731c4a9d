; The Windows installer of Kestrune. scripts/windows/dist.sh passes VERSION, STAGE (the staged
; zip folder), WIZARD_BITMAP (the picture of the welcome and finish pages) and OUTFILE. The programs go to Program Files; the default data files to
; {app}\defaults\core\assets, from which each user's %APPDATA%\Kestrune is filled at first start,
; so the installed program never writes under Program Files.
; A 64-bit installer, like the programs it installs (and Wine needs no 32-bit part to test it).
Target amd64-unicode
!include "MUI2.nsh"
!include "x64.nsh"

Name "Kestrune ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Kestrune"
InstallDirRegKey HKLM "Software\Kestrune" "InstallDir"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kestrune"
!define MUI_ICON "${STAGE}\core\assets\sf_icon.ico"
!define MUI_UNICON "${STAGE}\core\assets\sf_icon.ico"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD_BITMAP}"

!insertmacro MUI_PAGE_WELCOME
; The button reads "我接受(I)" (the language file's own text names it "我同意(I)").
!define MUI_LICENSEPAGE_TEXT_BOTTOM "如果你接受许可证的条款，请点击 [我接受(I)] 继续安装。你必须在接受后才能安装 $(^NameDA)。"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
; Replacing an earlier install keeps its folder: no folder to choose then.
!define MUI_PAGE_CUSTOMFUNCTION_PRE skip_folder_when_replacing
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\kestrune.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "Kestrune"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "Kestrune 安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "MIT licence, the Kestrune authors"

; The folder of an earlier install that this one replaces, or empty.
Var Previous

; An earlier install (its uninstall entry, else the folder the installer noted) is replaced in
; its own folder, so that no second copy is left without an uninstall entry. Silent installs
; (/S) replace it without asking; otherwise the user says yes, or the installer ends.
Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "Kestrune 需要 64 位 Windows。"
    Abort
  ${EndIf}
  SetRegView 64
  ReadRegStr $Previous HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $Previous == ""
    ReadRegStr $Previous HKLM "Software\Kestrune" "InstallDir"
  ${EndIf}
  ; An entry whose folder is gone is no install.
  ${If} $Previous != ""
  ${AndIfNot} ${FileExists} "$Previous\kestrune.exe"
    StrCpy $Previous ""
  ${EndIf}
  ${If} $Previous != ""
    ${IfNot} ${Silent}
      MessageBox MB_YESNO|MB_ICONQUESTION "Kestrune 已经安装在：$\r$\n$Previous$\r$\n$\r$\n要替换这个安装吗？新版本会装在同一个文件夹里，用户的名称表和设置保持不变。$\r$\n选择“否”将退出安装程序。" IDYES replace
      Abort
    replace:
    ${EndIf}
    StrCpy $INSTDIR $Previous
  ${EndIf}
FunctionEnd

Function skip_folder_when_replacing
  ${If} $Previous != ""
    Abort
  ${EndIf}
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Kestrune"
  SetShellVarContext all
  ; The earlier install's own uninstaller takes its files away first (run in place, so that it
  ; ends before the new files come), then goes itself; the new install writes the entries anew.
  ${If} $Previous != ""
  ${AndIf} ${FileExists} "$Previous\uninstall.exe"
    ExecWait '"$Previous\uninstall.exe" /S _?=$Previous'
    Delete "$Previous\uninstall.exe"
  ${EndIf}
  SetOutPath "$INSTDIR"
  File "${STAGE}\kestrune.exe"
  File "${STAGE}\kestrune-cli.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  SetOutPath "$INSTDIR\zh_CN"
  File "${STAGE}\zh_CN\wxstd.mo"
  SetOutPath "$INSTDIR\locale"
  File /r "${STAGE}\locale\*.*"
  SetOutPath "$INSTDIR\licences"
  File "${STAGE}\licences\*.txt"
  SetOutPath "$INSTDIR\defaults\core\assets"
  File "${STAGE}\core\assets\*.*"

  SetOutPath "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\Kestrune"
  CreateShortcut "$SMPROGRAMS\Kestrune\Kestrune.lnk" "$INSTDIR\kestrune.exe"
  CreateShortcut "$SMPROGRAMS\Kestrune\卸载 Kestrune.lnk" "$INSTDIR\uninstall.exe"

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "Software\Kestrune" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Kestrune"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Kestrune authors"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kestrune.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes what the installer put there, and nothing else: each user's data in %APPDATA%\Kestrune
; stays (names tables and settings are the user's own).
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Kestrune\Kestrune.lnk"
  Delete "$SMPROGRAMS\Kestrune\卸载 Kestrune.lnk"
  RMDir "$SMPROGRAMS\Kestrune"
  Delete "$INSTDIR\kestrune.exe"
  Delete "$INSTDIR\kestrune-cli.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\zh_CN\wxstd.mo"
  RMDir "$INSTDIR\zh_CN"
  RMDir /r "$INSTDIR\locale"
  Delete "$INSTDIR\licences\*.txt"
  RMDir "$INSTDIR\licences"
  Delete "$INSTDIR\defaults\core\assets\*.*"
  RMDir "$INSTDIR\defaults\core\assets"
  RMDir "$INSTDIR\defaults\core"
  RMDir "$INSTDIR\defaults"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\Kestrune"
SectionEnd
