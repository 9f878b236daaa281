// CSndEditView: the main view, a form on template 291 that owns the program's
// run-time state: the form's controls, the play object, the notes and agenda
// lists, the preference values, the worker handshakes and the ids of its
// registered messages. Members of the view that other subsystems define live
// in their folders and include this header.
#pragma once

#include "base/helpers/ViewMessageBoxes.h"
#include "engine/mixer/CMixerControls.h"
#include "engine/recordarray/DevicePreferences.h"
#include "engine/recordarray/RecordArray.h"
#include "engine/recordarray/SoundDeviceSelection.h"
#include "engine/recorder/CAudioObjectRecord.h"
#include "engine/recorder/RecorderHost.h"
#include "engine/records/CSoundQualities.h"
#include "engine/recordtypes/RecordingTypes.h"
#include "engine/workers/PedalPreferences.h"
#include "notes/bookmarks/Bookmarks.h"
#include "platform/sys/ScreenSaver.h"
#include "platform/text/CString.h"
#include "platform/win/CmdUI.h"
#include "platform/win/Controls.h"
#include "platform/win/Frame.h"
#include "platform/win/Gdi.h"
#include "platform/win/OsVersionInfo.h"
#include "res/ControlIds.h"
#include "shell/dialogs/CColorComboBox.h"
#include "shell/dialogs/CColorEditText.h"
#include "shell/ticker/CTamberlynUIThread.h"
#include "shell/view/CTransportState.h"
#include "shell/view/ViewWorkerHost.h"

#include <QPixmap>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CDialog;
class OptionSettingsFootPedal;
class CRealTimeVoiceBoost;
class CAgendaItemsDlg;
class FileNameDlg;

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
// The period of the view's UI tick (timer 9), in ms.
extern int UiTimerMs;
// 1 once the initial update has started the workers; never cleared.
extern int ViewStarted;
// Exit has begun.
extern int Exiting;
// The status shows the low-level warning.
extern int LowLevelWarning;
// The docket wording of the agenda in the Halden edition.
extern int DocketMode;

// Reads the screen size (all screens together when there are several) and the
// bottom of the work area into ScreenWidth and ScreenHeight.
void GetScreenMetrics();

// The capture and file format block the recording types fill, in its stored
// order of eleven values.
using RecordingFormatBlock = RecordFormatBlock;

// The user's answer to a question about changing a finished or protected file.
// A type of its own so that it cannot be tested as a number or a truth value:
// every caller compares with ModifyAnswer::Yes.
enum class ModifyAnswer { Yes, No };

class CSndEditView : public CFormView, public IRecorderHost, public IConversionRunner {
public:
    static constexpr UINT IDD = IDD_MAIN_FORM;
    static constexpr int kMarkerCount = 25;
    static constexpr int kDefaultNoteTextCount = 10;
    static constexpr int kArrayNameCount = RecordingDevicePreferences::kArrayEntries;

    CSndEditView();
    ~CSndEditView() override;

    void DoDataExchange(CDataExchange* dx) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The view became active: the keyboard focus goes back where notes are typed.
    void OnActivateView(BOOL activate, CFormView* activated, CFormView* deactivated);

    // Writes (FALSE) or reads (TRUE) the form unless the ticker is in a tick;
    // 1 when it did, 0 when it left the form alone.
    int SafeUpdateData(BOOL saveAndValidate);

    void GetOsVersion();
    void GetCpuSpeed();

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

    // ---- Set-up the constructor calls: the note focus, the recording type, the
    // default folder and prefix, and the custom format's defaults.
    void RestoreNoteFocus();
    void SetRecordingType(int type);
    void SetDefaultRecordingDir(const char* dir);
    void SetFilePrefix(char* prefix);
    void InitCustomSoundDefaults();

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
    CStatic m_meterScaleHighDpi; // IDC_METER_SCALE_HIGH_DPI
    CEdit m_editAgendaItem; // IDC_SEARCH_FIELD
    CButton m_checkVoiceBoost; // IDC_VOICEBOOST
    CButton m_checkSpeakers; // IDC_SPEAKERS
    CStatic m_labelPlaybackLevel; // IDC_PLAYBACK_LEVEL_LABEL
    CStatic m_labelSearchResult; // IDC_SEARCH_RESULT
    CStatic m_labelTitle; // IDC_TITLE_LABEL
    CStatic m_labelNoteTime; // IDC_NOTE_TIME_LABEL
    CStatic m_labelSourceTime; // IDC_SOURCE_TIME_LABEL
    CStatic m_labelTime; // IDC_TIME_LABEL
    CStatic m_labelNewNote; // IDC_NEW_NOTE_LABEL
    CStatic m_labelPlayLevel; // IDC_PLAY_LEVEL_LABEL
    CStatic m_labelFile; // IDC_FILE_LABEL
    CStatic m_labelDate; // IDC_DATE_LABEL
    CStatic m_labelChannel; // IDC_CHANNEL_LABEL
    CSliderCtrl m_sliderSource; // IDC_SOURCE_SLIDER
    CColorComboBox m_comboChannel; // IDC_CHANNEL_COMBO
    CEdit m_editPosition; // IDC_POSITION_FIELD
    CEdit m_editNewNote; // IDC_NOTE_ENTRY
    CButton m_checkZoom; // IDC_ZOOM
    CButton m_checkPopup; // IDC_POPUP
    CStatic m_meterScale; // IDC_METER_SCALE
    CEdit m_editTitle; // IDC_TITLE_FIELD
    CListBox m_listNotes; // IDC_NOTES_LIST
    CColorEditText m_editStatus; // IDC_STATUS_FIELD
    CEdit m_editFileName; // IDC_FILE_NAME
    CEdit m_editDate; // IDC_DATE_FIELD
    CEdit m_editSource; // IDC_SOURCE_FIELD
    CEdit m_editTime; // IDC_TIME_FIELD
    CStatic m_labelSource; // IDC_SOURCE_LABEL
    CSliderCtrl m_sliderLine; // IDC_TIME_LINE
    CSliderCtrl m_sliderLevel; // IDC_LEVEL_SLIDER
    CProgressCtrl m_meterLeft; // IDC_UPPER_METER
    CProgressCtrl m_meterRight; // IDC_LOWER_METER

