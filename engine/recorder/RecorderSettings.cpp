// CAudioObjectRecord: construction, settings, the queries on the open file and
// the message box every operation reports through.
#include <filesystem>

#include "engine/recorder/CAudioObjectRecord.h"
#include "engine/voiceboost/InlineVoiceBoost.h"
#include "platform/files/FileIdentity.h"
#include "platform/win/MessageBox.h"

// Keeps the recorder's settings and answers questions about its open file. Most queries go
// straight to m_file and return a fixed value when no file is open. Some come in pairs that differ
// just in that value, so the choice of getter matters to a caller without a file. The destructor
// and FreeDspStates release what the recording code has built.
std::atomic<int> PlayBufferCount { 2 };
std::atomic<int> PlayBufferMs { 500 };

CAudioObjectRecord::CAudioObjectRecord()
{
    const VoiceBoostValues live = LiveVoiceBoost.Snapshot();
    // Starting values for the low class; RecordPump selects them again for m_bitrateClass when it
    // builds the chain.
    SelectBitrateClassValues(live, VB_BITRATE_LOW, &m_hiGain, &m_lowPassCutoff);
    // A leftover of an earlier run, in the program's folder only: never in
    // whatever folder the program happened to be started from.
    const std::string folder = platform::ProgramFolder();
    if (!folder.empty()) {
        std::error_code ignored;
        // The error_code form does not throw when the file cannot be removed, so construction goes
        // on.
        std::filesystem::remove(std::filesystem::path(folder) / "Record.wav", ignored);
    }
}

CAudioObjectRecord::~CAudioObjectRecord()
{
    // The device is reset and closed before the streams go, so nothing is still playing from them.
    if (m_playDevice) {
        AudioObjectPlayReset(m_playDevice);
        AudioObjectPlayClose(m_playDevice);
    }
    AudioObjectFree(m_file);
    AudioObjectFree(m_capture);
    AudioObjectFree(m_liveOutput);
    AudioObjectFormatFree(m_createFormat);
    AudioObjectResampleFreeState(m_resampler);
    FreeDspStates();
    if (m_rawFile)
        std::fclose(m_rawFile);
}

int CAudioObjectRecord::Box(const std::string& text, const std::string& title, unsigned flags)
{
    return platform::MessageBox(m_ownerWindow, text, title, flags);
}

void CAudioObjectRecord::SetDialogFileType(int n)
{
    // Held within 1 to 4: 0 becomes 1 and 7 becomes 4.
    m_dialogFileType = n < 1 ? 1 : n > 4 ? 4 : n;
}

void CAudioObjectRecord::ResetPositions()
{
    m_currentFrame = m_startMark = m_endMark = 0;
}

int CAudioObjectRecord::SetChannelMode(int mode)
{
    // Stored as well as applied, because Readback sets the same mode on the live output before
    // each block.
    m_channelMode = mode;
    return AudioObjectSetPlayRouting(mode, m_file);
}

void CAudioObjectRecord::SetMp3Bitrate(int bps)
{
    m_mp3Bitrate = bps;
    AudioObjectSetBitrate(m_file, bps);
}

void CAudioObjectRecord::ClearStreamErrors()
{
    AudioObjectClearError(m_file);
}

// The formats are set to null because this runs repeatedly, from the pump, the stop and the
// destructor. StopRecording also reads null as no chain.
void CAudioObjectRecord::FreeDspStates()
{
    FreeVoiceBoostStageStates(m_chainStates);
    AudioObjectFormatFree(m_workFormat);
    AudioObjectFormatFree(m_outConvFormat);
    m_workFormat = nullptr;
    m_outConvFormat = nullptr;
}

float CAudioObjectRecord::GetDuration() const
{
    return m_file ? AudioObjectGetDuration(m_file) : 0.0f;
}

float CAudioObjectRecord::GetFileSampleRate() const
{
    // Gives 0 without a file, where GetSampleRate gives 22050.
    return m_file ? AudioObjectGetRate(m_file) : 0.0f;
}

float CAudioObjectRecord::GetSampleRate() const
{
    return m_file ? AudioObjectGetRate(m_file) : 22050.0f;
}

int CAudioObjectRecord::GetChannels() const
{
    return m_file ? AudioObjectGetChannels(m_file) : 2;
}

int CAudioObjectRecord::GetRecordChannels() const
{
    // Without a file this is the channel count set for the capture, where GetChannels gives 2.
    return m_file ? AudioObjectGetChannels(m_file) : m_captureChannels;
}

int CAudioObjectRecord::GetFileSampleWidth() const
{
    return m_file ? AudioObjectGetBytesPerSample(m_file) : 0;
}

int CAudioObjectRecord::GetSampleWidth() const
{
    // Gives 2 without a file, where GetFileSampleWidth gives 0.
    return m_file ? AudioObjectGetBytesPerSample(m_file) : 2;
}

int CAudioObjectRecord::GetOpenFormatCode() const
{
    return m_file ? AudioObjectGetFormatCode(m_file) : 0;
}

int64_t CAudioObjectRecord::GetTotalSamples() const
{
    return m_file ? AudioObjectGetSamples(m_file) : 0;
}

void CAudioObjectRecord::SetTotalSamples(int64_t samples)
{
    if (m_file)
        AudioObjectSetSamples(m_file, samples);
}

float CAudioObjectRecord::GetFilePosition() const
{
    return m_file ? AudioObjectGetPosition(m_file) : 0.0f;
}

float CAudioObjectRecord::GetCurrentTime() const
{
    if (!m_file)
        return 0.0f;
    const float position = AudioObjectGetPosition(m_file);
    const float duration = AudioObjectGetDuration(m_file);
    // At position 10.2 in a file of 10.0 seconds this gives 10.0 with m_clampToDuration set, and
    // 10.2 without it.
    return m_clampToDuration && position > duration ? duration : position;
}
