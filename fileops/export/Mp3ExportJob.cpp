// The MP3 encoding run: blocks of whole frames read from the input, the
// run's VoiceBoost stages, a slow source brought up to 22050 Hz, the 16-bit
// samples of the chosen channels, the encoder's frames written beside the
// target and renamed over it when the whole file is done.
#include "fileops/export/Mp3ExportJob.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

#include "fileops/export/ExportCommon.h"
#include "fileops/export/Mp3FileEncoder.h"
#include "platform/files/SafeFiles.h"
#include "platform/notesblock/NotesBlock.h"
#include "sndxio.h"

using namespace exportjobs;

namespace {

// The encoder's 16-bit samples of whole frames: every channel, or for a
// mono encoder from a multi-channel source the left, the right or their
// average by the channel choice.
void EncoderSamples(const std::vector<int32_t>& samples, int channels, int encChannels, int choice,
    std::vector<int16_t>* pcm)
{
    // Samples are cut to 16 bits before the channels are picked, so an average is made from values
    // already shortened.
    std::vector<int16_t> top;
    top.reserve(samples.size());
    for (int32_t v : samples)
        top.push_back(Top16(v));
    // Whatever is neither left nor right counts as the average, MP3_MONO included.
    const MonoPick mono = choice == MP3_LEFT ? MonoPick::Left
        : choice == MP3_RIGHT                 ? MonoPick::Right
                                              : MonoPick::Average;
    *pcm = PickChannels(top, channels, encChannels, mono);
}

// The encoder's samples of one block, and whether it is the input's last.
struct PcmBlock {
    std::vector<int16_t> pcm;
    bool last = false;
};

// Blocks made by `next` for a taker: on a thread of its own at most two
// blocks ahead, or on the taker's thread when not threaded. After a failed
// block (next returned false) nothing more is made and Take fails.
class BlockAhead {
public:
    using Next = std::function<bool(PcmBlock&)>;

    // With a thread, `next` runs on that thread, so whatever it refers to must outlive this
    // object. The thread starts in the body, once every member it uses has been built.
    BlockAhead(Next next, bool threaded)
        : m_next(std::move(next))
    {
        if (threaded)
            m_thread = std::thread([this] { Make(); });
    }
    ~BlockAhead()
    {
        {
            // Set under the lock so that Make can't test m_stop, miss the change and then sleep
            // through the notification.
            std::lock_guard<std::mutex> lock(m_lock);
            m_stop = true;
        }
        m_changed.notify_all();
        // A block being made is finished first; Make looks at m_stop only after `next` has
        // returned.
        if (m_thread.joinable())
            m_thread.join();
    }
    BlockAhead(const BlockAhead&) = delete;
    BlockAhead& operator=(const BlockAhead&) = delete;

    bool Take(PcmBlock& out)
    {
        // A thread stays joinable after Make has returned, until it is joined, so the mode can't
        // change in the middle of a run.
        if (!m_thread.joinable())
            return m_next(out);
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [this] { return !m_ready.empty() || m_ended; });
        // Empty after the wait means that making has ended: a block failed or the last one was
        // already taken. Blocks finished before a failure are still handed out first.
        if (m_ready.empty())
            return false;
        out = std::move(m_ready.front());
        m_ready.pop_front();
        lock.unlock();
        m_changed.notify_all();
        return true;
    }

private:
    // The queue's limit, not that of the work: Make builds a block before it waits for room. With
    // blocks 2 and 3 queued, block 4 may already be made while the taker works on block 1.
    static constexpr size_t kDepth = 2;

    void Make()
    {
        for (;;) {
            PcmBlock block;
            // Made without the lock, so Take can fetch finished blocks meanwhile.
            const bool ok = m_next(block);
            std::unique_lock<std::mutex> lock(m_lock);
            if (!ok) {
                m_ended = true;
                break;
            }
            m_changed.wait(lock, [this] { return m_ready.size() < kDepth || m_stop; });
            if (m_stop)
                break;
            // Read before the block is moved into the queue.
            const bool last = block.last;
            m_ready.push_back(std::move(block));
            if (last) {
                m_ended = true;
                break;
            }
            lock.unlock();
            m_changed.notify_all();
        }
        // Every break comes here, with the lock released at the end of the loop's scope. Without
        // this call a taker waiting on an empty queue would not learn of m_ended.
        m_changed.notify_all();
    }

