// Writing samples into streams, and the whole-stream operations built on it:
// copy, convert, copy a range and append (with rate and channel conversion),
// stereo to mono and back, and splitting and merging stereo blocks.
#include <algorithm>
#include <atomic>

#include "resamplePrivate.h"
#include "sndxioInternal.h"

namespace {

constexpr int64_t kProgressStep = 1000; // samples or frames between progress calls
constexpr int64_t kMp3AppendBlock = 4096; // samples per write when appending to an MP3 file

// The copy-finished flag is read from other threads.
void SetCopyFinished(AudioObject* out, int32_t value)
{
    std::atomic_ref<int32_t>(out->copyFinished).store(value, std::memory_order_release);
}

void Progress(AudioObject* out, int64_t done, int64_t total, int code)
{
    if (out->progress)
        out->progress(total > 0 ? std::min(1.0f, static_cast<float>(done) / total) : 0.0f, code);
}

int CloseOutput(AudioObject* out)
{
    if (out->handler && out->handler->close)
        return out->handler->close(out);
    return QL_SUCCESS;
}

// The output starts empty. A memory stream is rewound too, so that its
// samples are stored from the start of its buffer.
void EmptyOutput(AudioObject* out)
{
    out->totalSamples = 0;
    if (out->kind == QL_KIND_MEM_WRITE)
        out->position = 0;
}

bool SameSampleLayout(const AudioObject* a, const AudioObject* b)
{
    return a->format->rate == b->format->rate && a->format->style == b->format->style
        && a->format->bytesPerSample == b->format->bytesPerSample;
}

// Reads up to `frames` whole frames of `channels` samples. *gotFrames receives
// the frames read; a read that came short or gave the end of file yields 12,
// and half a frame at the end is dropped.
int ReadFrames(AudioObject* in, int32_t* buffer, int64_t frames, int channels, int64_t* gotFrames)
{
    int64_t got = 0;
    int code = AudioObjectRead(in, buffer, frames * channels, &got);
    *gotFrames = got / channels;
    if (code == QL_SUCCESS && got < frames * channels)
        code = QL_END_OF_FILE;
    return code;
}

// Copies samples block by block, each block ending on a multiple of 1000
// samples done, where progress is reported against `progressTotal`. Stops at
// a read or write code, after `limit` samples (no limit when negative), or
// when the output's cancel flag is set (code 0).
int CopySamples(AudioObject* in, AudioObject* out, int64_t limit, int64_t progressTotal)
{
    int32_t buffer[kProgressStep];
    int64_t done = 0;
    for (;;) {
        int64_t want = kProgressStep;
        if (limit >= 0)
            want = std::min(want, limit - done);
        if (want <= 0)
            return QL_SUCCESS;
        int64_t got = 0;
        int code = AudioObjectRead(in, buffer, want, &got);
        if (code == QL_SUCCESS && got < want)
            code = QL_END_OF_FILE;
        if (got > 0) {
            if (int writeCode = AudioObjectWrite(out, buffer, got, nullptr))
                return writeCode;
            done += got;
            if (AudioObjectIsCancelled(out))
                return QL_SUCCESS;
            if (done % kProgressStep == 0)
                Progress(out, done, progressTotal, code);
        }
        if (code != QL_SUCCESS)
            return code;
    }
}

// What a read that came short means to the channel conversions: the end of an
// MP3 input (whose frame count is an estimate) ends them normally; the end of
// any other input before its frame count is returned.
int EndCode(AudioObject* in, int code)
{
    if (code == QL_END_OF_FILE && !AudioObjectIsFrameSeekable(in))
        return QL_SUCCESS;
    return code;
}

// The channel conversions: checks the streams, then reads `frames` frames of
// `inChannels` samples from where the input stands, turns each block into
// frames of `outChannels` samples with `map` (input, frames, output) and
// writes them, with cancel and progress per block of 1000 frames.
template <class Map>
int MapChannels(AudioObject* in, AudioObject* out, int64_t frames, int inChannels, int outChannels, Map map)
{
    if (!in || !out)
        return QL_NULL_POINTER;
    if (AudioObjectGetChannels(in) != inChannels || AudioObjectGetChannels(out) != outChannels
        || AudioObjectGetRate(in) != AudioObjectGetRate(out))
        return QL_CALLER_ERROR;
    if (!AudioObjectIsWritableFormat(out))
        return QL_UNSUPPORTED_FORMAT;
    int32_t input[2 * kProgressStep];
    int32_t output[2 * kProgressStep];
    for (int64_t done = 0; done < frames;) {
        int64_t got = 0;
        const int code = ReadFrames(in, input, std::min(kProgressStep, frames - done), inChannels, &got);
        if (got > 0) {
            map(input, got, output);
            if (int writeCode = AudioObjectWrite(out, output, got * outChannels, nullptr))
                return writeCode;
            done += got;
            if (AudioObjectIsCancelled(out))
                return QL_SUCCESS;
            if (done % kProgressStep == 0)
                Progress(out, done, frames, code);
        }
        if (code != QL_SUCCESS)
            return EndCode(in, code);
    }
    return QL_SUCCESS;
}

// Each channel's top 16 bits; the input's mono-mix choice takes the left
// (1), the right (2) or their mean.
int StereoToMonoFrames(AudioObject* in, AudioObject* out, int64_t frames)
{
    const int mix = in ? in->monoMix : 0;
    return MapChannels(in, out, frames, 2, 1, [mix](const int32_t* stereo, int64_t count, int32_t* mono) {
        for (int64_t i = 0; i < count; ++i) {
            const int32_t left = stereo[2 * i] >> 16, right = stereo[2 * i + 1] >> 16;
            const int32_t value = mix == 1 ? left : mix == 2 ? right : (left + right) >> 1;
            mono[i] = value * 65536;
        }
    });
}

int MonoToStereoFrames(AudioObject* in, AudioObject* out, int64_t frames)
{
    return MapChannels(in, out, frames, 1, 2, [](const int32_t* mono, int64_t count, int32_t* stereo) {
        for (int64_t i = 0; i < count; ++i)
            stereo[2 * i] = stereo[2 * i + 1] = mono[i];
    });
}

// The channel conversion for inputs whose channel count differs from the
// output's: `frames` input frames from where the input stands.
int ConvertChannels(AudioObject* in, AudioObject* out, int64_t frames)
{
    if (AudioObjectGetChannels(in) == 2)
        return StereoToMonoFrames(in, out, frames);
    return MonoToStereoFrames(in, out, frames);
}

// Copies `frames` input frames from where the input stands, or everything to
// its end when `toEnd` is set, converting rate or channels as needed.
int CopyFrames(AudioObject* in, AudioObject* out, int64_t frames, bool toEnd)
{
    if (AudioObjectGetRate(in) != AudioObjectGetRate(out)) {
        int64_t count = 0;
        return AudioObjectResampleFrames(
            in, out, 1, 1.0f, AudioObjectGetRate(out), 1.0f, &count, nullptr, toEnd ? -1 : frames);
    }
    const int channels = AudioObjectGetChannels(in);
    if (channels == AudioObjectGetChannels(out)) {
        const int64_t samples = frames * channels;
        return CopySamples(in, out, toEnd ? -1 : samples, toEnd ? AudioObjectGetSamples(in) : samples);
    }
    return ConvertChannels(in, out, frames);
}

// Checks shared by the copies: both streams of a file kind, the output writable.
int CheckCopyStreams(AudioObject* in, AudioObject* out)
{
    if (!AudioObjectIsFileKind(AudioObjectGetKind(in)) || !AudioObjectIsFileKind(AudioObjectGetKind(out)))
        return QL_CALLER_ERROR;
    if (!AudioObjectIsWritableFormat(out)) {
        out->error = QL_UNSUPPORTED_FORMAT;
        return QL_UNSUPPORTED_FORMAT;
    }
    return QL_SUCCESS;
}

// Starts a copy from the input's first sample into an emptied output. The
// copy-finished flag is 0 while the copy runs and 1 again when the streams
// are refused.
int StartCopy(AudioObject* in, AudioObject* out)
{
    if (!in || !out)
        return QL_CALLER_ERROR;
    SetCopyFinished(out, 0);
    if (int code = CheckCopyStreams(in, out)) {
        SetCopyFinished(out, 1);
        return code;
    }
    in->position = 0;
    EmptyOutput(out);
    return QL_SUCCESS;
}

// Runs the output's close routine (final header sizes) and marks the copy
// finished. The end of the input is not an error; a close that fails is.
int FinishCopy(AudioObject* out, int code)
{
    if (code == QL_END_OF_FILE)
        code = QL_SUCCESS;
    const int closeCode = CloseOutput(out);
    if (code == QL_SUCCESS)
        code = closeCode;
    SetCopyFinished(out, 1);
    return code;
}

int AppendBlocks(AudioObject* in, AudioObject* out)
{
    auto* buffer
        = static_cast<int32_t*>(AudioObjectAlloc(kMp3AppendBlock * sizeof(int32_t), __FILE__, __LINE__));
    if (!buffer)
        return QL_OUT_OF_MEMORY;
    const int64_t total = AudioObjectGetSamples(in);
    int64_t done = 0;
    int code = QL_SUCCESS;
    while (done <= total) {
        int64_t got = 0;
        code = AudioObjectRead(in, buffer, kMp3AppendBlock, &got);
        if (got > 0) {
            if (int writeCode = AudioObjectWrite(out, buffer, got, nullptr)) {
                code = writeCode;
                break;
            }
            done += got;
            // Every block is reported: blocks of 4096 samples rarely end on a
            // multiple of 1000.
            Progress(out, done, total, code);
            if (AudioObjectIsCancelled(out))
                break;
        }
        if (code != QL_SUCCESS || got == 0)
            break;
    }
    AudioObjectDealloc(buffer, __FILE__);
    return code;
}

} // namespace