    // ---- Objects owned by the view
    CAudioObjectRecord m_audio;
    CSoundQualities m_soundQualities;
    CBookmarks m_notes;
    CBookmarks m_agenda;
    CTransportState m_transport;
    CViewMessageBoxes m_boxes;

    // ---- Transport and file state (the flags other threads read are atomic;
    // those the workers share are the workers' own, below)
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

    // ---- Worker handshakes (the workers' flags are below)
    std::atomic<int> m_uiThreadStarted { 0 };
    std::atomic<int> m_cpuWatchdog { 1 };

    // ---- Recording set-up
    // The capture and file formats of new recordings, the bit-rate class,
    // the recording VoiceBoost switch and the microphone placement.
    RecordFormatBlock m_recordFormat;
    RecordingFormatBlock m_fileFormat;
    int m_twoChannelMode = 0;
    // The ticker's recording-limit check reads these two while the UI thread sets them.
    std::atomic<int> m_mp3BitRate { 0 };
    int m_defaultRecordingType = 0;
    std::atomic<int> m_recordingType { 0 };
    int m_customTypeChosen = 0;
    int m_appendToFile = 0;
    int m_recordFileCount = 0;
    int m_arrayValid = 0;
    int m_arrayBadDevice = 0;
    int m_channelIndex = 0;
    int m_multichannelFormat = 0;
    CString m_recordBaseName;

    // ---- Preferences (the preferences file overwrites these)
    int m_confirmStop = 0;
    int m_enableUndo = 0;
    int m_useLastDir = 0;
    // The foot pedal's keys, switches, modes, recording actions and the
    // rewind, forward and auto-rewind distances.
    PedalPreferences m_pedalPrefs;
    // The recording, playback, monitor, array and removable devices with
    // their switches.
    DevicePreferences m_devices;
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
    // Read by the ticker's live monitoring, set on the UI thread.
    std::atomic<double> m_replaySeconds { 0.0 };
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
    std::atomic<int> m_followLive { 0 };
    int m_openFirstFile = 0;
    int m_archiveListLoaded = 0;
    int m_notesWritePending = 0;
    int m_notesWriteBusy = 0;
    int m_newDone = 0;
    int m_undoPerformed = 0;
    int m_statusNoteOffsetMs = 0;
    int m_lastRecordError = 0;
    int m_autoArchiveFailed = 0;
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

    // ---- View life, audio workers and ticker (shell/view/ViewTicker.cpp,
    // ViewAudioWorkers.cpp, ViewWorkerHost.cpp, shell/ticker, engine/workers)
    // The workers and the device selection reach the view through these.
    CViewWorkerHost m_workerHost { *this };
    CViewDeviceHost m_deviceHost { *this };
    CViewTickerHost m_tickerHost { *this };
    // The seven recorders and the view's mixer object.
    CRecordArray m_recordArray;
    std::unique_ptr<CMixerControls> m_pMixer;
    // What the polls read of other pieces: the seconds of recording the disk
    // holds (large until the first check), the same for the messages, and the
    // monitor mode (1: live).
    std::atomic<int> m_secondsRemaining { 0x7FFFFFFF };
    double m_diskSeconds = 0x7FFFFFFF;
    std::atomic<int> m_monitorMode { 0 };
    // The recording and playback workers; the flags they share are theirs.
    CAudioWorkers m_workers { &m_workerHost };
    std::atomic<int>& m_isPlaying = m_workers.m_isPlaying;
    std::atomic<int>& m_isRecording = m_workers.m_isRecording;
    std::atomic<int>& m_stopping = m_workers.m_stopping;
    std::atomic<int>& m_atEndOfFile = m_workers.m_atEndOfFile;
    std::atomic<int>& m_playThreadAlive = m_workers.m_playThreadAlive;
    std::atomic<int>& m_playThreadRun = m_workers.m_playThreadRun;
    std::atomic<int>& m_playThreadIdle = m_workers.m_playThreadIdle;
    std::atomic<int>& m_playThreadExit = m_workers.m_playThreadExit;
    std::atomic<int>& m_recordThreadAlive = m_workers.m_recordThreadAlive;
    std::atomic<int>& m_recordThreadRun = m_workers.m_recordThreadRun;
    std::atomic<int>& m_recordThreadIdle = m_workers.m_recordThreadIdle;
    std::atomic<int>& m_recordThreadExit = m_workers.m_recordThreadExit;
    std::atomic<int>& m_recordPollBusy = m_workers.m_recordPollBusy;
    std::atomic<int>& m_stopRecordingPosted = m_workers.m_stopRecordingPosted;
    std::atomic<int>& m_recordMs = m_workers.m_recordMs;
    std::atomic<int>& m_lowLevelSince = m_workers.m_lowLevelSince;
    std::atomic<int>& m_highLevelSince = m_workers.m_highLevelSince;
    // The audio system is being restarted or closed.
    int m_closing = 0;
    // The ticker thread, null while none runs; it is joined before it is freed.
    std::unique_ptr<CTamberlynUIThread> m_pUIThread;
    std::atomic<int> m_uiThreadFailed { 0 };
    // Starts the ticker unless one runs (its start mark is set).
    void StartUIThread();
    // Handshakes with the workers (UI thread); a resume first hands the
    // workers the transport settings they read.
    void PausePlaybackThread() { m_workers.PausePlaybackThread(); }
    void ResumePlaybackThread();
    void ExitPlaybackThread() { m_workers.ExitPlaybackThread(); }
    void PauseRecordThread() { m_workers.PauseRecordThread(); }
    void ResumeRecordThread();
    void ExitRecordThread() { m_workers.ExitRecordThread(); }
    // Waits (at most 300 ms) for a timer-9 tick to end, then stops timer 9.
    void StopTickTimer();
    // After a change of sound devices: workers, ticker, recorders and mixer anew.
    void RestartAudioSystem();
    // The numbers of recording and playback devices, from a mixer object of its own.
    void CountSoundDevices();
    int m_recordDeviceCount = 0;
    int m_playbackDeviceCount = 0;
    // The record array takes the mixer's input device and the array devices by name.
    void RecordArraySetSoundInID(int soundInID);
    // Chooses the devices by their saved names (1 chosen, 0 not).
    int SelectSoundDevices(int forPlayback);
    // "STOP_RECORDING", "UPDATE_RECORDINGUI" and timer 9's watchdog (UI thread).
    void OnRecordingFailed();
    void RefreshRecordingDisplay();
    void CheckCpuLoad(CAudioObjectRecord* recorder);
    // A size or length limit reached by a recording of that many seconds (ticker).
    int RecordingLimitReached(double seconds);
    // Mixer change notifications reach the view's window as MM_MIXM_CONTROL_CHANGE.
    static void InstallMixerNotifications();
    // The seven recorders made anew, with the recording folder and the view as owner.
    void MakeRecorders();
    // Starts both workers parked (RecordThread at a higher priority when asked).
    void StartWorkers(bool recordHighest);
    // Copies the transport settings the workers read into them (UI thread).
    void HandWorkersTheSettings();
    // Device and folder settings the device selection and the recorders read.
    CString m_defaultDir;

