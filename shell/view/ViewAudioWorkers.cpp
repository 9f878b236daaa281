// The view's side of the audio workers: the handshakes and polls forwarded to
// the workers, the restart of the whole audio system after a device change,
// the device counting and selection, and the recording limit.
#include "shell/view/CSndEditView.h"

#include "base/helpers/RecordingLimit.h"
#include "engine/recordarray/SoundDeviceSelection.h"
#include "engine/workers/WorkerGlobals.h"
#include "platform/sound/Mixer.h"
#include "platform/sys/Clock.h"
#include "platform/win/Messages.h"


namespace {
// The longest StopTickTimer waits for a running timer-9 tick.
constexpr uint64_t kTickWaitMs = 300;
} // namespace

void CSndEditView::HandWorkersTheSettings()
{
    m_workers.m_recordFileCount = m_recordFileCount;
    m_workers.m_fileFormatChannels = m_fileFormat.channelsIn;
    m_workers.m_lowLevelDb = m_lowLevelDb;
    m_workers.m_cpuWatchdog = m_cpuWatchdog.load();
    std::vector<std::string> names { m_devices.record.device.str() };
    for (const CString& name : m_devices.record.arrayNames)
        names.push_back(name.str());
    m_workerHost.SetRecordDeviceNames(std::move(names));
}

void CSndEditView::ResumePlaybackThread()
{
    HandWorkersTheSettings();
    m_workers.ResumePlaybackThread();
}

void CSndEditView::ResumeRecordThread()
{
    HandWorkersTheSettings();
    m_workers.ResumeRecordThread();
}

void CSndEditView::StartWorkers(bool recordHighest)
{
    HandWorkersTheSettings();
    m_workers.StartPlaybackThread();
    m_workers.StartRecordThread(recordHighest);
}

void CSndEditView::StopTickTimer()
{
    const uint64_t start = sys::NowMs();
    while (m_timerTickBusy.load()) {
        if (sys::NowMs() - start > kTickWaitMs) {
            m_timerTickBusy = 0;
            break;
        }
        sys::Sleep(1);
    }
    KillTimer(TIMER_UI_TICK);
}

void CSndEditView::PollRecording() { m_workers.PollRecording(); }

void CSndEditView::PollPlayback() { m_workers.PollPlayback(); }

void CSndEditView::OnRecordingFailed()
{
    HandWorkersTheSettings();
    m_workers.m_lastRecordError = m_lastRecordError;
    m_workers.OnRecordingFailed();
    m_lastRecordError = m_workers.m_lastRecordError;
}

void CSndEditView::CheckCpuLoad(CAudioObjectRecord* recorder)
{
    if (!recorder)
        return;
    m_workers.m_cpuWatchdog = m_cpuWatchdog.load();
    m_workers.CheckCpuLoad(recorder->GetCaptureBufferCount());
}

void CSndEditView::RefreshRecordingDisplay()
{
    if (!m_isRecording.load())
        return;
    // The field itself takes the text: the status refresh below reads the
    // form back, which would put the old text into the member again. The
    // nudge is the one every position display adds before its truncating
    // format, so 7 s recorded reads 0:00:07.0 however the float rounds.
    UpdateTimeField(CurrentTime.load() + 0.0005);
    UpdateStatusText();
    m_meterLeft.SetPos(MeterBarValue(MeterLeftDb.load()));
    m_meterRight.SetPos(MeterBarValue(MeterRightDb.load()));
}

int CSndEditView::RecordingLimitReached(double seconds)
{
    const CAudioObjectRecord* main = m_recordArray.At(0);
    if (!main || !main->GetFile())
        return 0;
    RecordingLimitInput in;
    in.sampleRate = main->GetFileSampleRate();
    in.channels = main->GetChannels();
    in.bytesPerSample = main->GetFileSampleWidth();
    in.recordingType = m_recordingType;
    in.mp3BitRate = m_mp3BitRate;
    return ::RecordingLimitReached(seconds, in);
}

void CSndEditView::MakeRecorders()
{
    m_recordArray.InitRecordArrayObjects(m_mp3BitRate);
    for (CAudioObjectRecord* recorder : m_recordArray.All()) {
        recorder->SetRecordingDir(m_defaultDir.GetString());
        recorder->SetOwnerWindow(GetWidget());
        // The boxes the recorders post are shown by the view, and an append
        // runs through the view's progress window, as for the play object.
        recorder->SetHost(this);
        recorder->SetConversionRunner(this);
    }
}