int AudioObjectWrite(AudioObject* stream, const int32_t* buffer, int64_t count, int64_t* written)
{
    if (written)
        *written = 0;
    if (!stream || !buffer || count < 0)
        return QL_CALLER_ERROR;
    if (count == 0)
        return QL_SUCCESS;
    if (stream->kind < QL_KIND_MEM_WRITE || stream->kind > QL_KIND_FILE_UPDATE)
        return QL_CALLER_ERROR;
    if (!stream->handler || !stream->handler->writeSamples) {
        stream->error = QL_INTERNAL_ERROR;
        return QL_INTERNAL_ERROR;
    }
    const int64_t before = stream->position;
    const int code = stream->handler->writeSamples(stream, buffer, count);
    if (written)
        *written = code == QL_SUCCESS ? count : std::clamp<int64_t>(stream->position - before, 0, count);
    return code;
}

int AudioObjectWriteOne(AudioObject* stream, int32_t sample)
{
    return AudioObjectWrite(stream, &sample, 1, nullptr);
}

int AudioObjectCopy(AudioObject* in, AudioObject* out)
{
    if (int code = StartCopy(in, out))
        return code;
    int code = AudioObjectSeekFrame(in, 0);
    if (code == QL_SUCCESS)
        code = CopyFrames(in, out, AudioObjectGetFrames(in), true);
    return FinishCopy(out, code);
}

