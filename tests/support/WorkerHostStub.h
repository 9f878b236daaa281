// A main view for the audio workers that does nothing: posts, boxes, notes and
// transport calls are dropped, the play object and the recorders answer as
// idle. Tests and benchmarks override what they watch or drive.
#pragma once

#include "engine/workers/WorkerHost.h"

class StubWorkerHost : public IWorkerHost {
public:
    void PostViewMessage(const std::string&) override { }
    void WarningBox(const std::string&) override { }
    void FatalHardwareError() override { }
    void Trace(const std::string&) override { }
    void InsertNote(int64_t, const std::string&) override { }
    void OnStop() override { }
    void OnRecord() override { }
    int ServicePlayback() override { return 0; }
    double PlayCurrentTime() override { return 0.0; }
    int RecorderIsRecording(int) override { return 0; }
    int ServiceRecorder(int) override { return 0; }
    int RecorderCaptureBufferCount(int) override { return 0; }
    std::string RecordDeviceName(int) override { return ""; }
    double RecordCurrentTime() override { return 0.0; }
    bool RecordingLimitReached(double) override { return false; }
    int SecondsRemaining() override { return 100000; }
    double DiskSeconds() override { return 100000.0; }
    int MonitorMode() override { return 0; }
    double RecordingLength() override { return 0.0; }
    double ReplaySeconds() override { return 0.0; }
    int Edition() override { return 16; }
    void HandLiveNotesRefresh() override { }
    void SetLevelBars(int, int) override { }
};
