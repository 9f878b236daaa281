// The append and WAV conversion operations and their conversion loop: blocks
// of whole frames read from the input, the VoiceBoost stages when asked, rate,
// channel and size conversion, the channel copy, and the write.
#include "fileops/progress/ProgressJob.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

#include "engine/recorder/CAudioObjectRecord.h"
#include "engine/voiceboost/VoiceBoostStages.h"
#include "platform/files/FileIdentity.h"
#include "platform/files/FilePieces.h"
#include "platform/files/SafeFiles.h"

// Carries one append or WAV conversion from opening to clean-up: RunWhole calls Open, then Run if
// that succeeded, then Close in either case. An append writes into the existing output and can be
// rolled back from a snapshot, while a conversion writes a temporary file that replaces the output
// only when the result is success. CurrentProgressJob leads the append's progress callback, which
// gets no job pointer, back to the running job. The open functions publish m_output and Close
// takes it away under m_outputLock, so that RequestStop can reach the stream while the job runs.
std::atomic<ProgressJob*> CurrentProgressJob { nullptr };

namespace {

constexpr float kInitialAgcLevel = 0.153649f;
// The stages receive the level array as a bare pointer, so its size must cover what they index.
constexpr int kAgcLevelCount = 6;

// One sample of a mono output from a stereo pair: 1 the left, 2 the right,
// else their average.
int32_t MonoMix(int32_t left, int32_t right, int option)
{
    if (option == 1)
        return left;
    if (option == 2)
        return right;
    // The sum is taken in 64 bits because two loud samples exceed 32: 2000000000 twice gives
    // 4000000000, halved back to 2000000000. Division rounds toward zero, so -3 and 0 give -1.
    return static_cast<int32_t>((static_cast<int64_t>(left) + right) / 2);
}

} // namespace

// ConvertLoop reads its blocks through m_read, so a replacement has to fill 32-bit samples and
// report the count and end of data as AudioObjectRead does.
ProgressJob::ProgressJob()
    : m_read(AudioObjectRead)
{
}

ProgressJob::~ProgressJob()
{
    FreeStreams();
    if (!m_tempPath.empty())
        ::unlink(m_tempPath.c_str());
    // A failed exchange overwrites its expected value, hence the local copy of this. The pointer
    // is cleared only while it still names this job, so a job opened later stays registered.
    ProgressJob* self = this;
    CurrentProgressJob.compare_exchange_strong(self, nullptr);
}

int ProgressJob::DoAppend()
{
    operation = PROGRESS_APPEND;
    return RunWhole();
}

int ProgressJob::DoConvertToWav()
{
    operation = PROGRESS_WAV;
    return RunWhole();
}

// Close runs even after a failed Open, which may leave the input open, a snapshot taken or a
// temporary file on disk. The code returned is Close's, since a failed rename or rollback can turn
// success into failure.
int ProgressJob::RunWhole()
{
    int result = Open();
    if (result == QL_SUCCESS)
        result = Run();
    return Close(result);
}

int ProgressJob::Open()
{
    m_failureText.clear();
    // A stop left over from an earlier run would end the new conversion at its first block.
    m_stop = false;
    m_bar1 = 0;
    m_bar2 = 0;
    m_reports = 0;
    m_lastFraction = 0.0;
    CurrentProgressJob = this;
    if (operation == PROGRESS_APPEND)
        return OpenAppend();
    if (operation == PROGRESS_WAV)
        return OpenWav();
    return QL_FAILURE;
}

int ProgressJob::OpenAppend()
{
    // Cleared before anything can fail: Close restores any snapshot marked as taken, and one kept
    // from an earlier finished append would put old contents back.
    m_appendTarget = {};
    m_input = OpenAudioObject(inputFileName);
    if (!m_input)
        return QL_FAILURE;
    int code = QL_FAILURE;
    // Appending a file to itself would read what it writes.
    if (!platform::SameFile(inputFileName, outputFileName) && TakeAppendTargetSnapshot()) {
        // Opened only after the snapshot, which has to hold the target as it was before the append
        // writes to it.
        sndxio::Stream out { AudioObjectOpenUpdate(outputFileName.c_str()) };
        code = out ? AudioObjectGetError(out.get()) : QL_FAILURE;
        if (code == QL_SUCCESS) {
            AudioObjectSetCancel(out.get(), 0);
            AudioObjectSetProgress(out.get(), &ProgressJob::ProgressCallback);
            // Published last, after the cancel flag is reset, so a stop request that finds the
            // stream is not wiped out by that reset.
            std::lock_guard<std::mutex> hold(m_outputLock);
            m_output = out.release();
            return QL_SUCCESS;
        }
    }
    // Also reached when both names are the same file or the snapshot fails; the code is then
    // QL_FAILURE.
    m_failureText = "Failed to create output file for append operation!";
    return code;
}

