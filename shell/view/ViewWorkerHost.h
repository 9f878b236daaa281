// How the engine and the ticker reach the main view: the audio workers' host,
// the sound-device selection's host and the ticker's view, each a set of
// one-line forwards to the view. The threads call these objects, never the
// view's own virtual functions, so a view being destroyed is never dispatched
// on from another thread.
#pragma once

#include "engine/recordarray/DeviceSelectionHost.h"
#include "engine/workers/CAudioWorkers.h"
#include "engine/workers/WorkerHost.h"
#include "shell/ticker/TickerView.h"

#include <mutex>
#include <string>
#include <vector>

class CSndEditView;

class CViewWorkerHost : public IWorkerHost {
public:
    explicit CViewWorkerHost(CSndEditView& view) : m_view(view) { }

    void PostViewMessage(const std::string& name) override;
    void WarningBox(const std::string& text) override;
    void FatalHardwareError() override;
    void Trace(const std::string& text) override;
    void InsertNote(int64_t ms, const std::string& text) override;
    void OnStop() override;
    void OnRecord() override;
    int ServicePlayback() override;
    double PlayCurrentTime() override;
    int RecorderIsRecording(int index) override;
    int ServiceRecorder(int index) override;
    int RecorderCaptureBufferCount(int index) override;
    std::string RecordDeviceName(int card) override;
    double RecordCurrentTime() override;
    bool RecordingLimitReached(double seconds) override;
    int SecondsRemaining() override;
    double DiskSeconds() override;
    int MonitorMode() override;
    double RecordingLength() override;
    double ReplaySeconds() override;
    int Edition() override;
    void HandLiveNotesRefresh() override;
    void SetLevelBars(int left, int right) override;

    // The record worker names a card in its overrun report from this copy of
    // the view's device names (card 0 first), handed over on the UI thread
    // before the worker runs, never from the view's own strings.
    void SetRecordDeviceNames(std::vector<std::string> names);

private:
    CSndEditView& m_view;
    std::mutex m_namesLock;
    std::vector<std::string> m_recordDeviceNames;
};

class CViewDeviceHost : public DeviceSelectionHost {
public:
    explicit CViewDeviceHost(CSndEditView& view) : m_view(view) { }

    int ShowMissingSoundCard(const std::string& recordingName, const std::string& playbackName,
        int playbackOnly) override;
    bool ConfirmBox(const std::string& text) override;
    void WarningBox(const std::string& text) override;
    void ExitProgram() override;
    void UpdateInputSourceText() override;
    bool DetectRemovablePlaybackDevice(SoundDeviceSettings& settings) override;
    void DetectRemovableRecordingDevice(SoundDeviceSettings& settings) override;
    uintptr_t MixerWindow() const override;

private:
    CSndEditView& m_view;
};

class CViewTickerHost : public ITickerView {
public:
    explicit CViewTickerHost(CSndEditView& view) : m_view(view) { }

    void PollRecording() override;
    void PollPlayback() override;
    void PollFootPedal() override;
    int PedalWakeDescriptor() override;
    void PedalQuiet() override;
    HWND TickerWindow() override;
    void TickerEnded() override;

private:
    CSndEditView& m_view;
};
