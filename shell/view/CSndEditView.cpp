// The main view's construction with its defaults, destruction, data exchange
// with the main form, registered messages and the screen metrics.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "platform/win/DataExchange.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Resources.h"
#include "platform/win/System.h"
#include "platform/sound/Mixer.h"
#include "res/ControlIds.h"

// Gives the main view its state before any preferences are read, moves values between the form and
// the members, and holds the program-wide screen, processor and current-file values. The
// constructor runs six set-up steps in a fixed order, because some build on earlier results: the
// window heights need the frame height and the dpi. The message map sends buttons, menu commands
// and notifications to the view's handlers; several ids share a handler, so changing one can
// affect a button and a menu item together. DoDataExchange carries the form's data both ways, and
// SafeUpdateData starts it only while the ticker is not ticking.
int WindowHeight = 0;
int WindowHeightNotes = 0;
int WindowHeightNoNotes = 0;
int WindowWidth = 0;
int ScreenWidth = 0;
int ScreenHeight = 0;
// Stays 0 unless ReadMachineDetails finds major version 6. ComputeWindowHeights adds it to all
// three window heights, so it has to be settled before they are worked out.
int SizeFrameHeight = 0;
// Holds only until a view is constructed; GetCpuSpeed then stores 500.
int CpuSpeed = 300;
// Program-wide rather than per view: constructing a view empties it, which puts the program back
// to having no current recording.
CString CurrentFilePath;
// Copied into the recording device preferences while the view is constructed. A change made after
// that does not reach the copy, which the preferences may also overwrite. 5000 ms is a period of 5
// seconds.
int DefaultDiskUpdateMs = 5000;

// Works only through the two globals, so a caller that needs current values after a display change
// has to call it again. The constructor calls it once, at the end of ReadMachineDetails.
void GetScreenMetrics()
{
    // The test is "at most one", so a monitor count of 0 is treated as a single screen as well.
    if (GetSystemMetrics(SM_CMONITORS) <= 1) {
        // The full-screen metrics give the client area of a maximised window on the primary
        // monitor, which is smaller than the monitor where a caption or task bar takes room.
        ScreenWidth = GetSystemMetrics(SM_CXFULLSCREEN);
        ScreenHeight = GetSystemMetrics(SM_CYFULLSCREEN);
    } else {
        // The virtual screen is the rectangle around all monitors: two of 1920 pixels side by side
        // give a width of 3840.
        ScreenWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
        ScreenHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    }
    // The bottom edge of the work area.
    const QRect work = platform::win::Metrics().WorkArea();
    // Top plus height, so a work area that does not start at 0 counts correctly: y 40 and height
    // 1040 give 1080. QRect::bottom() would give 1079, one less. This is the final height for one
    // monitor and for several; the width keeps the value of the branch above.
    ScreenHeight = work.y() + work.height();
}

BEGIN_MESSAGE_MAP(CSndEditView, CFormView)
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    // Transport buttons, the Undo command and the Zoom check box.
    ON_BN_CLICKED(IDC_PLAY, &CSndEditView::OnPlayButton)
    ON_BN_CLICKED(IDC_STOP, &CSndEditView::OnStopButton)
    ON_BN_CLICKED(IDC_RECORD, &CSndEditView::OnRecordButton)
    ON_BN_CLICKED(IDC_UNDO, &CSndEditView::OnUndoButton)
    ON_BN_CLICKED(IDC_BEGIN, &CSndEditView::OnBeginningButton)
    ON_BN_CLICKED(IDC_REWIND, &CSndEditView::OnRewindButton)
    ON_BN_DOUBLECLICKED(IDC_REWIND, &CSndEditView::OnRewindDoubleClick)
    ON_BN_CLICKED(IDC_FORWARD, &CSndEditView::OnForwardButton)
    ON_BN_DOUBLECLICKED(IDC_FORWARD, &CSndEditView::OnForwardDoubleClick)
    ON_BN_CLICKED(IDC_SMALL_STOP, &CSndEditView::OnSmallStopButton)
    ON_COMMAND(ID_UNDO_RECORDING, &CSndEditView::OnUndoButton)
    ON_BN_CLICKED(IDC_ZOOM, &CSndEditView::OnZoom)
    ON_BN_DOUBLECLICKED(IDC_ZOOM, &CSndEditView::OnZoom)
    // "Edit VoiceBoost..." and the VoiceBoost options button.
    ON_COMMAND(ID_EDIT_VOICEBOOST, &CSndEditView::OnEditVoiceBoost)
    ON_BN_CLICKED(IDC_OPTIONS, &CSndEditView::OnOptionsButton)
    // Pause button, playback speed radios and the playback VoiceBoost box
    // (shell/dialogs/ViewPause.cpp, shell/view/ViewSpeedControls.cpp).
    ON_BN_CLICKED(IDC_PAUSE, &CSndEditView::OnPause)
    ON_BN_CLICKED(IDC_SPEED_NORMAL, &CSndEditView::OnSpeedNormal)
    ON_BN_CLICKED(IDC_SPEED_SLOW, &CSndEditView::OnSpeedSlow)
    ON_BN_CLICKED(IDC_SPEED_FAST, &CSndEditView::OnSpeedFast)
    ON_BN_CLICKED(IDC_VOICEBOOST, &CSndEditView::OnVoiceBoostCheck)