    // The view's timers.
    enum Timer {
        TIMER_DISK_UPDATE = 7,
        TIMER_UI_TICK = 9,
        TIMER_REPLAY = 10,
        TIMER_LIVE_PROGRAM_WAIT = 11,
        TIMER_PLACE_CONFIRM = 12,
        TIMER_DISPLAY_CHANGE = 14,
    };

    // ---- The view's life (shell/view/ViewLife.cpp)
    void OnInitialUpdate() override;
    void OnTimer(UINT_PTR id) override;
    // The close sequence: Exit runs it, and the window's destruction again;
    // the second run finds nothing left to stop.
    void OnClose() override;
    void OnDestroy() override;
    // Exit: the close sequence once the initial update has run, then the
    // main window is asked to close.
    void OnAppExit();
    // Asked by the main frame on every close: 0 keeps the window (compact mode
    // is left instead), 1 lets it close.
    int ConfirmSmallWindowClose(int ask);
    // Whether the initial update opens the argument or the archive (tests of
    // other parts of the view switch it off).
    static bool s_openAtStart;
    void OpenStartupRecording();
    void FillChannelCombo();
    void PlaceMainWindow();
    void UiTick();
    void CheckLevelPeriods(int t);
    bool HandleRegisteredMessage(UINT message, WPARAM wParam);
    void AddSuspendNote(const char* text);
    int m_lowLevelNoted = 0;

    // ---- Notes, devices, archives, panels and layout: what the transport and
    // the start call of the other subsystems' members
    void OnAddNoteWithEditor();
    void WriteCurrentNotesFile();
    void RefreshLiveNotesIfChanged();
    void UpdateInputSourceText();
    bool DetectRemovablePlaybackDevice(SoundDeviceSettings& settings);
    void DetectRemovableRecordingDevice(SoundDeviceSettings& settings);
    virtual void SavePreferences();
    bool LoadArchiveList();
    // Shows the archive list; false on Cancel, else the chosen entry's file.
    bool RunArchiveList(CString& chosen);
    // Hands a command-line argument on; false when there is none.
    bool HandStartArgument();
    void CheckFullWidthLayout();
    void DestroyMarkersPanel();
    void DestroyAgendaPanel();
    void DestroyMonitorDialog();
    int TypeKeepsNotes();
    void AddNextAgendaItem();
    void ArrangeWindows();
    void SetCompactMode(int compact);
    void RefreshMarkersPanel();
    void DockCompanionWindows();
    // The recording type is one that keeps an agenda.
    int IsAgendaRecordingType();
    void OnMonitorLive();
    // The ticker's polls (ticker thread).
    void PollRecording();
    void PollPlayback();
    void PollFootPedal();
    // What the pedal poll waits on between idle ticks (ITickerView).
    int PedalWakeDescriptor();

    // ---- Files, repair and preferences (fileops/names, fileops/repair, prefs/file)
    // The default recording folder with its variables expanded, ending in "/",
    // and as it was entered; the prefix of generated names; the temporary notes
    // file; the export folders.
    CString m_defaultDirRaw;
    CString m_filePrefix;
    CString m_tempNotesPath;
    CString m_backupDir;
    CString m_lanArchiveDir;
    CString m_webArchiveDir;
    int m_exportToOriginalDir = 0;
    void SetFileNameOption(int useLastDir);
    // Repairs the unfinished header of a recording and of its device files.
    void RepairChannelFileHeaders(const CString& path);
    // 1 repaired, 0 nothing to do, -1 a write failed (reported).
    int RepairWavDataLength(const CString& path);
    // The preference values of the recording types that the file stores.
    int m_noteDetailsEnabled = 0;
    // The record source line of the file, written back as read.
    CString m_prefsRecordSourceLine;
    CString m_prefsVersion;
    // The preferences file to keep as "<name>.bak" before it is first written
    // over (read incompletely, or written by a newer program); empty: none.
    CString m_prefsBackupSource;
    // 1 when the read of the preferences stopped early: the initial update
    // writes the file at once.
    int m_prefsLoaded = 0;
    int m_windows2000 = 0;
    CString m_savedPlaybackDevice;
    // The screen-saver switch, held off from creation to the close sequence.
    std::unique_ptr<sys::ScreenSaver> m_screenSaver;
    // Creation: the screen saver, the preferences folder and file. 0, or -1
    // when the view must not be created.
    int OnCreate(void* createStruct) override;
    // The preferences folder ("<folder>/Tamberlyn/") into *folder: 0, or 5,
    // 24, 3 after the message of the failure.
    int GetPrefsDirectory(std::string* folder);
    BOOL GetSpecialFolderPath(int csidl, std::string* folder);
    // Reads the preferences file of the folder while the window is made;
    // false after "Access denied to read preference file.".
    // *fileRead tells whether a preferences file was found and read.
    bool ReadPreferences(const std::string& folder, bool* fileRead = nullptr);