int AudioObjectConvert(AudioObject* in, AudioObject* out, AudioObjectResampleState** state)
{
    if (int code = StartCopy(in, out))
        return code;
    if (AudioObjectIsCancelled(out))
        return QL_SUCCESS;
    int code;
    if (AudioObjectGetRate(in) != AudioObjectGetRate(out)) {
        code = AudioObjectResampleChunked(in, out, 1, 1.0f, AudioObjectGetRate(out), 1.0f, nullptr, state);
    } else if (AudioObjectGetChannels(in) == AudioObjectGetChannels(out)) {
        code = CopySamples(in, out, -1, AudioObjectGetSamples(in));
    } else {
        code = ConvertChannels(in, out, AudioObjectGetFrames(in));
    }
    if (code == QL_END_OF_FILE)
        code = QL_SUCCESS;
    if (code != QL_SUCCESS)
        SetCopyFinished(out, 1);
    return code;
}

int AudioObjectCopyRange(AudioObject* in, AudioObject* out, int64_t startFrame, int64_t frameCount)
{
    if (!in || !out)
        return QL_CALLER_ERROR;
    SetCopyFinished(out, 0);
    int code = CheckCopyStreams(in, out);
    if (code == QL_SUCCESS)
        code = AudioObjectSeekFrame(in, startFrame);
    if (code != QL_SUCCESS) {
        SetCopyFinished(out, 1);
        return code;
    }
    EmptyOutput(out);
    // The range ends at its last frame whatever the conversion on the way.
    const bool toEnd = frameCount <= 0;
    // A count beyond any stream is held where it still counts in samples.
    const int64_t frames = toEnd ? std::max<int64_t>(0, AudioObjectGetFrames(in) - startFrame)
                                 : std::min<int64_t>(frameCount, INT64_MAX / QL_MAX_CHANNELS);
    return FinishCopy(out, CopyFrames(in, out, frames, toEnd));
}

int AudioObjectAppend(AudioObject* in, AudioObject* out)
{
    if (!in || !out)
        return QL_CALLER_ERROR;
    if (!AudioObjectIsWritableFormat(out) || !AudioObjectIsFrameSeekable(in))
        return QL_UNSUPPORTED_FORMAT;
    if (!AudioObjectIsFileKind(AudioObjectGetKind(in)) || !AudioObjectIsFileKind(AudioObjectGetKind(out)))
        return QL_CALLER_ERROR;
    SetCopyFinished(out, 0);
    int code = AudioObjectSeekFrame(in, 0);
    // Without the output at its end the new samples would overwrite the old.
    if (code == QL_SUCCESS)
        code = AudioObjectSeekFrame(out, AudioObjectGetFrames(out));
    if (code != QL_SUCCESS) {
        SetCopyFinished(out, 1);
        return code;
    }
    // Samples go to an encoder as they are read only when they already have
    // its rate and channels; anything else is converted on the way, or it
    // would be encoded at the wrong speed with its channels mixed up.
    if (AudioObjectGetFormatCode(out) == QL_FORMAT_MP3 && AudioObjectGetRate(in) == AudioObjectGetRate(out)
        && AudioObjectGetChannels(in) == AudioObjectGetChannels(out))
        code = AppendBlocks(in, out);
    else
        code = CopyFrames(in, out, AudioObjectGetFrames(in), false);
    return FinishCopy(out, code);
}

