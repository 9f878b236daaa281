// CAudioObjectRecord: playing the open file through the inline VoiceBoost
// chain, refills from the playback worker, stopping, the processing switch and
// the live output that plays recorded blocks back.
#include <string>
#include <vector>

#include "engine/recorder/CAudioObjectRecord.h"
#include "engine/voiceboost/InlineVoiceBoost.h"
#include "platform/sys/Clock.h"
#include "platform/win/MessageBox.h"

namespace {

// Plays sound through one device handle, m_playDevice, which serves either the open file or the
// live output. Play opens the device, installs the voice processing callback and queues the first
// sound; ServicePlayback must then be called repeatedly to refill it, until StopPlaying closes it.
// StartLiveOutput instead plays a growing memory stream primed with silence, and CloseLiveOutput
// releases both that stream and the device. The time being heard is published in the atomic
// m_playedTime for other threads.
constexpr unsigned kErrorBox = MB_OK | MB_ICONERROR | MB_TASKMODAL;
constexpr int kLiveBuffers = 6;
constexpr int kLiveBufferMs = 186;
constexpr int64_t kLiveBlockSamples = 4096;
constexpr uint64_t kStallMs = 1000;

std::string OpenFailure(const char* dots, int code, int card)
{
    return "Failed (" + std::to_string(code) + ") opening specified sound card (" + std::to_string(card)
        + ") for playback of this file" + dots;
}

} // namespace

bool PlaybackStatusStops(int status)
{
    return status != QL_SUCCESS && status != QL_END_OF_FILE && status != CAudioObjectRecord::kPlaybackStalled;
}

int CAudioObjectRecord::Play()
{
    if (m_playing) {
        Box("Already playing!", "Tamberlyn Error", kErrorBox);
        return 1;
    }
    if (!m_file) {
        Box("No file specified. Please open a file before attempting to play.", "Tamberlyn Error", kErrorBox);
        return 1;
    }
    // The stop at the end and the buffer settings are given to the library before the device is
    // opened and the range queued.
    AudioObjectSetStopAtEnd(m_file, m_clampToDuration);
    AudioObjectPlaySetBufferCount(PlayBufferCount.load());
    AudioObjectPlaySetBufferMs(PlayBufferMs.load());
    if (const int code = AudioObjectPlayOpen(&m_playDevice, AudioObjectGetFormat(m_file), nullptr, nullptr, m_soundOutID)) {
        m_playDevice = nullptr;
        Box(OpenFailure("..", code, m_soundOutID), "Tamberlyn Error", kErrorBox);
        return code;
    }
    float start = AudioObjectGetPosition(m_file);
    // A start at or before zero is moved to one millisecond, and the file is sought there too so
    // that both agree.
    if (start <= 0.0f) {
        start = 0.001f;
        AudioObjectSeekSeconds(m_file, start);
    }
    // Read after the seek above: this is the frame StopPlaying returns to when m_restorePosition
    // is set.
    m_playStartFrame = AudioObjectGetPositionFrame(m_file);
    // Starts the stall clock, so that the first refill isn't measured against an earlier playback.
    m_lastServiceMs = sys::NowMs();
    // The chain's parameters are set and the callback installed before the range is queued, so the
    // first block is already processed with this file's rate, channels and width.
    SetInlineVoiceBoostParams(GetSampleRate(), GetChannels(), GetSampleWidth(), m_agcLinkChannels, m_bitrateClass);
    AudioObjectPlaySetCallback(m_playDevice, InlineVoiceBoostProcess);
    int64_t queued = 0;
    if (const int code = AudioObjectPlayRange(m_playDevice, m_file, &queued, start, AudioObjectGetDuration(m_file))) {
        // Not playing: the device is closed again rather than left open.
        AudioObjectPlayReset(m_playDevice);
        AudioObjectPlayClose(m_playDevice);
        m_playDevice = nullptr;
        Box("Failed trying to begin playback!", "Tamberlyn error", kErrorBox);
        return code;
    }
    m_playedTime = HeardTime();
    m_playing = 1;
    return 0;
}

float CAudioObjectRecord::HeardTime()
{
    // The card plays behind what was read by the sound still queued on it: the
    // time of the frame being heard is what a listener, and a note typed to
    // it, goes by.
    double heard = 0.0;
    if (m_playDevice && AudioObjectPlayHeardSeconds(m_playDevice, &heard) == QL_SUCCESS)
        return static_cast<float>(heard);
    return GetCurrentTime();
}

// May also be called when nothing plays: the device part is skipped, but the position is still
// updated and the chain's states are freed.
int CAudioObjectRecord::StopPlaying()
{
    if (m_playing) {
        m_playing = 0;
        m_readback = 0;
        if (m_playDevice) {
            AudioObjectPlayReset(m_playDevice);
            AudioObjectPlayClose(m_playDevice);
            m_playDevice = nullptr;
        }
    }
    if (m_restorePosition && m_file) {
        AudioObjectSeekFrame(m_file, m_playStartFrame);
        m_positionFrame = UpdateCurrentFrame();
    } else {
        UpdateCurrentFrame();
    }
    FreeDspStates();
    return 0;
}

