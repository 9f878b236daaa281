// Memory streams: sample buffers in a stream's own format that the processing
// blocks read from and write into, and the "mem" handler's sample routines.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "formatHandlers.h"

namespace {

constexpr int64_t kDefaultSamples = 1024;
// Largest buffer a memory stream will ask for, in bytes.
constexpr int64_t kMaxBufferBytes = int64_t(1) << 40;

// Bytes of n samples of the stream's format; -1 when that is not a sensible size.
int64_t BufferBytes(const AudioObject* stream, int64_t samples)
{
    const int64_t bps = stream->format ? stream->format->bytesPerSample : 0;
    if (bps < 1 || samples < 0 || samples > kMaxBufferBytes / bps)
        return -1;
    return samples * bps;
}

// Samples of `frames` frames; -1 when too many.
int64_t FrameSamples(const AudioObject* stream, int64_t frames)
{
    const int64_t channels = stream->format ? stream->format->channels : 0;
    if (channels < 1 || frames < 0 || frames > kMaxBufferBytes / channels)
        return -1;
    return frames * channels;
}

// The code for a memory format without a sample coding: a known sample size
// in an unsupported style, or a sample size no stream should have.
int NoCodingError(int bytesPerSample)
{
    return bytesPerSample >= 1 && bytesPerSample <= 4 ? QL_UNSUPPORTED_FORMAT : QL_INTERNAL_ERROR;
}

// A memory stream of the given kind with its own copy of the format, set up
// with the "mem" handler; the code is left in the stream.
AudioObject* NewMemStream(int kind, const AudioObjectFormat* format, int64_t frames)
{
    AudioObject* stream = AudioObjectNewRecord();
    if (!stream)
        return nullptr;
    stream->kind = kind;
    if (!format || frames < 0)
        return AudioObjectSetError(stream, QL_CALLER_ERROR), stream;
    stream->format = AudioObjectFormatCopy(format);
    if (!stream->format)
        return AudioObjectSetError(stream, QL_OUT_OF_MEMORY), stream;
    // A buffer is sized from channels and sample size, so both must be usable.
    if (FrameSamples(stream, frames) < 0 || BufferBytes(stream, 1) < 0)
        return AudioObjectSetError(stream, QL_CALLER_ERROR), stream;
    AudioObjectSetup(stream);
    return stream;
}

} // namespace

AudioObject* AudioObjectNewMemRead(const AudioObjectFormat* format, void* buffer, int64_t frames)
{
    AudioObject* stream = NewMemStream(QL_KIND_MEM_READ, format, frames);
    if (!stream || stream->error != QL_SUCCESS)
        return stream;
    stream->totalSamples = FrameSamples(stream, frames);
    if (AudioObjectSetMemBuffer(stream, buffer, frames) != QL_SUCCESS)
        stream->opened = false;
    return stream;
}

AudioObject* AudioObjectNewMemWrite(const AudioObjectFormat* format, void* buffer, int64_t frames)
{
    AudioObject* stream = NewMemStream(QL_KIND_MEM_WRITE, format, frames);
    if (!stream || stream->error != QL_SUCCESS)
        return stream;
    stream->totalSamples = 0;
    if (AudioObjectSetMemBuffer(stream, buffer, frames) != QL_SUCCESS)
        stream->opened = false;
    return stream;
}

int AudioObjectSetMemBuffer(AudioObject* stream, void* buffer, int64_t frames)
{
    if (!stream)
        return QL_NULL_POINTER;
    if (stream->bufferOwned && buffer && buffer == stream->memBuffer) {
        // Emptied for reuse without allocating.
        stream->totalSamples = 0;
        stream->position = 0;
        return AudioObjectSetError(stream, QL_SUCCESS);
    }
    const int64_t samples = FrameSamples(stream, frames);
    if (samples < 0)
        return AudioObjectSetError(stream, QL_CALLER_ERROR);
    if (stream->bufferOwned)
        std::free(stream->memBuffer);
    stream->memBuffer = nullptr;
    stream->memCapacity = 0;
    stream->bufferOwned = false;
    if (buffer) {
        stream->memBuffer = buffer;
        stream->memCapacity = samples;
        return AudioObjectSetError(stream, QL_SUCCESS);
    }
    const int64_t capacity = samples == 0 ? kDefaultSamples : samples;
    const int64_t bytes = BufferBytes(stream, capacity);
    void* block = bytes < 0 ? nullptr : std::malloc(static_cast<size_t>(bytes));
    if (!block)
        return AudioObjectSetError(stream, QL_OUT_OF_MEMORY);
    stream->memBuffer = block;
    stream->memCapacity = capacity;
    stream->bufferOwned = true;
    return AudioObjectSetError(stream, QL_SUCCESS);
}