int ProgressJob::OpenWav()
{
    m_input = OpenAudioObject(inputFileName);
    if (!m_input)
        return QL_FAILURE;
    // Set ahead of the steps that can fail, so each early return below carries it; cleared once
    // the output is open.
    m_failureText = "Failed to create output file for WAV conversion!";
    // Converting a file onto itself would destroy it.
    if (platform::SameFile(inputFileName, outputFileName))
        return QL_FAILURE;
    sndxio::Format format { AudioObjectFormatCopy(AudioObjectGetFormat(m_input)) };
    if (!format.get())
        return QL_OUT_OF_MEMORY;
    // Only rate, sample size and channels are replaced; the rest of the input's format is kept.
    // Code 1 means one byte or one channel, and other values mean two.
    AudioObjectFormatSet(format.get(), static_cast<float>(outputRate), sampleSizeCode == 1 ? 1 : 2,
        QL_STYLE_UNSPECIFIED, channelCode == 1 ? 1 : 2);
    // Written beside the target, so a failed run leaves the target as it was.
    int error = 0;
    // This only reserves a name: the descriptor is closed and the path reopened as a WAV stream.
    // Being in the target's folder lets the final rename stay within one file system.
    const int fd = platform::CreateFileBeside(outputFileName, &m_tempPath, &error);
    if (fd < 0) {
        // With the path empty, Close neither renames nor deletes anything.
        m_tempPath.clear();
        return QL_FILE_IO_ERROR;
    }
    ::close(fd);
    sndxio::Stream out { AudioObjectCreateFile(format.get(), m_tempPath.c_str(), QL_FORMAT_WAV) };
    const int code = out ? AudioObjectGetError(out.get()) : QL_FAILURE;
    if (code != QL_SUCCESS)
        return code;
    AudioObjectSetMonoMix(monoMixOption, out.get());
    m_failureText.clear();
    std::lock_guard<std::mutex> hold(m_outputLock);
    m_output = out.release();
    return QL_SUCCESS;
}

int ProgressJob::Run()
{
    if (!m_input || !m_output)
        return QL_FAILURE;
    if (operation == PROGRESS_APPEND) {
        // The library runs the whole append in this call, and reaching the end of the input is its
        // normal finish.
        const int code = AudioObjectAppend(m_input, m_output);
        return code == QL_END_OF_FILE ? QL_SUCCESS : code;
    }
    m_bar2 = 0;
    return ConvertLoop(1.0f, applyVoiceBoost);
}

int ProgressJob::Close(int result)
{
    AudioObject* out = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_outputLock);
        // After the swap RequestStop finds no stream, never one being freed. Freeing happens
        // outside the lock, so a stop request does not wait for the header, and before the
        // rollback or rename below, which need the file finished.
        std::swap(out, m_output);
    }
    // Freeing the output finishes its header.
    AudioObjectFree(out);
    AudioObjectFree(m_input);
    m_input = nullptr;
    // A finished append keeps what it would put back until the next run.
    if (m_appendTarget.taken && (result != QL_SUCCESS || m_stop.load())) {
        const int restored = RestoreAppendTarget();
        if (result == QL_SUCCESS)
            result = restored;
        m_appendTarget = {};
    }
    if (!m_tempPath.empty()) {
        // A failed rename changes the result, so the next test also deletes the temporary file.
        if (result == QL_SUCCESS && std::rename(m_tempPath.c_str(), outputFileName.c_str()) != 0)
            result = QL_FILE_IO_ERROR;
        if (result != QL_SUCCESS)
            ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
    ProgressJob* self = this;
    CurrentProgressJob.compare_exchange_strong(self, nullptr);
    return result;
}