    // ---- Foot pedal and VoiceBoost dialogs (prefs/pedal, prefs/voiceboost)
    // The live pedal reader, made by the pedal support test early in the
    // view's first update, before any thread starts; the ticker polls it.
    struct PedalReaderDelete {
        void operator()(OptionSettingsFootPedal* reader) const;
    };
    std::unique_ptr<OptionSettingsFootPedal, PedalReaderDelete> m_pedal;
    // The real-time VoiceBoost dialog of the last opening (destroyed with the view).
    struct RealTimeVoiceBoostDelete {
        void operator()(CRealTimeVoiceBoost* dialog) const;
    };
    std::unique_ptr<CRealTimeVoiceBoost, RealTimeVoiceBoostDelete> m_pRealTimeVoiceBoost;
    // At the view's first update, before any thread starts: whether the system
    // gives HID devices; makes the reader.
    void TestFootPedalSupport();
    // Once the preferences are applied (editions with FeatureFootPedal): the reader takes the
    // pedal preferences and sets the USB pedal up.
    void InitFootPedalReader();
    // The view's pedal preferences published to the reader as one update;
    // the Preferences sheet's OK calls it too.
    void ApplyPedalPreferences();
    // Command ID_EDIT_VOICEBOOST "Edit VoiceBoost...".
    void OnEditVoiceBoost();
    // Button IDC_OPTIONS and the Controls menu's Options: opens the real-time dialog.
    void OnOptionsButton();
    void ResetVoiceBoostPanelFlag();

    // ---- Transport's use of the audio system (shell/view/ViewTransportTicks.cpp,
    // ViewRecordArray.cpp)
    // The ticker's recording and playback polls on (1) or off (0); off waits
    // for a poll in progress.
    void SetRecordingTicks(int on);
    void SetPlaybackTicks(int on);
    // Starts a take's low-level periods and CPU watch from nothing.
    void ResetRecordingWatch();
    // The record array's forms: the first recorder's values, or the active ones'.
    int RecordArrayGetMp3Bitrate();
    int RecordArrayGetSampleWidth();
    int RecordArrayGetChannels();
    float RecordArrayGetSampleRate();
    double RecordArrayGetDuration();
    double RecordArrayGetCurrentTime();
    int RecordArrayGetRecordChannels();
    void RecordArraySetFileNames(const std::string& base);
    int RecordArrayOpenRaw();
    int RecordArrayOpenOutputFiles();
    void RecordArrayCloseFiles();
    void RecordArraySetAppending(int flag);
    void RecordArraySetKeepPositions(int flag);
    int RecordArraySeekToEnd();
    void RecordArraySetMp3Bitrate(int bps);
    void RecordArraySetOwnerWindow(QWidget* owner);
    int RecordArrayPrepareRecording(int applyVoiceBoost);
    int64_t RecordArrayStopRecording();
    void RecordArrayCloseRecordInputs();

    // ---- Transport (shell/view/ViewTransport*.cpp, ViewFileState.cpp,
    // ViewPositionDisplay.cpp, ViewRecordingTime.cpp, ViewControls.cpp)
    // Buttons and commands of the form.
    void OnRecordButton();
    void OnStopButton();
    void OnSmallStopButton();
    void OnPlayButton();
    void OnBeginningButton();
    void OnRewindButton();
    void OnRewindDoubleClick();
    void OnForwardButton();
    void OnForwardDoubleClick();
    void OnUndoButton();
    // Recording.
    void OnRecord();
    virtual void OnStop();
    void StopOrStopPlayback(int quiet, int recording);
    void Stop(int quiet);
    // Playback and the jumps.
    void StopPlayback();
    virtual void StopPlaybackOnly();
    void PlayFrom(double seconds);
    void OnPlay();
    void OnBeginning();
    void JumpBack();
    void JumpForward();
    void StopAndAutoRewind();
    void PrepareReplay();
    int CanPlay();
    double GetRecordingLength();
    double RereadFollowedLength();
    // File state.
    void SetFileLoaded();
    void SetFileRecording();
    void ClearFileLoaded();
    void SetRecordingTypeFromFile();
    void ReopenAgendaAndMarkers();
    [[nodiscard]] ModifyAnswer AllowFileModification(const CString& question);
    // Timer 12: the stop question moved under the Stop button.
    void PlaceStopConfirmation();
    // Makes the default recording folder the current directory; false when it cannot.
    bool EnterDefaultRecordingDir();
    // Time, position and status displays.
    void UpdateStatusText();
    void SetTimeText(const CString& text);
    void SetTimeTextString(const CString& text);
    void UpdateTimeField(double seconds);
    void SetPositionText(const CString& text);
    void UpdatePositionText(double seconds);
    void ClearNoteTimeText(const CString& text);
    void ShowPlayPosition(double seconds);
    void ShowPosition(double seconds);
    void ResetPositionDisplay(int flag);
    void UpdatePositionDisplay(int flag);
    void OnZoom();
    void ReloadCurrentFile();
    int RereadGrowingFile();
    void UpdateAllControls();
    void RefreshFormData();
    // Recordable time.
    int GetRecordableSeconds(const char* folder);
    int ComputeRecordingTimeLeft(const char* folder);
    CString GetTimeAvailableText();
    CString GetRecordingTimeLeftText();
    static CString FormatTimeAvailable(unsigned seconds);
    // The seconds still to record, never below 0.
    int ClampedRemaining() const;
    // The file name without its folder in the form (the form refreshed).
    void ShowFileName(const std::string& path);

    // Monitor, note buttons, typing state, mixer and panels: what the transport
    // calls of the other subsystems' members.
    void OnMonitorConfidence();
    void EnableNoteButtons();
    void OnRefreshNotes();
    void ClearTypingState();
    void FocusNewNote();
    LRESULT OnMixerControlChange(WPARAM mixer, LPARAM control);
    void OpenAgendaPanel();
    void OpenMarkersPanel();
    CWnd* m_pMonitorDlg = nullptr;
    // The followed recording's length as last read (the ticker reads it).
    std::atomic<double> m_followedLength { 0.0 };

