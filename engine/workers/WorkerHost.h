// What the audio workers and the status polls need from the main view: posts
// by registered message name, boxes, the fatal exit, notes, the ticker's level
// bars, the recording limit, the edition and the devices the workers drive;
// and what the foot-pedal poll needs (IFootPedalHost).
#pragma once

#include <cstdint>
#include <string>

// Implemented by the main view. Methods marked "any thread" are called from
// the workers or the ticker and must only post or read thread-safe state.
class IWorkerHost {
public:
    virtual ~IWorkerHost() = default;

    // Posts the view's registered message of that name (any thread).
    virtual void PostViewMessage(const std::string& name) = 0;
    // A warning box on the UI thread.
    virtual void WarningBox(const std::string& text) = 0;
    // The hardware error box and the end of the process (UI thread).
    virtual void FatalHardwareError() = 0;
    // A line of the debug trace (any thread).
    virtual void Trace(const std::string& text) = 0;

    // Inserts a note at ms into the notes list and writes the notes file (UI thread).
    virtual void InsertNote(int64_t ms, const std::string& text) = 0;

    // The transport (UI thread): Stop and Record.
    virtual void OnStop() = 0;
    virtual void OnRecord() = 0;

    // The play object: one refill (PlaybackThread) and its position in seconds (ticker).
    virtual int ServicePlayback() = 0;
    virtual double PlayCurrentTime() = 0;

    // The recorders of the record array (RecordThread; the time is element 0's).
    virtual int RecorderIsRecording(int index) = 0;
    virtual int ServiceRecorder(int index) = 0;
    virtual int RecorderCaptureBufferCount(int index) = 0;
    virtual std::string RecordDeviceName(int card) = 0;
    virtual double RecordCurrentTime() = 0;

    // The recording limits (ticker): a size, length or licence limit reached
    // at that many seconds, and the seconds of disk space left.
    virtual bool RecordingLimitReached(double seconds) = 0;
    virtual int SecondsRemaining() = 0;
    // Seconds of recording the disk still holds (UI thread).
    virtual double DiskSeconds() = 0;

    // Live monitoring (ticker): the mode, the recording's length and the replay distance.
    virtual int MonitorMode() = 0;
    virtual double RecordingLength() = 0;
    virtual double ReplaySeconds() = 0;

    // The edition number, and the live-notes refresh handed to the UI thread.
    virtual int Edition() = 0;
    virtual void HandLiveNotesRefresh() = 0;

    // Sets the two level bars through the windowing layer's cross-thread path (ticker).
    virtual void SetLevelBars(int left, int right) = 0;
};

// The foot-pedal settings the ticker acts on, read at one poll.
struct FootPedalSettings {
    int centerEnabled = 1;
    int leftEnabled = 1;
    int rightEnabled = 1;
    // Centre: 0 play until the next press, 1 play while pressed. Sides: 0
    // left/right toggle, 1 rewind (left) or fast forward (right).
    int centerMode = 1;
    int leftMode = 1;
    int rightMode = 0;
    // While recording: 0 nothing, 1 add a note, 2 add a note with the editor,
    // 3 (centre only) add the next agenda item.
    int centerRecAction = 3;
    int leftRecAction = 2;
    int rightRecAction = 1;

    bool operator==(const FootPedalSettings&) const = default;
};

// What the foot-pedal poll needs from the main view; every call comes from the
// ticker and must only post or read thread-safe state.
class IFootPedalHost {
public:
    virtual ~IFootPedalHost() = default;

    // Posts the view's registered message of that name.
    virtual void PostViewMessage(const std::string& name) = 0;
    // Transport state: recording, playing, a play start under way, playing possible.
    virtual int IsRecording() = 0;
    virtual int IsPlaying() = 0;
    virtual int StartingPlay() = 0;
    virtual int CanPlay() = 0;
    // One poll of the pedal reader: 0 none, 1 centre held, 4 centre released,
    // 5 left, 6 right.
    virtual int PollPedalReader() = 0;
    // The reader's virtual keys are on and no USB pedal is present.
    virtual int PedalKeyboardInUse() = 0;
    virtual FootPedalSettings PedalSettings() = 0;
    // Hands "add a note" (with the editor when the view's checks ask for it) to the UI thread.
    virtual void HandAddNote() = 0;
};
