// CAudioObjectRecord: opening and starting the capture, the recording pump
// (VoiceBoost stages, conversion to the file's format, writing, levels and
// readback) and stopping with the file finished.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/recorder/CAudioObjectRecord.h"
#include "engine/recorder/RecordDiskFull.h"
#include "engine/voiceboost/InlineVoiceBoost.h"
#include "engine/voiceboost/LevelArrays.h"
#include "platform/sys/Clock.h"
#include "platform/win/MessageBox.h"

// Moves captured sound into the open file, block by block. PrepareRecording opens the input and
// sets m_rebuildChain, and the next RecordPump call builds the formats and stage states from that.
// RecordPump then drains the capture, running each block through the VoiceBoost stages when asked
// and handing it to ConvertAndWrite, which converts, measures, writes and flushes it and feeds
// Readback. StopRecording drives out what the stages and the resampler still hold, then finishes
// and frees the file. Failures of the input and a full disk are also left in the global flags
// below, beside the return codes.
std::atomic<int> CaptureBufferCount { 16 };
std::atomic<int> CaptureBufferMs { 93 };
std::atomic<int> RecordBufferIndex { 0 };
// Also carries a failed start from StartCapture back to OpenRecordInput, which tests this flag and
// not the return code.
std::atomic<int> RecordOpenFailed { 0 };
std::atomic<int> RecordError { 0 };
std::atomic<int> RecordDiskFull { 0 };
// Loaded from m_agcLinkChannels by PrepareRecording, then read afresh by each ServiceRecording
// call and by StopRecording, so a change during a take counts from the next call.
std::atomic<int> RecordAgcLink { 0 };

namespace {

constexpr unsigned kErrorBox = MB_OK | MB_ICONERROR | MB_TASKMODAL;
constexpr const char* kErrorTitle = "Tamberlyn error";
constexpr int kCaptureBuffers = 32;
// With kCaptureBuffers this makes 32 x 93 ms = 2976 ms, about three seconds of sound in the
// device's buffers.
constexpr int kCaptureBufferMs = 93;
// Counted over all channels: a full block is 4096 mono frames or 2048 stereo frames. RecordPump
// takes a shorter read as the sign that the capture is drained.
constexpr int64_t kBlockSamples = 4096;
constexpr float kInitialAgcLevel = 0.153649f;

// The caller owns the result and frees it with AudioObjectFormatFree. Null means that either the
// allocation or the setting of the values failed.
AudioObjectFormat* NewFormat(float rate, int bytes, int style, int channels)
{
    AudioObjectFormat* f = AudioObjectFormatNew();
    if (f && AudioObjectFormatSet(f, rate, bytes, style, channels) != QL_SUCCESS) {
        AudioObjectFormatFree(f);
        return nullptr;
    }
    return f;
}

// The samples a memory write stream holds.
const int32_t* Samples(AudioObject* s)
{
    return static_cast<const int32_t*>(AudioObjectGetMemBuffer(s));
}

} // namespace

void CAudioObjectRecord::FreeDspBuffers(int /*all*/)
{
    // Every stream of a block is made and freed inside its own pass; what
    // lives between blocks is the stage states and the two chain formats.
    FreeDspStates();
}

// Returns 0 when the input is open and 1 when it is not. m_recording is set last, so a failed open
// leaves it as it was. The target file is not opened here, and RecordPump refuses to run without
// one.
int CAudioObjectRecord::PrepareRecording(int applyVoiceBoost)
{
    RecordOpenFailed = 0;
    RecordError = 0;
    RecordDiskFull = 0;
    m_applyVoiceBoost = applyVoiceBoost;
    RecordAgcLink = m_agcLinkChannels;
    // StopRecording looks at this too: while it is still set no block has gone through the chain,
    // so there is no tail to write.
    m_rebuildChain = 1;
    m_readbackFailed = 0;
    if (m_agcLevels[0] == 0.0f)
        std::fill(std::begin(m_agcLevels), std::end(m_agcLevels), kInitialAgcLevel);
    // OpenRecordInput keeps any input that is already open, so one with another format must be
    // closed first. An input open at 44100 is closed here when m_captureRate has become 22050.
    if (m_capture
        && (AudioObjectGetBytesPerSample(m_capture) != m_captureBytes || AudioObjectGetRate(m_capture) != m_captureRate
            || AudioObjectGetChannels(m_capture) != m_captureChannels))
        CloseRecordInput();
    if (!OpenRecordInput())
        return 1;
    PublishRecordedTime();
    m_recording = 1;
    return 0;
}