// ---- Notes editing (notes/ui)
ON_COMMAND(ID_ADD_NOTE, &CSndEditView::AddTypedNote)
ON_BN_CLICKED(IDC_ADD_NOTE, &CSndEditView::OnAddNoteButton)
ON_BN_CLICKED(IDC_DETAILS, &CSndEditView::AddTypedNote)
ON_COMMAND_RANGE(ID_MARKER_KEY_FIRST, ID_MARKER_KEY_LAST, &CSndEditView::OnMarkerKey)
ON_EN_CHANGE(IDC_NOTE_ENTRY, &CSndEditView::OnChangeNoteEntry)
ON_EN_CHANGE(IDC_SEARCH_FIELD, &CSndEditView::OnChangeSearchText)
ON_BN_CLICKED(IDC_SEARCH, &CSndEditView::OnSearch)
ON_BN_CLICKED(IDC_FIND, &CSndEditView::OnSearch)
ON_BN_CLICKED(IDC_FIND_UP, &CSndEditView::OnSearchUp)
ON_BN_CLICKED(IDC_FIND_DOWN, &CSndEditView::OnSearchDown)
ON_BN_CLICKED(IDC_DIRECTION_UP, &CSndEditView::OnDirectionUp)
ON_BN_CLICKED(IDC_DIRECTION_DOWN, &CSndEditView::OnDirectionDown)
ON_COMMAND(ID_FOCUS_SEARCH, &CSndEditView::OnFocusSearch)
ON_COMMAND(ID_FOCUS_NOTE_ENTRY, &CSndEditView::OnFocusNoteEntry)
ON_COMMAND(ID_ADD_NOTE_WITH_EDITOR, &CSndEditView::OnAddNoteWithEditor)
ON_BN_CLICKED(IDC_DELETE_NOTE, &CSndEditView::OnDeleteNote)
ON_COMMAND(ID_NOTE_COPY, &CSndEditView::OnNoteCopy)
ON_UPDATE_COMMAND_UI(ID_NOTE_COPY, &CSndEditView::OnUpdateNoteCopy)
ON_COMMAND(ID_NOTE_PASTE, &CSndEditView::OnNotePaste)
ON_UPDATE_COMMAND_UI(ID_NOTE_PASTE, &CSndEditView::OnUpdateNotePaste)
ON_COMMAND(ID_REFRESH_NOTES, &CSndEditView::OnRefreshNotes)
ON_LBN_SELCHANGE(IDC_NOTES_LIST, &CSndEditView::OnSelchangeNotesList)
ON_EN_CHANGE(IDC_TITLE_FIELD, &CSndEditView::OnChangeTitle)
ON_EN_SETFOCUS(IDC_NOTE_ENTRY, &CSndEditView::OnSetFocusNoteEntry)
ON_EN_SETFOCUS(IDC_SEARCH_FIELD, &CSndEditView::OnSetFocusSearch)
ON_CONTROL(LBN_SETFOCUS, IDC_NOTES_LIST, &CSndEditView::OnSetFocusNotesList)
ON_EN_SETFOCUS(IDC_TITLE_FIELD, &CSndEditView::OnSetFocusTitle)
ON_EN_CHANGE(IDC_FILE_NAME, &CSndEditView::OnChangeFileName)
    // ---- Agenda templates (notes/ui/AgendaTemplates.cpp)
    ON_COMMAND(ID_COPY_AGENDA_FROM_TEMPLATE, &CSndEditView::OnCopyAgendaFromTemplate)
    ON_COMMAND(ID_CLEAR_AGENDA, &CSndEditView::ClearAgenda)
    ON_COMMAND(ID_SAVE_AS_TEMPLATE, &CSndEditView::OnSaveAsTemplate)
    ON_UPDATE_COMMAND_UI(ID_COPY_AGENDA_FROM_TEMPLATE, &CSndEditView::OnUpdateAgendaOfRecording)
    ON_UPDATE_COMMAND_UI(ID_EDIT_AGENDA, &CSndEditView::OnUpdateAgendaOfRecording)
    ON_UPDATE_COMMAND_UI(ID_CLEAR_AGENDA, &CSndEditView::OnUpdateAgendaItems)
    ON_UPDATE_COMMAND_UI(ID_SAVE_AS_TEMPLATE, &CSndEditView::OnUpdateAgendaItems)
    ON_UPDATE_COMMAND_UI(ID_CREATE_TEMPLATE, &CSndEditView::OnUpdateTemplateCommands)
    ON_UPDATE_COMMAND_UI(ID_EDIT_TEMPLATE, &CSndEditView::OnUpdateTemplateCommands)
    // ---- Note editor and details (notes/ui/NoteEditorCommands.cpp)
    ON_BN_CLICKED(IDC_EDIT_NOTE, &CSndEditView::OnEditNote)
    ON_LBN_DBLCLK(IDC_NOTES_LIST, &CSndEditView::OnDblclkNotesList)
    // ---- Preferences sheet (prefs/sheet)
    ON_COMMAND(ID_PREFERENCES, &CSndEditView::OnPreferences)
    ON_COMMAND(ID_PREFERENCES_ALT, &CSndEditView::OnPreferences)
    // ---- Monitor, keys and compact window (ViewMonitor.cpp, ViewKeys.cpp,
    // ViewCompactWindow.cpp)
    ON_BN_CLICKED(IDC_SPEAKERS, &CSndEditView::OnSpeakers)
    ON_BN_CLICKED(IDC_MONITOR, &CSndEditView::OnMonitorButton)
    ON_COMMAND(ID_CONTROLS_MONITOR, &CSndEditView::OnMonitorButton)
    ON_BN_CLICKED(IDC_LISKET, &CSndEditView::OnTranscriptionButton)
    ON_BN_CLICKED(IDC_DOCKET, &CSndEditView::OnDocketButton)
    ON_BN_CLICKED(IDC_POPUP, &CSndEditView::OnPopupCheck)
    // ---- Agenda panel and agenda editing (notes/ui/AgendaPanel.cpp, AgendaTemplates.cpp)
    ON_BN_CLICKED(IDC_AGENDA, &CSndEditView::OnAgendaButton)
    ON_COMMAND(ID_VIEW_AGENDA, &CSndEditView::OnAgendaMenu)
    ON_UPDATE_COMMAND_UI(ID_VIEW_AGENDA, &CSndEditView::OnUpdateAgendaMenu)
    ON_COMMAND(ID_EDIT_AGENDA, &CSndEditView::OnEditAgenda)
    ON_BN_CLICKED(IDC_EDIT_AGENDA, &CSndEditView::OnEditAgenda)
    ON_COMMAND(ID_CREATE_TEMPLATE, &CSndEditView::OnCreateTemplate)
    ON_COMMAND(ID_EDIT_TEMPLATE, &CSndEditView::OnEditTemplate)
    // ---- Markers panel (notes/ui/ViewMarkersPanel.cpp)
    ON_BN_CLICKED(IDC_MARKERS, &CSndEditView::OnMarkersMenu)
    ON_COMMAND(ID_VIEW_MARKERS, &CSndEditView::OnMarkersMenu)
    ON_UPDATE_COMMAND_UI(ID_VIEW_MARKERS, &CSndEditView::OnUpdateMarkersMenu)
    ON_COMMAND(ID_EDIT_MARKERS, &CSndEditView::OnEditMarkersMenu)
    ON_UPDATE_COMMAND_UI(ID_EDIT_MARKERS, &CSndEditView::OnUpdateEditMarkersMenu)
    // ---- Opening, new and finishing recordings (fileops/recordings)
    ON_COMMAND(ID_FILE_OPEN, &CSndEditView::OnFileOpen)
    ON_BN_CLICKED(IDC_OPEN, &CSndEditView::OnOpenButton)
    ON_COMMAND(ID_OPEN_LAST_FILE, &CSndEditView::OnOpenLastFile)
    ON_UPDATE_COMMAND_UI(ID_OPEN_LAST_FILE, &CSndEditView::OnUpdateOpenLastFile)
    ON_COMMAND(ID_COPY_FILE_NAME, &CSndEditView::OnCopyFileNameToClipboard)
    ON_UPDATE_COMMAND_UI(ID_COPY_FILE_NAME, &CSndEditView::OnUpdateCopyFileName)
    ON_COMMAND(ID_NEW_RECORDING, &CSndEditView::OnNewRecording)
    ON_COMMAND(ID_FILE_NEW, &CSndEditView::OnFileNew)
    ON_BN_CLICKED(IDC_NEW, &CSndEditView::OnNewButton)
    ON_UPDATE_COMMAND_UI(ID_FILE_NEW, &CSndEditView::OnUpdateFileNew)
    ON_UPDATE_COMMAND_UI(ID_NEW_RECORDING, &CSndEditView::OnUpdateFileNew)
    ON_COMMAND(ID_FILE_CLOSE, &CSndEditView::OnFileClose)
    ON_UPDATE_COMMAND_UI(ID_FILE_CLOSE, &CSndEditView::OnUpdateFileClose)
    ON_BN_CLICKED(IDC_CLOSE, &CSndEditView::OnCloseButton)
    ON_COMMAND(ID_UNDO, &CSndEditView::OnUndo)
    ON_COMMAND(ID_CANCEL_UNDO, &CSndEditView::OnCancelUndo)
    ON_UPDATE_COMMAND_UI(ID_CANCEL_UNDO, &CSndEditView::OnUpdateCancelUndo)
    ON_COMMAND(ID_RENAME, &CSndEditView::OnRename)
    ON_UPDATE_COMMAND_UI(ID_RENAME, &CSndEditView::OnUpdateRename)
    ON_COMMAND(ID_DELETE_FILE, &CSndEditView::OnDeleteFile)
    ON_UPDATE_COMMAND_UI(ID_DELETE_FILE, &CSndEditView::OnUpdateDeleteFile)
    ON_COMMAND(ID_RESTART, &CSndEditView::OnRestart)
    ON_UPDATE_COMMAND_UI(ID_RESTART, &CSndEditView::OnUpdateRestart)
    ON_COMMAND(ID_APPEND, &CSndEditView::OnAppend)
    ON_UPDATE_COMMAND_UI(ID_APPEND, &CSndEditView::OnUpdateAppend)
    ON_COMMAND(ID_FILE_PROPERTIES, &CSndEditView::OnFileProperties)
    ON_UPDATE_COMMAND_UI(ID_FILE_PROPERTIES, &CSndEditView::OnUpdateFileProperties)
    ON_COMMAND(ID_MAKE_BACKUP, &CSndEditView::OnMakeBackup)
    ON_BN_CLICKED(IDC_BACKUP, &CSndEditView::OnMakeBackup)
    ON_UPDATE_COMMAND_UI(ID_MAKE_BACKUP, &CSndEditView::OnUpdateMakeBackup)
    ON_COMMAND(ID_EXPORT_NOTES, &CSndEditView::OnExportNotes)
    ON_UPDATE_COMMAND_UI(ID_EXPORT_NOTES, &CSndEditView::OnUpdateExportNotes)
    ON_COMMAND(ID_APP_EXIT, &CSndEditView::OnAppExit)
    ON_UPDATE_COMMAND_UI(ID_APP_EXIT, &CSndEditView::OnUpdateAppExit)
    ON_COMMAND(ID_AUTO_ARCHIVE, &CSndEditView::OnAutoArchive)
    ON_UPDATE_COMMAND_UI(ID_AUTO_ARCHIVE, &CSndEditView::OnUpdateAutoArchive)
    ON_BN_CLICKED(IDC_AUTO_ARCHIVE, &CSndEditView::OnArchiveButton)
    // ---- Convert, MP3 export and import, conference export, edited copy (fileops/export/ViewConvert.cpp,
    // ViewMp3Export.cpp, ViewCf3Export.cpp, ViewEditedCopy.cpp)
    ON_COMMAND(ID_CONVERT, &CSndEditView::OnConvert)
    ON_UPDATE_COMMAND_UI(ID_CONVERT, &CSndEditView::OnUpdateConvert)
    ON_COMMAND(ID_EXPORT_MP3, &CSndEditView::OnExportMp3)
    ON_UPDATE_COMMAND_UI(ID_EXPORT_MP3, &CSndEditView::OnUpdateExportMp3)
    ON_COMMAND(ID_IMPORT_MP3, &CSndEditView::OnImportMp3)
    ON_UPDATE_COMMAND_UI(ID_IMPORT_MP3, &CSndEditView::OnUpdateImportMp3)
    ON_COMMAND(ID_EXPORT_CF3, &CSndEditView::OnExportToCF3)
    ON_UPDATE_COMMAND_UI(ID_EXPORT_CF3, &CSndEditView::OnUpdateExportToCF3)
    ON_COMMAND(ID_CREATE_EDITED_COPY, &CSndEditView::OnCreateEditedCopy)
    ON_UPDATE_COMMAND_UI(ID_CREATE_EDITED_COPY, &CSndEditView::OnUpdateExportCommands)
    // ---- LAN and web archives, Auto Archive (fileops/archives)
    ON_COMMAND(ID_MANAGE_LAN_ARCHIVES, &CSndEditView::OnManageLanArchives)
    ON_UPDATE_COMMAND_UI(ID_MANAGE_LAN_ARCHIVES, &CSndEditView::OnUpdateManageLanArchives)
    ON_COMMAND(ID_MANAGE_WEB_ARCHIVES, &CSndEditView::OnManageWebArchives)
    ON_UPDATE_COMMAND_UI(ID_MANAGE_WEB_ARCHIVES, &CSndEditView::OnUpdateManageWebArchives)
    // ---- CD image and archive export (fileops/cdimage/ViewCdImage.cpp)
    ON_COMMAND(ID_EXPORT_CD_IMAGE, &CSndEditView::OnExportToCDImage)
    ON_UPDATE_COMMAND_UI(ID_EXPORT_CD_IMAGE, &CSndEditView::OnUpdateExportCommands)
    // ---- Displays, layout, menus and command enabling (ViewDisplays.cpp,
    // ViewLayout.cpp, ViewCommandEnabling.cpp)
    ON_WM_HSCROLL()
    ON_WM_SIZE()
    ON_MESSAGE(WM_NOTIFY, &CSndEditView::OnNotifyMessage)
    ON_MESSAGE(sound::MM_MIXM_CONTROL_CHANGE, &CSndEditView::OnMixerControlChange)
    ON_MESSAGE(sound::MM_MIXM_LINE_CHANGE, &CSndEditView::OnMixerLineChange)
    ON_EN_SETFOCUS(IDC_FILE_NAME, &CSndEditView::OnReadOnlyFieldFocus)
    ON_EN_SETFOCUS(IDC_DATE_FIELD, &CSndEditView::OnReadOnlyFieldFocus)
    ON_EN_SETFOCUS(IDC_STATUS_FIELD, &CSndEditView::OnReadOnlyFieldFocus)
    ON_EN_SETFOCUS(IDC_TIME_FIELD, &CSndEditView::OnReadOnlyFieldFocus)
    ON_EN_SETFOCUS(IDC_POSITION_FIELD, &CSndEditView::OnReadOnlyFieldFocus)
    ON_EN_SETFOCUS(IDC_SOURCE_FIELD, &CSndEditView::OnReadOnlyFieldFocus)
    ON_COMMAND(ID_CONTROLS_RECORD, &CSndEditView::OnControlsRecord)
    ON_COMMAND(ID_CONTROLS_STOP, &CSndEditView::OnStopButton)
    ON_COMMAND(ID_CONTROLS_PLAY, &CSndEditView::OnPlayButton)
    ON_COMMAND(ID_CONTROLS_PAUSE, &CSndEditView::OnPause)
    ON_COMMAND(ID_CONTROLS_BEGIN, &CSndEditView::OnBeginningButton)
    ON_COMMAND(ID_CONTROLS_REWIND, &CSndEditView::OnRewindButton)
    ON_COMMAND(ID_CONTROLS_FORWARD, &CSndEditView::OnForwardButton)
    ON_COMMAND(ID_CONTROLS_OPTIONS, &CSndEditView::OnControlsOptions)
    ON_COMMAND(ID_CONTROLS_NEW_NOTE, &CSndEditView::OnAddNoteButton)
    ON_COMMAND(ID_CONTROLS_EDIT_NOTE, &CSndEditView::OnEditNote)
    ON_COMMAND(ID_CONTROLS_DELETE, &CSndEditView::OnControlsDelete)
    ON_COMMAND(ID_CONTROLS_FIND, &CSndEditView::OnSearch)
    ON_COMMAND(ID_CONTROLS_FIND_UP, &CSndEditView::OnSearchUp)
    ON_COMMAND(ID_CONTROLS_FIND_DOWN, &CSndEditView::OnSearchDown)
    ON_UPDATE_COMMAND_UI(ID_CONTROLS_RECORD, &CSndEditView::OnUpdateControlsRecord)
    ON_UPDATE_COMMAND_UI(ID_CONTROLS_STOP, &CSndEditView::OnUpdateWhileBusy)
    ON_UPDATE_COMMAND_UI(ID_CONTROLS_PLAY, &CSndEditView::OnUpdateControlsPlay)
    ON_UPDATE_COMMAND_UI(ID_CONTROLS_PAUSE, &CSndEditView::OnUpdateWhileBusy)
    ON_UPDATE_COMMAND_UI_RANGE(ID_CONTROLS_BEGIN, ID_CONTROLS_FORWARD, &CSndEditView::OnUpdateControlsJumps)
    ON_UPDATE_COMMAND_UI(ID_CONTROLS_OPTIONS, &CSndEditView::OnUpdateControlsOptions)
    ON_UPDATE_COMMAND_UI(ID_CONTROLS_MONITOR, &CSndEditView::OnUpdateControlsMonitor)
    ON_UPDATE_COMMAND_UI(ID_CONTROLS_NEW_NOTE, &CSndEditView::OnUpdateControlsNotes)
    ON_UPDATE_COMMAND_UI(ID_CONTROLS_EDIT_NOTE, &CSndEditView::OnUpdateControlsEditNote)
    ON_UPDATE_COMMAND_UI_RANGE(ID_CONTROLS_DELETE, ID_CONTROLS_FIND_DOWN, &CSndEditView::OnUpdateControlsNotes)
    ON_COMMAND(ID_OPEN_BACKUP, &CSndEditView::OnOpenBackup)
    ON_UPDATE_COMMAND_UI(ID_OPEN_BACKUP, &CSndEditView::OnUpdateWhileIdle)
    ON_UPDATE_COMMAND_UI(ID_PREFERENCES, &CSndEditView::OnUpdateWhileIdle)
    ON_UPDATE_COMMAND_UI(ID_UNDO_RECORDING, &CSndEditView::OnUpdateUndo)
    ON_UPDATE_COMMAND_UI(ID_APP_ABOUT, &CSndEditView::OnUpdateAbout)
    ON_UPDATE_COMMAND_UI(ID_HELP_PAGE, &CSndEditView::OnUpdateHelp)
    ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, &CSndEditView::OnUpdateFileCommand)
    ON_COMMAND(ID_TOGGLE_LEFT_RIGHT, &CSndEditView::OnToggleLeftRight)
    ON_UPDATE_COMMAND_UI(ID_TOGGLE_LEFT_RIGHT, &CSndEditView::OnUpdateToggleLeftRight)
    ON_CBN_SELCHANGE(IDC_CHANNEL_COMBO, &CSndEditView::OnPlaybackChannelChange)
