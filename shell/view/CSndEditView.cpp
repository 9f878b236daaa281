// The main view's construction with its defaults, destruction, data exchange
// with form 291, registered messages and the screen metrics.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "platform/win/DataExchange.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Resources.h"
#include "platform/win/System.h"
#include "platform/sound/Mixer.h"

int WindowHeight = 0;
int WindowHeightNotes = 0;
int WindowHeightNoNotes = 0;
int WindowWidth = 0;
int ScreenWidth = 0;
int ScreenHeight = 0;
int SizeFrameHeight = 0;
int CpuSpeed = 300;
CString CurrentFilePath;
int DefaultDiskUpdateMs = 5000;

void GetScreenMetrics()
{
    if (GetSystemMetrics(SM_CMONITORS) <= 1) {
        ScreenWidth = GetSystemMetrics(SM_CXFULLSCREEN);
        ScreenHeight = GetSystemMetrics(SM_CYFULLSCREEN);
    } else {
        ScreenWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
        ScreenHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    }
    // The bottom edge of the work area.
    const QRect work = platform::win::Metrics().WorkArea();
    ScreenHeight = work.y() + work.height();
}

BEGIN_MESSAGE_MAP(CSndEditView, CFormView)
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    // Transport buttons, the Undo command and the Zoom check box.
    ON_BN_CLICKED(1120, &CSndEditView::OnPlayButton)
    ON_BN_CLICKED(1121, &CSndEditView::OnStopButton)
    ON_BN_CLICKED(1122, &CSndEditView::OnRecordButton)
    ON_BN_CLICKED(1123, &CSndEditView::OnUndoButton)
    ON_BN_CLICKED(1124, &CSndEditView::OnBeginningButton)
    ON_BN_CLICKED(1125, &CSndEditView::OnRewindButton)
    ON_BN_DOUBLECLICKED(1125, &CSndEditView::OnRewindDoubleClick)
    ON_BN_CLICKED(1126, &CSndEditView::OnForwardButton)
    ON_BN_DOUBLECLICKED(1126, &CSndEditView::OnForwardDoubleClick)
    ON_BN_CLICKED(1134, &CSndEditView::OnSmallStopButton)
    ON_COMMAND(32935, &CSndEditView::OnUndoButton)
    ON_BN_CLICKED(1324, &CSndEditView::OnZoom)
    ON_BN_DOUBLECLICKED(1324, &CSndEditView::OnZoom)
    // "Edit VoiceBoost..." and the VoiceBoost options button.
    ON_COMMAND(32841, &CSndEditView::OnEditVoiceBoost)
    ON_BN_CLICKED(1128, &CSndEditView::OnOptionsButton)
    // Pause button, playback speed radios and the playback VoiceBoost box
    // (shell/dialogs/ViewPause.cpp, shell/view/ViewSpeedControls.cpp).
    ON_BN_CLICKED(1135, &CSndEditView::OnPause)
    ON_BN_CLICKED(1447, &CSndEditView::OnSpeedNormal)
    ON_BN_CLICKED(1448, &CSndEditView::OnSpeedSlow)
    ON_BN_CLICKED(1449, &CSndEditView::OnSpeedFast)
    ON_BN_CLICKED(1419, &CSndEditView::OnVoiceBoostCheck)