// Copies the two figures out of the file. They keep their last values once StopRecording has freed
// m_file, when GetDuration itself would give 0.
void CAudioObjectRecord::PublishRecordedTime()
{
    m_recordedDuration = GetDuration();
    m_recordedTime = GetCurrentTime();
}

// Returns 1 for success and 0 for failure, the reverse of PrepareRecording.
int CAudioObjectRecord::OpenRecordInput()
{
    if (m_capture) {
        RecordOpenFailed = 0;
        return 1;
    }
    // ConvertAndWrite passes this state from block to block, so it starts from null for a new
    // input and carries nothing over from the last one.
    AudioObjectResampleFreeState(m_resampler);
    m_resampler = nullptr;
    AudioObjectFormatFree(m_createFormat);
    // One-byte samples are unsigned and wider ones signed: m_captureBytes of 1 gives
    // QL_STYLE_UNSIGNED, 2 gives QL_STYLE_SIGNED.
    m_createFormat = NewFormat(m_captureRate, m_captureBytes, m_captureBytes == 1 ? QL_STYLE_UNSIGNED : QL_STYLE_SIGNED, m_captureChannels);
    if (!m_createFormat) {
        Box("Failed attempting to open start recording (1)!", kErrorTitle, kErrorBox);
        return 0;
    }
    CaptureBufferCount = kCaptureBuffers;
    CaptureBufferMs = kCaptureBufferMs;
    // Takes seconds, hence 93 / 1000 = 0.093, and comes before the open so that the new capture
    // gets these buffers.
    AudioObjectCaptureSetBuffers(kCaptureBufferMs / 1000.0f, kCaptureBuffers);
    m_capture = AudioObjectOpenCapture(m_createFormat, m_soundInID);
    // A stream can come back non-null and still carry an error, so both are tested. The error text
    // is fetched before the stream is freed.
    if (!m_capture || AudioObjectGetError(m_capture) != QL_SUCCESS) {
        if (!m_capture) {
            Box("Failed attempting to start recording (2)!", kErrorTitle, kErrorBox);
        } else {
            Box("Failed attempting to start recording (3), soundcard number: " + std::to_string(m_soundInID) + "!",
                kErrorTitle, kErrorBox);
            const char* text = AudioObjectGetErrorText(m_capture);
            Box(text ? text : "", " error", kErrorBox);
            AudioObjectFree(m_capture);
            m_capture = nullptr;
        }
        AudioObjectFormatFree(m_createFormat);
        m_createFormat = nullptr;
        RecordOpenFailed = 1;
        RecordError = 1;
        return 0;
    }
    AudioObjectFormatFree(m_createFormat);
    m_createFormat = nullptr;
    m_captureBufferCount = AudioObjectGetBufferCount(m_capture);
    m_inputOpen = 1;
    // A capture that does not start is a failed open: recording would
    // otherwise go on with nothing coming in.
    StartCapture();
    if (RecordOpenFailed) {
        CloseRecordInput();
        return 0;
    }
    return 1;
}

// Returns 1 only when there is no capture. A device that refuses to start gives a message and sets
// RecordOpenFailed, but the return value is still 0.
int CAudioObjectRecord::StartCapture()
{
    if (!m_capture)
        return 1;
    RecordOpenFailed = 0;
    if (const int code = AudioObjectStartCapture(m_capture)) {
        Box("Failed attempting to start recording...(error:" + std::to_string(code) + ")", kErrorTitle, kErrorBox);
        RecordOpenFailed = 1;
        RecordError = 1;
    }
    return 0;
}

// The device is stopped before its stream is freed. With no capture open this only clears
// m_inputOpen.
void CAudioObjectRecord::CloseRecordInput()
{
    if (m_capture) {
        AudioObjectStop(m_capture);
        AudioObjectFree(m_capture);
        m_capture = nullptr;
    }
    m_inputOpen = 0;
}

// Gives the figure RecordPump stored after its latest read, without asking the device.
int CAudioObjectRecord::GetCaptureBufferCount() const
{
    return m_capture ? m_captureBufferCount.load() : 0;
}