END_MESSAGE_MAP()

CSndEditView::CSndEditView()
    : CFormView(IDD)
{
    // The preferences file is read later, while the window is made, and overwrites many of these
    // values. Whatever it leaves out keeps the default given here, so a new preference member
    // needs its default in one of these steps.
    InitFormAndFileDefaults();
    InitFormatDefaults();
    InitListsAndFlags();
    ReadMachineDetails();
    // Runs after ReadMachineDetails, which has already filled the disk timer period in m_devices.
    // This step therefore sets single fields of m_devices and must not reset the whole block.
    InitPreferenceDefaults();
    // Comes last because it hands the view's own pointer to the play object and the message boxes;
    // by then the earlier steps have given the state behind those callbacks its values.
    InitPlacesAndState();
}

// The form's texts, the transport, the current file, the default folder and
// the file prefix as before any preferences are read.
void CSndEditView::InitFormAndFileDefaults()
{
    // Form texts and check boxes.
    m_strAgendaItem.Empty();
    // The strings and check values are only members at this point. They reach the form when a data
    // exchange writes them, so no control has to exist yet.
    m_strSearchResult.Empty();
    m_bSpeakers = 0;
    m_bVoiceBoost = 0;

    // Transport, current file, default folder and prefix.
    m_transport.Clear();
    // A reference to the flag inside m_workers, so this writes the value the playback worker
    // shares. The reference is bound before the constructor's body runs, which makes the write
    // valid here.
    m_isPlaying = 0;
    m_appended = 0;
    // An empty path is how the rest of the program recognises that no recording is loaded.
    CurrentFilePath.Empty();
    m_playFileName.Empty();
    SetDefaultRecordingDir("");
    char prefix[] = "Meeting";
    // The prefix is passed from a local, writable array because SetFilePrefix takes a plain char
    // pointer, to which a string literal does not convert.
    SetFilePrefix(prefix);
}

