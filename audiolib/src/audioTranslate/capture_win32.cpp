// The capture device: a sound device opened without callbacks, a ring of
// buffers that it fills in order, and the collection that the recording worker
// runs every poll to gather the completed buffers into a memory stream and
// queue them again.
#include "capture_win32.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "sndxioInternal.h"

namespace {

constexpr int kMapperCard = 100000;

// The defaults give 16 buffers of 0.25 s, about 4 seconds of sound that can wait between two
// collections. Opening a device reads both values once, so a change does not reach devices already
// open.
std::atomic<float> g_bufferSeconds { 0.25f };
std::atomic<int> g_bufferCount { 16 };

void FreeDevice(AudioObjectCaptureDevice* device)
{
    // Walks every slot rather than bufferCount, so that it also works on a device whose opening
    // failed halfway: unfilled slots are still null, and free ignores null.
    for (int i = 0; i < QL_CAPTURE_MAX_BUFFERS; ++i)
        std::free(device->data[i]);
    AudioObjectFormatFree(device->format);
    delete device;
}

int Fail(AudioObjectCaptureDevice* device, int code)
{
    FreeDevice(device);
    return code;
}

// Clears a buffer's header and hands it to the device.
bool Queue(AudioObjectCaptureDevice* device, int i)
{
    sound::WaveBuffer& h = device->headers[i];
    h.data = device->data[i];
    h.length = device->bufferBytes;
    // The flag records whether the device accepted the buffer, and doubles as the result.
    device->prepared[i] = device->waveIn->AddBuffer(&h) == sound::Result::Ok;
    return device->prepared[i];
}

// The format of a collected block: the stream's, in the coding the device
// records in. Linear samples come 8-bit unsigned and wider ones signed,
// whatever style the stream was opened with.
AudioObjectFormat BlockFormat(const AudioObjectCaptureDevice* device)
{
    AudioObjectFormat f = *device->format;
    // Mu-law and A-law blocks keep the stream's style, since the device delivers those codes
    // themselves.
    if (device->waveFormat.tag == sound::kTagPcm)
        f.style = f.bytesPerSample == 1 ? QL_STYLE_UNSIGNED : QL_STYLE_SIGNED;
    return f;
}

} // namespace

int AudioObjectDeviceTag(int style)
{
    switch (style) {
    case QL_STYLE_UNSIGNED:
    case QL_STYLE_SIGNED:
    case QL_STYLE_UNSPECIFIED:
        return sound::kTagPcm;
    case QL_STYLE_ULAW:
        return sound::kTagMuLaw;
    case QL_STYLE_ALAW:
        return sound::kTagALaw;
    }
    return -1;
}

float AudioObjectCaptureGetBufferSeconds()
{
    return g_bufferSeconds.load();
}

int AudioObjectCaptureGetBufferCount()
{
    return g_bufferCount.load();
}

void AudioObjectCaptureSetBuffers(float seconds, int count)
{
    g_bufferSeconds.store(seconds);
    // The per-buffer arrays have QL_CAPTURE_MAX_BUFFERS slots and the opening loop fills count of
    // them, so a larger request is cut to 80.
    g_bufferCount.store(count > QL_CAPTURE_MAX_BUFFERS ? QL_CAPTURE_MAX_BUFFERS : count);
}