// One cycle of the take, at unity gain: it drains what the capture holds and returns, so it has to
// be called again and again while recording.
int CAudioObjectRecord::ServiceRecording()
{
    return RecordPump(1.0f, 0, m_applyVoiceBoost, RecordAgcLink.load());
}

// Converts one block (VoiceBoost's output or the capture itself) into the
// file's format, measures its levels, writes it, flushes the file to the OS
// and plays it back when asked. With lastBlock the resampler gives up what it
// still holds.
int CAudioObjectRecord::ConvertAndWrite(AudioObject* block, int lastBlock)
{
    // m_outConvFormat has 4-byte samples at the output rate, which is why Samples can read the
    // result as int32_t.
    sndxio::Stream convertedStream { AudioObjectNewMemWrite(m_outConvFormat, nullptr, 0) };
    AudioObject* converted = convertedStream.get();
    if (!converted)
        return QL_OUT_OF_MEMORY;
    int status;
    if (lastBlock) {
        const int abort = 1;
        // The flushing call is needed when a resampler exists or the rates differ, as with 44100
        // in and 22050 out. With equal rates and no state nothing is held back, and a plain
        // conversion is enough.
        status = m_resampler || AudioObjectGetRate(block) != AudioObjectGetRate(converted)
            ? AudioObjectResampleChunked(block, converted, 1, 1.0f, AudioObjectGetRate(converted), 1.0f, &abort, &m_resampler)
            : AudioObjectConvert(block, converted, &m_resampler);
        // The last block may be empty, so reaching its end is the normal outcome here.
        if (status == QL_END_OF_FILE)
            status = QL_SUCCESS;
    } else {
        status = AudioObjectConvert(block, converted, &m_resampler);
    }
    const int64_t count = AudioObjectGetSamples(converted);
    // A count of 0 is no error: the resampler may keep a short block for later, and then nothing
    // is written or measured.
    if (status == QL_SUCCESS && count > 0) {
        // The block's levels, read with its own channel count.
        const int channels = std::max(1, m_outputChannels);
        int64_t left = 0, right = 0;
        PeakOfFirstTwoChannels(Samples(converted), count, channels, &left, &right);
        LevelLeft[m_arrayIndex] = LevelFromPeak(left, m_captureBytes);
        if (channels > 1)
            LevelRight[m_arrayIndex] = LevelFromPeak(right, m_captureBytes);
        status = AudioObjectWrite(m_file, Samples(converted), count, nullptr);
        if (status == QL_SUCCESS) {
            m_samplesWritten += count;
            status = AudioObjectFlush(m_file);
            PublishRecordedTime();
        }
        // The stream reports only a failed write; the system's reason is
        // still in errno, and a full disk is told apart from other failures.
        if (status == QL_FILE_IO_ERROR && (errno == ENOSPC || errno == EDQUOT))
            RecordDiskFull = 1;
        // The last block is written but not played; StopRecording has already switched readback
        // off.
        if (status == QL_SUCCESS && !lastBlock)
            Readback(Samples(converted), count);
    }
    return status;
}

// Plays a written block while recording. A failure closes readback and warns
// once; recording goes on.
void CAudioObjectRecord::Readback(const int32_t* samples, int64_t count)
{
    // Follows m_readback: wanted but closed, the output is started; wanted and open, the block is
    // played; no longer wanted, the output is closed.
    int status = QL_SUCCESS;
    if (m_readback && !m_liveOutput) {
        status = StartLiveOutput();
    } else if (m_readback && m_liveOutput) {
        AudioObjectSetPlayRouting(m_channelMode, m_liveOutput);
        // Gives the stream its own buffer back with a length of 0, so it holds just this block and
        // does not grow through the take. The seek after the write lets the refill read from the
        // block's start.
        AudioObjectSetMemBuffer(m_liveOutput, AudioObjectGetMemBuffer(m_liveOutput), 0);
        status = AudioObjectWrite(m_liveOutput, samples, count, nullptr);
        AudioObjectSeekSeconds(m_liveOutput, 0.0);
        if (status == QL_SUCCESS && m_playDevice) {
            int64_t queued = 0;
            status = AudioObjectPlayRefill(m_playDevice, &queued);
        }
    } else if (!m_readback && m_liveOutput) {
        CloseLiveOutput();
    }
    // The end of the stream is expected, as each refill can use up the single block.
    if (status != QL_SUCCESS && status != QL_END_OF_FILE) {
        // Clearing m_readback keeps the next block from starting the output again.
        // m_readbackFailed limits the message to one per take, until PrepareRecording clears it.
        m_readback = 0;
        CloseLiveOutput();
        if (!m_readbackFailed && m_host)
            m_host->PostBox("Tamberlyn Error", "Readback stopped: the recording goes on without it.", kErrorBox);
        m_readbackFailed = 1;
    }
}

