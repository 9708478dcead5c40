; Installer of Quillbank 2 beta, built by tools/package.sh with:
;   makensis -DARCH=x64|x86 -DVERSION=2.0.0 -DDIST=<built folder> -DICON=<icon> -DOUTFILE=<setup.exe> quillbank.nsi
; Per user by default (no administrator rights), for all users when run elevated.
; Silent: /S; folder: /D=<path> (last on the command line); /CURRENTUSER or /ALLUSERS
; instead of what the elevation says.

Unicode true
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma
!if "${ARCH}" == "x64"
    ; The 64-bit stub: a 32-bit system refuses it before anything runs.
    Target amd64-unicode
!endif

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinMessages.nsh

!define PRODUCT "Quillbank 2 beta"
!define PUBLISHER "Quillbank"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define SHELL_ENTRY_KEY "Software\Classes\*\Shell\Quillbank"
; The panel's main window and the mutex its one running copy holds.
!define PANEL_CLASS "TfrmMain"
!define PANEL_MUTEX "{AD364186-02EF-48C6-B2C7-93F4CEC454AC}"
!define SYNCHRONIZE 0x00100000

Name "${PRODUCT} ${VERSION}"
Caption "${PRODUCT} ${VERSION} (${ARCH})"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
InstallDir ""
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1049 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "FileDescription" "${PRODUCT} setup (${ARCH})"
VIAddVersionKey /LANG=1049 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\qbpanel.exe"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

Var AllUsers        ; 1: installed for all users (Program Files, HKLM)
Var WasRunning      ; 1: a running panel was asked to end and is started again after

; Asks a running panel to end as a user would (WM_CLOSE to its main window) and waits
; until it has saved and let go of its mutex. Sets $WasRunning.
!macro EndRunningPanel un
Function ${un}EndRunningPanel
    StrCpy $WasRunning 0
    FindWindow $0 "${PANEL_CLASS}" "${PRODUCT}"
    ${If} $0 == 0
        Return
    ${EndIf}
    StrCpy $WasRunning 1
    DetailPrint "Завершение запущенной панели..."
    System::Call 'user32::PostMessageW(p r0, i ${WM_CLOSE}, p 0, p 0)'
    ${Do}
        ; Up to 30 seconds for the save; then the user decides.
        StrCpy $2 0
        ${Do}
            System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${PANEL_MUTEX}") p.r1'
            ${If} $1 == 0
                Return
            ${EndIf}
            System::Call 'kernel32::CloseHandle(p r1)'
            Sleep 100
            IntOp $2 $2 + 1
        ${LoopUntil} $2 >= 300
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} не завершается. Закройте панель и нажмите «Повтор»." /SD IDCANCEL IDRETRY +2
        Abort "${PRODUCT} не завершилась: ничего не изменено."
        FindWindow $0 "${PANEL_CLASS}" "${PRODUCT}"
        ${If} $0 != 0
            System::Call 'user32::PostMessageW(p r0, i ${WM_CLOSE}, p 0, p 0)'
        ${EndIf}
    ${Loop}
FunctionEnd
!macroend
!insertmacro EndRunningPanel ""
!insertmacro EndRunningPanel "un."

; The mouse hook library may still be mapped by other programs for a moment after the
; panel ends; it is moved aside then (a mapped file can be renamed) and removed later.
!macro RemoveHookLibrary
    Delete "$INSTDIR\quillbank.dll.old"
    ClearErrors
    Delete "$INSTDIR\quillbank.dll"
    ${If} ${Errors}
        Rename "$INSTDIR\quillbank.dll" "$INSTDIR\quillbank.dll.old"
        Delete /REBOOTOK "$INSTDIR\quillbank.dll.old"
    ${EndIf}
!macroend

; The data files with what saving may leave beside them (.tmp, .bak, .new).
!macro RemoveDataFiles folder
    Delete "${folder}\qbsettings.dat"
    Delete "${folder}\qbsettings.dat.*"
    Delete "${folder}\qbtrigger.dat"
    Delete "${folder}\qbtrigger.dat.*"
    Delete "${folder}\qbplugins.dat"
    Delete "${folder}\qbplugins.dat.*"
    Delete "${folder}\qborganizer.dat"
    Delete "${folder}\qborganizer.dat.*"
!macroend

!macro UseRegView
!if "${ARCH}" == "x64"
    SetRegView 64
!endif
!macroend