int AudioObjectMemReopen(AudioObject* stream, AudioObject** out)
{
    if (out)
        *out = nullptr;
    if (!stream || !stream->memBuffer || !stream->format || !out)
        return AudioObjectSetError(stream, QL_CALLER_ERROR);
    const int64_t channels = stream->format->channels;
    if (channels < 1)
        return AudioObjectSetError(stream, QL_CALLER_ERROR);
    AudioObject* reopened = nullptr;
    if (stream->kind == QL_KIND_MEM_WRITE) {
        reopened = AudioObjectNewMemRead(stream->format, stream->memBuffer, stream->totalSamples / channels);
    } else if (stream->kind == QL_KIND_MEM_READ) {
        const int64_t samples = std::min(stream->totalSamples, stream->memCapacity);
        reopened = AudioObjectNewMemWrite(stream->format, stream->memBuffer, samples / channels);
    } else {
        return AudioObjectSetError(stream, QL_CALLER_ERROR);
    }
    if (!reopened || reopened->error != QL_SUCCESS) {
        AudioObjectFree(reopened);
        return AudioObjectSetError(stream, QL_OUT_OF_MEMORY);
    }
    // The buffer stays with the first stream.
    reopened->byteSwap = stream->byteSwap;
    *out = reopened;
    return QL_SUCCESS;
}

void* AudioObjectGetMemBuffer(const AudioObject* stream)
{
    if (!stream || (stream->kind != QL_KIND_MEM_READ && stream->kind != QL_KIND_MEM_WRITE))
        return nullptr;
    return stream->memBuffer;
}

int64_t AudioObjectMemReadSamples(AudioObject* stream, int32_t* buffer, int64_t count)
{
    if (!stream || !stream->format || !buffer || count <= 0)
        return 0;
    const int bps = stream->format->bytesPerSample;
    const PcmCoding coding = AudioObjectMemCoding(bps, stream->format->style);
    if (coding == PcmCoding::None) {
        AudioObjectSetError(stream, NoCodingError(bps));
        return 0;
    }
    // Never past the end of the buffer, whatever the total says.
    const int64_t end = std::min(stream->totalSamples, stream->memCapacity);
    if (!stream->memBuffer || stream->position < 0 || stream->position >= end)
        return 0;
    const int64_t n = std::min(count, end - stream->position);
    const auto* bytes = static_cast<const uint8_t*>(stream->memBuffer) + stream->position * bps;
    const bool swap = stream->byteSwap != 0;
    AudioObjectDecodeSamples(coding, swap, bytes, buffer, n);
    stream->position += n;
    return n;
}

int AudioObjectMemWriteSamples(AudioObject* stream, const int32_t* buffer, int64_t count)
{
    if (!stream)
        return QL_NULL_POINTER;
    // A count beyond any buffer is refused before sizes are worked out from it.
    if (!stream->format || count < 0 || count > kMaxBufferBytes || (count > 0 && !buffer))
        return AudioObjectSetError(stream, QL_CALLER_ERROR);
    const int bps = stream->format->bytesPerSample;
    const PcmCoding coding = AudioObjectMemCoding(bps, stream->format->style);
    if (coding == PcmCoding::None)
        return AudioObjectSetError(stream, NoCodingError(bps));
    int code = QL_SUCCESS;
    int64_t n = count;
    if (stream->memCapacity < stream->totalSamples + count) {
        if (!stream->bufferOwned) {
            // A caller's buffer never grows: keep what fits and say that the
            // rest was refused.
            n = std::max<int64_t>(0, stream->memCapacity - stream->totalSamples);
            code = QL_CALLER_ERROR;
        } else {
            const int64_t capacity
                = std::max(2 * (stream->memCapacity + count), stream->totalSamples + count);
            const int64_t bytes = BufferBytes(stream, capacity);
            void* block = bytes < 0 ? nullptr : std::malloc(static_cast<size_t>(bytes));
            if (!block)
                return AudioObjectSetError(stream, QL_OUT_OF_MEMORY);
            const int64_t keep = std::min(stream->totalSamples, stream->memCapacity);
            if (stream->memBuffer && keep > 0)
                std::memcpy(block, stream->memBuffer, static_cast<size_t>(keep * bps));
            std::free(stream->memBuffer);
            stream->memBuffer = block;
            stream->memCapacity = capacity;
        }
    }
    if (n > 0 && !stream->memBuffer)
        return AudioObjectSetError(stream, QL_CALLER_ERROR);
    // Samples are appended at the end of the data.
    auto* bytes = static_cast<uint8_t*>(stream->memBuffer) + stream->totalSamples * bps;
    const bool swap = stream->byteSwap != 0;
    AudioObjectEncodeSamples(coding, swap, buffer, bytes, n);
    stream->totalSamples += n;
    stream->position += n;
    return AudioObjectSetError(stream, code);
}
