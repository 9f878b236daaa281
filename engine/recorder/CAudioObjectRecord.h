// CAudioObjectRecord: the engine's object for one sound file and one sound
// card: settings, the open file and its queries, files (open, create, copy,
// move, rename, trash, append, convert), positions and marks, and playback
// through the inline VoiceBoost chain. Frames and sample counts are 64-bit.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/recorder/RecorderHost.h"
#include "engine/voiceboost/VoiceBoostStages.h"
#include "sndxio.h"

class QWidget;

// Capture buffering of the next capture open, the buffer-length preference
// (which does not change the capture buffering), and the capture failures and
// AGC link the recording pump shares with the workers.
extern std::atomic<int> CaptureBufferCount;
extern std::atomic<int> CaptureBufferMs;
extern std::atomic<int> RecordBufferIndex;
extern std::atomic<int> RecordOpenFailed;
extern std::atomic<int> RecordError;
extern std::atomic<int> RecordAgcLink;

// Playback buffers per device and the length of one, in ms (preferences).
extern std::atomic<int> PlayBufferCount;
extern std::atomic<int> PlayBufferMs;

class CAudioObjectRecord {
public:
    CAudioObjectRecord();
    ~CAudioObjectRecord();
    CAudioObjectRecord(const CAudioObjectRecord&) = delete;
    CAudioObjectRecord& operator=(const CAudioObjectRecord&) = delete;

    // Settings.
    void SetOwnerWindow(QWidget* owner) { m_ownerWindow = owner; }
    void SetHost(IRecorderHost* host) { m_host = host; }
    void SetConversionRunner(IConversionRunner* runner) { m_runner = runner; }
    void SetRecordingDir(const std::string& dir) { m_recordingDir = dir; }
    const std::string& GetRecordingDir() const { return m_recordingDir; }
    void SetDialogFileType(int n);
    void SetSoundInID(int id) { m_soundInID = id; }
    void SetSoundOutID(int id) { m_soundOutID = id; }
    void SetArrayIndex(int i) { m_arrayIndex = i; }
    void SetAppending(int flag) { m_appending = flag; }
    void SetKeepPositions(int flag) { m_keepPositions = flag; }
    void SetClampToDuration(int flag) { m_clampToDuration = flag; }
    void SetRestorePosition(int flag) { m_restorePosition = flag; }
    int GetRestorePosition() const { return m_restorePosition; }
    void SetFileName(const std::string& path) { m_fileName = path; }
    const std::string& GetFileName() const { return m_fileName; }
    void ResetPositions();
    int SetChannelMode(int mode);
    void SetAgcLinkChannels(int flag) { m_agcLinkChannels = flag; }
    void SetMonoMix(int n) { m_monoMix = n; }
    void SetVoiceBoostBitrateClass(int bitrateClass) { m_bitrateClass = bitrateClass; }
    void SetMp3Bitrate(int bps);
    int GetMp3Bitrate() const { return m_mp3Bitrate; }
    void SetCaptureRate(float rate) { m_captureRate = rate; }
    void SetRecordChannels(int n) { m_captureChannels = n; }
    void SetCaptureSampleBytes(int n) { m_captureBytes = n; }
    void SetOutputSampleRate(float rate) { m_outputRate = rate; }
    void SetOutputChannels(int n) { m_outputChannels = n; }
    void SetOutputEncoding(int n) { m_outputBytes = n; }
    void SetFileType(int code) { m_fileType = code; }
    int GetFileType() const { return m_fileType; }
    float GetCaptureRateSetting() const { return m_captureRate; }
    int GetCaptureChannelsSetting() const { return m_captureChannels; }
    float GetOutputRateSetting() const { return m_outputRate; }
    int GetOutputChannelsSetting() const { return m_outputChannels; }
    int GetVoiceBoostBitrateClass() const { return m_bitrateClass; }
    int GetAgcLinkChannels() const { return m_agcLinkChannels; }
    int GetSoundInID() const { return m_soundInID; }
    int GetSoundOutID() const { return m_soundOutID; }
    int GetArrayIndex() const { return m_arrayIndex; }
    int WasDialogCancelled() const { return m_dialogCancelled; }
    void ClearStreamErrors();

    // Queries on the open file.
    float GetDuration() const;
    float GetFileSampleRate() const;
    float GetSampleRate() const;
    int GetChannels() const;
    int GetRecordChannels() const;
    int GetFileSampleWidth() const;
    int GetSampleWidth() const;
    int GetOpenFormatCode() const;
    int64_t GetTotalSamples() const;
    void SetTotalSamples(int64_t samples);
    float GetFilePosition() const;
    float GetCurrentTime() const;
    int64_t GetStartMark() const { return m_startMark; }
    int64_t GetEndMark() const { return m_endMark; }
    int64_t GetCurrentFrame() const { return m_currentFrame; }
    AudioObject* GetFile() const { return m_file; }

    // Files.
    int OpenFile(const std::string& path);
    int OpenFileWithDialog();
    void CloseFile();
    int TestForReplay();
    int ChooseOutputFile();
    FILE* OpenRawFile(int alwaysAsk);
    int OpenOutputFile();
    int BeginAppend();
    int CopyAudioFile(const std::string& src, const std::string& dst, int64_t startFrame, int64_t frames);
    static bool FileExists(const std::string& path);
    int MoveFileTo(const std::string& newPath);
    int RenameFile(const std::string& path);
    int DeleteToRecycleBin();
    // Lets the user pick a file and appends it through the conversion runner:
    // 0 when appended (or the pick was cancelled), kAppendRefused when nothing
    // was appended and the recorder has said why, 1 when the file could not be
    // opened again.
    static constexpr int kAppendRefused = 53;
    int AppendFile();
    int ConvertToWav(const std::string& outPath, int codecIndex, int applyVoiceBoost, int micPlacement);