// ---- Notes editing (notes/ui)
ON_COMMAND(32911, &CSndEditView::AddTypedNote)
ON_BN_CLICKED(1130, &CSndEditView::OnAddNoteButton)
ON_BN_CLICKED(1379, &CSndEditView::AddTypedNote)
ON_COMMAND_RANGE(32887, 32910, &CSndEditView::OnMarkerKey)
ON_EN_CHANGE(1378, &CSndEditView::OnChangeNoteEntry)
ON_EN_CHANGE(1389, &CSndEditView::OnChangeSearchText)
ON_BN_CLICKED(1415, &CSndEditView::OnSearch)
ON_BN_CLICKED(1505, &CSndEditView::OnSearch)
ON_BN_CLICKED(1506, &CSndEditView::OnSearchUp)
ON_BN_CLICKED(1504, &CSndEditView::OnSearchDown)
ON_BN_CLICKED(1413, &CSndEditView::OnDirectionUp)
ON_BN_CLICKED(1414, &CSndEditView::OnDirectionDown)
ON_COMMAND(32916, &CSndEditView::OnFocusSearch)
ON_COMMAND(32917, &CSndEditView::OnFocusNoteEntry)
ON_COMMAND(32918, &CSndEditView::OnAddNoteWithEditor)
ON_BN_CLICKED(1132, &CSndEditView::OnDeleteNote)
ON_COMMAND(32924, &CSndEditView::OnNoteCopy)
ON_UPDATE_COMMAND_UI(32924, &CSndEditView::OnUpdateNoteCopy)
ON_COMMAND(32925, &CSndEditView::OnNotePaste)
ON_UPDATE_COMMAND_UI(32925, &CSndEditView::OnUpdateNotePaste)
ON_COMMAND(32845, &CSndEditView::OnRefreshNotes)
ON_LBN_SELCHANGE(1175, &CSndEditView::OnSelchangeNotesList)
ON_EN_CHANGE(1284, &CSndEditView::OnChangeTitle)
ON_EN_SETFOCUS(1378, &CSndEditView::OnSetFocusNoteEntry)
ON_EN_SETFOCUS(1389, &CSndEditView::OnSetFocusSearch)
ON_CONTROL(LBN_SETFOCUS, 1175, &CSndEditView::OnSetFocusNotesList)
ON_EN_SETFOCUS(1284, &CSndEditView::OnSetFocusTitle)
ON_EN_CHANGE(1101, &CSndEditView::OnChangeFileName)
    // ---- Agenda templates (notes/ui/AgendaTemplates.cpp)
    ON_COMMAND(32846, &CSndEditView::OnCopyAgendaFromTemplate)
    ON_COMMAND(32848, &CSndEditView::ClearAgenda)
    ON_COMMAND(32863, &CSndEditView::OnSaveAsTemplate)
    ON_UPDATE_COMMAND_UI(32846, &CSndEditView::OnUpdateAgendaOfRecording)
    ON_UPDATE_COMMAND_UI(32847, &CSndEditView::OnUpdateAgendaOfRecording)
    ON_UPDATE_COMMAND_UI(32848, &CSndEditView::OnUpdateAgendaItems)
    ON_UPDATE_COMMAND_UI(32863, &CSndEditView::OnUpdateAgendaItems)
    ON_UPDATE_COMMAND_UI(32849, &CSndEditView::OnUpdateTemplateCommands)
    ON_UPDATE_COMMAND_UI(32850, &CSndEditView::OnUpdateTemplateCommands)
    // ---- Note editor and details (notes/ui/NoteEditorCommands.cpp)
    ON_BN_CLICKED(1131, &CSndEditView::OnEditNote)
    ON_LBN_DBLCLK(1175, &CSndEditView::OnDblclkNotesList)
    // ---- Preferences sheet (prefs/sheet)
    ON_COMMAND(32805, &CSndEditView::OnPreferences)
    ON_COMMAND(32804, &CSndEditView::OnPreferences)
    // ---- Monitor, keys and compact window (ViewMonitor.cpp, ViewKeys.cpp,
    // ViewCompactWindow.cpp)
    ON_BN_CLICKED(1418, &CSndEditView::OnSpeakers)
    ON_BN_CLICKED(1482, &CSndEditView::OnMonitorButton)
    ON_COMMAND(32946, &CSndEditView::OnMonitorButton)
    ON_BN_CLICKED(1508, &CSndEditView::OnTranscriptionButton)
    ON_BN_CLICKED(1507, &CSndEditView::OnDocketButton)
    ON_BN_CLICKED(1325, &CSndEditView::OnPopupCheck)
    // ---- Agenda panel and agenda editing (notes/ui/AgendaPanel.cpp, AgendaTemplates.cpp)
    ON_BN_CLICKED(1377, &CSndEditView::OnAgendaButton)
    ON_COMMAND(32913, &CSndEditView::OnAgendaMenu)
    ON_UPDATE_COMMAND_UI(32913, &CSndEditView::OnUpdateAgendaMenu)
    ON_COMMAND(32847, &CSndEditView::OnEditAgenda)
    ON_BN_CLICKED(1133, &CSndEditView::OnEditAgenda)
    ON_COMMAND(32849, &CSndEditView::OnCreateTemplate)
    ON_COMMAND(32850, &CSndEditView::OnEditTemplate)
    // ---- Markers panel (notes/ui/ViewMarkersPanel.cpp)
    ON_BN_CLICKED(1376, &CSndEditView::OnMarkersMenu)
    ON_COMMAND(32912, &CSndEditView::OnMarkersMenu)
    ON_UPDATE_COMMAND_UI(32912, &CSndEditView::OnUpdateMarkersMenu)
    ON_COMMAND(32929, &CSndEditView::OnEditMarkersMenu)
    ON_UPDATE_COMMAND_UI(32929, &CSndEditView::OnUpdateEditMarkersMenu)
    // ---- Opening, new and finishing recordings (fileops/recordings)
    ON_COMMAND(57601, &CSndEditView::OnFileOpen)
    ON_BN_CLICKED(1100, &CSndEditView::OnOpenButton)
    ON_COMMAND(32857, &CSndEditView::OnOpenLastFile)
    ON_UPDATE_COMMAND_UI(32857, &CSndEditView::OnUpdateOpenLastFile)
    ON_COMMAND(32877, &CSndEditView::OnCopyFileNameToClipboard)
    ON_UPDATE_COMMAND_UI(32877, &CSndEditView::OnUpdateCopyFileName)
    ON_COMMAND(32806, &CSndEditView::OnNewRecording)
    ON_COMMAND(57600, &CSndEditView::OnFileNew)
    ON_BN_CLICKED(1099, &CSndEditView::OnNewButton)
    ON_UPDATE_COMMAND_UI(57600, &CSndEditView::OnUpdateFileNew)
    ON_UPDATE_COMMAND_UI(32806, &CSndEditView::OnUpdateFileNew)
    ON_COMMAND(57602, &CSndEditView::OnFileClose)
    ON_UPDATE_COMMAND_UI(57602, &CSndEditView::OnUpdateFileClose)
    ON_BN_CLICKED(1102, &CSndEditView::OnCloseButton)
    ON_COMMAND(32807, &CSndEditView::OnUndo)
    ON_COMMAND(57644, &CSndEditView::OnCancelUndo)
    ON_UPDATE_COMMAND_UI(57644, &CSndEditView::OnUpdateCancelUndo)
    ON_COMMAND(32921, &CSndEditView::OnRename)
    ON_UPDATE_COMMAND_UI(32921, &CSndEditView::OnUpdateRename)
    ON_COMMAND(32914, &CSndEditView::OnDeleteFile)
    ON_UPDATE_COMMAND_UI(32914, &CSndEditView::OnUpdateDeleteFile)
    ON_COMMAND(32915, &CSndEditView::OnRestart)
    ON_UPDATE_COMMAND_UI(32915, &CSndEditView::OnUpdateRestart)
    ON_COMMAND(32799, &CSndEditView::OnAppend)
    ON_UPDATE_COMMAND_UI(32799, &CSndEditView::OnUpdateAppend)
    ON_COMMAND(32824, &CSndEditView::OnFileProperties)
    ON_UPDATE_COMMAND_UI(32824, &CSndEditView::OnUpdateFileProperties)
    ON_COMMAND(32794, &CSndEditView::OnMakeBackup)
    ON_BN_CLICKED(1105, &CSndEditView::OnMakeBackup)
    ON_UPDATE_COMMAND_UI(32794, &CSndEditView::OnUpdateMakeBackup)
    ON_COMMAND(32856, &CSndEditView::OnExportNotes)
    ON_UPDATE_COMMAND_UI(32856, &CSndEditView::OnUpdateExportNotes)
    ON_COMMAND(57665, &CSndEditView::OnAppExit)
    ON_UPDATE_COMMAND_UI(57665, &CSndEditView::OnUpdateAppExit)
    ON_COMMAND(32920, &CSndEditView::OnAutoArchive)
    ON_UPDATE_COMMAND_UI(32920, &CSndEditView::OnUpdateAutoArchive)
    ON_BN_CLICKED(1103, &CSndEditView::OnArchiveButton)
    // ---- Convert, MP3 export and import, conference export, edited copy (fileops/export/ViewConvert.cpp,
    // ViewMp3Export.cpp, ViewCf3Export.cpp, ViewEditedCopy.cpp)
    ON_COMMAND(32826, &CSndEditView::OnConvert)
    ON_UPDATE_COMMAND_UI(32826, &CSndEditView::OnUpdateConvert)
    ON_COMMAND(32853, &CSndEditView::OnExportMp3)
    ON_UPDATE_COMMAND_UI(32853, &CSndEditView::OnUpdateExportMp3)
    ON_COMMAND(32870, &CSndEditView::OnImportMp3)
    ON_UPDATE_COMMAND_UI(32870, &CSndEditView::OnUpdateImportMp3)
    ON_COMMAND(32881, &CSndEditView::OnExportToCF3)
    ON_UPDATE_COMMAND_UI(32881, &CSndEditView::OnUpdateExportToCF3)
    ON_COMMAND(32879, &CSndEditView::OnCreateEditedCopy)
    ON_UPDATE_COMMAND_UI(32879, &CSndEditView::OnUpdateExportCommands)
    // ---- LAN and web archives, Auto Archive (fileops/archives)
    ON_COMMAND(32867, &CSndEditView::OnManageLanArchives)
    ON_UPDATE_COMMAND_UI(32867, &CSndEditView::OnUpdateManageLanArchives)
    ON_COMMAND(32872, &CSndEditView::OnManageWebArchives)
    ON_UPDATE_COMMAND_UI(32872, &CSndEditView::OnUpdateManageWebArchives)
    // ---- CD image and archive export (fileops/cdimage/ViewCdImage.cpp)
    ON_COMMAND(32861, &CSndEditView::OnExportToCDImage)
    ON_UPDATE_COMMAND_UI(32861, &CSndEditView::OnUpdateExportCommands)
    // ---- Displays, layout, menus and command enabling (ViewDisplays.cpp,
    // ViewLayout.cpp, ViewCommandEnabling.cpp)
    ON_WM_HSCROLL()
    ON_WM_SIZE()
    ON_MESSAGE(WM_NOTIFY, &CSndEditView::OnNotifyMessage)
    ON_MESSAGE(sound::MM_MIXM_CONTROL_CHANGE, &CSndEditView::OnMixerControlChange)
    ON_MESSAGE(sound::MM_MIXM_LINE_CHANGE, &CSndEditView::OnMixerLineChange)
    ON_EN_SETFOCUS(1101, &CSndEditView::OnReadOnlyFieldFocus)
    ON_EN_SETFOCUS(1106, &CSndEditView::OnReadOnlyFieldFocus)
    ON_EN_SETFOCUS(1107, &CSndEditView::OnReadOnlyFieldFocus)
    ON_EN_SETFOCUS(1093, &CSndEditView::OnReadOnlyFieldFocus)
    ON_EN_SETFOCUS(1094, &CSndEditView::OnReadOnlyFieldFocus)
    ON_EN_SETFOCUS(1007, &CSndEditView::OnReadOnlyFieldFocus)
    ON_COMMAND(32938, &CSndEditView::OnControlsRecord)
    ON_COMMAND(32939, &CSndEditView::OnStopButton)
    ON_COMMAND(32940, &CSndEditView::OnPlayButton)
    ON_COMMAND(32941, &CSndEditView::OnPause)
    ON_COMMAND(32942, &CSndEditView::OnBeginningButton)
    ON_COMMAND(32943, &CSndEditView::OnRewindButton)
    ON_COMMAND(32944, &CSndEditView::OnForwardButton)
    ON_COMMAND(32945, &CSndEditView::OnControlsOptions)
    ON_COMMAND(32947, &CSndEditView::OnAddNoteButton)
    ON_COMMAND(32948, &CSndEditView::OnEditNote)
    ON_COMMAND(32949, &CSndEditView::OnControlsDelete)
    ON_COMMAND(32950, &CSndEditView::OnSearch)
    ON_COMMAND(32951, &CSndEditView::OnSearchUp)
    ON_COMMAND(32952, &CSndEditView::OnSearchDown)
    ON_UPDATE_COMMAND_UI(32938, &CSndEditView::OnUpdateControlsRecord)
    ON_UPDATE_COMMAND_UI(32939, &CSndEditView::OnUpdateWhileBusy)
    ON_UPDATE_COMMAND_UI(32940, &CSndEditView::OnUpdateControlsPlay)
    ON_UPDATE_COMMAND_UI(32941, &CSndEditView::OnUpdateWhileBusy)
    ON_UPDATE_COMMAND_UI_RANGE(32942, 32944, &CSndEditView::OnUpdateControlsJumps)
    ON_UPDATE_COMMAND_UI(32945, &CSndEditView::OnUpdateControlsOptions)
    ON_UPDATE_COMMAND_UI(32946, &CSndEditView::OnUpdateControlsMonitor)
    ON_UPDATE_COMMAND_UI(32947, &CSndEditView::OnUpdateControlsNotes)
    ON_UPDATE_COMMAND_UI(32948, &CSndEditView::OnUpdateControlsEditNote)
    ON_UPDATE_COMMAND_UI_RANGE(32949, 32952, &CSndEditView::OnUpdateControlsNotes)
    ON_COMMAND(32931, &CSndEditView::OnOpenBackup)
    ON_UPDATE_COMMAND_UI(32931, &CSndEditView::OnUpdateWhileIdle)
    ON_UPDATE_COMMAND_UI(32805, &CSndEditView::OnUpdateWhileIdle)
    ON_UPDATE_COMMAND_UI(32935, &CSndEditView::OnUpdateUndo)
    ON_UPDATE_COMMAND_UI(57664, &CSndEditView::OnUpdateAbout)
    ON_UPDATE_COMMAND_UI(32803, &CSndEditView::OnUpdateHelp)
    ON_UPDATE_COMMAND_UI(57601, &CSndEditView::OnUpdateFileCommand)
    ON_COMMAND(32868, &CSndEditView::OnToggleLeftRight)
    ON_UPDATE_COMMAND_UI(32868, &CSndEditView::OnUpdateToggleLeftRight)
    ON_CBN_SELCHANGE(1390, &CSndEditView::OnPlaybackChannelChange)