bool ProgressJob::TakeAppendTargetSnapshot()
{
    constexpr uint64_t kKept = 64 * 1024;
    platform::File file;
    if (!file.Open(outputFileName, platform::File::ReadOnly).ok())
        return false;
    const std::optional<uint64_t> length = file.Length();
    if (!length)
        return false;
    AppendTargetSnapshot s;
    s.length = *length;
    s.head.resize(static_cast<size_t>(std::min(kKept, s.length)));
    // The tail starts where the head ends or 64 KiB before the end, whichever is later, so the
    // pieces never overlap. A 100 KiB file keeps 64 KiB of head and 36 KiB of tail; a 200 KiB file
    // has its tail at 136 KiB; a 40 KiB file has an empty tail. The middle of a longer file is not
    // kept, so restoring relies on the append leaving it alone. The length test avoids unsigned
    // wrap-around.
    s.tailOffset = std::max<uint64_t>(s.head.size(), s.length > kKept ? s.length - kKept : 0);
    s.tail.resize(static_cast<size_t>(s.length - s.tailOffset));
    if (!file.ReadAt(0, s.head.data(), s.head.size()) || !file.ReadAt(s.tailOffset, s.tail.data(), s.tail.size()))
        return false;
    // Marked and stored only after both reads succeed, so a failed attempt leaves no snapshot to
    // restore.
    s.taken = true;
    m_appendTarget = std::move(s);
    return true;
}

// Takes back an append after Close has reported success. outputFileName must still name the same
// file. The snapshot is dropped even if restoring fails, so a second call does nothing and returns
// success.
int ProgressJob::UndoFinishedAppend()
{
    if (!m_appendTarget.taken)
        return QL_SUCCESS;
    const int result = RestoreAppendTarget();
    m_appendTarget = {};
    return result;
}

// Writes both saved pieces at their old offsets and passes the length from before the append. The
// output stream must already be freed, or its header could be written afterwards.
int ProgressJob::RestoreAppendTarget()
{
    platform::File file;
    const AppendTargetSnapshot& s = m_appendTarget;
    if (!file.Open(outputFileName, platform::File::ReadWriteExisting).ok()
        || !platform::WritePieces(file, { { 0, s.head }, { s.tailOffset, s.tail } }, s.length).ok())
        return QL_FILE_IO_ERROR;
    return QL_SUCCESS;
}

// Takes no lock, so no other thread may still be calling RequestStop.
void ProgressJob::FreeStreams()
{
    AudioObjectFree(m_output);
    m_output = nullptr;
    AudioObjectFree(m_input);
    m_input = nullptr;
}

// Without an open output the request is ignored and not remembered, so one made before Open
// finishes has no effect. The cancel flag goes to the stream; m_stop is read by ConvertLoop after
// each block and by Close.
void ProgressJob::RequestStop()
{
    std::lock_guard<std::mutex> hold(m_outputLock);
    if (m_output) {
        AudioObjectSetCancel(m_output, 1);
        m_stop = true;
    }
}

void ProgressJob::ProgressCallback(float fraction, int /*code*/)
{
    // Loaded once, so the pointer tested is the one used even if it is cleared meanwhile.
    if (ProgressJob* job = CurrentProgressJob.load())
        job->AppendProgress(fraction);
}

void ProgressJob::AppendProgress(double fraction)
{
    // The bar moves one step per call at most, however large the jump. From 0, calls at 0.004 and
    // 0.008 leave it alone, 0.012 moves it, and the next move needs 0.022.
    if (fraction >= m_lastFraction + 0.01) {
        m_bar1 = std::min(kBar1Range, m_bar1.load() + kBar1Step);
        m_lastFraction = fraction;
    }
    Report();
}

void ProgressJob::Report()
{
    ++m_reports;
    if (m_sink)
        m_sink->ProgressReported();
}

// Expects interleaved stereo and a count of frames, not samples. Option 1 puts left over right,
// option 2 right over left: the pair 5, 9 becomes 9, 9 with option 2.
void ProgressJob::CopyChannel(void* samples, int64_t frames, int bytesPerSample, int option)
{
    if (option != 1 && option != 2)
        return;
    const int from = option == 1 ? 0 : 1;
    const int to = 1 - from;
    auto copy = [&](auto* s) {
        for (int64_t i = 0; i < frames; ++i)
            s[2 * i + to] = s[2 * i + from];
    };
    if (bytesPerSample == 1)
        copy(static_cast<uint8_t*>(samples));
    else if (bytesPerSample == 2)
        copy(static_cast<int16_t*>(samples));
    else if (bytesPerSample == 4)
        copy(static_cast<int32_t*>(samples));
}

