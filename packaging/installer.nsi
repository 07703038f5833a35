; The per-user installer. CMake defines VERSION, EXECUTABLE, ICON and OUTPUT.
; /P is the passive mode of the updater: progress only, then the application starts again.

Target amd64-unicode
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\quorvine"
!define WEBVIEW2_KEY "SOFTWARE\Microsoft\EdgeUpdate\ClientState\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
!define SHORTCUT "$SMPROGRAMS\Kivra.lnk"

Name "Kivra"
OutFile "${OUTPUT}"
RequestExecutionLevel user
ManifestDPIAware true
; Not $LOCALAPPDATA\quorvine: that is where the library lives.
InstallDir "$LOCALAPPDATA\Programs\quorvine"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

Var Passive

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenPassive
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\quorvine.exe"
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenPassive
!insertmacro MUI_PAGE_FINISH
!define MUI_UNCONFIRMPAGE_TEXT_TOP "Kivra を削除します。録画、ライブラリ、設定は削除されません。"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "quorvine"
VIAddVersionKey /LANG=0 "FileDescription" "quorvine"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "quorvine"

; Asks a running copy to quit and removes its file. It may take 30 s to finish a recording.
!macro RemoveExecutable
    ${If} ${FileExists} "$INSTDIR\quorvine.exe"
        ExecWait '"$INSTDIR\quorvine.exe" --quit'
        ${For} $0 1 240
            Delete "$INSTDIR\quorvine.exe"
            ${IfNotThen} ${FileExists} "$INSTDIR\quorvine.exe" ${|} ${Break} ${|}
            Sleep 250
        ${Next}
    ${EndIf}
    ${If} ${FileExists} "$INSTDIR\quorvine.exe"
        MessageBox MB_ICONSTOP "Kivra を終了できませんでした。タスクトレイから終了して、もう一度お試しください。" /SD IDOK
        Abort
    ${EndIf}
!macroend

Function .onInit
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/P" $1
    ${IfNot} ${Errors}
        StrCpy $Passive 1
    ${EndIf}
FunctionEnd

Function SkipWhenPassive
    ${IfThen} $Passive == 1 ${|} Abort ${|}
FunctionEnd

Function WarnWithoutWebView2
    SetRegView 32
    ReadRegStr $0 HKLM "${WEBVIEW2_KEY}" "EBWebView"
    ReadRegStr $1 HKCU "${WEBVIEW2_KEY}" "EBWebView"
    SetRegView default
    ${If} "$0$1" == ""
        MessageBox MB_ICONEXCLAMATION "Microsoft Edge WebView2 ランタイムが見つかりません。Kivra は WebView2 ランタイムがないと起動できません。Microsoft のサイトから WebView2 ランタイムをインストールしてください。" /SD IDOK
    ${EndIf}
FunctionEnd

Section
    ${If} $Passive == 1
        SetAutoClose true
    ${Else}
        Call WarnWithoutWebView2
    ${EndIf}

    ; The old version goes only when the new one is safely on the disk.
    SetOutPath "$INSTDIR"
    File /oname=quorvine.exe.new "${EXECUTABLE}"
    !insertmacro RemoveExecutable
    Rename "$INSTDIR\quorvine.exe.new" "$INSTDIR\quorvine.exe"

    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "${SHORTCUT}" "$INSTDIR\quorvine.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Kivra"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quorvine.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "quorvine"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function .onInstSuccess
    ${If} $Passive == 1
        Exec '"$INSTDIR\quorvine.exe"'
    ${EndIf}
FunctionEnd

; Removes by name what was installed and nothing else.
Section "Uninstall"
    !insertmacro RemoveExecutable
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "${SHORTCUT}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