Function .onInit
    !insertmacro UseRegView
    ; Elevated: for all users. The token says so; systems without elevation are asked
    ; whether the user is an administrator.
    StrCpy $AllUsers 0
    System::Call 'kernel32::GetCurrentProcess() p.r4'
    System::Call 'advapi32::OpenProcessToken(p r4, i 8, *p .r1) i.r0'
    StrCpy $2 ""
    ${If} $0 != 0
        System::Call 'advapi32::GetTokenInformation(p r1, i 20, *i .r2, i 4, *i .r3) i.r0'
        System::Call 'kernel32::CloseHandle(p r1)'
        ${If} $0 == 0
            StrCpy $2 ""
        ${EndIf}
    ${EndIf}
    ${If} $2 == ""
        UserInfo::GetAccountType
        Pop $0
        ${If} $0 == "Admin"
            StrCpy $2 1
        ${EndIf}
    ${EndIf}
    ; /CURRENTUSER or /ALLUSERS choose for themselves.
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/CURRENTUSER" $R1
    ${IfNot} ${Errors}
        StrCpy $2 0
    ${EndIf}
    ClearErrors
    ${GetOptions} $R0 "/ALLUSERS" $R1
    ${IfNot} ${Errors}
        StrCpy $2 1
    ${EndIf}
    ${If} $2 == 1
        StrCpy $AllUsers 1
        SetShellVarContext all
    ${Else}
        SetShellVarContext current
    ${EndIf}
    ${If} $INSTDIR == ""
        ${If} $AllUsers == 1
!if "${ARCH}" == "x64"
            StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
!else
            StrCpy $INSTDIR "$PROGRAMFILES\${PRODUCT}"
!endif
        ${Else}
            StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
        ${EndIf}
    ${EndIf}
FunctionEnd

Section "${PRODUCT}" SecProgram
    SectionIn RO
    Call EndRunningPanel
    SetOutPath "$INSTDIR"
    !insertmacro RemoveHookLibrary
    ; Only the program files: the data files beside them belong to the user.
    File "${DIST}\qbpanel.exe"
    File "${DIST}\quillbank.dll"
    SetOutPath "$INSTDIR\plugins"
    File "${DIST}\plugins\qborganizer.dll"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\qbpanel.exe" "" "$INSTDIR\qbpanel.exe" 0

    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    ${If} $AllUsers == 1
        WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
        WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
        WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
        WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\qbpanel.exe,0"
        WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
        WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
        WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
        WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
        WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
        WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${Else}
        WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
        WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
        WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
        WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\qbpanel.exe,0"
        WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
        WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
        WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
        WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
        WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
        WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${EndIf}

    ${If} $WasRunning == 1
        Exec '"$INSTDIR\qbpanel.exe"'
    ${EndIf}
SectionEnd

; The same value the settings window's "start with Windows" writes.
Section /o "Запускать вместе с Windows" SecAutostart
    ${If} $AllUsers == 1
        WriteRegStr HKLM "${RUN_KEY}" "${PRODUCT}" '"$INSTDIR\qbpanel.exe"'
    ${Else}
        WriteRegStr HKCU "${RUN_KEY}" "${PRODUCT}" '"$INSTDIR\qbpanel.exe"'
    ${EndIf}
SectionEnd

Function un.onInit
    !insertmacro UseRegView
    ; Installed for all users when the machine-wide entry names this folder.
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == $INSTDIR
        StrCpy $AllUsers 1
        SetShellVarContext all
    ${Else}
        StrCpy $AllUsers 0
        SetShellVarContext current
    ${EndIf}
FunctionEnd

Section "Uninstall"
    Call un.EndRunningPanel
    Delete "$INSTDIR\qbpanel.exe"
    !insertmacro RemoveHookLibrary
    Delete "$INSTDIR\plugins\qborganizer.dll"
    RMDir "$INSTDIR\plugins"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    ${If} $AllUsers == 1
        DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ${Else}
        DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ${EndIf}
    ; What the settings window may have written, in both places.
    DeleteRegValue HKLM "${RUN_KEY}" "${PRODUCT}"
    DeleteRegValue HKCU "${RUN_KEY}" "${PRODUCT}"
    DeleteRegKey HKLM "${SHELL_ENTRY_KEY}"
    DeleteRegKey HKCU "${SHELL_ENTRY_KEY}"

    ; The user's buttons, settings and alarms stay unless the user asks otherwise.
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "Удалить также ваши данные (вкладки, кнопки, настройки, будильники)?" /SD IDNO IDNO keep
        SetShellVarContext current
        !insertmacro RemoveDataFiles "$INSTDIR"
        !insertmacro RemoveDataFiles "$APPDATA\${PRODUCT}"
        RMDir "$APPDATA\${PRODUCT}"
    keep:
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
