// CSndEditView: the main view, a form on template 291 that owns the program's
// run-time state: the form's controls, the play object, the notes and agenda
// lists, the preference values, the worker handshakes and the ids of its
// registered messages. Members of the view that other subsystems define live
// in their folders and include this header.
#pragma once

#include "base/helpers/ViewMessageBoxes.h"
#include "engine/recorder/CAudioObjectRecord.h"
#include "engine/recorder/RecorderHost.h"
#include "engine/records/CSoundQualities.h"
#include "notes/bookmarks/Bookmarks.h"
#include "platform/text/CString.h"
#include "platform/win/CmdUI.h"
#include "platform/win/Controls.h"
#include "platform/win/Frame.h"
#include "platform/win/OsVersionInfo.h"
#include "shell/dialogs/CColorComboBox.h"
#include "shell/dialogs/CColorEditText.h"
#include "shell/view/CTransportState.h"

#include <QPixmap>

#include <atomic>

// Window heights worked out when the view is made, and the screen size.
extern int WindowHeight;
extern int WindowHeightNotes;
extern int WindowHeightNoNotes;
extern int WindowWidth;
extern int ScreenWidth;
extern int ScreenHeight;
// 1 on a system of major version 6; the sizing frame's height there, else 0.
extern int OsIsVista;
extern int SizeFrameHeight;
extern int CpuSpeed;
// The recording the program works on (empty: none).
extern CString CurrentFilePath;
// The default period of the disk timer, in ms.
extern int DefaultDiskUpdateMs;

// Reads the screen size (all screens together when there are several) and the
// bottom of the work area into ScreenWidth and ScreenHeight.
void GetScreenMetrics();

// The capture and file format block the recording types fill, in its stored
// order of eleven values.
struct RecordingFormatBlock {
    float rateIn = 0.0f;
    int channelsIn = 0;
    int widthIn = 0;
    float rateOut = 0.0f;
    int channelsOut = 0;
    int widthOut = 0;
    int bitrateClass = 0;
    int recordVoiceBoost = 0;
    int soundFormatIndex = 0;
    int fileTypeCode = 0;
    int micPlacement = 0;
};

class CSndEditView : public CFormView, public IRecorderHost, public IConversionRunner {
public:
    static constexpr UINT IDD = 291;
    static constexpr int kMarkerCount = 25;
    static constexpr int kDefaultNoteTextCount = 10;
    static constexpr int kArrayNameCount = 6;

    CSndEditView();
    ~CSndEditView() override;

    void DoDataExchange(CDataExchange* dx) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The view became active: the keyboard focus goes back where notes are typed.
    void OnActivateView(BOOL activate, CFormView* activated, CFormView* deactivated);

    // Writes (FALSE) or reads (TRUE) the form unless the ticker is in a tick;
    // 1 when it did, 0 when it left the form alone.
    int SafeUpdateData(BOOL saveAndValidate);

    void getOsVersion();
    void getCpuSpeed();

    // ---- Boxes: one-line forwards to the view's boxes.
    int ConfirmBox(const std::string& text) { return m_boxes.ConfirmBox(text); }
    void ErrorBox(const std::string& text) { m_boxes.ErrorBox(text); }
    int WarningBox(const std::string& text) { return m_boxes.WarningBox(text); }
    void FatalHardwareError() { m_boxes.FatalHardwareError(); }
    // The recorder's boxes from its worker: posted, never waited for.
    void PostBox(const std::string& title, const std::string& text, unsigned flags) override;

    // ---- Small dialogs
    // Pause: stops quietly, shows the pause banner, then resumes or stops.
    void OnPause();
    // Moves the whole path to the trash; 0 on success.
    int DeleteToRecycleBin(const char* path);
    // The sound system was not found: EXIT ends the program, CONTINUE opens
    // the Hardware page of the preferences.
    void WarnSoundSystemMissing();