int CAudioObjectRecord::ServicePlayback()
{
    if (!m_playDevice)
        return 0;
    int64_t queued = 0;
    const int status = AudioObjectPlayRefill(m_playDevice, &queued);
    m_playedTime = HeardTime();
    // Only a refill that queued something is timed, so a call that finds the buffers still full
    // neither resets the clock nor reports a stall.
    if (queued > 0) {
        const uint64_t now = sys::NowMs();
        const uint64_t since = now - m_lastServiceMs;
        m_lastServiceMs = now;
        // A gap of 1200 ms since the last such refill is a stall, one of exactly 1000 ms is not.
        // The clock was already moved on, so one gap is reported once, in place of the library's
        // status.
        if (since > kStallMs)
            return kPlaybackStalled;
    }
    return status;
}

void CAudioObjectRecord::SetMonitoring(int flag)
{
    // A repeated 1 returns here, so the chain's parameters aren't set again while monitoring runs.
    // Values other than 0 and 1 change nothing.
    if (flag == 1 && m_monitoring == 1)
        return;
    if (flag == 1) {
        m_monitoring = 1;
        SetInlineVoiceBoostParams(GetSampleRate(), GetChannels(), GetSampleWidth(), m_agcLinkChannels, m_bitrateClass);
    } else if (flag == 0) {
        m_monitoring = 0;
    }
}

int CAudioObjectRecord::EnableReadback()
{
    m_readback = 1;
    return 0;
}

int CAudioObjectRecord::DisableReadback()
{
    m_readback = 0;
    return 0;
}

void CAudioObjectRecord::CloseLiveOutput()
{
    // The device is the read-back's only while a live output exists.
    if (!m_liveOutput)
        return;
    if (m_playDevice) {
        AudioObjectPlayReset(m_playDevice);
        AudioObjectPlayClose(m_playDevice);
    }
    m_playDevice = nullptr;
    AudioObjectFree(m_liveOutput);
    m_liveOutput = nullptr;
}

// Runs on the recording worker: its boxes are posted to the host, never
// waited for, so that the worker stays free to answer a park request.
int CAudioObjectRecord::StartLiveOutput()
{
    auto post = [this](const std::string& text, const char* title, unsigned flags) {
        if (m_host)
            m_host->PostBox(title, text, flags);
    };
    // The format is copied because its style is changed next; the open file's own format must stay
    // as it is.
    sndxio::Format format { m_file ? AudioObjectFormatCopy(AudioObjectGetFormat(m_file)) : nullptr };
    if (format)
        format.get()->style = QL_STYLE_SIGNED;
    m_liveOutput = format ? AudioObjectNewMemRead(format.get(), nullptr, 0) : nullptr;
    if (!m_liveOutput) {
        post("Couldn't create live output.", "Program Error", MB_OK | MB_TASKMODAL);
        return 1;
    }
    if (AudioObjectGetError(m_liveOutput) != QL_SUCCESS) {
        AudioObjectFree(m_liveOutput);
        m_liveOutput = nullptr;
        post("Error creating live output.", "Program Error", MB_OK | MB_TASKMODAL);
        return 1;
    }
    // The stream grows while it is played, so reaching its present end must not stop the playback.
    AudioObjectSetStopAtEnd(m_liveOutput, 0);
    // The preference can raise the count but not lower it below six: 4 gives 6, and 10 stays 10.
    const int count = std::max(PlayBufferCount.load(), kLiveBuffers);
    AudioObjectPlaySetBufferCount(count);
    AudioObjectPlaySetBufferMs(kLiveBufferMs);
    const std::vector<int32_t> silence(kLiveBlockSamples, 0);
    // One block of silence per buffer gives the card something to play before recorded sound
    // arrives: six buffers make 6 * 4096 = 24576 samples.
    for (int i = 0; i < count; ++i)
        AudioObjectWrite(m_liveOutput, silence.data(), kLiveBlockSamples, nullptr);
    if (const int code
        = AudioObjectPlayOpen(&m_playDevice, AudioObjectGetFormat(m_liveOutput), nullptr, nullptr, m_soundOutID)) {
        m_playDevice = nullptr;
        post(OpenFailure(".", code, m_soundOutID), "Tamberlyn Error", kErrorBox);
        return code;
    }
    SetInlineVoiceBoostParams(GetSampleRate(), GetChannels(), GetSampleWidth(), m_agcLinkChannels, m_bitrateClass);
    // Unlike Play, the read-back runs with no processing callback on the device.
    AudioObjectPlaySetCallback(m_playDevice, nullptr);
    int64_t queued = 0;
    // On a failure here the device and the live output both stay set; CloseLiveOutput releases
    // them.
    if (const int code = AudioObjectPlayRange(m_playDevice, m_liveOutput, &queued, 0.0f, AudioObjectGetDuration(m_liveOutput))) {
        post("Failed trying to begin playback!", "Tamberlyn error", kErrorBox);
        return code;
    }
    return 0;
}