    // Positions.
    int SeekToFrame(int64_t frame);
    int SeekToTime(double seconds);
    int SeekToEnd();
    int SeekToStartMark();
    int SeekToEndMark();
    int SkipForward(double seconds);
    int SkipBack(double seconds);
    int64_t UpdateCurrentFrame();
    int64_t GetPositionBytes();
    int SetStartMark(int64_t frame);
    void SetLengthFromFileSize(const std::string& path);

    // Playback.
    int Play();
    int StopPlaying();
    int ServicePlayback();
    // The file's time at the frame the card is playing (the file position
    // while nothing has been written to the card yet).
    float HeardTime();
    void SetMonitoring(int flag);
    int EnableReadback();
    int DisableReadback();
    // Closes the read-back's output and its device (the recording worker, or
    // another thread while that worker is parked).
    void CloseLiveOutput();
    int IsReadbackOn() const { return m_readback.load(); }
    int StartLiveOutput();
    int IsPlaying() const { return m_playing; }
    // The time being heard, as the playback worker last saw it: what other
    // threads read while the worker owns the file.
    float GetPlayedTime() const { return m_playedTime.load(); }
    int IsMonitoring() const { return m_monitoring; }

    // The recording chain's states.
    void FreeDspStates();
    void FreeDspBuffers(int all);

    // Recording (the pump runs on the recording worker; the rest on the UI
    // thread while the worker is parked).
    int PrepareRecording(int applyVoiceBoost);
    int OpenRecordInput();
    int StartCapture();
    int ServiceRecording();
    int RecordPump(float gain, int stop, int applyVoiceBoost, int agcLink);
    int64_t StopRecording();
    void CloseRecordInput();
    int GetCaptureBufferCount() const;
    int IsRecording() const { return m_recording.load(); }
    // The file's length and position as the pump last wrote them: what other
    // threads read while the pump owns the file.
    float GetRecordedDuration() const { return m_recordedDuration.load(); }
    float GetRecordedTime() const { return m_recordedTime.load(); }
    int IsInputOpen() const { return m_inputOpen; }
    AudioObject* GetCaptureStream() const { return m_capture; }

    // ServicePlayback's answer when refills stopped for more than a second:
    // apart from every code of the library.
    static constexpr int kPlaybackStalled = -1;

private:
    int Box(const std::string& text, const std::string& title, unsigned flags);
    int FinishOutputHeader();
    int RenameOnDisk(const std::string& from, const std::string& to);

    std::string m_recordingDir;
    std::string m_fileName;
    int m_restorePosition = 0;
    int m_soundInID = 0;
    int m_soundOutID = 0;
    int m_agcLinkChannels = 1;
    int m_channelMode = 0;
    int m_monoMix = 0;
    QWidget* m_ownerWindow = nullptr;
    IRecorderHost* m_host = nullptr;
    IConversionRunner* m_runner = nullptr;
    int m_mp3Bitrate = 0;
    int m_monitoring = 0;
    VoiceBoostStageStates m_chainStates;
    AudioObject* m_file = nullptr;
    AudioObject* m_liveOutput = nullptr;
    AudioObject* m_capture = nullptr;
    AudioObjectFormat* m_createFormat = nullptr;
    AudioObjectPlayDevice* m_playDevice = nullptr;
    int64_t m_currentFrame = 0;
    int64_t m_playStartFrame = 0;
    int64_t m_startMark = 0;
    int64_t m_endMark = 0;
    int64_t m_positionFrame = 0;
    int m_keepPositions = 0;
    int m_dialogCancelled = 0;
    AudioObjectResampleState* m_resampler = nullptr;
    float m_captureRate = 0.0f;
    int m_captureChannels = 0;
    int m_captureBytes = 0;
    float m_outputRate = 0.0f;
    int m_outputChannels = 0;
    int m_outputBytes = 0;
    int m_fileType = 0;
    std::atomic<int> m_recording { 0 };
    int m_playing = 0;
    int m_appending = 0;
    int m_askForName = 1;
    int m_rebuildChain = 1;
    int m_dialogFileType = 1;
    FILE* m_rawFile = nullptr;
    int m_clampToDuration = 1;
    int m_bitrateClass = 0;
    float m_hiGain = 0.0f;
    float m_lowPassCutoff = 0.0f;
    int m_arrayIndex = 0;
    uint64_t m_lastServiceMs = 0;
    std::atomic<int> m_readback { 0 };
    // The recording pump's own state.
    AudioObjectFormat* m_workFormat = nullptr;
    AudioObjectFormat* m_outConvFormat = nullptr;
    int m_captureChannelCount = 0;
    int m_pumpIdle = 0;
    int m_inputOpen = 0;
    int m_applyVoiceBoost = 0;
    int64_t m_samplesRead = 0;
    int64_t m_samplesWritten = 0;
    float m_agcLevels[6] = {};
    int m_readbackFailed = 0;
    std::atomic<float> m_playedTime { 0.0f };
    std::atomic<float> m_recordedDuration { 0.0f };
    std::atomic<float> m_recordedTime { 0.0f };
    // The capture's buffers in use as the pump last read them: the UI tick's
    // load check reads it while the pump owns the capture.
    std::atomic<int> m_captureBufferCount { 0 };
    void PublishRecordedTime();
    int ConvertAndWrite(AudioObject* block, int lastBlock);
    void Readback(const int32_t* samples, int64_t count);
};

// True when a ServicePlayback result ends playback: every code but success,
// the end of data (the view stops once the queued audio played) and a stall.
bool PlaybackStatusStops(int status);

// Opens an existing audio file with format detection, with its own error
// boxes; null when it could not be opened.
AudioObject* OpenAudioObject(const std::string& path);