    // ---- Operations the transport, recording types, layout and preferences
    // supply; here they do nothing yet.
    void StopOrStopPlayback(int quiet, int recording);
    void StopPlaybackOnly();
    void PlayFrom(double seconds);
    void OnPlay();
    int AllowFileModification(const char* question);
    void OnRecordButton();
    void OnPlayButton();
    void SetRecordingType(int type);
    void SetDefaultRecordingDir(const char* dir);
    void SetFilePrefix(char* prefix);
    void InitCustomSoundDefaults();
    void RunPreferencesSheet(int page);

    // ---- Form data
    CString m_strStatus;
    CString m_strTime;
    CString m_strDate;
    CString m_strFileName;
    CString m_strTitle;
    int m_bZoom = 0;
    CString m_strNewNote;
    CString m_strNoteTime;
    CString m_strPosition;
    CString m_strAgendaItem;
    CString m_strSearchResult;
    int m_bSpeakers = 0;
    int m_bVoiceBoost = 0;

    // ---- Controls, in the order the form binds them
    CStatic m_meterScaleHighDpi; // 1516
    CEdit m_editAgendaItem;      // 1389
    CButton m_checkVoiceBoost;   // 1419
    CButton m_checkSpeakers;     // 1418
    CStatic m_labelPlaybackLevel; // 1412
    CStatic m_labelSearchResult; // 1416
    CStatic m_labelTitle;        // 1400
    CStatic m_labelNoteTime;     // 1404
    CStatic m_labelSourceTime;   // 1396
    CStatic m_labelTime;         // 1397
    CStatic m_labelNewNote;      // 1405
    CStatic m_labelPlayLevel;    // 1399
    CStatic m_labelFile;         // 1401
    CStatic m_labelDate;         // 1402
    CStatic m_labelChannel;      // 1485
    CSliderCtrl m_sliderSource;  // 1014
    CColorComboBox m_comboChannel; // 1390
    CEdit m_editPosition;        // 1094
    CEdit m_editNewNote;         // 1378
    CButton m_checkZoom;         // 1324
    CButton m_checkPopup;        // 1325
    CStatic m_meterScale;        // 1323
    CEdit m_editTitle;           // 1284
    CListBox m_listNotes;        // 1175
    CColorEditText m_editStatus; // 1107
    CEdit m_editFileName;        // 1101
    CEdit m_editDate;            // 1106
    CEdit m_editSource;          // 1007
    CEdit m_editTime;            // 1093
    CStatic m_labelSource;       // 1109
    CSliderCtrl m_sliderLine;    // 1096
    CSliderCtrl m_sliderLevel;   // 1011
    CProgressCtrl m_meterLeft;   // 1013
    CProgressCtrl m_meterRight;  // 1012

    // ---- Objects owned by the view
    CAudioObjectRecord m_audio;
    CSoundQualities m_soundQualities;
    CBookmarks m_notes;
    CBookmarks m_agenda;
    CTransportState m_transport;
    CViewMessageBoxes m_boxes;

    // ---- Transport and file state (the flags other threads read are atomic)
    std::atomic<int> m_isPlaying { 0 };
    std::atomic<int> m_isRecording { 0 };
    std::atomic<int> m_stopping { 0 };
    std::atomic<int> m_startingRecord { 0 };
    std::atomic<int> m_startingPlay { 0 };
    int m_fileState = 0;
    int m_fileWriteProtected = 0;
    int m_modifyAllowed = 0;
    int m_fileModified = 0;
    int m_modifyAsked = 0;
    float m_position = 0.0f;
    double m_playStart = 0.0;
    int m_positionMoved = 0;
    int m_atEndOfFile = 0;
    int m_undoAvailable = 0;
    int m_newEmptyRecording = 0;
    int m_appended = 0;
    int m_stopConfirmAllowed = 1;
    int m_readbackActive = 0;
    int m_playbackStopCount = 0;
    CString m_stereoMixName;
    CString m_lastFile;
    int m_lastFileClosed = 0;
    int m_initDone = 0;
    std::atomic<int> m_timerTickBusy { 0 };
    CString m_playFileName;

    // ---- Worker handshakes
    std::atomic<int> m_playThreadAlive { 0 };
    std::atomic<int> m_playThreadRun { 0 };
    std::atomic<int> m_recordThreadAlive { 0 };
    std::atomic<int> m_recordThreadRun { 0 };
    std::atomic<int> m_uiThreadStarted { 0 };
    std::atomic<int> m_recordPollBusy { 0 };
    std::atomic<int> m_stopRecordingPosted { 0 };
    std::atomic<int> m_cpuWatchdog { 1 };