int AudioObjectCaptureOpen(
    AudioObjectCaptureDevice** out, const AudioObjectFormat* format, float minSeconds, int card)
{
    if (!out || !format)
        return QL_NULL_POINTER;
    *out = nullptr;
    // The empty braces zero the pointers and flags, which FreeDevice relies on when a later step
    // fails.
    AudioObjectCaptureDevice* device = new (std::nothrow) AudioObjectCaptureDevice {};
    if (!device)
        return QL_OUT_OF_MEMORY;

    const int tag = AudioObjectDeviceTag(format->style);
    // Must come before the tag is narrowed to 16 bits, where -1 would turn into 65535.
    if (tag < 0)
        return Fail(device, QL_CALLER_ERROR);
    const int bytes = format->bytesPerSample;
    // The rate test is written as a negated comparison so that NaN is refused too.
    if (bytes < 1 || bytes > 4 || format->channels < 1 || format->channels > QL_MAX_CHANNELS
        || !(format->rate >= 1.0f) || format->rate > QL_MAX_RATE)
        return Fail(device, QL_CALLER_ERROR);
    const int bits = 8 * bytes;
    sound::WaveFormat& wf = device->waveFormat;
    wf.tag = static_cast<uint16_t>(tag);
    wf.channels = static_cast<uint16_t>(format->channels);
    wf.rate = static_cast<uint32_t>(format->rate);
    wf.bitsPerSample = static_cast<uint16_t>(bits);
    wf.blockAlign = static_cast<uint16_t>(bits * 0.125 * format->channels);
    wf.bytesPerSecond = wf.blockAlign * wf.rate;

    // Every buffer is the buffer length of bytes, in whole 128-byte units.
    const double bytesPerSecond = std::trunc(static_cast<double>(bytes) * format->rate * format->channels);
    const double bufferBytes = std::trunc(bytesPerSecond * g_bufferSeconds.load());
    const int count = g_bufferCount.load();
    // The negated range test also catches NaN, and the upper limit keeps the cast below in range.
    // The zero test protects the division that checks minSeconds.
    if (!(bufferBytes >= 0.0 && bufferBytes <= INT32_MAX) || wf.bytesPerSecond == 0)
        return Fail(device, QL_CALLER_ERROR);
    // For 44100 Hz, 16-bit stereo and 0.25 s: 176400 bytes per second give 44100 bytes, cut to 344
    // units or 44032 bytes.
    device->bufferBytes = static_cast<uint32_t>(bufferBytes) / 128 * 128;
    // Uses the size after rounding down, so 16 such buffers hold about 3.994 s, and a minSeconds
    // of 4 is refused.
    if (static_cast<double>(device->bufferBytes) * count / wf.bytesPerSecond < minSeconds)
        return Fail(device, QL_CALLER_ERROR);

    const int number = card == kMapperCard ? sound::kDefaultDevice : card;
    // Asked before the sample buffers are allocated, so a format the device cannot take fails
    // early and with its own code.
    switch (sound::InputDevice::Query(number, wf)) {
    case sound::Result::Ok:
        break;
    case sound::Result::NoDriver:
        return Fail(device, QL_CALLER_ERROR);
    case sound::Result::NoMemory:
        return Fail(device, QL_OUT_OF_MEMORY);
    case sound::Result::BadFormat:
        return Fail(device, QL_FORMAT_NOT_SUPPORTED_BY_DEVICE);
    default:
        return Fail(device, QL_FAILURE);
    }
    device->bufferCount = count;
    for (int i = 0; i < count; ++i) {
        // A length under 128 bytes rounds down to 0. One byte is then allocated, because calloc
        // may return null for size 0 and that would pass for a lack of memory.
        device->data[i]
            = static_cast<uint8_t*>(std::calloc(device->bufferBytes ? device->bufferBytes : 1, 1));
        if (!device->data[i])
            return Fail(device, QL_OUT_OF_MEMORY);
    }
    device->format = AudioObjectFormatCopy(format);
    if (!device->format)
        return Fail(device, QL_OUT_OF_MEMORY);
    device->setUp = true;
    if (sound::InputDevice::Open(number, wf, device->waveIn) != sound::Result::Ok || !device->waveIn)
        return Fail(device, QL_HARDWARE_ERROR);
    device->open = true;
    *out = device;
    return QL_SUCCESS;
}

int AudioObjectStartCapture(AudioObject* stream)
{
    if (!stream)
        return QL_NULL_POINTER;
    AudioObjectCaptureDevice* device = stream->device;
    if (stream->kind != QL_KIND_CAPTURE || stream->started || !device || !device->setUp || !device->open)
        return AudioObjectSetError(stream, QL_CALLER_ERROR);
    // Set before the device is touched and left set when starting fails; while it is set, another
    // start gives QL_CALLER_ERROR.
    stream->started = true;
    device->buffersQueued = 0;
    device->nextBuffer = 0;
    device->overflow = false;
    device->failed = false;
    // The result is dropped so that a loss noted before this start is not reported by the first
    // collection.
    device->waveIn->TakeLost();
    // Buffers are queued in index order from 0, matching nextBuffer, and before Start, so the
    // device has room from the first sample.
    for (int i = 0; i < device->bufferCount; ++i) {
        if (!Queue(device, i)) {
            device->running = false;
            // Takes back the buffers already queued before the one that was refused.
            device->waveIn->Reset();
            return AudioObjectSetError(stream, QL_HARDWARE_ERROR);
        }
        ++device->buffersQueued;
    }
    if (device->waveIn->Start() != sound::Result::Ok) {
        device->running = false;
        device->waveIn->Reset();
        return AudioObjectSetError(stream, QL_HARDWARE_ERROR);
    }
    device->running = true;
    return AudioObjectSetError(stream, QL_SUCCESS);
}