// The sound formats and the recording type before any preferences are read.
void CSndEditView::InitFormatDefaults()
{
    // Sound formats and the recording type.
    m_recordFormat.rateIn = 22050.0f;
    m_recordFormat.channelsIn = 1;
    m_recordFormat.widthIn = 2;
    m_recordFormat.rateOut = 22050.0f;
    m_recordFormat.channelsOut = 1;
    m_recordFormat.widthOut = 1;
    // Copied value by value from the capture block, so the two blocks agree on these six values.
    // The remaining values of the block are not touched here. Change a default above and this copy
    // follows it.
    m_fileFormat.rateIn = m_recordFormat.rateIn;
    m_fileFormat.channelsIn = m_recordFormat.channelsIn;
    m_fileFormat.widthIn = m_recordFormat.widthIn;
    m_fileFormat.rateOut = m_recordFormat.rateOut;
    m_fileFormat.channelsOut = m_recordFormat.channelsOut;
    m_fileFormat.widthOut = m_recordFormat.widthOut;
    m_twoChannelMode = 0;
    m_mp3BitRate = 48000;
    // The Halden edition starts with type 14, every other edition with type 1. The default is kept
    // apart from the current type, so the current one can change without losing it.
    m_defaultRecordingType = EditionCode == EDITION_HALDEN ? 14 : 1;
    m_recordingType = m_defaultRecordingType;
    // Called after both format blocks are filled, since a recording type may put its own formats
    // into them. Moving the assignments above below this call would overwrite what the type chose.
    SetRecordingType(m_recordingType);
    // Set after SetRecordingType, so the view starts with no custom type chosen and no undo on
    // offer, whatever that call stored.
    m_customTypeChosen = 0;
    m_undoAvailable = 0;
    m_undoPerformed = 0;
    m_appendToFile = 1;
}