int AudioObjectStereoToMono(AudioObject* in, AudioObject* out)
{
    return StereoToMonoFrames(in, out, in ? AudioObjectGetFrames(in) : 0);
}

int AudioObjectMonoToStereo(AudioObject* in, AudioObject* out)
{
    return MonoToStereoFrames(in, out, in ? AudioObjectGetFrames(in) : 0);
}

int AudioObjectSplitStereo(AudioObject* in, AudioObject* left, AudioObject* right)
{
    if (!in || !left || !right)
        return QL_NULL_POINTER;
    if (!AudioObjectIsWritableFormat(left) || !AudioObjectIsWritableFormat(right)
        || AudioObjectGetChannels(in) != 2 || AudioObjectGetChannels(left) != 1
        || AudioObjectGetChannels(right) != 1 || !SameSampleLayout(in, left) || !SameSampleLayout(in, right))
        return QL_UNSUPPORTED_FORMAT;
    const int64_t frames = AudioObjectGetFrames(in);
    int32_t stereo[2 * kProgressStep];
    int32_t l[kProgressStep], r[kProgressStep];
    for (int64_t done = 0; done < frames;) {
        int64_t got = 0;
        int code = ReadFrames(in, stereo, std::min(kProgressStep, frames - done), 2, &got);
        for (int64_t i = 0; i < got; ++i) {
            l[i] = stereo[2 * i];
            r[i] = stereo[2 * i + 1];
        }
        if (got > 0) {
            if (int writeCode = AudioObjectWrite(left, l, got, nullptr))
                return writeCode;
            if (int writeCode = AudioObjectWrite(right, r, got, nullptr))
                return writeCode;
            done += got;
        }
        code = EndCode(in, code);
        if (code != QL_SUCCESS)
            return code;
        if (got == 0)
            break; // the end of an MP3 input
    }
    CloseOutput(left);
    CloseOutput(right);
    return QL_SUCCESS;
}

int AudioObjectMergeStereo(AudioObject* left, AudioObject* right, AudioObject* out)
{
    if (!left || !right || !out)
        return QL_NULL_POINTER;
    if (!AudioObjectIsWritableFormat(out) || AudioObjectGetChannels(left) != 1
        || AudioObjectGetChannels(right) != 1 || AudioObjectGetChannels(out) != 2
        || !SameSampleLayout(left, out) || !SameSampleLayout(right, out)
        || AudioObjectGetSamples(left) != AudioObjectGetSamples(right))
        return QL_UNSUPPORTED_FORMAT;
    // The close routine of a file puts its header back at the start: what a
    // further merge wrote would land over the samples already there.
    if (out->mergeFinished)
        return AudioObjectSetError(out, QL_CALLER_ERROR);
    const int64_t frames = AudioObjectGetFrames(left);
    int32_t l[kProgressStep], r[kProgressStep];
    int32_t stereo[2 * kProgressStep];
    int code = QL_SUCCESS;
    for (int64_t done = 0; done < frames && code == QL_SUCCESS;) {
        const int64_t want = std::min(kProgressStep, frames - done);
        int64_t gotLeft = 0, gotRight = 0;
        code = ReadFrames(left, l, want, 1, &gotLeft);
        const int rightCode = ReadFrames(right, r, want, 1, &gotRight);
        if (code == QL_SUCCESS)
            code = rightCode;
        const int64_t got = std::min(gotLeft, gotRight);
        for (int64_t i = 0; i < got; ++i) {
            stereo[2 * i] = l[i];
            stereo[2 * i + 1] = r[i];
        }
        if (got > 0) {
            if (int writeCode = AudioObjectWrite(out, stereo, 2 * got, nullptr))
                code = writeCode;
            done += got;
        }
        if (code == QL_END_OF_FILE)
            code = AudioObjectIsFrameSeekable(left) && AudioObjectIsFrameSeekable(right) ? QL_END_OF_FILE
                                                                                         : QL_SUCCESS;
        if (got == 0)
            break;
    }
    CloseOutput(out);
    out->mergeFinished = out->kind == QL_KIND_FILE_WRITE || out->kind == QL_KIND_FILE_UPDATE;
    return code;
}