int AudioObjectCaptureCollect(AudioObjectCaptureDevice* device, AudioObject** block, int* overflow)
{
    // Both results are cleared before any check, so a failing call leaves a null block and no
    // overflow.
    if (block)
        *block = nullptr;
    if (overflow)
        *overflow = 0;
    if (!device || !block || !device->setUp || !device->running || !device->open)
        return QL_CALLER_ERROR;
    if (device->failed)
        return QL_FILE_IO_ERROR;
    device->overflow = false;
    device->waveIn->Poll();
    // Samples were lost only when the device found no free buffer for them.
    device->overflow = device->waveIn->TakeLost();

    // The completed buffers, in the order they were recorded, and the bytes
    // they really hold.
    const int queued = device->buffersQueued;
    int done = 0;
    int64_t recorded = 0;
    // Stops at the first unfinished buffer, even if a later one is done, to keep the sound in
    // order. With 16 queued and nextBuffer 14, finished buffers 14, 15 and 0 give done = 3.
    for (int k = 0; k < queued; ++k) {
        const int i = (device->nextBuffer + k) % queued;
        if (!device->headers[i].done.load())
            break;
        recorded += device->headers[i].bytesRecorded.load();
        ++done;
    }
    const int64_t frameBytes
        = static_cast<int64_t>(device->format->bytesPerSample) * device->format->channels;
    const AudioObjectFormat blockFormat = BlockFormat(device);
    // The size is in frames: three full buffers of 44032 bytes at 4 bytes a frame make 33024. With
    // nothing completed it asks for 0 frames.
    AudioObject* out = AudioObjectNewMemRead(&blockFormat, nullptr, recorded / frameBytes);
    // The error returns from here to the copy leave the ring untouched: no buffer is requeued and
    // nextBuffer stays, so the next collection finds the same sound.
    if (!out)
        return QL_OUT_OF_MEMORY;
    if (out->error != QL_SUCCESS) {
        const int code = out->error;
        AudioObjectFree(out);
        return code;
    }
    uint8_t* into = static_cast<uint8_t*>(AudioObjectGetMemBuffer(out));
    if (!into) {
        AudioObjectFree(out);
        return QL_INTERNAL_ERROR;
    }
    // A device that refuses a buffer back has broken down: what it recorded
    // before that still goes out, and the next collection reports it.
    int64_t at = 0;
    for (int k = 0; k < done; ++k) {
        const int i = (device->nextBuffer + k) % queued;
        const uint32_t n = device->headers[i].bytesRecorded.load();
        // The copy must precede Queue, after which the device may overwrite the buffer.
        std::memcpy(into + at, device->data[i], n);
        at += n;
        device->prepared[i] = false;
        // After one refusal no more buffers are offered, but the loop goes on copying the
        // remaining ones.
        if (!device->failed && !Queue(device, i))
            device->failed = true;
    }
    // Moves past the gathered buffers, in the example (14 + 3) % 16 = 1. The test avoids a modulo
    // by zero.
    if (queued > 0)
        device->nextBuffer = (device->nextBuffer + done) % queued;
    out->bufferCount = done;
    *block = out;
    if (overflow)
        *overflow = device->overflow ? 1 : 0;
    device->overflow = false;
    return QL_SUCCESS;
}

int AudioObjectCaptureStop(AudioObjectCaptureDevice* device)
{
    if (!device || !device->running)
        return QL_CALLER_ERROR;
    if (!device->setUp || !device->open)
        return QL_INTERNAL_ERROR;
    int code = QL_SUCCESS;
    // Stop is called only if Reset succeeded. Either failure is reported, yet the device still
    // counts as no longer running.
    if (device->waveIn->Reset() != sound::Result::Ok || device->waveIn->Stop() != sound::Result::Ok)
        code = QL_FILE_IO_ERROR;
    for (int i = 0; i < device->bufferCount; ++i)
        device->prepared[i] = false;
    device->running = false;
    return code;
}

int AudioObjectCaptureClose(AudioObjectCaptureDevice* device)
{
    // Closing a null or unopened device does nothing and succeeds.
    if (!device || !device->open)
        return QL_SUCCESS;
    int code = QL_SUCCESS;
    if (device->waveIn->Close() != sound::Result::Ok)
        code = QL_FILE_IO_ERROR;
    device->open = false;
    // The device object goes first, because the headers it was given point into the sample buffers
    // that FreeDevice releases.
    device->waveIn.reset();
    // The record is freed even when closing reported an error, so the caller must drop its pointer
    // whatever the result.
    FreeDevice(device);
    return code;
}