// Applies the microphone placement to a private copy, leaving the live settings untouched and
// keeping later changes to them out of this run.
VoiceBoostValues ProgressJob::RunVoiceBoostValues() const
{
    CVoiceBoost run;
    run.CopyFrom(LiveVoiceBoost.Snapshot());
    run.SetMicMode(micPlacement);
    return run.Snapshot();
}

int ProgressJob::ConvertLoop(float gain, int applyVB)
{
    float agcLevels[kAgcLevelCount];
    std::fill(std::begin(agcLevels), std::end(agcLevels), kInitialAgcLevel);
    int code = AudioObjectSeekFrame(m_input, 0);
    if (code != QL_SUCCESS)
        return code;
    const int inChannels = AudioObjectGetChannels(m_input);
    const float inRate = AudioObjectGetRate(m_input);
    const int outChannels = AudioObjectGetChannels(m_output);
    const float outRate = AudioObjectGetRate(m_output);
    if (inChannels < 1 || outChannels < 1)
        return QL_MALFORMED_INPUT;
    // A block is brought down to at most two channels before its rate changes:
    // a mono output takes the mono-mix choice of the first two, a stereo output
    // the first two.
    const bool mixToMono = inChannels >= 2 && outChannels == 1;
    // Six channels to mono give 1 and six to stereo give 2; mono to stereo stays 1 here and is
    // widened by the later conversion.
    const int convChannels = inChannels == 1 || mixToMono ? 1 : 2;
    sndxio::Format work { AudioObjectFormatNew() };
    sndxio::Format narrowed { AudioObjectFormatNew() };
    sndxio::Format converted { AudioObjectFormatNew() };
    if (!work.get() || !narrowed.get() || !converted.get())
        return QL_OUT_OF_MEMORY;
    // Samples stay 4 bytes wide in all three formats to match the int32_t buffers. The input's
    // channels are kept for the stages, then narrowed, and only the last format has the output's
    // rate and channels.
    AudioObjectFormatSet(work.get(), inRate, 4, QL_STYLE_UNSPECIFIED, inChannels);
    AudioObjectFormatSet(narrowed.get(), inRate, 4, QL_STYLE_UNSPECIFIED, convChannels);
    AudioObjectFormatSet(converted.get(), outRate, 4, QL_STYLE_UNSPECIFIED, outChannels);
    const int64_t expected = AudioObjectGetSamples(m_input);
    int64_t done = 0;

    // The bit-rate class from the codec name picks the high band's gain and
    // the low-pass cutoff.
    const VoiceBoostValues v = applyVB ? RunVoiceBoostValues() : VoiceBoostValues {};
    // The low class is the default. The space in each prefix matters: a name starting with "160 "
    // does not match "16 ".
    float hiGain = v.m_hiGainLow, lowPass = v.m_lowPassLow;
    if (codecName.rfind("16 ", 0) == 0)
        hiGain = v.m_hiGainMedium, lowPass = v.m_lowPassMedium;
    else if (codecName.rfind("64 ", 0) == 0)
        hiGain = v.m_hiGainHigh, lowPass = v.m_lowPassHigh;
    VoiceBoostStageStates stages;
    // Lives outside the loop, as the stage states do, so that each block continues from the one
    // before.
    sndxio::Resampler resampler;

    // A block is whole frames, so every block starts on the first channel.
    const int64_t blockSamples = std::max(1, kBlockSamples / inChannels) * inChannels;
    std::vector<int32_t> block(blockSamples);
    std::vector<int32_t> channelBuffer;
    bool last = false;
    int result = QL_SUCCESS;
    while (!last && result == QL_SUCCESS) {
        // Scaled before every block, the first included, which therefore starts from 0.153649 /
        // 256, about 0.0006.
        for (float& level : agcLevels)
            level /= 256.0f;
        int64_t got = 0;
        const int readCode = m_read(m_input, block.data(), blockSamples, &got);
        // Only the end of the data or an empty read ends the run normally.
        if (readCode != QL_SUCCESS && readCode != QL_END_OF_FILE) {
            result = readCode;
            break;
        }
        // Keeps the count inside the buffer and drops a partial frame: 7 stereo samples become 6.
        got = std::clamp<int64_t>(got, 0, blockSamples) / inChannels * inChannels;
        // Samples that arrive together with the end of data are still processed in this pass. An
        // empty read also makes a last pass, which flushes the resampler.
        last = readCode != QL_SUCCESS || got == 0;
        done += got;
        // Both figures count samples over all channels: 30000 of 48000 shows 62. An unknown length
        // shows a full bar.
        m_bar2 = expected > 0 ? static_cast<int>(std::min<int64_t>(100, done * 100 / expected)) : kBar2Range;
        Report();
        if (m_stop)
            break;

        const int64_t frames = got / inChannels;
        sndxio::Stream input { AudioObjectNewMemRead(work.get(), block.data(), frames) };
        if (!input) {
            result = QL_OUT_OF_MEMORY;
            break;
        }
        AudioObject* processed = nullptr; // the stages' states keep it
        if (applyVB) {
            VoiceBoostStageArgs args;
            args.lastCall = last ? 1 : 0;
            args.agcLink = agcChannelFlag;
            args.agcLevels = agcLevels;
            args.hiGain = hiGain;
            args.lowPassCutoff = lowPass;
            args.finalGain = gain;
            args.skipUnityFinalGain = 1;
            // An unchanged rate takes the m_limiterDown value; only a rise, such as 44100 to
            // 48000, takes the other.
            args.limiterCeiling = outRate > inRate ? v.m_limiterUp : v.m_limiterDown;
            result = RunVoiceBoostStages(input.get(), v, args, stages, &processed);
        }
        // The block's samples after the stages, brought down to the output's
        // channels before the rate changes.
        const int32_t* samples = processed ? static_cast<const int32_t*>(AudioObjectGetMemBuffer(processed)) : block.data();
        // Counted from the stages' own output instead of assuming it equals what was read.
        const int64_t count = processed ? AudioObjectGetSamples(processed) : got;
        const int64_t blockFrames = count / inChannels;
        channelBuffer.resize(static_cast<size_t>(blockFrames * convChannels));
        for (int64_t f = 0; f < blockFrames; ++f) {
            const int32_t* frame = samples + f * inChannels;
            if (mixToMono) {
                channelBuffer[f] = MonoMix(frame[0], frame[1], monoMixOption);
            } else {
                for (int c = 0; c < convChannels; ++c)
                    channelBuffer[f * convChannels + c] = frame[c];
            }
        }
        // From here each step runs only while the result is success, so the first error is kept
        // and ends the loop.
        sndxio::Stream source { result == QL_SUCCESS ? AudioObjectNewMemRead(narrowed.get(), channelBuffer.data(), blockFrames) : nullptr };
        if (result == QL_SUCCESS && !source)
            result = QL_OUT_OF_MEMORY;
        sndxio::Stream conv { result == QL_SUCCESS ? AudioObjectNewMemWrite(converted.get(), nullptr, 0) : nullptr };
        if (result == QL_SUCCESS && !conv)
            result = QL_OUT_OF_MEMORY;
        if (result == QL_SUCCESS) {
            // A file that fits in one block has no resampler yet but still needs the flush if the
            // rates differ. With equal rates and no resampler nothing is held back.
            if (last && (resampler || AudioObjectGetRate(source.get()) != outRate)) {
                // The resampler's held-back input belongs to the file too.
                const int flush = 1;
                result = AudioObjectResampleChunked(source.get(), conv.get(), 1, 1.0f, outRate, 1.0f, &flush, resampler.slot());
            } else {
                result = AudioObjectConvert(source.get(), conv.get(), resampler.slot());
            }
            if (result == QL_END_OF_FILE)
                result = QL_SUCCESS;
        }
        if (result == QL_SUCCESS) {
            // Counts samples, so the channel copy gets half as many frames: 960 samples are 480.
            // Zero is acceptable and skips the write.
            const int64_t written = AudioObjectGetSamples(conv.get());
            if (written > 0) {
                // The converted block is ours alone: the channel copy works on
                // it in place.
                auto* first = static_cast<int32_t*>(AudioObjectGetMemBuffer(conv.get()));
                if (outChannels == 2)
                    CopyChannel(first, written / 2, 4, channelCopy);
                result = AudioObjectWrite(m_output, first, written, nullptr);
            }
        }
    }
    // Finishing is attempted after errors and stops too, but an earlier error takes precedence
    // over its code.
    const int finish = AudioObjectFinish(m_output);
    FreeVoiceBoostStageStates(stages);
    return result != QL_SUCCESS ? result : finish;
}
