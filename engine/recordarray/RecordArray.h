// CRecordArray: the view's seven recorders (element 0 the main recorder, 1..6
// the recording-array devices), the forms that apply one recorder operation to
// the array, and the per-device file names.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/recorder/CAudioObjectRecord.h"

class CMixerControls;
class QWidget;

class CRecordArray {
public:
    static constexpr int kRecorders = 7;

    CRecordArray();

    // Makes the seven recorders with their indexes and the MP3 bit rate.
    void InitRecordArrayObjects(int mp3BitRate);
    void FreeRecordArrayObjects();
    bool Empty() const { return !m_recorders[0]; }
    CAudioObjectRecord* At(int i) const { return m_recorders[i].get(); }
    std::array<CAudioObjectRecord*, kRecorders> All() const;

    // Recorders in use, 1..7.
    void SetRecordFileCount(int n) { m_recordFileCount = n < 1 ? 1 : n > kRecorders ? kRecorders : n; }
    int RecordFileCount() const { return m_recordFileCount; }

    // The base is kept; element n > 0 writes it with the channel pair of its
    // own channels (1-2 for element 1 .. 11-12 for element 6).
    void RecordArraySetFileNames(const std::string& base);
    const std::string& RecordBaseName() const { return m_recordBaseName; }
    static std::string DeviceFileName(const std::string& base, int element);

    // Each form returns at once when the array is empty. Settings go to all
    // seven recorders; queries read element 0; the rest act on the recorders
    // in use (elements 0 .. RecordFileCount() - 1).
    void RecordArraySetMp3Bitrate(int bps);
    void RecordArraySetOutputSampleRate(float rate);
    void RecordArraySetOutputChannels(int n);
    void RecordArraySetOutputEncoding(int bytes);
    void RecordArraySetCaptureRate(float rate);
    void RecordArraySetRecordChannels(int n);
    void RecordArraySetCaptureSampleBytes(int bytes);
    void RecordArrayClearStreamErrors();
    void RecordArraySetVoiceBoostBitrateClass(int bitrateClass);
    void RecordArraySetDialogFileType(int type);
    void RecordArraySetAgcLinkChannels(int flag);
    void RecordArraySetOwnerWindow(QWidget* owner);

    // Element 0's values; 0 (an empty folder) when the array is empty.
    int RecordArrayGetMp3Bitrate() const;
    float RecordArrayGetSampleRate() const;
    int RecordArrayGetChannels() const;
    int RecordArrayGetSampleWidth() const;
    int RecordArrayGetRecordChannels() const;
    float RecordArrayGetDuration() const;
    float RecordArrayGetCurrentTime() const;
    int64_t RecordArrayUpdateCurrentFrame();
    int64_t RecordArrayGetStartMark() const;
    std::string RecordArrayGetRecordingDir() const;

    void RecordArrayCloseFiles();
    void RecordArraySetAppending(int flag);
    void RecordArraySetKeepPositions(int flag);
    void RecordArraySetStartMark(int64_t frame);
    void RecordArrayCloseRecordInputs();
    void RecordArrayResetPositions();
    void RecordArraySetRecordingDir(const std::string& dir);
    void RecordArraySetFileType(int code);

    // The last non-zero result of the recorders in use, 0 when all succeed;
    // an empty array gives -1 for SeekToEnd and 1 for the others.
    int RecordArraySeekToFrame(int64_t frame);
    int RecordArraySeekToEnd();
    int RecordArrayBeginAppend();
    int RecordArrayOpenOutputFiles();
    // Copies frames 0 .. frames of each recorder's file into the target with
    // that recorder's channel-pair suffix.
    int RecordArrayCopyAudioFiles(const std::string& target, int64_t frames);
    // Each recorder lets the user pick a file and appends it.
    int RecordArrayAppendFiles();
    // Each recorder's file to the trash.
    int RecordArrayDeleteFiles();

    // Opens each recorder's file for reading (asking for a name where none is
    // set): -1 when empty or a name dialog was cancelled, 0 at the first file
    // that does not exist (the rest stay unopened), 1 when every file opened.
    int RecordArrayOpenRaw();
    // 1 at the first recorder that fails (the rest are not prepared) or when
    // empty, else 0.
    int RecordArrayPrepareRecording(int applyVoiceBoost);
    // Element 0's frames; 0 when empty.
    int64_t RecordArrayStopRecording();

    // Elements 1.. move their files to newBase with their suffixes (element
    // 0's file is the caller's): 1 when empty or a move failed, else 0.
    int RecordArrayMoveFiles(const std::string& newBase);
    // Marks the per-device files of the recording at currentPath read-only
    // (each that exists and is writable), unless the view follows a file
    // another instance records: 1 when empty, else 0.
    int RecordArraySetReadOnly(const std::string& currentPath, bool followingLive);

    // The six recording-array devices (entry i for element i + 1).
    static constexpr int kArrayDevices = kRecorders - 1;
    static constexpr uint16_t kUnknownDevice = 0xFFFF;
    static constexpr const char* kUnknownSoundcard = "Unknown Soundcard";
    std::array<std::string, kArrayDevices> m_recordingArrayNames;
    std::array<uint16_t, kArrayDevices> m_recordingArrayID;
    int m_arrayValid = 1;
    int m_arrayBadDevice = 0;

    // Names the array devices after the mixers first .. first + 5.
    void LoadRecordArrayCardNames(int first, uintptr_t window);
    // Element 0 records mainDevice; the array devices are found by name
    // among the mixer's inputs and checked before elements 1.. take them.
    void RecordArraySetSoundInID(int mainDevice, const CMixerControls& mixer);

private:
    // Applies f to each of the first n recorders.
    template <class F>
    void ForFirst(int n, F f) const
    {
        for (int i = 0; i < n; ++i)
            f(*m_recorders[i]);
    }
    template <class F>
    void ForAll(F f) const { if (!Empty()) ForFirst(kRecorders, f); }
    template <class F>
    void ForActive(F f) const { if (!Empty()) ForFirst(m_recordFileCount, f); }
    // The last non-zero result of f over the recorders in use; 0 when all succeed.
    template <class F>
    int LastFailure(F f) const
    {
        int result = 0;
        ForFirst(m_recordFileCount, [&](CAudioObjectRecord& r) {
            if (const int code = f(r))
                result = code;
        });
        return result;
    }

    std::array<std::unique_ptr<CAudioObjectRecord>, kRecorders> m_recorders;
    int m_recordFileCount = 1;
    std::string m_recordBaseName;
};