// The lists and selections, stop confirmation and undo, protection and busy
// flags of a view with no file.
void CSndEditView::InitListsAndFlags()
{
    // Lists, selections, stop confirmation and undo, protection and busy flags.
    m_notes.ClearEntries();
    // The notes and the agenda are two separate lists of the same class; both start empty, and the
    // selections and the search index below go back to 0 with them.
    m_agenda.ClearEntries();
    m_agendaSelection = 0;
    m_markerSelection = 0;
    m_searchIndex = 0;
    // The two switches are opposites by default. With notes enabled, stopping asks first and undo
    // is off (1 and 0); without notes, stopping does not ask and undo is on (0 and 1). The
    // preferences can later set each on its own.
    m_confirmStop = NotesEnabled ? 1 : 0;
    m_enableUndo = NotesEnabled ? 0 : 1;
    // With no file there is nothing protected, changed or already asked about. These four flags
    // belong together: resetting only some of them could carry an earlier answer about changing a
    // file over to another file.
    m_fileWriteProtected = 0;
    m_modifyAllowed = 0;
    m_fileModified = 0;
    m_modifyAsked = 0;
    // Shared with the workers through a reference into m_workers, while the two "starting" flags
    // below and the tick flag are the view's own atomics.
    m_stopping = 0;
    m_startingRecord = 0;
    m_startingPlay = 0;
    m_timerTickBusy = 0;
}

