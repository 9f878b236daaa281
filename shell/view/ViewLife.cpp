// The main view's life: its initial update, its timers, its window procedure
// for the registered messages, power and display changes, and the close
// sequence that Exit and the window's destruction both run.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "engine/recordarray/ChannelChoice.h"
#include "engine/voiceboost/InlineVoiceBoost.h"
#include "engine/workers/WorkerGlobals.h"
#include "platform/files/FileIdentity.h"
#include "platform/win/Messages.h"
#include "res/ControlIds.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <filesystem>

int Exiting = 0;
int LowLevelWarning = 0;
bool CSndEditView::s_openAtStart = true;

namespace {
constexpr int kMeterLow = 40;
constexpr int kMeterHigh = 91;
constexpr int kDisplayChangeMs = 100;
// Seconds below the fixed warning level after which the status warns.
constexpr int kLowLevelWarningSeconds = 60;
constexpr const char* kNothingToPlay = "No Archive List or Archive File was found to play!";
} // namespace

void CSndEditView::OnInitialUpdate()
{
    // The pedal reader is made before any thread that polls it starts.
    TestFootPedalSupport();
    CFormView::OnInitialUpdate();

    m_archiveListLoaded = LoadArchiveList() ? 1 : 0;

    // The play object and the recorders report to this window; so does the mixer.
    m_audio.SetOwnerWindow(GetWidget());
    InstallMixerNotifications();

    m_meterRight.SetPos(0);
    m_meterRight.SetRange(kMeterLow, kMeterHigh);
    m_meterLeft.SetPos(0);
    m_meterLeft.SetRange(kMeterLow, kMeterHigh);
    m_sliderLevel.SetRange(0, 100);
    m_sliderSource.SetRange(0, 100);

    // The form's colours, the edition's menus and controls, the window mode
    // and the notes font; the search field's full width is kept for the
    // layouts that change it.
    ApplyFormColours();
    UpdateProductBasedUI();
    ApplyWindowMode();
    ApplyNotesFont();
    if (CWnd* search = GetDlgItem(IDC_SEARCH_FIELD)) {
        CRect r;
        search->GetWindowRect(&r);
        m_searchFieldWidth = r.Width();
    }

    if (CFrameWnd* frame = GetParentFrame())
        frame->RecalcLayout();

    if (m_prefsLoaded || m_useLastDir)
        SavePreferences();

    WindowWidth = SizeFrameHeight + (m_dpi == 96 ? 788 : 750);
    if (m_dpi != 96) {
        if (CWnd* scale = GetDlgItem(IDC_METER_SCALE))
            scale->ShowWindow(SW_HIDE);
        if (CWnd* scale = GetDlgItem(IDC_METER_SCALE_HIGH_DPI))
            scale->ShowWindow(SW_SHOW);
    }

    m_fileState = 0;
    if (m_lastFileClosed) {
        if (!m_lastFile.IsEmpty())
            OpenAudioFile(m_lastFile);
        m_lastFileClosed = 0;
    }

    if (FeatureFootPedal)
        InitFootPedalReader();

    m_initDone = 1;

    // Halden's docket layout, the Controls menu by the accessibility
    // preference, then the edition's menus and controls again.
    if (EditionCode == EDITION_HALDEN && m_notesListMode)
        ApplyDocketMode();
    UpdateControlsMenu();
    UpdateProductBasedUI();

    CheckRadioButton(IDC_MONITOR_OFF, IDC_MONITOR_OFF, IDC_MONITOR_OFF);
    m_searchForward = 0;
    m_strSearchResult.Empty();
    m_channelIndex = 0;
    FillChannelCombo();
    ResetPlaybackSpeed();

    MakeRecorders();
    SetTimer(TIMER_UI_TICK, UiTimerMs);
    StartUIThread();
    if (m_pUIThread)
        m_pUIThread->m_pedalPoll = 1;
    m_devices.record.diskUpdateMs = DefaultDiskUpdateMs;
    if (m_devices.record.diskUpdateMs > 0)
        SetTimer(TIMER_DISK_UPDATE, m_devices.record.diskUpdateMs);
    StartWorkers(false);
    ViewStarted = 1;
    ShowPopupCheckBox();

    PlaceMainWindow();
    AcceptFileDrops();
    ArrangeWindows();
    UpdateAllControls();

    if (s_openAtStart)
        OpenStartupRecording();
}