    // ---- Monitor, keys, automation script and compact window
    // (shell/view/ViewMonitor.cpp, ViewKeys.cpp, ViewAutomationScript.cpp,
    // ViewCompactWindow.cpp)
    // Monitor modes, the Speakers box and the monitor dialog's read-back.
    void SwitchToConfidenceMonitor();
    void OnSpeakers();
    void OnMonitorButton();
    void StartChannelMonitor(int sel);
    void StopChannelMonitor(int sel);
    // The end of reading the preferences: the playback line un-muted and, when
    // its volume was read and is low, raised.
    void ResetRecordingMixer();
    // Keys of the form: held back while a recording starts or stops; the note
    // entry and the search field remember the key (the Pause key adds at once).
    BOOL PreTranslateMessage(MSG* msg) override;
    // TRUE when the key is held back.
    BOOL OnKeyDown(UINT key, UINT repeat, UINT flags);
    BOOL OnKeyUp(UINT key, UINT repeat, UINT flags);
    void OnTranscriptionButton();
    void OnDocketButton();
    // The command words of the command line and their script file.
    void RunAutomationScript(const CString& commandLine);
    int AddScriptAgendaItems(const std::vector<std::string>& lines);
    int AddScriptMarkers(const std::vector<std::string>& lines);
    CString m_scriptArgs[3];
    std::vector<std::string> m_scriptAgendaLines;
    std::vector<std::string> m_scriptMarkerLines;
    // The compact window: the Popup box, its visibility and one control's state.
    void OnPopupCheck();
    void ShowPopupCheckBox();
    void SetControlForCompactMode(CWnd* control);
    // Compact mode is on: "Small Popup Window" and the Popup box checked.
    bool IsCompact() const;
    // The small window's places of the controls it keeps.
    void ApplyCompactLayout();
    int m_savedMenuShown = 1;
    int m_savedTickPosition = 0;
    int m_savedWidth = 0;
    int m_savedHeight = 0;
    int m_savedShowState = 0;
    std::vector<std::pair<int, CRect>> m_savedRects;
    // Each control's visibility when the compact window was entered.
    std::vector<std::pair<CWnd*, bool>> m_savedVisibility;
    // ---- Opening, new and finishing recordings (fileops/recordings)
    // The open every way to a recording ends in: full 0 reopens only the play
    // object's audio; quiet 1 keeps the missing and unshareable boxes back.
    // 1 on success.
    int OpenAudioFile(const CString& path, int full = 1, int quiet = 0);
    // A notes or archive file: the recording beside it (".wav", then ".mp3").
    int OpenNotesFile(const CString& path, int unused = 1);
    int OpenNotesFileByName(const CString& path, int unused = 1);
    CString FindFirstNotesFile(const CString& folder);
    int HasEmbeddedNotes(const std::string& path);
    int ExtractEmbeddedNotes(const std::string& path, int strip);
    void ReadNotesFile(const std::string& path);
    void OnFileOpen();
    void OnOpenButton();
    void ShowOpenDialog(const char* folder);
    // File > Open Backup: the open dialog in the backup folder.
    void OnOpenBackup();
    // Dropped URLs: one local file is opened.
    void OnDropFiles(const std::vector<std::string>& urls);
    // The view's window takes dropped files from here on.
    void AcceptFileDrops();
    void OpenCommandLineFile(const CString& argument, int isCommand, const CString& commandLine);
    void OpenFileFromClipboard();
    int ReopenFile(const char* path);
    int OpenLastFile();
    void OnOpenLastFile();
    void OnUpdateOpenLastFile(CCmdUI* ui);
    void OnCopyFileNameToClipboard();
    void OnUpdateCopyFileName(CCmdUI* ui);
    int m_tookRecording = 0;
    // New: the name asked for (or made), checked, the file created.
    void OnNewRecording();
    void OnFileNew();
    void OnNewButton();
    void OnUpdateFileNew(CCmdUI* ui);
    // Completes a folder (or folder and name) to a free recording path: 0, or
    // 1 when no name up to number 998 is free, 2 when the name does not fit.
    int BuildNewFileName(std::string& path, int useName);
    void AppendDateStamp(std::string& path);
    CString m_newFileName;
    // Finishing and the file commands. Finish and Close return 0 when the
    // notes could not be written: the file then stays loaded.
    int FinishCurrentFile();
    int CloseCurrentFile();
    void OnFileClose();
    void OnUpdateFileClose(CCmdUI* ui);
    void OnCloseButton();
    void OnUndo();
    int RewriteThroughBackupTmp();
    void OnCancelUndo();
    void OnUpdateCancelUndo(CCmdUI* ui);
    int m_cancelUndoPending = 0;
    int64_t m_undoFrame = 0;
    double m_undoTime = 0.0;
    void OnRename();
    void RenameCurrentFile();
    void OnUpdateRename(CCmdUI* ui);
    void OnDeleteFile();
    void OnUpdateDeleteFile(CCmdUI* ui);
    void OnRestart();
    void OnUpdateRestart(CCmdUI* ui);
    void OnAppend();
    void OnUpdateAppend(CCmdUI* ui);
    void OnFileProperties();
    void OnUpdateFileProperties(CCmdUI* ui);
    void OnUpdateMakeBackup(CCmdUI* ui);
    void OnMakeBackup();
    void OnExportNotes();
    void OnUpdateExportNotes(CCmdUI* ui);
    void OnUpdateAppExit(CCmdUI* ui);
    // Every notes file of the current recording, read-only or not, removed.
    void RemoveNotesFiles();

    // ---- Backup (fileops/backup)
    // Finishes the file, runs the backup dialog (caption `text` when not
    // empty) and reopens the file; the dialog's result.
    int MakeBackup(const CString& text = CString());

private:
    // The constructor's phases, in the order it runs them.
    void InitFormAndFileDefaults();
    void InitFormatDefaults();
    void InitListsAndFlags();
    void ReadMachineDetails();
    void InitPreferenceDefaults();
    void InitPlacesAndState();