// Returns QL_SUCCESS once the capture has nothing more to give, or the code that ended the cycle.
// Both the capture and the file must be open.
int CAudioObjectRecord::RecordPump(float gain, int stop, int applyVoiceBoost, int agcLink)
{
    if (!m_capture || !m_file)
        return QL_NULL_POINTER;
    // m_rebuildChain is cleared only at the end of this step. If one of the formats cannot be
    // made, the next call starts over, and FreeDspStates releases whatever was made.
    if (m_rebuildChain) {
        FreeDspStates();
        m_chainStates.dcEstimate = 0.0f;
        m_chainStates.mixPeak = 0.0f;
        m_chainStates.mixClipped = 0;
        m_pumpIdle = 0;
        m_samplesRead = m_samplesWritten = 0;
        AudioObjectSeekFrame(m_capture, 0);
        m_captureChannelCount = AudioObjectGetChannels(m_capture);
        // The work format has the capture's rate and channels but 4-byte samples, to match the
        // int32_t block that is read below.
        m_workFormat = NewFormat(AudioObjectGetRate(m_capture), 4, QL_STYLE_UNSPECIFIED, m_captureChannelCount);
        m_outConvFormat = NewFormat(m_outputRate, 4, QL_STYLE_UNSPECIFIED, m_outputChannels);
        if (!m_workFormat || !m_outConvFormat)
            return QL_OUT_OF_MEMORY;
        std::fill(std::begin(m_agcLevels), std::end(m_agcLevels), kInitialAgcLevel / 256.0f);
        // Chosen once per chain, so a new bitrate class waits for the next take, while the other
        // VoiceBoost values are read for each block.
        SelectBitrateClassValues(LiveVoiceBoost.Snapshot(), m_bitrateClass, &m_hiGain, &m_lowPassCutoff);
        m_rebuildChain = 0;
    }
    if (stop) {
        m_pumpIdle = 1;
        return QL_SUCCESS;
    }
    std::vector<int32_t> block(kBlockSamples);
    int status = QL_SUCCESS;
    for (;;) {
        int64_t got = 0;
        status = AudioObjectRead(m_capture, block.data(), kBlockSamples, &got);
        m_captureBufferCount = AudioObjectGetBufferCount(m_capture);
        // This is the size of the latest read, not a total; m_samplesWritten is the one that adds
        // up.
        m_samplesRead = got;
        // An overrun delivers nothing and ends the cycle.
        if (status == QL_DROPPED_SAMPLES)
            return status;
        // Tested after the read, because the take may have ended while it ran. The block just read
        // is then dropped, not written.
        if (!m_recording || m_rebuildChain) {
            m_pumpIdle = 1;
            sys::Sleep(0);
            FreeDspBuffers(applyVoiceBoost);
            return status;
        }
        if (status != QL_SUCCESS && status != QL_END_OF_FILE)
            return status;
        if (got == 0)
            return QL_SUCCESS;
        // got counts the samples of all channels, but the memory stream wants frames: 4096 stereo
        // samples are 2048 frames.
        const int64_t frames = got / m_captureChannelCount;
        sndxio::Stream input { AudioObjectNewMemRead(m_workFormat, block.data(), frames) };
        if (!input)
            return QL_OUT_OF_MEMORY;
        // The chain's output and the reader over it: the reader reads the
        // output's buffer, so the output lives until the block is written.
        sndxio::Stream chainOut;
        sndxio::Stream processed;
        if (applyVoiceBoost) {
            // One snapshot per block: every stage of the block reads the same values.
            const VoiceBoostValues v = LiveVoiceBoost.Snapshot();
            VoiceBoostStageArgs args;
            args.lastCall = m_pumpIdle;
            args.agcLink = agcLink;
            args.agcLevels = m_agcLevels;
            args.hiGain = m_hiGain;
            args.lowPassCutoff = m_lowPassCutoff;
            args.finalGain = gain;
            // Raising the rate takes the m_limiterUp ceiling: 22050 in and 44100 out. An equal or
            // lower output rate takes m_limiterDown.
            args.limiterCeiling = m_outputRate > AudioObjectGetRate(m_capture) ? v.m_limiterUp : v.m_limiterDown;
            status = RunVoiceBoostStages(input.get(), v, args, m_chainStates, chainOut.slot());
            if (status != QL_SUCCESS)
                return status;
            processed.reset(ReopenForReading(chainOut.get()));
            if (!processed)
                return QL_OUT_OF_MEMORY;
        }
        status = ConvertAndWrite(processed ? processed.get() : input.get(), 0);
        // The reader goes before the stream whose buffer it reads.
        processed.reset();
        chainOut.reset();
        input.reset();
        // A short block means the capture is drained. With 10000 samples waiting, the passes read
        // 4096, 4096 and 1808, and the third one returns.
        if (status != QL_SUCCESS || got < kBlockSamples)
            return status;
    }
}