// The operating system, the processor and the screen, and the defaults of the
// notes, markers, disk timer, custom sound and foot pedal.
void CSndEditView::ReadMachineDetails()
{
    // Operating system and processor.
    GetOsVersion();
    // Matches major version 6 exactly, which covers several Windows releases. Versions 5 and 10
    // both take the other branch and get a frame height of 0.
    if (m_osVersion.dwMajorVersion == 6) {
        OsIsVista = 1;
        // Has to be read before ComputeWindowHeights runs further down. Otherwise the heights
        // would be worked out with the old value, 0 at first, and come out one frame too small.
        SizeFrameHeight = GetSystemMetrics(SM_CYSIZEFRAME);
    } else {
        OsIsVista = 0;
        SizeFrameHeight = 0;
    }
    GetCpuSpeed();

    // Default note texts and the marker tables.
    for (CString& text : m_defaultNoteTexts)
        text = "1";
    // Each marker starts without a text, with its no-archive mark off and its add-now mark on. The
    // three arrays are parallel: index i means the same marker in each, so they have to be changed
    // together.
    for (int i = 0; i < kMarkerCount; ++i) {
        m_markerTexts[i].Empty();
        m_markerNoArchive[i] = 0;
        m_markerAddNow[i] = 1;
    }

    // Disk timer, custom sound, foot pedal.
    m_devices.record.diskUpdateMs = DefaultDiskUpdateMs;
    InitCustomSoundDefaults();
    // Replaces the whole block, so it must stand before the Halden override below; in the other
    // order that override would be lost. In the Halden edition the three pedals and the virtual
    // keys then start switched off.
    m_pedalPrefs = PedalPreferences {};
    if (EditionCode == EDITION_HALDEN)
        m_pedalPrefs.centerEnabled = m_pedalPrefs.leftEnabled = m_pedalPrefs.rightEnabled = m_pedalPrefs.virtualKeys = 0;

    // Screen: dots per inch, window heights, screen size.
    m_dpi = platform::win::Metrics().Dpi();
    // Reads m_dpi, set just above, and SizeFrameHeight, set at the top of this method. Both must
    // be in place first.
    ComputeWindowHeights();
    GetScreenMetrics();
}

// The devices, the remaining preferences, the panels' and workers' handshakes,
// and the registered messages.
void CSndEditView::InitPreferenceDefaults()
{
    // Devices, remaining preferences, panels, handshakes.
    m_devices.playback.device.Empty();
    m_devices.record.device.Empty();
    m_devices.playback.removableDevice.Empty();
    m_devices.record.removableDevice.Empty();
    m_devices.playback.monitorDevice.Empty();
    // Switches off the use of removable devices and their automatic choice, for recording and for
    // playback alike. The names emptied above start with these switches off.
    m_devices.record.useRemovable = m_devices.record.autoRemovable = m_devices.playback.useRemovable = m_devices.playback.autoRemovable = 0;
    m_useLastDir = 0;
    m_lowLevelNotes = 1;
    m_lowLevelDb = 50;
    m_lowLevelSeconds = 15;
    // This chain holds the options that start switched on, the next one those that start switched
    // off. A new option belongs in the chain that matches its default.
    m_popupEnabled = m_smallWindow = m_notesListMode = m_liveTranscription = m_archivePrompts = 1;
    m_layoutMode = m_fullWidth = m_touchScreen = m_fullScreenOnly = m_accessibility = 0;
    // Stored in an atomic because the ticker's live monitoring reads it while the UI thread may
    // set it.
    m_replaySeconds = 3.0;
    m_devices.playback.force44k = m_devices.record.force44k = 0;
    m_devices.playback.allowSpeakerSelect = 1;
    m_devices.playback.liveMonitoring = 1;
    m_notesFontSize = 0;
    m_exportPlayMode = 1;
    m_autoArchiveButton = 0;
    // These are atomics. The chain compiles because assigning a number to an atomic yields the
    // plain number, which the next atomic then takes; an atomic itself cannot be copied.
    m_markersShown = m_agendaShown = m_monitorShown = m_voiceBoostShown = 0;
    // References to the workers' own flags. No worker may be running yet: clearing the "alive" and
    // "run" flags under a live thread would break the handshakes that pause it and let it exit.
    m_playThreadAlive = m_playThreadRun = m_recordThreadAlive = m_recordThreadRun = 0;
    // StartUIThread starts a ticker only while this mark is clear, so it has to be 0 before the
    // first start.
    m_uiThreadStarted = 0;
    m_recordPollBusy = 0;
    m_stopRecordingPosted = 0;
    m_cpuWatchdog = 1;

    // The registered messages, in this order.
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
    // Its member is declared apart from the others in the class, but it is registered with them
    // here. Without this its id would stay 0.
    m_msgPedalAddNote = RegisterWindowMessage("PEDAL_ADD_NOTE");
}