END_MESSAGE_MAP()

CSndEditView::CSndEditView()
    : CFormView(IDD)
{
    // 1. Form texts and check boxes.
    m_strAgendaItem.Empty();
    m_strSearchResult.Empty();
    m_bSpeakers = 0;
    m_bVoiceBoost = 0;

    // 2. Transport, current file, default folder and prefix.
    m_transport.Clear();
    m_isPlaying = 0;
    m_appended = 0;
    CurrentFilePath.Empty();
    m_playFileName.Empty();
    SetDefaultRecordingDir("");
    char prefix[] = "Meeting";
    SetFilePrefix(prefix);

    // 3. Sound formats and the recording type.
    m_prefRateIn = 22050.0f;
    m_prefChannelsIn = 1;
    m_prefWidthIn = 2;
    m_prefRateOut = 22050.0f;
    m_prefChannelsOut = 1;
    m_prefWidthOut = 1;
    m_fileFormat.rateIn = m_prefRateIn;
    m_fileFormat.channelsIn = m_prefChannelsIn;
    m_fileFormat.widthIn = m_prefWidthIn;
    m_fileFormat.rateOut = m_prefRateOut;
    m_fileFormat.channelsOut = m_prefChannelsOut;
    m_fileFormat.widthOut = m_prefWidthOut;
    m_twoChannelMode = 0;
    m_mp3BitRate = 48000;
    m_defaultRecordingType = EditionCode == EDITION_HALDEN ? 14 : 1;
    m_recordingType = m_defaultRecordingType;
    SetRecordingType(m_recordingType);
    m_customTypeChosen = 0;
    m_undoAvailable = 0;
    m_undoPerformed = 0;
    m_appendToFile = 1;

    // 4. Lists, selections, stop confirmation and undo, protection and busy flags.
    m_notes.ClearEntries();
    m_agenda.ClearEntries();
    m_agendaSelection = 0;
    m_markerSelection = 0;
    m_searchIndex = 0;
    m_confirmStop = NotesEnabled ? 1 : 0;
    m_enableUndo = NotesEnabled ? 0 : 1;
    m_fileWriteProtected = 0;
    m_modifyAllowed = 0;
    m_fileModified = 0;
    m_modifyAsked = 0;
    m_stopping = 0;
    m_startingRecord = 0;
    m_startingPlay = 0;
    m_timerTickBusy = 0;

    // 5. Operating system and processor.
    getOsVersion();
    if (m_osVersion.dwMajorVersion == 6) {
        OsIsVista = 1;
        SizeFrameHeight = GetSystemMetrics(SM_CYSIZEFRAME);
    } else {
        OsIsVista = 0;
        SizeFrameHeight = 0;
    }
    getCpuSpeed();

    // 6. Default note texts and the marker tables.
    for (CString& text : m_defaultNoteTexts)
        text = "1";
    for (int i = 0; i < kMarkerCount; ++i) {
        m_markerTexts[i].Empty();
        m_markerNoArchive[i] = 0;
        m_markerAddNow[i] = 1;
    }

    // 7. Disk timer, custom sound, foot pedal.
    m_diskUpdateMs = DefaultDiskUpdateMs;
    InitCustomSoundDefaults();
    m_pedalPrefs = PedalPreferences {};
    if (EditionCode == EDITION_HALDEN)
        m_pedalPrefs.centerEnabled = m_pedalPrefs.leftEnabled = m_pedalPrefs.rightEnabled = m_pedalPrefs.virtualKeys = 0;

    // 8. Screen: dots per inch, window heights, screen size.
    m_dpi = platform::win::Metrics().Dpi();
    ComputeWindowHeights();
    GetScreenMetrics();

    // 9. Devices, remaining preferences, panels, handshakes.
    m_playbackDevice.Empty();
    m_recordDevice.Empty();
    m_removablePlaybackDevice.Empty();
    m_removableRecordDevice.Empty();
    m_monitorDevice.Empty();
    m_useRemovableRecord = m_autoRemovableRecord = m_useRemovablePlayback = m_autoRemovablePlayback = 0;
    m_useLastDir = 0;
    m_lowLevelNotes = 1;
    m_lowLevelDb = 50;
    m_lowLevelSeconds = 15;
    m_popupEnabled = m_smallWindow = m_notesListMode = m_liveTranscription = m_archivePrompts = 1;
    m_layoutMode = m_fullWidth = m_touchScreen = m_fullScreenOnly = m_accessibility = 0;
    m_replaySeconds = 3.0;
    m_force44kPlayback = m_force44kRecord = 0;
    m_allowSpeakerSelect = 1;
    m_liveMonitoring = 1;
    m_notesFontSize = 0;
    m_exportPlayMode = 1;
    m_autoArchiveButton = 0;
    m_markersShown = m_agendaShown = m_monitorShown = m_voiceBoostShown = 0;
    m_playThreadAlive = m_playThreadRun = m_recordThreadAlive = m_recordThreadRun = 0;
    m_uiThreadStarted = 0;
    m_recordPollBusy = 0;
    m_stopRecordingPosted = 0;
    m_cpuWatchdog = 1;

    // 10. The registered messages, in this order.
    m_msgUpdateMeBaby = RegisterWindowMessage("UPDATE_ME_BABY");
    m_msgStopRecording = RegisterWindowMessage("STOP_RECORDING");
    m_msgStopPlayback = RegisterWindowMessage("STOP_PLAYBACK");
    m_msgStopContinue = RegisterWindowMessage("STOP_CONTINUE");
    m_msgUpdatePlaybackUI = RegisterWindowMessage("UPDATE_PLAYBACKUI");
    m_msgUpdateRecordingUI = RegisterWindowMessage("UPDATE_RECORDINGUI");
    m_msgStartPlayback = RegisterWindowMessage("START_PLAYBACK");
    m_msgRewindAudio = RegisterWindowMessage("REWIND_AUDIO");
    m_msgFastForwardAudio = RegisterWindowMessage("FASTFORWARD_AUDIO");
    m_msgToggleLR = RegisterWindowMessage("TOGGLE_LR_MESSAGENAME");
    m_msgStopPlaybackFootPedal = RegisterWindowMessage("STOP_PLAYBACK_FOOTPEDAL");
    m_msgAddNoteWithEditor = RegisterWindowMessage("ADD_NOTE_WITH_EDITOR");
    m_msgAddNextAgendaItem = RegisterWindowMessage("ADD_NEXT_AGENDA_ITEM");
    m_msgPedalAddNote = RegisterWindowMessage("PEDAL_ADD_NOTE");

    // 11. Places, the record array, the remaining state, the frame's bitmaps.
    m_windowPos = CPoint(100, 50);
    m_compactWindowPos = CPoint(-1, -1);
    m_voiceBoostPos = CPoint(0, 0);
    m_windowShowState = 1;
    m_markersRect = CRect(CPoint(0, 0), CSize(250, 266));
    m_agendaRect = CRect(CPoint(0, 266), CSize(250, 280));
    m_monitorOffset = CPoint(256, 100);
    m_recordFileCount = 7;
    m_arrayDeviceCount = 1;
    m_arrayValid = 1;
    m_arrayBadDevice = 0;
    m_channelIndex = 0;
    for (int i = 0; i < kArrayNameCount; ++i) {
        m_recordingArrayNames[i].Empty();
        m_recordingArrayID[i] = 0;
    }
    m_multichannelFormat = 256;
    m_recordBaseName.Empty();
    m_typingState = 1;
    m_focusField = 1;
    m_noteTimeCaptured = 0;
    m_lastKey = 0;
    m_followLive = 0;
    m_openFirstFile = 1;
    m_archiveListLoaded = 0;
    m_notesWritePending = 0;
    m_notesWriteBusy = 0;
    m_newDone = 0;
    m_statusNoteOffsetMs = 0;
    m_lastRecordError = 0;
    m_autoArchiveFailed = 0;
    m_showOsWarning = 1;
    m_stereoMixName = "(Stereo Mix)";
    m_closeBitmapReleased = platform::win::LoadBitmap("331");
    m_closeBitmapPressed = platform::win::LoadBitmap("332");

    m_audio.SetHost(this);
    m_audio.SetConversionRunner(this);
    m_boxes.SetClearStreamErrors([this] {
        m_audio.ClearStreamErrors();
        // A recorder that records has its stream on the record worker, which
        // reports that stream's errors itself.
        for (CAudioObjectRecord* recorder : m_recordArray.All())
            if (recorder && !recorder->IsRecording())
                recorder->ClearStreamErrors();
    });
    m_boxes.SetExitProcess([](int code) { platform::win::TerminateProcess(code); });
}