void CSndEditView::FillChannelCombo()
{
    m_comboChannel.ResetContent();
    const bool multichannel
        = EditionCode == EDITION_HALDEN || EditionCode == EDITION_VANTREL || EditionCode == EDITION_POMBREY;
    for (const std::string& entry : ChannelComboEntries(multichannel ? m_recordFileCount : 1))
        m_comboChannel.AddString(entry.c_str());
    if (EditionCode == EDITION_HALDEN)
        m_comboChannel.ShowWindow(SW_HIDE);
    m_comboChannel.SetCurSel(0);
}

void CSndEditView::PlaceMainWindow()
{
    CFrameWnd* frame = GetParentFrame();
    if (!frame)
        return;
    // The work area's bottom stands for the screen less the task bar.
    const int usableHeight = ScreenHeight;
    if (WindowHeight > usableHeight)
        WindowHeight = usableHeight;
    int x = m_windowPos.x;
    int y = m_windowPos.y;
    if (x + WindowWidth > ScreenWidth)
        x = WindowWidth > ScreenWidth ? 0 : ScreenWidth - WindowWidth;
    if (y + WindowHeight > usableHeight)
        y = usableHeight - WindowHeight;
    frame->MoveWindow(x, y, WindowWidth, WindowHeight);
    frame->ShowWindow(SW_SHOW);
}

void CSndEditView::OpenStartupRecording()
{
    if (HandStartArgument())
        return;
    CString chosen;
    if (m_archiveListLoaded) {
        if (!RunArchiveList(chosen)) {
            OnAppExit();
            return;
        }
    } else {
        chosen = (platform::ProgramFolder() + "/archive.af3").c_str();
    }
    std::error_code error;
    CString path = chosen;
    if (!std::filesystem::exists(chosen.GetString(), error)) {
        const std::filesystem::path folder = std::filesystem::path(chosen.GetString()).parent_path();
        path = FindFirstNotesFile(folder.string().c_str());
    }
    if (path.IsEmpty()) {
        ErrorBox(kNothingToPlay);
        OnAppExit();
        return;
    }
    OpenNotesFile(path);
    PlayFrom(0);
}

void CSndEditView::OnTimer(UINT_PTR id)
{
    if (m_stopping.load() || m_startingRecord.load())
        return;
    switch (id) {
    case TIMER_PLACE_CONFIRM:
        KillTimer(TIMER_PLACE_CONFIRM);
        PlaceStopConfirmation();
        break;
    case TIMER_REPLAY:
        // The replay never starts before the recording's beginning.
        PlayFrom(std::max(0.0, CurrentTime.load() - m_replaySeconds));
        KillTimer(TIMER_REPLAY);
        break;
    case TIMER_LIVE_PROGRAM_WAIT:
        m_timerTickBusy = 0;
        break;
    case TIMER_UI_TICK:
        UiTick();
        break;
    case TIMER_DISPLAY_CHANGE:
        KillTimer(TIMER_DISPLAY_CHANGE);
        CheckFullWidthLayout();
        break;
    default:
        break;
    }
}