    void AbandonOpen();
    // The open's phases, in the order OpenAudioFile runs them.
    int ReopenPlayObjectAudio(const std::string& path);
    void TakeOpenedFile(const std::string& path);
    bool CheckOpenedFileLength(const std::string& path, int& repaired);
    void ResetStateForOpenedFile(const std::string& path);
    void ReadNotesOfOpenedFile(const std::string& path, int embedded);
    void ShowControlsForOpenedFile();
    void EndLastTakeOfRepairedFile();
    // New's phases, in the order New runs them.
    bool AskNewRecordingName(FileNameDlg& dlg, const std::string& dir, std::string& name);
    bool CreateNewRecordingFiles(const std::string& path, int built);
    void ShowEmptyRecording(const std::string& path);
    void StartNewRecordingNotes(const std::string& path, int templateChosen, const std::string& templatePath);
    // Vantrel: a recording another instance still makes is followed when its
    // live notes say it records, refused (0, after the box) when it grows
    // without live notes.
    int OpenLiveRecordingAllowed(const std::string& path);
    void RestorePlayPosition(double position);
    int WriteNotesOfFinishedFile();

public:

private:
    // The record start's phases, in the order OnRecord runs them.
    void ClearForNewTake();
    bool RecordDevicesUsable();
    bool OpenTakeFiles(const std::string& base);
    void PrepareTakeOutput();
    void ReportRecordDeviceRefusal();
    double StartTake();
    void AddTakeStartNote(double startLength);
    void ShowTakeMeters();
    // The transport's own steps.
    void AbandonRecordStart();
    void RemoveRefusedStartFiles(const std::string& base, const std::vector<bool>& existed);
    bool ConfirmStopRecording();
    CPoint StopQuestionPlace();
    // Playback ticks off (waiting for one in progress) and the worker parked.
    void ParkPlayback();

public:

    int m_lineStart = 0;
    int m_lineEnd = 0;
    int m_lengthSeconds = 0;
    int64_t m_lastFileSize = 0;
    int m_sliderDragging = 0;
    CString m_strTimeAvailable;
    CString m_strRecordingHealth;
    int m_reopenAgenda = 0;
    int m_reopenMarkers = 0;
    int m_fileCapSeconds = 0;
    int m_playChannelPair = 0;
    int m_playChannelSide = 0;
    int m_mp3Channels = 0;
    int m_notesFromFile = 0;
    // Notes files (or recordings with an embedded block) of the current file
    // whose read failed part-way: their originals are kept before the first
    // write over them.
    std::set<std::string> m_damagedNotes;

    // ---- Remote commands of a later start, and what the main frame reads (shell/view/ViewRemoteCommands.cpp)
    // "STOPEXIT": stop without asking, then Exit.
    void StopAndExit();
    // "STOPARCHIVEEXIT": stop, Auto Archive when there is something to keep, then Exit.
    void StopArchiveAndExit();
    // "STARTRECORDING": opens or runs what the current remote start record holds.
    void OnRemoteCommand();
    // The current recording type keeps notes (the frame's height follows it).
    int m_notesEnabled = 1;
    // The frame moved (shell/view/ViewLayout.cpp); Auto Archive
    // (fileops/archives/ViewAutoArchive.cpp).
    void OnFrameMoved();
    void OnAutoArchive();
    // The Auto Archive button: Auto Archive, then the focus back to the notes.
    void OnArchiveButton();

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
    void OnSelchangeNotesList();
    void OnChangeTitle();
    void OnSetFocusNoteEntry();
    void OnSetFocusSearch();
    void OnSetFocusNotesList();
    void OnSetFocusTitle();
    void OnChangeFileName();
    // Operations other parts of the view use.
    void BeginNoteTiming();
    // Where a note made now stands, before any lead: the recording position
    // while recording; while following a live recording the play position
    // when monitoring, else the followed file's length; otherwise the play
    // position.
    double NoteTimeNow();
    // The play object's position; while playing, the one its worker last
    // published.
    double PlayPositionNow();
    void ClearNoteEntry();
    void InsertMarker(int i);
    void RefreshNotesList(int write = 1);
    // Timer 9 and Stop: selects the note at the play position.
    void SelectNoteAtPosition();
    void SetTypingState();
    void RestoreTypingState();
    void SearchNotesList();
    // A time kept within the current recording (0 to its length).
    double ClampToRecordingLength(double seconds);
    void ResetNotes(int keepAgenda);
    void ClearAgenda();
    // Writes the notes and agenda lists to the recording's side notes file.
    // The write-protection question before the notes change (the notes
    // question, or the one given); 1 when they may. With reopen, Yes opens the
    // file again before the position is restored.
    int AllowNotesModification(const char* question = nullptr, int reopen = 0);
    double m_noteTime = 0.0;
    WORD m_pendingNoArchive = 0;
    int m_savedTypingState = 0;
    int m_searchForward = 1;
    // Read here; the recording types, time line and monitor modes set them.
    int m_monitoring = 0;

    // ---- Conversions (fileops/progress)
    // Runs an append or WAV conversion of the recorder in the file-processing
    // dialog; IDOK when it finished.
    int RunConversion(const ConversionJob& job) override;

    // ---- Agenda templates (notes/ui/AgendaTemplates.cpp)
    // The path of the template file last chosen or saved.
    CString m_templateName;
    // Agenda files: one list each. 1 when the whole list was written or read;
    // failures are reported, except a file that would not open for reading (-1).
    int WriteAgendaFile(const std::string& path, CBookmarks& list);
    int ReadAgendaFile(const std::string& path, CBookmarks& list);
    // Replaces the agenda's items, texts and marker tables by a template's (the
    // agenda keeps its title); a template that cannot be read changes nothing.
    void CopyAgendaFromTemplate(const std::string& path);
    void OnCopyAgendaFromTemplate();
    void OnSaveAsTemplate();
    // Enabling: ID_COPY_AGENDA_FROM_TEMPLATE and ID_EDIT_AGENDA with a loaded
    // recording of an agenda type, ID_CLEAR_AGENDA and ID_SAVE_AS_TEMPLATE with
    // agenda items, ID_CREATE_TEMPLATE and ID_EDIT_TEMPLATE with no recording.
    void OnUpdateAgendaOfRecording(CCmdUI* ui);
    void OnUpdateAgendaItems(CCmdUI* ui);
    void OnUpdateTemplateCommands(CCmdUI* ui);

