// Monitor modes (Live, Confidence), the Speakers box, the monitor dialog's
// opening and removal, the read-back of one channel of the record array, and
// the playback line set up at start.
#include "shell/view/CSndEditView.h"

#include "engine/recordarray/ChannelChoice.h"
#include "engine/workers/WorkerGlobals.h"
#include "res/ControlIds.h"
#include "shell/dialogs/CMonitorDlg.h"

#include <algorithm>

namespace {
constexpr int kFullVolume = 65535;
constexpr int kSpeakersStartVolume = 4369;
} // namespace

void CSndEditView::OnMonitorLive()
{
    if (m_monitorMode == 1)
        return;
    if (m_isPlaying)
        StopPlayback();
    m_monitorMode = 1;
    CheckRadioButton(IDC_MONITOR_OFF, IDC_MONITOR_PLAYBACK, IDC_MONITOR_OFF + 1);
    if (m_checkSpeakers.GetCheck()) {
        m_devices.playback.device = m_savedPlaybackDevice;
        m_bSpeakers = 0;
        m_checkSpeakers.SetCheck(0);
        SelectSoundDevices(1);
    }
    m_checkSpeakers.EnableWindow(FALSE);
    if (m_bZoom) {
        m_bZoom = 0;
        m_checkZoom.SetCheck(0);
        OnZoom();
    }
    m_checkZoom.EnableWindow(FALSE);
    // The play object reads on into the growing file.
    m_audio.SetClampToDuration(0);
    ReloadCurrentFile();
    m_listNotes.SetCurSel(m_listNotes.GetCount() - 1);
    if (m_isRecording) {
        const double recorded = CurrentTime.load();
        if (m_replaySeconds < recorded)
            PlayFrom(recorded - m_replaySeconds);
        else
            SetTimer(TIMER_REPLAY, 1000);
    }
    RefreshFormData();
}

void CSndEditView::OnMonitorConfidence()
{
    if (m_monitorMode == 2)
        return;
    m_monitorMode = 2;
    CheckRadioButton(IDC_MONITOR_OFF, IDC_MONITOR_PLAYBACK, IDC_MONITOR_OFF + 2);
    if (m_isPlaying) {
        StopPlayback();
        OnSelchangeNotesList();
    }
    // After the stop, whose refresh of the controls would take them back.
    m_checkSpeakers.EnableWindow(TRUE);
    m_checkZoom.EnableWindow(TRUE);
    ReloadCurrentFile();
    if (!m_followLive)
        m_audio.SetClampToDuration(1);
    RefreshFormData();
}

void CSndEditView::SwitchToConfidenceMonitor()
{
    if (m_monitorMode == 0 || m_monitorMode == 1)
        OnMonitorConfidence();
}

void CSndEditView::OnSpeakers()
{
    UpdateData(TRUE);
    const bool wasPlaying = m_isPlaying.load() != 0;
    if (wasPlaying)
        StopPlayback();
    SelectSoundDevices(1);
    if (wasPlaying)
        PlayFrom(0);
    RestoreNoteFocus();
}

void CSndEditView::OnMonitorButton()
{
    if (!m_isRecording || m_pMonitorDlg)
        return;
    auto* dialog = new CMonitorDlg(this);
    dialog->m_channel = m_channelIndex;
    dialog->SetView(this);
    m_pMonitorDlg = dialog;
    if (!dialog->Create(CMonitorDlg::IDD, this)) {
        m_pMonitorDlg = nullptr;
        dialog->SetView(nullptr);
        delete dialog;
        return;
    }
    CRect r;
    CRect d;
    if (CFrameWnd* frame = GetParentFrame())
        frame->GetWindowRect(&r);
    dialog->GetWindowRect(&d);
    const int w = d.right - d.left + 1;
    const int h = d.bottom - d.top + 1;
    // The dialog opens at the main window plus the remembered offset; a place
    // off the screen is brought back and the offset follows it.
    int x = std::max(0, r.left + m_monitorOffset.x);
    if (x + w > ScreenWidth)
        x = ScreenWidth / 2;
    int y = r.top + m_monitorOffset.y;
    if (y < 0 || y > ScreenHeight)
        y = r.top;
    m_monitorOffset = CPoint(x - r.left, y - r.top);
    dialog->MoveWindow(x, y, w, h, TRUE);
    dialog->Invalidate();
    SetFocus();
}

void CSndEditView::DestroyMonitorDialog()
{
    if (CWnd* dialog = m_pMonitorDlg) {
        m_pMonitorDlg = nullptr;
        dialog->DestroyWindow();
        delete dialog;
    }
    m_monitorShown = 0;
}

void CSndEditView::StartChannelMonitor(int sel)
{
    if (sel < 0)
        return;
    const PlaybackChannelChoice choice = ChannelChoiceForIndex(sel);
    m_playChannelPair = choice.pair;
    m_playChannelSide = choice.side;
    if (m_checkSpeakers.GetCheck()) {
        m_devices.playback.device = m_savedPlaybackDevice;
        m_bSpeakers = 0;
        SelectSoundDevices(1);
    }
    m_checkSpeakers.SetCheck(0);
    m_checkSpeakers.EnableWindow(FALSE);
    CAudioObjectRecord* recorder = m_recordArray.At(choice.recorder);
    if (!recorder)
        return;
    const int id = m_pMixer ? m_pMixer->GetSoundOutIDFromName(m_devices.playback.monitorDevice.GetString()) : -1;
    recorder->SetChannelMode(m_playChannelSide);
    recorder->SetSoundOutID(id);
    recorder->EnableReadback();
}

void CSndEditView::StopChannelMonitor(int sel)
{
    if (sel < 0)
        return;
    const PlaybackChannelChoice choice = ChannelChoiceForIndex(sel);
    m_playChannelPair = choice.pair;
    m_channelIndex = sel;
    CAudioObjectRecord* recorder = m_recordArray.At(choice.recorder);
    if (!recorder)
        return;
    // The monitor device opens once: the old read-back's output is closed here,
    // with the recording worker held, before another recorder may open one.
    const bool workerRuns = m_recordThreadAlive.load() && m_recordThreadRun.load();
    if (workerRuns)
        PauseRecordThread();
    recorder->DisableReadback();
    recorder->CloseLiveOutput();
    if (workerRuns)
        ResumeRecordThread();
}

void CSndEditView::ResetRecordingMixer()
{
    if (!m_pMixer)
        return;
    const bool haveVolume = m_pMixer->PlaybackVolumeAvailable();
    const int v = haveVolume ? m_pMixer->GetPlaybackVolume() : 0;
    m_pMixer->SetPlaybackMute(0);
    m_pMixer->SetSpeakersMute(0);
    // Without a playback volume there is nothing read to judge by: the levels
    // stay as they are.
    if (haveVolume && v < kFullVolume) {
        m_pMixer->SetPlaybackVolume(kFullVolume);
        m_pMixer->SetMasterVolume(kSpeakersStartVolume);
    }
}
