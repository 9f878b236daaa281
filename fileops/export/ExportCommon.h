// What the export jobs share: the VoiceBoost chain of one run (a snapshot of
// the export settings on a state of its own), output files written beside
// their target and renamed over it, the check that an output is no file of
// the current recording, and a 32-bit block turned into memory streams.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/records/CVoiceBoost.h"
#include "engine/voiceboost/VoiceBoostStages.h"
#include "sndxio.h"

class CBookmarks;

namespace exportjobs {

constexpr const char* kSameNameText = "Output and input file names must not be the same!";
constexpr const char* kErrorTitle = "Tamberlyn error";
// The refusal of an export of a new recording that holds nothing yet.
constexpr const char* kNothingRecordedYet = "You haven't recorded anything yet.";

// The VoiceBoost stages of one export run: the export settings taken once at
// the start, the AGC link by recording type, the high bit-rate class; the
// live settings are neither read nor written.
class ExportBoost {
public:
    ExportBoost() = default;
    ~ExportBoost();
    ExportBoost(const ExportBoost&) = delete;
    ExportBoost& operator=(const ExportBoost&) = delete;

    // recordingType 6 (two-channel meeting) keeps the channels' AGC apart.
    void Start(const VoiceBoostValues& settings, int recordingType);
    // Runs a block of whole frames through the stages, in place; the result
    // may hold another number of samples. 0 or the stage's library code.
    int Process(std::vector<int32_t>& samples, float rate, int channels, bool last);

private:
    VoiceBoostValues m_values {};
    VoiceBoostStageStates m_states;
    float m_agcLevels[6] = {};
    float m_hiGain = 0.0f;
    float m_lowPass = 0.0f;
    int m_agcLink = 1;
};

// One output file made beside its target and renamed over it when the run
// succeeds; removed otherwise, so the target is never left half written.
class TempOutput {
public:
    ~TempOutput();
    // Reserves the temporary name; false (with *error) when it cannot be made.
    bool Create(const std::string& target, int* error);
    const std::string& Path() const { return m_temp; }
    // Flushes the file to disk and renames it over the target; 0 or errno.
    int Commit();
    void Discard();

private:
    std::string m_target;
    std::string m_temp;
};

// True when `output` names, by identity, one of the files in `protectedFiles`
// (the current recording's audio, channel and notes files).
bool IsProtectedFile(const std::string& output, const std::vector<std::string>& protectedFiles);

// Finishes a written stream and frees it; 0 or the library code.
int FinishAndFree(sndxio::Stream& out);

// The bit rate of an MP3-family output made from `in`: the source's own when
// it is MP3 audio, else 48000 bit/s.
int OutputBitRate(AudioObject* in);

// The milliseconds that `written` more frames add to an output that already
// holds *outFrames (advanced), so that the notes' sum stays on the frames.
uint32_t SpanMs(int64_t* outFrames, int64_t written, float rate);

// Gives the notes these durations, in order, and times them from 0 by them.
void RetimeNotes(CBookmarks& notes, const std::vector<uint32_t>& durations);

// What a mono output takes from a source of two or more channels.
enum class MonoPick { Left, Right, Average };

// The frames' channels as `outChannels` per frame: for a mono output from two
// or more channels the left, the right or the average of the first two
// (rounded toward minus infinity, never overflowing); otherwise the leading
// channels, the last one repeated when the output has more.
template <typename Sample>
std::vector<Sample> PickChannels(const std::vector<Sample>& in, int inChannels, int outChannels, MonoPick mono)
{
    const size_t frames = in.size() / static_cast<size_t>(inChannels);
    std::vector<Sample> out;
    out.reserve(frames * static_cast<size_t>(outChannels));
    const bool toMono = outChannels == 1 && inChannels >= 2;
    for (size_t f = 0; f < frames; ++f) {
        const Sample* frame = &in[f * static_cast<size_t>(inChannels)];
        if (!toMono) {
            for (int c = 0; c < outChannels; ++c)
                out.push_back(frame[c < inChannels ? c : inChannels - 1]);
        } else if (mono == MonoPick::Left) {
            out.push_back(frame[0]);
        } else if (mono == MonoPick::Right) {
            out.push_back(frame[1]);
        } else {
            out.push_back(static_cast<Sample>((static_cast<int64_t>(frame[0]) + frame[1]) >> 1));
        }
    }
    return out;
}

// Converts interleaved 32-bit frames from one rate and channel count to
// another through the library's converter; `state` persists between blocks
// of one stream, `last` flushes it. 0 or the library code.
int ConvertBlock(const std::vector<int32_t>& in, float inRate, int inChannels, float outRate,
    int outChannels, AudioObjectResampleState** state, bool last, std::vector<int32_t>* out);

// The list's records twice (notes place and agenda place), as an embedded
// block's records or a side notes file's bytes; empty when they cannot be
// stored.
std::string StoreNotesTwice(CBookmarks& list);

// Appends the embedded notes block to a finished audio file; 0 or errno.
int AppendNotesBlock(const std::string& path, CBookmarks& list);

// Copies the frames [first, end) of `in` to `out` in blocks of 1024 frames,
// through `boost` when given, mixed to mono when the output has one channel
// and the input more. A span with end <= first copies nothing. Stops early
// when *cancel is set. *percent (may be null) follows the span; *framesOut
// receives the frames written. 0 or the library code of a failed seek, read,
// VoiceBoost block or write.
int CopyFrames(AudioObject* in, AudioObject* out, int64_t first, int64_t end, ExportBoost* boost,
    const std::atomic<bool>& cancel, std::atomic<int>* percent, int64_t* framesOut);

// Copies a whole clip file to the output, converted to the output's rate and
// channels; *frames receives the frames written. A clip that cannot be opened
// adds nothing (0 frames, result 0). Stops early when *cancel is set.
int InsertClip(AudioObject* out, const std::string& path, const std::atomic<bool>& cancel, int64_t* frames);

// The library's text for a code, for the failure box.
std::string LibraryErrorText(int code);

// Whole milliseconds of `frames` at `rate`.
uint32_t FramesToMs(int64_t frames, float rate);
// The frame at which a millisecond time falls (64-bit, truncated).
int64_t MsToFrame(int64_t ms, float rate);

} // namespace exportjobs