// The windows' places, the record array, the remaining state and the frame's
// bitmaps; the play object and the message boxes are connected to the view.
void CSndEditView::InitPlacesAndState()
{
    // Places, the record array, the remaining state, the frame's bitmaps.
    m_windowPos = CPoint(100, 50);
    m_compactWindowPos = CPoint(-1, -1);
    m_voiceBoostPos = CPoint(0, 0);
    m_windowShowState = 1;
    // The two panels are stacked by default. Markers cover y 0 to 266 at a width of 250, and the
    // agenda starts at 266 and ends at 546. A change to the height of the first has to be repeated
    // in the top of the second.
    m_markersRect = CRect(CPoint(0, 0), CSize(250, 266));
    m_agendaRect = CRect(CPoint(0, 266), CSize(250, 280));
    // An x of 256 leaves 6 pixels beside the 250 wide panels, so the monitor does not cover them
    // at their default places.
    m_monitorOffset = CPoint(256, 100);
    m_recordFileCount = 7;
    m_devices.record.arrayCount = 1;
    m_arrayValid = 1;
    m_arrayBadDevice = 0;
    m_channelIndex = 0;
    // The count comes from the device preferences' own constant, so the loop follows the arrays
    // when their size changes. Name and id of an entry are cleared together, as they describe the
    // same device.
    for (int i = 0; i < kArrayNameCount; ++i) {
        m_devices.record.arrayNames[i].Empty();
        m_devices.record.arrayIds[i] = 0;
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
    // Both faces are loaded once here and kept by the view for the frame, which needs the pair to
    // show the close button released and pressed.
    m_closeBitmapReleased = platform::win::LoadBitmap(IDB_CAPTION_CLOSE);
    m_closeBitmapPressed = platform::win::LoadBitmap(IDB_CAPTION_CLOSE_PRESSED);

    // The view implements the recorder's host interface, so the play object can call back into it,
    // for example with PostBox. It is given the view's address, and as a member it does not
    // outlive the view.
    m_audio.SetHost(this);
    // Conversions the play object asks for come back to RunConversion, which shows them in a
    // progress dialog and gives IDOK when they finished.
    m_audio.SetConversionRunner(this);
    // The function runs later, when a box needs it, and not here. It captures the view and looks
    // the recorders up at each call, so recorders made anew after a device change are covered too,
    // and an empty place in the array is skipped.
    m_boxes.SetClearStreamErrors([this] {
        m_audio.ClearStreamErrors();
        // A recorder that records has its stream on the record worker, which
        // reports that stream's errors itself.
        for (CAudioObjectRecord* recorder : m_recordArray.All())
            if (recorder && !recorder->IsRecording())
                recorder->ClearStreamErrors();
    });
    // Captures nothing, so it does not depend on the state of the view. It gives the boxes a way
    // to end the process at once with an exit code, outside the normal close sequence.
    m_boxes.SetExitProcess([](int code) { platform::win::TerminateProcess(code); });
}

// Members are destroyed after this body has run, and the base class after them. If destroying the
// window were left to the base, messages sent during it could reach handlers whose members are
// already gone.
CSndEditView::~CSndEditView()
{
    // The window goes before the members its handlers read; a panel left open
    // goes with it.
    DestroyMarkersPanel();
    // The panel is closed first, while its parent window still exists.
    DestroyWindow();
}

void CSndEditView::GetOsVersion()
{
    // Clears the block, so if the query leaves it unfilled the major version reads 0 and the
    // caller takes the branch for systems other than version 6.
    m_osVersion = OSVERSIONINFOA();
    // The query expects the size of the structure in advance and uses it to tell which form of the
    // structure it was given. 148 is five 4-byte numbers (20 bytes) plus 128 characters of text.
    m_osVersion.dwOSVersionInfoSize = 148;
    GetVersionExA(&m_osVersion);
}

void CSndEditView::GetCpuSpeed()
{
    // Nothing is measured; the value is a fixed number, so code that depends on CpuSpeed behaves
    // the same on every machine.
    CpuSpeed = 500;
}

// Depends on m_dpi and SizeFrameHeight and writes three globals. It has to be run again if either
// of the two changes.
void CSndEditView::ComputeWindowHeights()
{
    // The caption counts as 36 pixels whatever the system says.
    const int caption = 36;
    // The menu height is asked from the system, unlike the caption, so the results differ between
    // machines.
    const int menu = GetSystemMetrics(SM_CYMENU);
    // Only exactly 96 dpi counts as standard. Any other value, lower or higher, gets the same
    // taller heights, with no scaling in proportion.
    const bool standard = m_dpi == 96;
    // With a menu of 20 pixels and no frame height this is 36 + 20 + 510 = 566 at 96 dpi, and 656
    // at any other value.
    WindowHeight = caption + menu + (standard ? 510 : 600) + SizeFrameHeight;
    // Two pixels more than the height above at 96 dpi, and equal to it at any other value.
    WindowHeightNotes = caption + menu + (standard ? 512 : 600) + SizeFrameHeight;
    // The form without the notes area needs less than half the room: with a menu of 20 and no
    // frame height, 296 at 96 dpi and 336 otherwise.
    WindowHeightNoNotes = caption + menu + (standard ? 240 : 280) + SizeFrameHeight;
}

// Runs in both directions: the exchange object says whether values go from the form to the members
// or back. Nothing here may assume one direction, and the method is called again for every
// UpdateData.
void CSndEditView::DoDataExchange(CDataExchange* dx)
{
    CFormView::DoDataExchange(dx);
    // Controls are bound to their members before the values below are exchanged. Each id must
    // exist on the form template, since binding a control that is missing fails.
    DDX_Control(dx, IDC_METER_SCALE_HIGH_DPI, m_meterScaleHighDpi);
    // The search field is bound to members named after an agenda item, both here and in the text
    // exchange below. The id tells which field it is.
    DDX_Control(dx, IDC_SEARCH_FIELD, m_editAgendaItem);
    DDX_Control(dx, IDC_VOICEBOOST, m_checkVoiceBoost);
    DDX_Control(dx, IDC_SPEAKERS, m_checkSpeakers);
    DDX_Control(dx, IDC_PLAYBACK_LEVEL_LABEL, m_labelPlaybackLevel);
    DDX_Control(dx, IDC_SEARCH_RESULT, m_labelSearchResult);
    DDX_Control(dx, IDC_TITLE_LABEL, m_labelTitle);
    DDX_Control(dx, IDC_NOTE_TIME_LABEL, m_labelNoteTime);
    DDX_Control(dx, IDC_SOURCE_TIME_LABEL, m_labelSourceTime);
    DDX_Control(dx, IDC_TIME_LABEL, m_labelTime);
    DDX_Control(dx, IDC_NEW_NOTE_LABEL, m_labelNewNote);
    DDX_Control(dx, IDC_PLAY_LEVEL_LABEL, m_labelPlayLevel);
    DDX_Control(dx, IDC_FILE_LABEL, m_labelFile);
    DDX_Control(dx, IDC_DATE_LABEL, m_labelDate);
    DDX_Control(dx, IDC_CHANNEL_LABEL, m_labelChannel);
    DDX_Control(dx, IDC_SOURCE_SLIDER, m_sliderSource);
    DDX_Control(dx, IDC_CHANNEL_COMBO, m_comboChannel);
    DDX_Control(dx, IDC_POSITION_FIELD, m_editPosition);
    DDX_Control(dx, IDC_NOTE_ENTRY, m_editNewNote);
    DDX_Control(dx, IDC_ZOOM, m_checkZoom);
    // Only the control is bound; the box has no value member. Its state is read from the control
    // itself, as InCompactMode does.
    DDX_Control(dx, IDC_POPUP, m_checkPopup);
    DDX_Control(dx, IDC_METER_SCALE, m_meterScale);
    DDX_Control(dx, IDC_TITLE_FIELD, m_editTitle);
    DDX_Control(dx, IDC_NOTES_LIST, m_listNotes);
    DDX_Control(dx, IDC_STATUS_FIELD, m_editStatus);
    DDX_Control(dx, IDC_FILE_NAME, m_editFileName);
    DDX_Control(dx, IDC_DATE_FIELD, m_editDate);
    DDX_Control(dx, IDC_SOURCE_FIELD, m_editSource);
    DDX_Control(dx, IDC_TIME_FIELD, m_editTime);
    DDX_Control(dx, IDC_SOURCE_LABEL, m_labelSource);
    DDX_Control(dx, IDC_TIME_LINE, m_sliderLine);
    DDX_Control(dx, IDC_LEVEL_SLIDER, m_sliderLevel);
    // The upper meter shows the left side and the lower one the right.
    DDX_Control(dx, IDC_UPPER_METER, m_meterLeft);
    DDX_Control(dx, IDC_LOWER_METER, m_meterRight);

    // Values follow the controls. When the form is read, these members are overwritten by what the
    // fields show, so a member changed in code has to be written to the form before the next read
    // or the change is lost.
    DDX_Text(dx, IDC_STATUS_FIELD, m_strStatus);
    DDX_Text(dx, IDC_TIME_FIELD, m_strTime);
    DDX_Text(dx, IDC_DATE_FIELD, m_strDate);
    DDX_Text(dx, IDC_FILE_NAME, m_strFileName);
    DDX_Text(dx, IDC_TITLE_FIELD, m_strTitle);
    DDX_Check(dx, IDC_ZOOM, m_bZoom);
    DDX_Text(dx, IDC_NOTE_ENTRY, m_strNewNote);
    // This field takes part only with its text; it has no control member, so code that needs the
    // window has to get it by its id.
    DDX_Text(dx, IDC_NOTE_TIME, m_strNoteTime);
    DDX_Text(dx, IDC_POSITION_FIELD, m_strPosition);
    DDX_Text(dx, IDC_SEARCH_FIELD, m_strAgendaItem);
    DDX_Text(dx, IDC_SEARCH_RESULT, m_strSearchResult);
    DDX_Check(dx, IDC_SPEAKERS, m_bSpeakers);
    DDX_Check(dx, IDC_VOICEBOOST, m_bVoiceBoost);
}

// The arguments are not looked at: each call puts the focus back, whether or not the view is the
// one being activated.
void CSndEditView::OnActivateView(BOOL /*activate*/, CFormView* /*activated*/, CFormView* /*deactivated*/)
{
    RestoreNoteFocus();
}

int CSndEditView::SafeUpdateData(BOOL saveAndValidate)
{
    // While the ticker runs its recording or playback ticks, neither the form nor the members are
    // touched. On a 0 the caller still has the old values and has to try again later or do
    // without.
    if (TickerTicksOn())
        return 0;
    UpdateData(saveAndValidate);
    // Says that the exchange was run, not that it succeeded: the result of UpdateData is not
    // passed on.
    return 1;
}

void CSndEditView::PostBox(const std::string& title, const std::string& text, unsigned flags)
{
    // Title and text change places here: this method takes the title first, the platform call the
    // text first. Both are strings, so the compiler would not notice a mix-up.
    platform::MessageBox(GetWidget(), text, title, flags);
}