    // ---- Recording set-up
    float m_prefRateIn = 0.0f;
    int m_prefChannelsIn = 0;
    int m_prefWidthIn = 0;
    float m_prefRateOut = 0.0f;
    int m_prefChannelsOut = 0;
    int m_prefWidthOut = 0;
    RecordingFormatBlock m_fileFormat;
    int m_twoChannelMode = 0;
    int m_mp3BitRate = 0;
    int m_defaultRecordingType = 0;
    int m_recordingType = 0;
    int m_customTypeChosen = 0;
    int m_appendToFile = 0;
    int m_recordFileCount = 0;
    int m_arrayDeviceCount = 0;
    int m_arrayValid = 0;
    int m_arrayBadDevice = 0;
    int m_channelIndex = 0;
    CString m_recordingArrayNames[kArrayNameCount];
    int m_recordingArrayID[kArrayNameCount] = {};
    int m_multichannelFormat = 0;
    CString m_recordBaseName;

    // ---- Preferences (the preferences file overwrites these)
    int m_confirmStop = 0;
    int m_enableUndo = 0;
    int m_useLastDir = 0;
    int m_rewindSeconds = 0;
    int m_forwardSeconds = 0;
    int m_autoRewindSeconds = 0;
    int m_pedalCenterEnabled = 0;
    int m_pedalLeftEnabled = 0;
    int m_pedalRightEnabled = 0;
    int m_virtualPedalKeys = 0;
    int m_pedalCenterMode = 0;
    int m_pedalLeftMode = 0;
    int m_pedalRightMode = 0;
    int m_pedalLeftKey = 0;
    int m_pedalCenterKey = 0;
    int m_pedalRightKey = 0;
    int m_pedalKeyModifiers[6] = {};
    int m_pedalCenterRecAction = 0;
    int m_pedalLeftRecAction = 0;
    int m_pedalRightRecAction = 0;
    CString m_playbackDevice;
    CString m_recordDevice;
    CString m_removablePlaybackDevice;
    CString m_removableRecordDevice;
    CString m_monitorDevice;
    int m_useRemovableRecord = 0;
    int m_autoRemovableRecord = 0;
    int m_useRemovablePlayback = 0;
    int m_autoRemovablePlayback = 0;
    int m_lowLevelNotes = 0;
    int m_lowLevelDb = 0;
    int m_lowLevelSeconds = 0;
    int m_popupEnabled = 0;
    int m_smallWindow = 0;
    int m_notesListMode = 0;
    int m_liveTranscription = 0;
    int m_archivePrompts = 0;
    int m_layoutMode = 0;
    int m_fullWidth = 0;
    int m_touchScreen = 0;
    int m_fullScreenOnly = 0;
    int m_accessibility = 0;
    double m_replaySeconds = 0.0;
    int m_force44kPlayback = 0;
    int m_force44kRecord = 0;
    int m_allowSpeakerSelect = 0;
    int m_liveMonitoring = 0;
    int m_notesFontSize = 0;
    int m_exportPlayMode = 0;
    int m_autoArchiveButton = 0;
    CPoint m_windowPos;
    CPoint m_compactWindowPos;
    CPoint m_voiceBoostPos;
    int m_windowShowState = 0;
    CRect m_markersRect;
    CRect m_agendaRect;
    CString m_markerTexts[kMarkerCount];
    int m_markerNoArchive[kMarkerCount] = {};
    int m_markerAddNow[kMarkerCount] = {};
    CString m_defaultNoteTexts[kDefaultNoteTextCount];