    // ---- Note editor and details (notes/ui/NoteEditorCommands.cpp)
    // Each does nothing while no line of the notes list is selected.
    void OnEditNote();
    void ShowNoteDetails();
    void OnDblclkNotesList();
    // "ADD_NOTE_WITH_EDITOR" and the foot pedal's Add Note: a note made in the
    // note editor at the current time (the pedal's: at once, without the editor,
    // when note details are off for the recording type).
    void InsertNoteWithEditor();
    void InsertNoteWithEditorChecked();
    // The marker kind the editor's last note was made with.
    int m_editorNoteType = 0;

    // ---- Agenda panel and agenda editing (notes/ui/AgendaPanel.cpp, AgendaTemplates.cpp)
    struct AgendaPanelDelete {
        void operator()(CAgendaItemsDlg* panel) const;
    };
    // The agenda panel while it exists.
    std::unique_ptr<CAgendaItemsDlg, AgendaPanelDelete> m_pAgendaDlg;
    // Button IDC_AGENDA and menu command ID_VIEW_AGENDA (checked while the panel exists).
    void OnAgendaButton();
    void OnAgendaMenu();
    void OnUpdateAgendaMenu(CCmdUI* ui);
    // Adds agenda item `index` as a note at the current position.
    void AddAgendaItemAsNote(int index);
    // Places a companion panel at its stored offset and size, kept on the
    // screen; the corrected values are stored back.
    void KeepPanelOnScreen(CWnd* panel, int& x, int& y, int& w, int& h);
    void RefreshAgendaPanel();
    // Before a file change: closes the markers panel, the monitor dialog, the
    // real-time VoiceBoost panel and, unless kept, the agenda panel.
    void DestroyChildPanels(int keepAgenda);
    // Commands ID_EDIT_AGENDA and button IDC_EDIT_AGENDA, ID_CREATE_TEMPLATE, ID_EDIT_TEMPLATE.
    void OnEditAgenda();
    void OnCreateTemplate();
    void OnEditTemplate();
    // The Markers sheet on an agenda's marker tables; IDOK when changed.
    int EditMarkerTables(std::vector<std::string>& labels, std::vector<uint16_t>& noArchive,
        std::vector<uint16_t>& separateNote);

    // ---- Recording types (shell/view/ViewRecordingType.cpp)
    // The open file is not a recording of a known type.
    int m_isSpecialFile = 0;
    // The channel combo may be used, and is shown.
    int m_channelComboEnabled = 0;
    int m_channelComboShown = 1;
    // 99 for a special file; for the custom type the type its record reports.
    int GetRecordingType();
    // A format index and its file-type code into the preference block
    // (SetSoundFormat) or into m_fileFormat (SetCopyFormat): the code, or -1
    // for an index outside 0..3 (the code stays).
    int SetSoundFormat(int index);
    int SetCopyFormat(int index);
    // The view's recording-type members as the engine's state, and back.
    RecordingTypeState GetRecordingTypeState() const;
    void StoreRecordingTypeState(const RecordingTypeState& s);
    // The pedal's Add Note while recording reaches the view as this message
    // (registered with the others in the constructor).
    UINT m_msgPedalAddNote = 0;

    // ---- Preferences sheet (prefs/sheet)
    // Runs the sheet from page startPage (0 Files, 2 Hardware): 1 after OK, 0 after Cancel.
    int RunPreferencesSheet(int startPage);
    // Commands ID_PREFERENCES and ID_PREFERENCES_ALT: the sheet, then save and lay out again.
    void OnPreferences();

    // ---- Markers panel and live notes (notes/ui/ViewMarkersPanel.cpp, notes/ui/ViewLiveNotes.cpp)
    // The markers panel (a MarkersDlg), none while it is closed.
    CDialog* m_pMarkersDlg = nullptr;
    // Button IDC_MARKERS and menu ID_VIEW_MARKERS open the panel, or ask it to close when open.
    void OnMarkersMenu();
    void OnUpdateMarkersMenu(CCmdUI* ui);
    // Menu ID_EDIT_MARKERS: the panel opens and runs "Edit Current Markers".
    void OnEditMarkersMenu();
    void OnUpdateEditMarkersMenu(CCmdUI* ui);
    // The live notes file of the current recording (its extension ".bkc").
    std::string LiveNotesPath() const;
    // Whether the recording at `path` still grows: two sizes s_growthWaitMs apart.
    int CheckNotesFileGrowing(const CString& path);
    // Reads the live notes file and merges its notes into the notes list.
    void ReadLiveNotesFile(const CString& path);
    // Timer 9's step while following, handed over by the playback tick.
    void FollowLiveNotesTick();
    int LiveNotesFileExists();
    int LiveNotesStopped();
    int LiveNotesRecording();
    static int s_growthWaitMs;
    int64_t m_lastNotesSize = 0;
    // Set by the ticker's playback poll while following; timer 9 takes it.
    std::atomic<int> m_liveNotesHandOff { 0 };
    // The live notes file as it was when a read of it came out incomplete: a
    // second such read of the unchanged file is reported, a first is retried.
    struct IncompleteLiveRead {
        bool seen = false;
        uint64_t size = 0;
        int64_t mtimeNs = 0;
        uint64_t inode = 0;
        uint64_t device = 0;
    } m_incompleteLiveRead;

    // ---- Convert, MP3 export and import, conference export, edited copy (fileops/export)
    // Playing, recording or following a live recording.
    bool ExportBusy() const;
    // The files of the current recording (audio, channel files, notes): never an output.
    std::vector<std::string> CurrentRecordingFiles() const;
    // The output-name question: 1 with `outputPath` filled (both buffers 260
    // characters; the default name is edited in place), else 0.
    int AskOutputFileName(char* defaultName, char* outputPath, const char* extension);
    void OnConvert();
    void OnUpdateConvert(CCmdUI* ui);
    void OnExportMp3();
    void OnUpdateExportMp3(CCmdUI* ui);
    void OnImportMp3();
    void OnUpdateImportMp3(CCmdUI* ui);
    void OnExportToCF3();
    void OnUpdateExportToCF3(CCmdUI* ui);
    void OnCreateEditedCopy();
    // The edited copy and the CD image export: a loaded recording of a type
    // that keeps notes, nothing playing, recording or followed.
    void OnUpdateExportCommands(CCmdUI* ui);