void CSndEditView::UiTick()
{
    m_timerTickBusy = 1;
    if (m_isPlaying.load() && m_typingState)
        SelectNoteAtPosition();
    // Panels that asked to close go here, on the UI thread.
    if (m_markersShown.exchange(0))
        DestroyMarkersPanel();
    if (m_agendaShown.exchange(0))
        DestroyAgendaPanel();
    if (m_monitorShown.exchange(0))
        DestroyMonitorDialog();
    if (m_notesWritePending)
        WriteCurrentNotesFile();
    const bool recording = m_isRecording.load() != 0;
    if (recording && !m_isPlaying.load() && !(QGuiApplication::mouseButtons() & Qt::LeftButton) && !m_bZoom) {
        const int seconds = static_cast<int>(CurrentTime.load());
        m_sliderLine.SetRangeMax(seconds, TRUE);
        m_sliderLine.SetPos(seconds);
    }
    if (recording) {
        const int t = static_cast<int>(CurrentTime.load());
        CheckCpuLoad(m_recordArray.At(0));
        CheckLevelPeriods(t);
    } else if (!m_isPlaying.load()) {
        // While playing, the ticker's playback poll sets the bars every tick:
        // emptying them here too made them drop to nothing four times a second.
        m_meterLeft.SetPos(0);
        m_meterRight.SetPos(0);
    }
    if (m_liveNotesHandOff.exchange(0) && m_followLive.load())
        FollowLiveNotesTick();
    else if (EditionCode == EDITION_VANTREL)
        RefreshLiveNotesIfChanged();
    if (EditionCode == EDITION_VANTREL)
        RefreshFollowButtons();
    RememberPanelPositions();
    m_timerTickBusy = 0;
}

// Following starts and ends with the live notes another instance writes, not
// with a command here: the buttons that depend on it are brought up to date
// at every tick.
void CSndEditView::RefreshFollowButtons()
{
    if (CWnd* button = GetDlgItem(IDC_PLAY_MONITOR))
        button->EnableWindow(m_followLive.load() ? TRUE : FALSE);
    if (CWnd* button = GetDlgItem(IDC_AUTO_ARCHIVE))
        button->EnableWindow(CanPlay() ? TRUE : FALSE);
    if (CWnd* button = GetDlgItem(IDC_BACKUP))
        button->EnableWindow(CanAutoArchive() ? TRUE : FALSE);
}

void CSndEditView::CheckLevelPeriods(int t)
{
    char status[256];
    const int lowSince = m_lowLevelSince.load();
    if (lowSince > 0 && lowSince < t && t - lowSince > kLowLevelWarningSeconds && !LowLevelWarning) {
        m_strTimeAvailable = GetTimeAvailableText();
        std::snprintf(status, sizeof status, "RECORDING(%d,%d)\r\nCheck Low Level!", m_workers.m_cpuAverage,
            m_workers.m_cpuMaxBuffers);
        m_strStatus = status;
        LowLevelWarning = 1;
    } else if (lowSince == 0 && LowLevelWarning) {
        LowLevelWarning = 0;
        m_strTimeAvailable = GetTimeAvailableText();
        std::snprintf(status, sizeof status, "RECORDING(%d,%d)\r\n%s", m_workers.m_cpuAverage,
            m_workers.m_cpuMaxBuffers, m_strTimeAvailable.GetString());
        m_strStatus = status;
    }
    if (!m_lowLevelNotes || !TypeKeepsNotes())
        return;
    const int highSince = m_highLevelSince.load();
    if (highSince > 0 && highSince < t && t - highSince > m_lowLevelSeconds && !m_lowLevelNoted) {
        m_notes.AddLowAudioLevelNote(static_cast<uint32_t>(highSince) * 1000u);
        RefreshNotesList();
        m_lowLevelNoted = 1;
    } else if (highSince == 0 && m_lowLevelNoted) {
        m_notes.AddNormalAudioLevelNote(static_cast<uint32_t>(t) * 1000u);
        m_lowLevelNoted = 0;
        RefreshNotesList();
    }
}