CSndEditView::~CSndEditView()
{
    // The window goes before the members its handlers read; a panel left open
    // goes with it.
    DestroyMarkersPanel();
    DestroyWindow();
}

void CSndEditView::getOsVersion()
{
    m_osVersion = OSVERSIONINFOA();
    m_osVersion.dwOSVersionInfoSize = 148;
    GetVersionExA(&m_osVersion);
}

void CSndEditView::getCpuSpeed()
{
    CpuSpeed = 500;
}

void CSndEditView::ComputeWindowHeights()
{
    // The caption counts as 36 pixels whatever the system says.
    const int caption = 36;
    const int menu = GetSystemMetrics(SM_CYMENU);
    const bool standard = m_dpi == 96;
    WindowHeight = caption + menu + (standard ? 510 : 600) + SizeFrameHeight;
    WindowHeightNotes = caption + menu + (standard ? 512 : 600) + SizeFrameHeight;
    WindowHeightNoNotes = caption + menu + (standard ? 240 : 280) + SizeFrameHeight;
}

void CSndEditView::DoDataExchange(CDataExchange* dx)
{
    CFormView::DoDataExchange(dx);
    DDX_Control(dx, 1516, m_meterScaleHighDpi);
    DDX_Control(dx, 1389, m_editAgendaItem);
    DDX_Control(dx, 1419, m_checkVoiceBoost);
    DDX_Control(dx, 1418, m_checkSpeakers);
    DDX_Control(dx, 1412, m_labelPlaybackLevel);
    DDX_Control(dx, 1416, m_labelSearchResult);
    DDX_Control(dx, 1400, m_labelTitle);
    DDX_Control(dx, 1404, m_labelNoteTime);
    DDX_Control(dx, 1396, m_labelSourceTime);
    DDX_Control(dx, 1397, m_labelTime);
    DDX_Control(dx, 1405, m_labelNewNote);
    DDX_Control(dx, 1399, m_labelPlayLevel);
    DDX_Control(dx, 1401, m_labelFile);
    DDX_Control(dx, 1402, m_labelDate);
    DDX_Control(dx, 1485, m_labelChannel);
    DDX_Control(dx, 1014, m_sliderSource);
    DDX_Control(dx, 1390, m_comboChannel);
    DDX_Control(dx, 1094, m_editPosition);
    DDX_Control(dx, 1378, m_editNewNote);
    DDX_Control(dx, 1324, m_checkZoom);
    DDX_Control(dx, 1325, m_checkPopup);
    DDX_Control(dx, 1323, m_meterScale);
    DDX_Control(dx, 1284, m_editTitle);
    DDX_Control(dx, 1175, m_listNotes);
    DDX_Control(dx, 1107, m_editStatus);
    DDX_Control(dx, 1101, m_editFileName);
    DDX_Control(dx, 1106, m_editDate);
    DDX_Control(dx, 1007, m_editSource);
    DDX_Control(dx, 1093, m_editTime);
    DDX_Control(dx, 1109, m_labelSource);
    DDX_Control(dx, 1096, m_sliderLine);
    DDX_Control(dx, 1011, m_sliderLevel);
    DDX_Control(dx, 1013, m_meterLeft);
    DDX_Control(dx, 1012, m_meterRight);

    DDX_Text(dx, 1107, m_strStatus);
    DDX_Text(dx, 1093, m_strTime);
    DDX_Text(dx, 1106, m_strDate);
    DDX_Text(dx, 1101, m_strFileName);
    DDX_Text(dx, 1284, m_strTitle);
    DDX_Check(dx, 1324, m_bZoom);
    DDX_Text(dx, 1378, m_strNewNote);
    DDX_Text(dx, 1095, m_strNoteTime);
    DDX_Text(dx, 1094, m_strPosition);
    DDX_Text(dx, 1389, m_strAgendaItem);
    DDX_Text(dx, 1416, m_strSearchResult);
    DDX_Check(dx, 1418, m_bSpeakers);
    DDX_Check(dx, 1419, m_bVoiceBoost);
}

void CSndEditView::OnActivateView(BOOL /*activate*/, CFormView* /*activated*/, CFormView* /*deactivated*/)
{
    RestoreNoteFocus();
}

int CSndEditView::SafeUpdateData(BOOL saveAndValidate)
{
    if (TickerTicksOn())
        return 0;
    UpdateData(saveAndValidate);
    return 1;
}

void CSndEditView::PostBox(const std::string& title, const std::string& text, unsigned flags)
{
    platform::MessageBox(GetWidget(), text, title, flags);
}