    // ---- CD image and archive export (fileops/cdimage)
    void OnExportToCDImage();

    // ---- Displays, layout, menus and command enabling (shell/view/ViewDisplays.cpp,
    // ViewLayout.cpp, ViewCommandEnabling.cpp)
    // Time line and level slider.
    int m_resumeAfterSeek = 0;
    int m_levelScale = 655;
    void OnHScroll(UINT code, UINT pos, CWnd* scrollBar) override;
    void OnTimeLineReleased();
    void OnLevelSliderReleased();
    LRESULT OnNotifyMessage(WPARAM id, LPARAM header);
    LRESULT OnMixerLineChange(WPARAM mixer, LPARAM line);
    void ShowFileDate(const CString& path);
    // Seconds of sound in any audio file; 0 when it does not open.
    static double GetFileDuration(const CString& path);
    // Layout: the companion panels (any modeless dialogs), window sizes, fonts.
    CRect m_notesListRect;
    int m_searchFieldWidth = 0;
    int m_arranging = 0;
    int m_panelsDocked = 0;
    std::unique_ptr<CFont> m_notesFont;
    int m_notesFontHeight = 13;
    int ArrangeWindowsOnce();
    void ApplyWindowMode();
    void ApplyWindowSize();
    void OnSize(UINT type, int cx, int cy) override;
    void RememberPanelPositions();
    void ShowCompanionWindows(int hide);
    void ShowArchiveOrBackupButton(int showArchive);
    void UpdateTranscriptionButton();
    void ApplyNotesFont();
    static int NotesFontHeight(int sizeCode);
    void ApplyDocketMode();
    void ComputeNotesListRect(CRect& rect);
    void ApplyFormColours();
    void OnReadOnlyFieldFocus();
    void SetRecordButtonBitmaps(int recording);
    int CanOpenMarkers();
    int CanOpenAgenda();
    int MarkersButtonShown();
    int AgendaButtonShown();
    int MarkersButtonEnabled();
    int AgendaButtonEnabled();
    int InDockedLayout() const { return m_layoutMode == 2 && !m_fullWidth; }
    // The compact window is up: the Popup box checked with the small window allowed.
    int InCompactMode() const { return m_smallWindow && IsDlgButtonChecked(IDC_POPUP) ? 1 : 0; }
    // Menus and the enabling of commands and controls.
    static int FindMenuItem(CMenu* menu, const CString& text);
    CMenu* MainMenu();
    void UpdateProductBasedUI();
    void PruneMenus();
    void ApplyEditionControls();
    void UpdateControlsMenu();
    void RenameControlsMenuItems(CMenu* bar);
    void LoadDocketMenu();
    void UpdateUndoMenuItem();
    void UpdateFileControls();
    void UpdateControlStates();
    void ShowSpeedControls(int show);
    // The speed radios IDC_SPEED_NORMAL "Normal", IDC_SPEED_SLOW "Slow",
    // IDC_SPEED_FAST "Fast" and the "VoiceBoost" check box IDC_VOICEBOOST: they
    // change the playing sound at once (shell/view/ViewSpeedControls.cpp).
    void OnSpeedNormal();
    void OnSpeedSlow();
    void OnSpeedFast();
    void OnVoiceBoostCheck();
    // Playback VoiceBoost on or off with its box (a file closing turns it off).
    void SetPlaybackVoiceBoost(int on);
    // The speed mode into the values in use and the play object's chain
    // switched to match, without reading the form.
    void ApplyPlaybackSpeed(int mode);
    // Speed Normal with radio IDC_SPEED_NORMAL checked (at start and when a file closes).
    void ResetPlaybackSpeed();
    void ShowLevelSlider(int recording);
    void OnControlsRecord();
    void OnControlsOptions();
    void OnControlsDelete();
    void OnUpdateControlsRecord(CCmdUI* ui);
    void OnUpdateWhileBusy(CCmdUI* ui);
    void OnUpdateControlsPlay(CCmdUI* ui);
    void OnUpdateControlsJumps(CCmdUI* ui);
    void OnUpdateControlsOptions(CCmdUI* ui);
    void OnUpdateControlsMonitor(CCmdUI* ui);
    void OnUpdateControlsNotes(CCmdUI* ui);
    void OnUpdateControlsEditNote(CCmdUI* ui);
    void OnUpdateWhileIdle(CCmdUI* ui);
    void OnUpdateUndo(CCmdUI* ui);
    void OnUpdateAbout(CCmdUI* ui);
    void OnUpdateHelp(CCmdUI* ui);
    void OnUpdateFileCommand(CCmdUI* ui);
    int CanAutoArchive();

    // ---- Playback channel (shell/view/ViewPlaybackChannel.cpp)
    // Plays the other side of a two-channel recording (the foot pedal's
    // message and the command).
    void ToggleLeftRightChannel();
    void OnToggleLeftRight();
    void OnUpdateToggleLeftRight(CCmdUI* ui);
    // The channel combo's choice: the side and pair that play, and the label
    // read-back notes carry.
    void OnPlaybackChannelChange();
    // The command and the pedal's toggle act only on two recorded channels
    // in an edition with the left/right choice.
    bool LeftRightToggleAllowed();

    // ---- LAN and web archives, Auto Archive (fileops/archives)
    void OnManageLanArchives();
    void OnManageWebArchives();
    // Enabled unless a loaded file is playing, recording or followed.
    void OnUpdateManageLanArchives(CCmdUI* ui);
    void OnUpdateManageWebArchives(CCmdUI* ui);
    void OnUpdateAutoArchive(CCmdUI* ui);

    // ---- Timer tick's button refresh and the close while recording (shell/view/ViewLife.cpp)
    // Vantrel: the play-monitor, Auto Archive and Backup buttons enabled as
    // following, CanPlay and CanAutoArchive now answer.
    void RefreshFollowButtons();

private:
    // True while the ticker runs its recording or playback ticks.
    bool TickerTicksOn() const;
    void ComputeWindowHeights();

    DECLARE_MESSAGE_MAP()
};