    // ---- Note entry, panels and layout
    int m_typingState = 0;
    int m_focusField = 0;
    int m_noteTimeCaptured = 0;
    int m_lastKey = 0;
    int m_searchIndex = 0;
    std::atomic<int> m_markersShown { 0 };
    std::atomic<int> m_agendaShown { 0 };
    std::atomic<int> m_monitorShown { 0 };
    std::atomic<int> m_voiceBoostShown { 0 };
    int m_agendaSelection = 0;
    int m_markerSelection = 0;
    CPoint m_monitorOffset;
    int m_followLive = 0;
    int m_openFirstFile = 0;
    int m_archiveListLoaded = 0;
    int m_notesWritePending = 0;
    int m_notesWriteBusy = 0;
    int m_newDone = 0;
    int m_undoPerformed = 0;
    int m_statusNoteOffsetMs = 0;
    int m_lastRecordError = 0;
    int m_autoArchiveFailed = 0;
    int m_diskUpdateMs = 0;
    int m_showOsWarning = 0;

    // ---- Screen
    int m_dpi = 96;
    OSVERSIONINFOA m_osVersion;
    // The caption close button's released and pressed faces, for the frame.
    QPixmap m_closeBitmapReleased;
    QPixmap m_closeBitmapPressed;

    // ---- Registered messages, in registration order
    UINT m_msgUpdateMeBaby = 0;
    UINT m_msgStopRecording = 0;
    UINT m_msgStopPlayback = 0;
    UINT m_msgStopContinue = 0;
    UINT m_msgUpdatePlaybackUI = 0;
    UINT m_msgUpdateRecordingUI = 0;
    UINT m_msgStartPlayback = 0;
    UINT m_msgRewindAudio = 0;
    UINT m_msgFastForwardAudio = 0;
    UINT m_msgToggleLR = 0;
    UINT m_msgStopPlaybackFootPedal = 0;
    UINT m_msgAddNoteWithEditor = 0;
    UINT m_msgAddNextAgendaItem = 0;

    // ---- Notes editing (notes/ui)
    // Commands and notifications of the note entry, the notes list, the search
    // field and the title.
    void AddTypedNote();
    void OnAddNoteButton();
    void OnMarkerKey(UINT id);
    void OnChangeNoteEntry();
    void OnChangeSearchText();
    void OnSearch();
    void OnSearchUp();
    void OnSearchDown();
    void OnDirectionUp();
    void OnDirectionDown();
    void OnFocusSearch();
    void OnFocusNoteEntry();
    void OnDeleteNote();
    void OnNoteCopy();
    void OnUpdateNoteCopy(CCmdUI* ui);
    void OnNotePaste();
    void OnUpdateNotePaste(CCmdUI* ui);
    void OnRefreshNotes();
    void OnSelchangeNotesList();
    void OnChangeTitle();
    void OnSetFocusNoteEntry();
    void OnSetFocusSearch();
    void OnSetFocusNotesList();
    void OnSetFocusTitle();
    void OnChangeFileName();
    void RestoreNoteFocus();
    // Operations other parts of the view use.
    void BeginNoteTiming();
    void ClearNoteEntry();
    void InsertMarker(int i);
    void RefreshNotesList(int write);
    void EnableNoteButtons();
    // Timer 9 and Stop: selects the note at the play position.
    void SelectNoteAtPosition();
    void SetTypingState();
    void ClearTypingState();
    void RestoreTypingState();
    void SearchNotesList();
    void ResetNotes(int keepAgenda);
    void ClearAgenda();
    // Writes the notes and agenda lists to the recording's side notes file.
    void WriteCurrentNotesFile();
    // The write-protection question before the notes change; 1 when they may.
    int AllowNotesModification();
    double m_noteTime = 0.0;
    WORD m_pendingNoArchive = 0;
    int m_savedTypingState = 0;
    int m_searchForward = 1;
    // Read here; the recording types, time line and monitor modes set them.
    int m_notesEnabled = 1;
    int m_sliderDragging = 0;
    int m_monitorMode = 0;
    int m_monitoring = 0;

    // ---- Conversions (fileops/progress)
    // Runs an append or WAV conversion of the recorder in the file-processing
    // dialog; IDOK when it finished.
    int RunConversion(const ConversionJob& job) override;

private:
    // True while the ticker runs its recording or playback ticks.
    bool TickerTicksOn() const;
    void ComputeWindowHeights();

    DECLARE_MESSAGE_MAP()
};
