// The shared parts of the export jobs: the run's VoiceBoost stages, temporary
// outputs, identity checks, block conversion and the notes records.
#include "fileops/export/ExportCommon.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "engine/voiceboost/InlineVoiceBoost.h"
#include "notes/bookmarks/Bookmarks.h"
#include "platform/archive/CArchive.h"
#include "platform/archive/MemoryFile.h"
#include "platform/files/FileIdentity.h"
#include "platform/files/SafeFiles.h"
#include "platform/notesblock/NotesBlock.h"

namespace exportjobs {

namespace {
// Building blocks for copying audio spans and clips into one output and putting the result in
// place. CopyFrames and InsertClip read 1024-frame blocks, pass them through ConvertBlock and
// report the frames written; CopyFrames can run ExportBoost first. SpanMs turns those counts into
// note durations, which RetimeNotes applies. AppendNotesBlock needs a finished audio file, so it
// belongs after FinishAndFree and, with a TempOutput, before Commit, which renames the file over
// its target. Audio calls return library codes, file calls errno values.
constexpr float kInitialAgcLevel = 0.153649f / 256.0f;
}

ExportBoost::~ExportBoost()
{
    FreeVoiceBoostStageStates(m_states);
}

void ExportBoost::Start(const VoiceBoostValues& settings, int recordingType)
{
    // Stage states of an earlier Start are freed before the fresh ones overwrite them, so one
    // object can serve several runs without mixing their histories.
    FreeVoiceBoostStageStates(m_states);
    m_states = VoiceBoostStageStates {};
    m_values = settings;
    // The boost is switched on in this copy alone; the caller's settings keep their own on/off
    // value.
    m_values.m_processingOn = 1;
    std::fill(std::begin(m_agcLevels), std::end(m_agcLevels), kInitialAgcLevel);
    m_agcLink = recordingType == 6 ? 0 : 1;
    SelectBitrateClassValues(m_values, VB_BITRATE_HIGH, &m_hiGain, &m_lowPass);
}

int ExportBoost::Process(std::vector<int32_t>& samples, float rate, int channels, bool last)
{
    if (channels < 1)
        return QL_CALLER_ERROR;
    // The division drops an incomplete trailing frame, and a block without one whole frame returns
    // unchanged, without reaching the stages.
    const int64_t frames = static_cast<int64_t>(samples.size()) / channels;
    if (frames == 0)
        return QL_SUCCESS;
    sndxio::Format work { AudioObjectFormatNew() };
    if (!work.get())
        return QL_OUT_OF_MEMORY;
    AudioObjectFormatSet(work.get(), rate, 4, QL_STYLE_UNSPECIFIED, channels);
    sndxio::Stream input { AudioObjectNewMemRead(work.get(), samples.data(), frames) };
    if (!input)
        return QL_OUT_OF_MEMORY;
    VoiceBoostStageArgs args;
    args.lastCall = last ? 1 : 0;
    args.agcLink = m_agcLink;
    args.agcLevels = m_agcLevels;
    args.hiGain = m_hiGain;
    args.lowPassCutoff = m_lowPass;
    args.finalGain = 1.0f;
    args.limiterCeiling = m_values.m_limiterDown;
    AudioObject* output = nullptr; // the states keep it
    const int code = RunVoiceBoostStages(input.get(), m_values, args, m_states, &output);
    // The input stream was built on the memory of samples, so it goes before assign below can
    // replace that memory.
    input.reset();
    if (code != QL_SUCCESS)
        return code;
    if (!output)
        return QL_OUT_OF_MEMORY;
    const auto* first = static_cast<const int32_t*>(AudioObjectGetMemBuffer(output));
    // Rounded down to whole frames, so later channel mapping never meets a partial one: 1025
    // samples at 2 channels become 1024.
    const int64_t count = AudioObjectGetSamples(output) / channels * channels;
    samples.assign(first, first + std::max<int64_t>(0, count));
    return QL_SUCCESS;
}

TempOutput::~TempOutput()
{
    // After a successful Commit the temporary name is empty and this does nothing; on every other
    // path it removes the unfinished file.
    Discard();
}

bool TempOutput::Create(const std::string& target, int* error)
{
    // A second Create drops the file of the first, since one object tracks a single temporary
    // name.
    Discard();
    const int fd = platform::CreateFileBeside(target, &m_temp, error);
    if (fd < 0) {
        m_temp.clear();
        return false;
    }
    ::close(fd);
    m_target = target;
    return true;
}

int TempOutput::Commit()
{
    if (m_temp.empty())
        return EINVAL;
    // The audio was written through the path, not through a descriptor held here, so the file is
    // opened again just to flush it. The flush comes before the rename: otherwise a crash could
    // leave the target name on data that never reached the disk.
    const int fd = ::open(m_temp.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int synced = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (synced != 0)
        return synced;
    if (std::rename(m_temp.c_str(), m_target.c_str()) != 0)
        return errno;
    // Clearing the name ends ownership. The error returns above leave it set, so Discard still
    // removes the file.
    m_temp.clear();
    return 0;
}

void TempOutput::Discard()
{
    if (!m_temp.empty())
        ::unlink(m_temp.c_str());
    m_temp.clear();
}

bool IsProtectedFile(const std::string& output, const std::vector<std::string>& protectedFiles)
{
    // Equal text settles the plain case; SameFile catches one file reached under two different
    // paths.
    for (const std::string& file : protectedFiles)
        if (output == file || platform::SameFile(output, file))
            return true;
    return false;
}

int ConvertBlock(const std::vector<int32_t>& in, float inRate, int inChannels, float outRate,
    int outChannels, AudioObjectResampleState** state, bool last, std::vector<int32_t>* out)
{
    // To mono by the average of the first two channels, to more by repeating the last.
    std::vector<int32_t> mapped
        = inChannels == outChannels ? in : PickChannels(in, inChannels, outChannels, MonoPick::Average);
    // Needs both equal rates and no state. Once a stream has a converter state, its blocks keep
    // going through the converter.
    if (inRate == outRate && !*state) {
        *out = std::move(mapped);
        return QL_SUCCESS;
    }
    sndxio::Format from { AudioObjectFormatNew() };
    sndxio::Format to { AudioObjectFormatNew() };
    if (!from.get() || !to.get())
        return QL_OUT_OF_MEMORY;
    // Both formats carry outChannels because the channels were already mapped above; the converter
    // has only the rate left to change.
    AudioObjectFormatSet(from.get(), inRate, 4, QL_STYLE_UNSPECIFIED, outChannels);
    AudioObjectFormatSet(to.get(), outRate, 4, QL_STYLE_UNSPECIFIED, outChannels);
    sndxio::Stream source { AudioObjectNewMemRead(from.get(), mapped.data(), static_cast<int64_t>(mapped.size()) / outChannels) };
    sndxio::Stream dest { AudioObjectNewMemWrite(to.get(), nullptr, 0) };
    int code = source && dest ? QL_SUCCESS : QL_OUT_OF_MEMORY;
    if (code == QL_SUCCESS) {
        // The last block takes the flushing call, so that samples the converter still holds from
        // earlier blocks come out too.
        if (last) {
            const int flush = 1;
            code = AudioObjectResampleChunked(source.get(), dest.get(), 1, 1.0f, outRate, 1.0f, &flush, state);
        } else {
            code = AudioObjectConvert(source.get(), dest.get(), state);
        }
        // The end of the memory source just means this block is used up, which is the normal
        // outcome.
        if (code == QL_END_OF_FILE)
            code = QL_SUCCESS;
    }
    if (code == QL_SUCCESS) {
        const auto* first = static_cast<const int32_t*>(AudioObjectGetMemBuffer(dest.get()));
        // This counts samples over all channels, not frames; callers divide by outChannels.
        const int64_t count = AudioObjectGetSamples(dest.get());
        out->assign(first, first + std::max<int64_t>(0, count));
    }
    return code;
}

int CopyFrames(AudioObject* in, AudioObject* out, int64_t first, int64_t end, ExportBoost* boost,
    const std::atomic<bool>& cancel, std::atomic<int>* percent, int64_t* framesOut)
{
    *framesOut = 0;
    if (end <= first)
        return QL_SUCCESS;
    const int inChannels = AudioObjectGetChannels(in);
    const int outChannels = AudioObjectGetChannels(out);
    const float rate = AudioObjectGetRate(in);
    if (inChannels < 1 || outChannels < 1)
        return QL_MALFORMED_INPUT;
    int code = AudioObjectSeekFrame(in, first);
    if (code != QL_SUCCESS)
        return code;
    constexpr int64_t kBlockFrames = 1024;
    std::vector<int32_t> block(static_cast<size_t>(kBlockFrames * inChannels));
    int64_t frame = first;
    while (frame < end && !cancel.load()) {
        // The final read is shortened to stay inside the span: 2500 frames are read as 1024, 1024
        // and 452.
        const int64_t want = std::min(kBlockFrames, end - frame);
        int64_t got = 0;
        code = AudioObjectRead(in, block.data(), want * inChannels, &got);
        if (code != QL_SUCCESS && code != QL_END_OF_FILE)
            return code;
        // Limits the count to what was asked for and turns samples into whole frames, so 2047
        // stereo samples count as 1023 frames.
        got = std::clamp<int64_t>(got, 0, want * inChannels) / inChannels;
        // An empty read also ends the loop; without that, a source returning nothing and no end
        // code would spin forever.
        const bool ended = code == QL_END_OF_FILE || got == 0;
        code = QL_SUCCESS;
        frame += got;
        std::vector<int32_t> samples(block.begin(), block.begin() + got * inChannels);
        if (boost) {
            // The boost runs before the channels are mapped, so its level control sees the
            // source's channels even for a mono output.
            code = boost->Process(samples, rate, inChannels, ended);
            if (code != QL_SUCCESS)
                return code;
        }
        // Same rate: only the channels change, no resampler is made.
        std::vector<int32_t> mapped;
        AudioObjectResampleState* none = nullptr;
        code = ConvertBlock(samples, rate, inChannels, rate, outChannels, &none, false, &mapped);
        if (code != QL_SUCCESS)
            return code;
        // Counted after the boost, which may return another number of samples, so framesOut
        // follows the output while frame follows the source.
        const int64_t frames = static_cast<int64_t>(mapped.size()) / outChannels;
        if (frames > 0) {
            code = AudioObjectWrite(out, mapped.data(), frames * outChannels, nullptr);
            if (code != QL_SUCCESS)
                return code;
            *framesOut += frames;
        }
        // Measured in source frames against the span: 1024 of 2500 gives 40. The early return for
        // an empty span keeps the divisor above zero.
        if (percent)
            percent->store(static_cast<int>((frame - first) * 100 / (end - first)));
        if (ended)
            break;
    }
    return QL_SUCCESS;
}

// Copies a whole clip to the output, converted to its rate and channels; the
// frames written go to *frames. A clip that cannot be opened adds nothing.
int InsertClip(AudioObject* out, const std::string& path, const std::atomic<bool>& cancel, int64_t* frames)
{
    *frames = 0;
    sndxio::Stream clip { AudioObjectOpenFile(path.c_str()) };
    if (!clip.get() || AudioObjectGetError(clip.get()) != QL_SUCCESS)
        return QL_SUCCESS;
    const int inChannels = AudioObjectGetChannels(clip.get());
    const float inRate = AudioObjectGetRate(clip.get());
    const int outChannels = AudioObjectGetChannels(out);
    const float outRate = AudioObjectGetRate(out);
    if (inChannels < 1 || outChannels < 1)
        return QL_SUCCESS;
    // Lives outside the loop so that the converter's history carries over from one block to the
    // next.
    sndxio::Resampler state;
    std::vector<int32_t> block(static_cast<size_t>(1024 * inChannels));
    int code = QL_SUCCESS;
    bool last = false;
    while (!last && !cancel.load()) {
        int64_t got = 0;
        const int read = AudioObjectRead(clip.get(), block.data(), static_cast<int64_t>(block.size()), &got);
        if (read != QL_SUCCESS && read != QL_END_OF_FILE) {
            code = read;
            break;
        }
        got = std::clamp<int64_t>(got, 0, static_cast<int64_t>(block.size())) / inChannels * inChannels;
        // The last pass still calls ConvertBlock, even with an empty block, because that call
        // flushes the converter's tail.
        last = read == QL_END_OF_FILE || got == 0;
        std::vector<int32_t> converted;
        code = ConvertBlock(std::vector<int32_t>(block.begin(), block.begin() + got), inRate, inChannels, outRate,
            outChannels, state.slot(), last, &converted);
        if (code != QL_SUCCESS)
            break;
        const int64_t n = static_cast<int64_t>(converted.size()) / outChannels;
        if (n > 0) {
            code = AudioObjectWrite(out, converted.data(), n * outChannels, nullptr);
            if (code != QL_SUCCESS)
                break;
            *frames += n;
        }
    }
    return code;
}

std::string StoreNotesTwice(CBookmarks& list)
{
    try {
        CMemoryFile file;
        CArchive ar(&file, CArchive::store);
        list.Serialize(ar);
        list.Serialize(ar);
        // The archive is closed before the bytes are taken, so that anything it still buffers
        // reaches the memory file.
        ar.Close();
        return file.Bytes();
    } catch (...) {
        // An exception from the archive becomes an empty string, which AppendNotesBlock reports as
        // EIO.
        return {};
    }
}

int AppendNotesBlock(const std::string& path, CBookmarks& list)
{
    const std::string records = StoreNotesTwice(list);
    if (records.empty())
        return EIO;
    const std::optional<std::string> block = platform::notesblock::Frame(records);
    if (!block)
        return EFBIG;
    platform::File file;
    const platform::FileResult opened = file.Open(path, platform::File::ReadWriteExisting);
    if (!opened.ok())
        return opened.error ? opened.error : EIO;
    const auto length = file.Length();
    if (!length)
        return EIO;
    // Both tail values are the current file length, which puts the block right after the finished
    // audio.
    platform::notesblock::Tail tail { *length, *length };
    return platform::notesblock::Place(file.Handle(), *block, *length, &tail);
}

int FinishAndFree(sndxio::Stream& out)
{
    const int code = AudioObjectFinish(out.get());
    // The stream is freed even when finishing failed; the code is taken first because it needs the
    // live stream.
    out.reset();
    return code;
}

int OutputBitRate(AudioObject* in)
{
    int bitRate = 0;
    if (AudioObjectGetFormatCode(in) == QL_FORMAT_MP3 && AudioObjectGetBitrate(in, &bitRate) == QL_SUCCESS
        && bitRate > 0)
        return bitRate;
    return 48000;
}

uint32_t SpanMs(int64_t* outFrames, int64_t written, float rate)
{
    // The difference of two running totals keeps rounding from adding up. Three spans of 1000
    // frames at 44100 Hz give 22, 23 and 23 ms, together the 68 ms of 3000 frames; truncating each
    // alone would give 66.
    const uint32_t ms = FramesToMs(*outFrames + written, rate) - FramesToMs(*outFrames, rate);
    *outFrames += written;
    return ms;
}

void RetimeNotes(CBookmarks& notes, const std::vector<uint32_t>& durations)
{
    // Computed first, then overwritten, so notes beyond the end of durations keep their computed
    // length. Start times come last because they are built from the final durations.
    notes.ComputeDurations();
    for (size_t i = 0; i < durations.size(); ++i)
        notes.SetDurationMs(static_cast<int>(i), durations[i]);
    notes.StartTimesFromDurations();
}

std::string LibraryErrorText(int code)
{
    // Codes outside the table, or with an empty slot in it, fall back to the general failure text.
    if (code >= 0 && code < QL_ERROR_COUNT && AudioObjectErrorTable[code])
        return AudioObjectErrorTable[code];
    return AudioObjectErrorTable[QL_FAILURE];
}

uint32_t FramesToMs(int64_t frames, float rate)
{
    if (rate <= 0 || frames <= 0)
        return 0;
    return static_cast<uint32_t>(static_cast<double>(frames) * 1000.0 / static_cast<double>(rate));
}

int64_t MsToFrame(int64_t ms, float rate)
{
    if (ms <= 0 || rate <= 0)
        return 0;
    // Truncation works in both directions, so a round trip can lose a millisecond: 1 ms at 44100
    // Hz is frame 44, and 44 frames are 0 ms.
    return static_cast<int64_t>(static_cast<double>(ms) * static_cast<double>(rate) / 1000.0);
}

} // namespace exportjobs