// Returns the number of frames in the finished file, or 0 when no take was running or nothing was
// recorded.
int64_t CAudioObjectRecord::StopRecording()
{
    if (!m_recording)
        return 0;
    // Cleared first, so a second call returns at once and a pump pass that is still reading drops
    // its block.
    m_recording = 0;
    m_readback = 0;
    // What the chain and the resampler still hold belongs to the take.
    if (m_file && m_workFormat && m_outConvFormat && !m_rebuildChain) {
        // No new sound goes in: zero frames together with lastCall make the stages hand over what
        // they still hold.
        sndxio::Stream empty { AudioObjectNewMemRead(m_workFormat, nullptr, 0) };
        sndxio::Stream tailOut; // the buffer `tail` reads, so it goes after `tail`
        sndxio::Stream tail;
        if (empty && m_applyVoiceBoost) {
            const VoiceBoostValues v = LiveVoiceBoost.Snapshot();
            VoiceBoostStageArgs args;
            args.lastCall = 1;
            args.agcLink = RecordAgcLink.load();
            args.agcLevels = m_agcLevels;
            args.hiGain = m_hiGain;
            args.lowPassCutoff = m_lowPassCutoff;
            args.finalGain = 1.0f;
            args.limiterCeiling = m_outputRate > AudioObjectGetRate(m_capture) ? v.m_limiterUp : v.m_limiterDown;
            if (RunVoiceBoostStages(empty.get(), v, args, m_chainStates, tailOut.slot()) == QL_SUCCESS)
                tail.reset(ReopenForReading(tailOut.get()));
        }
        // Without VoiceBoost, or when its stages fail, the empty stream goes in instead, so the
        // resampler is still emptied into the file.
        if (empty)
            ConvertAndWrite(tail ? tail.get() : empty.get(), 1);
    }
    int64_t n = 0;
    std::string path;
    if (m_file) {
        // Copied now, because the name is needed after m_file has been freed.
        if (const char* name = AudioObjectGetFileName(m_file))
            path = name;
        m_endMark = AudioObjectGetPositionFrame(m_file);
        // The length is set in samples of all channels: an end mark of 1000 frames in a stereo
        // file gives 2000.
        if (AudioObjectGetFrames(m_file) < m_endMark)
            AudioObjectSetSamples(m_file, m_endMark * AudioObjectGetChannels(m_file));
    }
    if (m_capture)
        AudioObjectStop(m_capture);
    if (m_file) {
        // The frames are counted after finishing, and the end mark is pulled back if the finished
        // file turns out shorter.
        AudioObjectFinish(m_file);
        n = AudioObjectGetFrames(m_file);
        if (n < m_endMark)
            m_endMark = n;
        SeekToEnd();
    }
    FreeDspBuffers(1);
    AudioObjectResampleFreeState(m_resampler);
    m_resampler = nullptr;
    m_rebuildChain = 1;
    AudioObjectFree(m_file);
    m_file = nullptr;
    // An empty take leaves no file behind. The removal waits until the stream is freed, since
    // Windows does not normally delete a file that is still open.
    if (n == 0 && !path.empty()) {
        std::remove(path.c_str());
        m_fileName.clear();
    }
    return n;
}
