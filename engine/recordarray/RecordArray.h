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
    // own channels (3-4 for element 1 .. 13-14 for element 6).
    void RecordArraySetFileNames(const std::string& base);
    const std::string& RecordBaseName() const { return m_recordBaseName; }
    static std::string DeviceFileName(const std::string& base, int element);

    // -1 when empty or a name dialog was cancelled, 0 at the first file that
    // does not exist yet (the rest are not opened), 1 when every file opened.
    int RecordArrayOpenRaw();
    int RecordArrayOpenOutputFiles();
    void RecordArrayCloseFiles();
    void RecordArraySetAppending(int flag);
    void RecordArraySetKeepPositions(int flag);
    // The last non-zero result of the active recorders; -1 when empty.
    int RecordArraySeekToEnd();
    void RecordArraySetMp3Bitrate(int bps);
    void RecordArraySetOwnerWindow(QWidget* owner);
    int RecordArrayPrepareRecording(int applyVoiceBoost);
    int64_t RecordArrayStopRecording();
    void RecordArrayCloseRecordInputs();
    float RecordArrayGetCurrentTime() const;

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
    std::array<std::unique_ptr<CAudioObjectRecord>, kRecorders> m_recorders;
    int m_recordFileCount = 1;
    std::string m_recordBaseName;
};