void CSndEditView::RestartAudioSystem()
{
    if (!ViewStarted)
        return;
    KillTimer(TIMER_UI_TICK);
    m_closing = 1;
    // The old ticker ends before the new one starts: its end clears the start
    // mark, so StartUIThread below makes a new one.
    if (m_pUIThread) {
        m_pUIThread->StopAndWait();
        if (m_pUIThread->m_stopped.load())
            m_pUIThread.reset();
    }
    ExitRecordThread();
    ExitPlaybackThread();
    m_recordArray.FreeRecordArrayObjects();
    MakeRecorders();
    // The new recorders capture and write as the recording type in use says,
    // as the ones they replace did.
    ApplyFormatToRecorders(m_fileFormat, m_twoChannelMode, m_recordArray.All());
    m_pMixer = std::make_unique<CMixerControls>();
    m_pMixer->Init(m_devices.record.device.GetString(), m_devices.playback.device.GetString(), GetSafeHwnd().value, 0);
    RecordArraySetSoundInID(m_pMixer->GetSoundInID());
    m_audio.SetSoundOutID(m_pMixer->GetSoundOutID());
    SetTimer(TIMER_UI_TICK, UiTimerMs);
    StartUIThread();
    StartWorkers(true);
    m_closing = 0;
}

void CSndEditView::CountSoundDevices()
{
    CMixerControls mixer;
    mixer.Init(GetSafeHwnd().value, 0);
    m_recordDeviceCount = mixer.GetNumInputDevs();
    m_playbackDeviceCount = mixer.GetNumOutputDevs();
}

void CSndEditView::RecordArraySetSoundInID(int soundInID)
{
    if (!m_pMixer)
        return;
    for (int i = 0; i < kArrayNameCount; ++i)
        m_recordArray.m_recordingArrayNames[i] = m_devices.record.arrayNames[i].GetString();
    // Every device the recording type records from is checked and handed its
    // card, not only those of the last take.
    m_recordArray.SetRecordFileCount(m_recordFileCount);
    m_recordArray.RecordArraySetSoundInID(soundInID, *m_pMixer);
    for (int i = 0; i < kArrayNameCount; ++i) {
        m_devices.record.arrayNames[i] = m_recordArray.m_recordingArrayNames[i].c_str();
        m_devices.record.arrayIds[i] = m_recordArray.m_recordingArrayID[i];
    }
    m_arrayValid = m_recordArray.m_arrayValid;
    m_arrayBadDevice = m_recordArray.m_arrayBadDevice;
}

int CSndEditView::SelectSoundDevices(int forPlayback)
{
    SoundDeviceSettings settings;
    settings.m_recordDevice = m_devices.record.device.GetString();
    settings.m_recordSource = m_devices.record.source.GetString();
    settings.m_playbackDevice = m_devices.playback.device.GetString();
    settings.m_removableRecordDevice = m_devices.record.removableDevice.GetString();
    settings.m_removableRecordSource = m_devices.record.removableSource.GetString();
    settings.m_removablePlaybackDevice = m_devices.playback.removableDevice.GetString();
    settings.m_monitorDevice = m_devices.playback.monitorDevice.GetString();
    settings.m_useRemovableRecord = m_devices.record.useRemovable;
    settings.m_autoRemovableRecord = m_devices.record.autoRemovable;
    settings.m_useRemovablePlayback = m_devices.playback.useRemovable;
    settings.m_autoRemovablePlayback = m_devices.playback.autoRemovable;
    settings.m_bSpeakers = m_bSpeakers;
    for (int i = 0; i < kArrayNameCount; ++i)
        m_recordArray.m_recordingArrayNames[i] = m_devices.record.arrayNames[i].GetString();
    m_recordArray.SetRecordFileCount(m_recordFileCount);
    SoundDeviceSelection selection { settings, m_pMixer, &m_audio, m_recordArray, m_deviceHost };
    const int chosen = ::SelectSoundDevices(selection, forPlayback);
    m_devices.record.removableDevice = settings.m_removableRecordDevice.c_str();
    m_devices.record.removableSource = settings.m_removableRecordSource.c_str();
    m_devices.playback.removableDevice = settings.m_removablePlaybackDevice.c_str();
    m_arrayValid = m_recordArray.m_arrayValid;
    m_arrayBadDevice = m_recordArray.m_arrayBadDevice;
    return chosen;
}

void CSndEditView::InstallMixerNotifications()
{
    sound::SetMixerNotifySink([](uintptr_t window, uint32_t message, uintptr_t wParam) {
        ::PostMessage(HWND { static_cast<std::uint64_t>(window) }, message, static_cast<WPARAM>(wParam), 0);
    });
}