    Next m_next;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<PcmBlock> m_ready;
    bool m_ended = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace

// One pointer shared by every job and by CopyMp3Audio, so a replacement acts on all of them until
// it is put back.
int (*Mp3ExportJob::WriteBytes)(int, uint64_t, const void*, size_t) = WriteFramesAt;

// Joined here and not left to the base class: Work reads this class's settings, which would be
// gone by the time a base destructor ran.
Mp3ExportJob::~Mp3ExportJob()
{
    m_cancel = true;
    Join();
}

bool Mp3ExportJob::BitRateLines(int rate, int choice, std::vector<std::string>* lines, int* preselect)
{
    // A trial encoder, opened only to ask for its formats; no output is created for it.
    Mp3FileEncoder encoder;
    // A configuration the encoder refuses leaves its own in place.
    if (encoder.Open(std::max(rate, kMinEncoderRate), EncoderChannels(choice), 0, 0, 0) == Mp3FileEncoder::OpenFailed)
        return false;
    // Cleared only once the encoder has accepted the rate and channels, so a refusal leaves the
    // caller's lines alone.
    lines->clear();
    const Mp3EncOutputFormatList* formats = encoder.OutputFormats();
    const char* wanted = choice == MP3_STEREO ? "80 kbps" : "48 kbps";
    *preselect = 0;
    bool found = false;
    // The limit of 16 has to match the one in OpenEncoder, since a line's position is later used
    // as the format's index.
    for (int i = 0; formats && i < formats->count && i < 16; ++i) {
        const Mp3EncOutputFormat& f = formats->entries[i];
        char text[64];
        std::snprintf(text, sizeof text, "%i kbps - %i Hz %s", f.bitRate / 1000, f.sampleRate,
            f.channels == 1 ? "Mono" : "Stereo");
        lines->push_back(text);
        // Tests for the wanted text at the start of the line. The first match wins; without one,
        // entry 0 stays preselected.
        if (!found && lines->back().rfind(wanted, 0) == 0) {
            *preselect = i;
            found = true;
        }
    }
    return true;
}

// Times are cut to whole seconds, the factor uses the exact ones: 3725 playing and 50 encoding
// seconds give 01:02:05, 00:00:50 and 74.5. No encoding time gives a factor of 0.0.
std::string Mp3ExportJob::FormatStatus(double playingSeconds, double encodingSeconds)
{
    const long p = static_cast<long>(playingSeconds);
    const long e = static_cast<long>(encodingSeconds);
    char text[160];
    std::snprintf(text, sizeof text,
        "Playing time: %2.2li:%2.2li:%2.2li  Encoding time: %2.2li:%2.2li:%2.2li  Factor: %.1f", p / 3600,
        p / 60 % 60, p % 60, e / 3600, e / 60 % 60, e % 60,
        encodingSeconds > 0 ? playingSeconds / encodingSeconds : 0.0);
    return text;
}

int Mp3ExportJob::Work()
{
    // The input joins the protected files, so a run can't replace the recording it is reading.
    std::vector<std::string> guarded = protectedFiles;
    guarded.push_back(inputPath);
    if (outputPath.empty() || IsProtectedFile(outputPath, guarded)) {
        Fail(kSameNameText, "Tamberlyn Warning");
        return 1;
    }
    sndxio::Stream in { AudioObjectOpenFile(inputPath.c_str()) };
    if (!in.get() || AudioObjectGetError(in.get()) != QL_SUCCESS) {
        // A null object has no error code to ask for and is reported as out of memory.
        const int code = in.get() ? AudioObjectGetError(in.get()) : QL_OUT_OF_MEMORY;
        Fail((code == QL_FILE_IO_ERROR ? "Failed to open " : "Error opening ") + inputPath
                + (code == QL_FILE_IO_ERROR ? "" : "."),
            kErrorTitle);
        return 1;
    }
    const float rate = AudioObjectGetRate(in.get());
    const int channels = AudioObjectGetChannels(in.get());
    // Later steps divide by the channel count and the rate, so neither may be zero.
    if (channels < 1 || rate <= 0) {
        Fail(LibraryErrorText(QL_MALFORMED_INPUT), kErrorTitle);
        return 1;
    }
    // A mono source is encoded as mono even when stereo was chosen.
    const int encChannels = channels == 1 ? 1 : EncoderChannels(channelChoice);
    // 11025 Hz becomes 22050, 44100 stays. EncodeInput makes the same comparison on the same
    // truncated rate to decide on resampling; if the two differed, the encoder would get samples
    // at a rate it wasn't opened for.
    const int workRate = std::max(static_cast<int>(rate), kMinEncoderRate);

    Mp3FileEncoder encoder;
    if (!OpenEncoder(encoder, workRate, encChannels))
        return 1;
    // Created only after the encoder has accepted its settings. Each early return from here on
    // skips Commit, so nothing is renamed over the target.
    TempOutput temp;
    int error = 0;
    if (!temp.Create(outputPath, &error)) {
        Fail(platform::FileErrorMessage(error, outputPath), kErrorTitle);
        return 1;
    }
    if (const int code = encoder.CreateOutput(temp.Path(), WriteBytes)) {
        Fail(platform::FileErrorMessage(code, outputPath), kErrorTitle);
        return 1;
    }
    // No message here: EncodeInput has already told a failure, and a cancel needs none. RunEnded
    // sees 1 in both cases and keeps the dialog open.
    if (!EncodeInput(in.get(), encoder, workRate, encChannels))
        return 1;
    // Finish can still fail on a write, so it must succeed before Commit gives the file its final
    // name.
    if (encoder.Finish() != Mp3FileEncoder::Done) {
        Fail(platform::FileErrorMessage(encoder.writeError, outputPath), kErrorTitle);
        return 1;
    }
    if (const int code = temp.Commit()) {
        Fail(platform::FileErrorMessage(code, outputPath), kErrorTitle);
        return 1;
    }
    m_progress = 0;
    return 0;
}

bool Mp3ExportJob::OpenEncoder(Mp3FileEncoder& encoder, int workRate, int encChannels)
{
    // An encoder that refuses the rate (above 48 kHz) writes nothing.
    switch (encoder.Open(workRate, encChannels, allowIntensity, allowDownmix, vbrQuality)) {
    case Mp3FileEncoder::OpenFailed:
        Fail("Can't export this file to MP3.\n" + outputPath, "Tamberlyn Warning");
        return false;
    case Mp3FileEncoder::ConfigurationFailed:
        Fail("mp3EncSetConfiguration failed!", "Error");
        return false;
    case Mp3FileEncoder::Opened:
        break;
    }
    // Only a constant bit rate takes an entry of the format list; with VBR the quality given to
    // Open decides.
    if (vbrQuality == 0) {
        const Mp3EncOutputFormatList* formats = encoder.OutputFormats();
        const int count = formats ? std::min(formats->count, 16) : 0;
        // An index outside the list picks the last entry: with 10 formats both -1 and 12 give 9.
        // An empty or missing list gives -1, which fails below before the list is touched.
        const int index = formatIndex < 0 || formatIndex >= count ? count - 1 : formatIndex;
        if (index < 0 || !encoder.SetOutputFormat(formats->entries[index])) {
            Fail("mp3EncSetOutputFormat failed!", "Error");
            return false;
        }
    }
    return true;
}

bool Mp3ExportJob::EncodeInput(AudioObject* in, Mp3FileEncoder& encoder, int workRate, int encChannels)
{
    const float rate = AudioObjectGetRate(in);
    const int channels = AudioObjectGetChannels(in);
    // The boost, the resampler and the block buffer carry over from block to block and are used by
    // nextBlock, maybe on the other thread. They are declared before `ahead`, whose destructor
    // joins that thread before they go.
    ExportBoost boost;
    if (applyVoiceBoost)
        boost.Start(voiceBoost, recordingType);
    sndxio::Resampler resampler;

    const int64_t totalFrames = AudioObjectGetFrames(in);
    const int64_t blockFrames = 1024;
    // Interleaved samples, so a stereo block holds 2048 values for its 1024 frames.
    std::vector<int32_t> block(static_cast<size_t>(blockFrames * channels));
    int64_t framesRead = 0;

    // One block read, through the VoiceBoost stages and up to the encoder's
    // rate, as the encoder's 16-bit samples; false when the run is to end.
    auto nextBlock = [&](PcmBlock& out) {
        if (m_cancel)
            return false;
        int64_t got = 0;
        const int readCode = AudioObjectRead(in, block.data(), static_cast<int64_t>(block.size()), &got);
        // The end of the file is no failure: samples that came with it are still processed.
        if (readCode != QL_SUCCESS && readCode != QL_END_OF_FILE) {
            Fail(LibraryErrorText(readCode), kErrorTitle);
            return false;
        }
        // Rounded down to whole frames: 1001 samples of a stereo source count as 1000.
        got = std::clamp<int64_t>(got, 0, static_cast<int64_t>(block.size())) / channels * channels;
        // A read that yields nothing also ends the input, or the loop would never finish on a
        // reader that keeps reporting success.
        out.last = readCode == QL_END_OF_FILE || got == 0;
        framesRead += got / channels;
        std::vector<int32_t> samples(block.begin(), block.begin() + got);
        if (applyVoiceBoost && boost.Process(samples, rate, channels, out.last) != QL_SUCCESS) {
            Fail("Error in VoiceBoost Processing!", kErrorTitle);
            return false;
        }
        // Runs after VoiceBoost, which therefore works at the source's own rate. The channel count
        // stays the same here; EncoderSamples reduces it afterwards.
        if (static_cast<int>(rate) < kMinEncoderRate) {
            std::vector<int32_t> converted;
            const int code = ConvertBlock(samples, rate, channels, static_cast<float>(kMinEncoderRate), channels,
                resampler.slot(), out.last, &converted);
            if (code != QL_SUCCESS) {
                Fail(LibraryErrorText(code), kErrorTitle);
                return false;
            }
            samples = std::move(converted);
        }
        EncoderSamples(samples, channels, encChannels, channelChoice, &out.pcm);
        // Counts frames read, which may be some blocks ahead of those encoded. 250 of 1000 frames
        // give 256 of 1024; the cap holds the bar at its end when more frames come than were
        // announced.
        m_progress = totalFrames > 0
            ? static_cast<int>(std::min<int64_t>(framesRead, totalFrames) * kProgressRange / totalFrames)
            : 0;
        return true;
    };
    // The VoiceBoost stages run a block ahead of the encoder on a thread of
    // their own; without them the reading is too light to be worth one.
    BlockAhead ahead(nextBlock, applyVoiceBoost != 0);

    PcmBlock current;
    uint64_t pcmBytes = 0;
    long shownSeconds = 0;
    const auto start = std::chrono::steady_clock::now();
    bool last = false;
    while (!last) {
        // A false from Take needs no message here, as nextBlock has already told its failure or
        // was cancelled.
        if (m_cancel || !ahead.Take(current))
            return false;
        last = current.last;
        pcmBytes += current.pcm.size() * 2;
        const double encodingSeconds
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Renews the status at most once per whole second of encoding time.
        if (static_cast<long>(encodingSeconds) > shownSeconds) {
            shownSeconds = static_cast<long>(encodingSeconds);
            // Playing time comes from the samples handed over, at the encoder's rate: 176400 bytes
            // at 44100 Hz stereo are one second.
            SetStatus(FormatStatus(
                static_cast<double>(pcmBytes) / (static_cast<double>(workRate) * encChannels * 2), encodingSeconds));
        }
        switch (encoder.Encode(current.pcm, last, m_cancel)) {
        case Mp3FileEncoder::Done:
            break;
        case Mp3FileEncoder::Cancelled:
            return false;
        case Mp3FileEncoder::EncodeFailed:
            Fail("mp3EncEncodeFrame failed!", "Error");
            return false;
        case Mp3FileEncoder::WriteFailed:
            Fail(platform::FileErrorMessage(encoder.writeError, outputPath), kErrorTitle);
            return false;
        }
    }
    return true;
}

int Mp3ExportJob::CopyMp3Audio(const std::string& from, const std::string& to)
{
    if (IsProtectedFile(to, { from }))
        return EINVAL;
    platform::File source;
    const platform::FileResult opened = source.Open(from, platform::File::ReadOnly);
    // A failure without an error number becomes EIO, because 0 would tell the caller that the copy
    // succeeded.
    if (!opened.ok())
        return opened.error ? opened.error : EIO;
    const auto length = source.Length();
    if (!length)
        return EIO;
    // The length reported by Find is taken off the end; only the bytes before it are copied.
    const uint64_t audio = *length - platform::notesblock::Find(source.Handle(), *length);
    TempOutput temp;
    int error = 0;
    if (!temp.Create(to, &error))
        return error ? error : EIO;
    // Opened without O_CREAT, as Create has already made the file.
    sndxio::Fd out { ::open(temp.Path().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC) };
    if (!out.valid())
        return errno;
    std::vector<char> buffer(1 << 16);
    for (uint64_t at = 0; at < audio;) {
        // Pieces of at most 65536 bytes: 150000 bytes go as 65536, 65536 and 18928.
        const size_t n = static_cast<size_t>(std::min<uint64_t>(buffer.size(), audio - at));
        if (!source.ReadAt(at, buffer.data(), n))
            return EIO;
        if (const int code = WriteBytes(out.get(), at, buffer.data(), n))
            return code;
        at += n;
    }
    // Closed before Commit, so the file is no longer open for writing here when it takes the
    // target's name.
    out.reset();
    return temp.Commit();
}