LRESULT CSndEditView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= 0xC000 && HandleRegisteredMessage(message, wParam))
        return CFormView::WindowProc(message, wParam, lParam);
    if (message == WM_POWERBROADCAST) {
        if (wParam == PBT_APMQUERYSUSPEND && m_isRecording.load()) {
            AddSuspendNote("Windows Suspended Type 1!)");
            OnStop();
            StopPlaybackOnly();
            return BROADCAST_QUERY_DENY;
        }
        if (wParam == PBT_APMSUSPEND) {
            if (m_isRecording.load())
                AddSuspendNote("Windows Suspended Type 2!");
            OnStop();
            StopPlaybackOnly();
        }
    } else if (message == WM_DISPLAYCHANGE) {
        SetTimer(TIMER_DISPLAY_CHANGE, kDisplayChangeMs);
    }
    return CFormView::WindowProc(message, wParam, lParam);
}

bool CSndEditView::HandleRegisteredMessage(UINT message, WPARAM wParam)
{
    if (message == m_msgUpdateMeBaby)
        UpdateData(static_cast<BOOL>(wParam));
    else if (message == m_msgStopRecording)
        OnRecordingFailed();
    else if (message == m_msgStopPlayback)
        StopPlayback();
    else if (message == m_msgStartPlayback)
        PlayFrom(0);
    else if (message == m_msgStopPlaybackFootPedal)
        StopAndAutoRewind();
    else if (message == m_msgAddNoteWithEditor)
        OnAddNoteWithEditor();
    else if (message == m_msgAddNextAgendaItem)
        AddNextAgendaItem();
    else if (message == m_msgPedalAddNote)
        InsertNoteWithEditorChecked();
    else if (message == m_msgToggleLR)
        ToggleLeftRightChannel();
    else if (message == m_msgUpdatePlaybackUI)
        ShowPlayPosition(PlayTime.load());
    else if (message == m_msgUpdateRecordingUI)
        RefreshRecordingDisplay();
    else if (message == m_msgRewindAudio)
        JumpBack();
    else if (message == m_msgFastForwardAudio)
        JumpForward();
    else
        return message == m_msgStopContinue;
    return true;
}

void CSndEditView::AddSuspendNote(const char* text)
{
    m_notes.InsertNote(static_cast<uint32_t>(GetRecordingLength() * 1000.0), 0, text, "");
}

void CSndEditView::OnClose()
{
    OnStop();
    // The stop question answered No: the recording goes on, so the program
    // does too. Finishing the file now would close the recorders' files
    // under the running record worker and lose the blocks it still writes.
    if (m_isRecording.load())
        return;
    StopPlaybackOnly();
    FinishCurrentFile();
    SavePreferences();
    // Every timer of the view ends here: the window may outlive the sequence.
    for (UINT_PTR id : { TIMER_UI_TICK, TIMER_DISK_UPDATE, TIMER_REPLAY, TIMER_LIVE_PROGRAM_WAIT,
             TIMER_PLACE_CONFIRM, TIMER_DISPLAY_CHANGE })
        KillTimer(id);
    ExitPlaybackThread();
    ExitRecordThread();
    if (m_pUIThread)
        m_pUIThread->StopAndWait();
    CloseCurrentFile();
    m_recordArray.FreeRecordArrayObjects();
    FreeInlineVoiceBoost();
    if (m_pUIThread) {
        m_pUIThread->EndThread();
        m_pUIThread.reset();
    }
}

void CSndEditView::OnDestroy()
{
    // The window is going whatever the answer: a recording still running is
    // stopped and finished without asking.
    m_stopConfirmAllowed = 0;
    OnAppExit();
}

void CSndEditView::OnAppExit()
{
    Exiting = 1;
    if (!m_initDone)
        return;
    OnClose();
    if (m_isRecording.load()) {
        // The close was refused: the program goes on as before.
        Exiting = 0;
        return;
    }
    if (CFrameWnd* frame = GetParentFrame())
        ::PostMessage(frame->GetSafeHwnd(), WM_CLOSE);
}

int CSndEditView::ConfirmSmallWindowClose(int /*ask*/)
{
    if (!IsDlgButtonChecked(IDC_POPUP) || !m_smallWindow)
        return 1;
    if (CFrameWnd* frame = GetParentFrame())
        frame->SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ArrangeWindows();
    SetCompactMode(0);
    return 0;
}
