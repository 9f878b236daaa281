// The view's side of the engine's hosts: each call forwards to the view, its
// recorders, its play object or the windowing layer.
#include "shell/view/ViewWorkerHost.h"

#include "base/editions/Editions.h"
#include "engine/soundcard/CMissingSoundCardDlg.h"
#include "platform/win/AsyncKeyState.h"
#include "platform/win/Messages.h"
#include "platform/win/System.h"
#include "shell/dialogs/DebugTrace.h"
#include "shell/view/CSndEditView.h"

// Carries calls from the audio workers, the device selection and the ticker to the main view
// through three small adapters. Each adapter keeps a reference to the view, so the view must
// outlive it. Most calls run straight through on the caller's thread. The exceptions are a posted
// window message, a flag left for the UI thread, and the device names, which are kept as a copy
// under a lock.
void CViewWorkerHost::PostViewMessage(const std::string& name)
{
    ::PostMessage(m_view.GetSafeHwnd(), RegisterWindowMessage(name.c_str()));
}

void CViewWorkerHost::WarningBox(const std::string& text) { m_view.WarningBox(text); }

void CViewWorkerHost::FatalHardwareError() { m_view.FatalHardwareError(); }

void CViewWorkerHost::Trace(const std::string& text) { WriteDebugTrace(text.c_str()); }

void CViewWorkerHost::InsertNote(int64_t ms, const std::string& text)
{
    // A negative time becomes 0 before the cast; otherwise -5 would turn into 4294967291 as an
    // unsigned value.
    m_view.m_notes.InsertNote(static_cast<uint32_t>(ms < 0 ? 0 : ms), 0, text, "");
    // The notes file is written after each insert, so a new note does not wait for a later save.
    m_view.WriteCurrentNotesFile();
}

void CViewWorkerHost::OnStop() { m_view.OnStop(); }

void CViewWorkerHost::OnRecord() { m_view.OnRecord(); }

int CViewWorkerHost::ServicePlayback() { return m_view.m_audio.ServicePlayback(); }

double CViewWorkerHost::PlayCurrentTime() { return m_view.m_audio.GetPlayedTime(); }

int CViewWorkerHost::RecorderIsRecording(int index)
{
    // An index with no recorder gives null here and is answered as 0, not recording.
    const CAudioObjectRecord* recorder = m_view.m_recordArray.At(index);
    return recorder ? recorder->IsRecording() : 0;
}

// The index must name an existing recorder, because the result of At is used directly. A nonzero
// answer from RecorderIsRecording for the same index shows that there is one.
int CViewWorkerHost::ServiceRecorder(int index) { return m_view.m_recordArray.At(index)->ServiceRecording(); }

int CViewWorkerHost::RecorderCaptureBufferCount(int index)
{
    return m_view.m_recordArray.At(index)->GetCaptureBufferCount();
}

std::string CViewWorkerHost::RecordDeviceName(int card)
{
    // The lock covers both the range check and the copy, so the list cannot be replaced between
    // them.
    std::lock_guard<std::mutex> hold(m_namesLock);
    // With two names held, cards 0 and 1 give a name, while -1 and 2 give an empty string.
    if (card < 0 || static_cast<size_t>(card) >= m_recordDeviceNames.size())
        return {};
    // The result is a copy made before the lock is released, so it stays valid after the list is
    // replaced.
    return m_recordDeviceNames[static_cast<size_t>(card)];
}

void CViewWorkerHost::SetRecordDeviceNames(std::vector<std::string> names)
{
    std::lock_guard<std::mutex> hold(m_namesLock);
    m_recordDeviceNames = std::move(names);
}

double CViewWorkerHost::RecordCurrentTime() { return m_view.m_recordArray.RecordArrayGetCurrentTime(); }

bool CViewWorkerHost::RecordingLimitReached(double seconds) { return m_view.RecordingLimitReached(seconds) != 0; }

int CViewWorkerHost::SecondsRemaining() { return m_view.m_secondsRemaining.load(); }

double CViewWorkerHost::DiskSeconds() { return m_view.m_diskSeconds; }

int CViewWorkerHost::MonitorMode() { return m_view.m_monitorMode.load(); }

double CViewWorkerHost::RecordingLength() { return m_view.GetRecordingLength(); }

double CViewWorkerHost::ReplaySeconds() { return m_view.m_replaySeconds; }

int CViewWorkerHost::Edition() { return EditionCode; }

// Does nothing unless live following is on. Calls repeated before the flag is taken up leave it at
// 1, so they count as one step.
void CViewWorkerHost::HandLiveNotesRefresh()
{
    // Timer 9 takes the step on the UI thread.
    if (m_view.m_followLive.load())
        m_view.m_liveNotesHandOff = 1;
}

void CViewWorkerHost::SetLevelBars(int left, int right)
{
    m_view.m_meterLeft.SetPos(left);
    m_view.m_meterRight.SetPos(right);
}

int CViewDeviceHost::ShowMissingSoundCard(const std::string& recordingName, const std::string& playbackName,
    int playbackOnly)
{
    CMissingSoundCardDlg dlg(&m_view);
    // The mode and names must be set before DoModal, which holds this call until the dialog
    // closes.
    dlg.m_playbackOnly = playbackOnly;
    dlg.SetDeviceNames(recordingName.c_str(), playbackName.c_str());
    return static_cast<int>(dlg.DoModal());
}

// Only IDYES counts as consent; any other result gives false.
bool CViewDeviceHost::ConfirmBox(const std::string& text) { return m_view.ConfirmBox(text) == IDYES; }

void CViewDeviceHost::WarningBox(const std::string& text) { m_view.WarningBox(text); }

void CViewDeviceHost::ExitProgram() { platform::win::TerminateProcess(0); }

void CViewDeviceHost::UpdateInputSourceText() { m_view.UpdateInputSourceText(); }

bool CViewDeviceHost::DetectRemovablePlaybackDevice(SoundDeviceSettings& settings)
{
    return m_view.DetectRemovablePlaybackDevice(settings);
}

void CViewDeviceHost::DetectRemovableRecordingDevice(SoundDeviceSettings& settings)
{
    m_view.DetectRemovableRecordingDevice(settings);
}

uintptr_t CViewDeviceHost::MixerWindow() const { return m_view.GetSafeHwnd().value; }

void CViewTickerHost::PollRecording() { m_view.PollRecording(); }

void CViewTickerHost::PollPlayback() { m_view.PollPlayback(); }

void CViewTickerHost::PollFootPedal() { m_view.PollFootPedal(); }

int CViewTickerHost::PedalWakeDescriptor() { return m_view.PedalWakeDescriptor(); }

// Goes to the key-state layer and, unlike the other ticker calls, does not touch the view.
void CViewTickerHost::PedalQuiet() { platform::win::KeysQuietNow(); }

HWND CViewTickerHost::TickerWindow() { return m_view.GetSafeHwnd(); }

// Changes only the view's flag; the thread object is left as it is.
void CViewTickerHost::TickerEnded() { m_view.m_uiThreadStarted = 0; }
