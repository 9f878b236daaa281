// The playback device: opened on a sound device without callbacks and driven
// by polling. The playback worker refills one finished buffer per call; an
// installed routine may process (and lengthen) each block before it is
// converted to the device format.
#include "play_win32.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "capture_win32.h"
#include "platform/bytes/ByteOrder.h"
#include "platform/sys/Clock.h"
#include "sndxioInternal.h"

namespace {

constexpr int kMapperCard = 100000;

std::atomic<int> g_bufferCount { 16 };
std::atomic<int> g_bufferMs { 250 };

int DeviceNumber(int card)
{
    return card == kMapperCard ? sound::kDefaultDevice : card;
}

int QueryCode(sound::Result r)
{
    switch (r) {
    case sound::Result::Ok:
        return QL_SUCCESS;
    case sound::Result::NoDriver:
    case sound::Result::BadFormat:
        return QL_CALLER_ERROR;
    case sound::Result::NoMemory:
        return QL_OUT_OF_MEMORY;
    default:
        return QL_FAILURE;
    }
}

void FreeDevice(AudioObjectPlayDevice* device)
{
    for (AudioObjectPlayBuffer& b : device->buffers)
        std::free(b.data);
    std::free(device->conversion);
    delete device;
}

// The device's bytes per sample.
int DeviceBytes(const AudioObjectPlayDevice* device)
{
    return device->waveFormat.bitsPerSample / 8;
}

// Whether a buffer handed to the device has not been played yet.
bool AnyQueued(const AudioObjectPlayDevice* device)
{
    for (int i = 0; i < device->bufferCount; ++i)
        if (device->buffers[i].prepared && !device->buffers[i].header.done.load())
            return true;
    return false;
}

// Runs the playback routine over the block just read; the samples to play.
int64_t Process(AudioObjectPlayDevice* device, int64_t count)
{
    if (!device->routine)
        return count;
    int64_t out = count;
    device->routine(device->source, device->conversion, count, &out);
    if (out < 0)
        return 0;
    return out < device->conversionCapacity ? out : device->conversionCapacity;
}

// Converts `count` samples of the conversion buffer into buffer `b`, ready to
// be written; `conversionFailure` when the source's format cannot be converted.
int Queue(AudioObjectPlayDevice* device, AudioObjectPlayBuffer& b, int64_t count, int conversionFailure)
{
    const int64_t room = device->dataBytes / DeviceBytes(device);
    if (count > room)
        count = room;
    if (AudioObjectPlayConvertSamples(device->source, device->conversion, b.data, count, device->flag24to16)
        == QL_INTERNAL_ERROR)
        return conversionFailure;
    b.header.length = static_cast<uint32_t>(device->waveFormat.bitsPerSample * count / 8);
    b.prepared = true;
    return QL_SUCCESS;
}

// How much of a block of `want` samples to read: no more than the range has
// left, unless the source is followed as it grows.
int64_t ReadSize(const AudioObjectPlayDevice* device, int64_t want)
{
    if (device->keepReading)
        return want;
    return std::max<int64_t>(0, std::min(want, device->endSamples - device->samplesQueued));
}

// A device that broke down stops playback: 11, now and on every refill.
int Broken(AudioObjectPlayDevice* device)
{
    device->waveOut->Reset();
    device->started = false;
    device->failed = true;
    return QL_HARDWARE_ERROR;
}

int Write(AudioObjectPlayDevice* device, AudioObjectPlayBuffer& b)
{
    const uint32_t frameBytes = device->waveFormat.blockAlign ? device->waveFormat.blockAlign : 1;
    b.mapped = true;
    b.deviceStart = device->framesWritten;
    b.deviceFrames = b.header.length / frameBytes;
    b.sourceFrames = device->blockSourceFrames;
    b.sourceStart = device->nextSourceFrame;
    device->nextSourceFrame += b.sourceFrames;
    device->framesWritten += b.deviceFrames;
    if (device->waveOut->Write(&b.header) == sound::Result::Ok)
        return QL_SUCCESS;
    b.prepared = false;
    b.header.done.store(true);
    return Broken(device);
}

// The end of playback once every queued buffer has played: the completion
// routine hears of it, or the caller gets 12.
int EndResult(AudioObjectPlayDevice* device)
{
    if (AnyQueued(device))
        return QL_SUCCESS;
    if (device->completion) {
        device->completion(device, QL_END_OF_FILE, device->userData);
        return QL_SUCCESS;
    }
    return QL_END_OF_FILE;
}

} // namespace

int AudioObjectPlayGetBufferCount()
{
    return g_bufferCount.load();
}

int AudioObjectPlayGetBufferMs()
{
    return g_bufferMs.load();
}

void AudioObjectPlaySetBufferCount(int count)
{
    g_bufferCount.store(count < 2 ? 2 : count > QL_PLAY_MAX_BUFFERS ? QL_PLAY_MAX_BUFFERS : count);
}

void AudioObjectPlaySetBufferMs(int milliseconds)
{
    g_bufferMs.store(milliseconds);
}

int AudioObjectPlayOpen(AudioObjectPlayDevice** out, const AudioObjectFormat* format,
    AudioObjectPlayCompletion completion, void* userData, int card)
{
    if (!out || !format)
        return QL_NULL_POINTER;
    *out = nullptr;
    const int bytes = format->bytesPerSample;
    if (bytes < 1 || bytes > 4 || format->channels < 1 || format->channels > QL_MAX_CHANNELS
        || !(format->rate >= 1.0f) || format->rate > QL_MAX_RATE)
        return QL_CALLER_ERROR;
    const int tag = AudioObjectDeviceTag(format->style);
    if (tag < 0)
        return QL_CALLER_ERROR;
    AudioObjectPlayDevice* device = new (std::nothrow) AudioObjectPlayDevice {};
    if (!device)
        return QL_OUT_OF_MEMORY;
    device->flag24to16 = bytes == 3;
    const int bits = bytes == 3 ? 16 : 8 * bytes;
    device->waveFormat = sound::MakeWaveFormat(
        static_cast<uint16_t>(tag), format->channels, static_cast<uint32_t>(format->rate), bits);
    device->completion = completion;
    device->userData = userData;
    device->bufferCount = g_bufferCount.load();

    // A nominal buffer of the buffer length, in whole 128-byte units; each data
    // block holds four of them so a slowed-down block still fits.
    const double bytesPerSecond = std::trunc(static_cast<double>(bytes) * format->rate * format->channels);
    const int64_t nominal = static_cast<int64_t>(g_bufferMs.load() / 1000.0 * bytesPerSecond) / 128 * 128;
    if (nominal < 0 || nominal > INT32_MAX / 4) {
        FreeDevice(device);
        return QL_CALLER_ERROR;
    }
    device->dataBytes = static_cast<uint32_t>(4 * nominal);
    device->samplesPerBuffer = nominal / (bits / 8);
    // Room for what the playback routine may grow a block to: four times a
    // prefill read and five times a refill read.
    device->conversionCapacity = 5 * (device->samplesPerBuffer / 2 + 1);
    device->conversion = static_cast<int32_t*>(std::calloc(device->conversionCapacity, sizeof(int32_t)));
    bool allocated = device->conversion != nullptr;
    for (AudioObjectPlayBuffer& b : device->buffers) {
        b.data = static_cast<uint8_t*>(std::calloc(device->dataBytes ? device->dataBytes : 1, 1));
        allocated = allocated && b.data;
        b.header.data = b.data;
        // A buffer that was never queued is free to be filled.
        b.header.done.store(true);
    }
    if (!allocated) {
        FreeDevice(device);
        return QL_OUT_OF_MEMORY;
    }

    const int number = DeviceNumber(card);
    sound::Result query = sound::OutputDevice::Query(number, device->waveFormat, false);
    if (query != sound::Result::Ok)
        query = sound::OutputDevice::Query(number, device->waveFormat, true);
    if (query != sound::Result::Ok) {
        FreeDevice(device);
        return QueryCode(query);
    }
    device->setUp = true;
    if (sound::OutputDevice::Open(number, device->waveFormat, false, device->waveOut) != sound::Result::Ok
        && sound::OutputDevice::Open(number, device->waveFormat, true, device->waveOut)
            != sound::Result::Ok) {
        FreeDevice(device);
        return QL_FILE_IO_ERROR;
    }
    device->open = true;
    *out = device;
    return QL_SUCCESS;
}

void AudioObjectPlaySetCallback(AudioObjectPlayDevice* device, AudioObjectPlayCallback routine)
{
    if (device)
        device->routine = routine;
}

int AudioObjectPlayRange(
    AudioObjectPlayDevice* device, AudioObject* source, int64_t* queued, float start, float duration)
{
    if (queued)
        *queued = 0;
    if (!source)
        return QL_NULL_POINTER;
    const float length = AudioObjectGetDuration(source);
    if (start < 0.0f)
        start = 0.0f;
    if (start > length)
        start = length;
    if (duration < 0.0f)
        duration = 0.0f;
    // A range that reaches the end of the source plays to its last frame.
    const bool toEnd = start + duration >= length;
    if (toEnd)
        duration = length - start;
    if (duration < 0.01f)
        duration = 0.0f;
    if (!device || !device->open || !device->setUp)
        return QL_CALLER_ERROR;

    device->source = source;
    // The start comes in float seconds, which stand a hair below or above the
    // frame they were taken from: the source goes to the nearest frame, where
    // truncating would often start a frame early. The end is worked out in
    // frames as well, so the range ends exactly at its last whole frame: the
    // source's last one when it reaches the end (a float duration times the
    // rate would fall a hair short of it and lose that frame).
    const double rate = AudioObjectGetRate(source);
    const int64_t frames = AudioObjectGetFrames(source);
    const int64_t startFrame = std::min<int64_t>(std::llround(static_cast<double>(start) * rate), frames);
    int64_t endFrame = startFrame;
    if (duration > 0.0f) {
        endFrame = toEnd ? frames
                         : std::min(frames,
                             startFrame + static_cast<int64_t>(static_cast<double>(duration) * rate + 1e-6));
    }
    device->endSamples = AudioObjectGetChannels(source) * std::max<int64_t>(0, endFrame - startFrame);
    device->samplesQueued = 0;
    device->atEnd = false;
    device->failed = false;
    device->keepReading = source->keepReading;
    const int seek = AudioObjectSeekFrame(source, startFrame);
    if (seek != QL_SUCCESS)
        return seek;
    device->nextSourceFrame = startFrame;
    if (device->endSamples < 1) {
        device->atEnd = true;
        if (device->completion)
            device->completion(device, QL_END_OF_FILE, device->userData);
        return QL_SUCCESS;
    }
    if (device->primed) {
        // A restart after a reset: the buffers fill again one refill at a time.
        int64_t read = 0;
        const int code = AudioObjectPlayRefill(device, &read);
        if (queued)
            *queued = device->samplesQueued;
        // Nothing to read yet is no failure to start: the refills report the end.
        return code == QL_END_OF_FILE ? QL_SUCCESS : code;
    }

    const int64_t half = device->samplesPerBuffer / 2;
    for (int i = 0; i < device->bufferCount; ++i) {
        AudioObjectPlayBuffer& b = device->buffers[i];
        std::memset(device->conversion, 0, device->conversionCapacity * sizeof(int32_t));
        int64_t got = 0;
        const int code = AudioObjectRead(source, device->conversion, ReadSize(device, half), &got);
        if (code != QL_SUCCESS && code != QL_END_OF_FILE)
            return code;
        if (got == 0) {
            device->atEnd = true;
            break;
        }
        device->blockSourceFrames = got / std::max(1, AudioObjectGetChannels(source));
        const int queuedCode = Queue(device, b, Process(device, got), QL_FILE_IO_ERROR);
        if (queuedCode != QL_SUCCESS)
            return queuedCode;
        device->samplesQueued += got;
        device->buffersInUse = i + 1;
        if (device->samplesQueued >= device->endSamples) {
            // Nothing more is to be read: the end comes once these have played.
            if (!device->keepReading)
                device->atEnd = true;
            break;
        }
    }
    device->startTime = sys::TickCount();
    for (int i = 0; i < device->buffersInUse; ++i) {
        const int code = Write(device, device->buffers[i]);
        if (code != QL_SUCCESS)
            return code;
    }
    device->primed = true;
    device->started = true;
    if (queued)
        *queued = device->samplesQueued;
    return QL_SUCCESS;
}

int AudioObjectPlayAll(AudioObjectPlayDevice* device, AudioObject* source, int64_t* queued)
{
    return AudioObjectPlayRange(device, source, queued, 0.0f, AudioObjectGetDuration(source));
}

int AudioObjectPlayRefill(AudioObjectPlayDevice* device, int64_t* read)
{
    if (read)
        *read = 0;
    if (!device || !device->open || !device->setUp || !device->source)
        return QL_CALLER_ERROR;
    if (device->failed)
        return QL_HARDWARE_ERROR;
    // Buffers of a broken device come back done, played or not: that is no end.
    if (device->waveOut->Poll() != sound::Result::Ok)
        return Broken(device);
    // A source followed while it is still being written never ends: what was
    // added meanwhile is read as soon as a buffer is free, however many are
    // still playing.
    if (device->atEnd && !device->keepReading)
        return EndResult(device);

    AudioObjectPlayBuffer* empty = nullptr;
    for (int i = 0; i < device->bufferCount; ++i) {
        AudioObjectPlayBuffer& b = device->buffers[i];
        if (!b.header.done.load())
            continue;
        b.prepared = false;
        if (!empty)
            empty = &b;
    }
    if (!empty)
        return QL_SUCCESS;

    std::memset(empty->data, 0, device->dataBytes);
    std::memset(device->conversion, 0, device->conversionCapacity * sizeof(int32_t));
    const int64_t count = ReadSize(device, device->samplesPerBuffer / 256 * 128);
    int64_t got = 0;
    const int code = AudioObjectRead(device->source, device->conversion, count, &got);
    if (code != QL_SUCCESS && code != QL_END_OF_FILE)
        return code;
    if (got == 0) {
        if (device->keepReading)
            return QL_END_OF_FILE; // nothing yet; the caller asks again later
        // The source is exhausted: the end comes once the queued buffers played.
        device->atEnd = true;
        return EndResult(device);
    }
    const int64_t play = Process(device, got);
    device->blockSourceFrames = got / std::max(1, AudioObjectGetChannels(device->source));
    device->samplesQueued += got;
    if (device->samplesQueued >= device->endSamples && !device->keepReading)
        device->atEnd = true;
    const int queuedCode = Queue(device, *empty, play, QL_INTERNAL_ERROR);
    if (queuedCode != QL_SUCCESS)
        return queuedCode;
    const int written = Write(device, *empty);
    if (written != QL_SUCCESS)
        return written;
    if (read)
        *read = got;
    device->started = true;
    return QL_SUCCESS;
}

int AudioObjectPlayReset(AudioObjectPlayDevice* device)
{
    if (!device || !device->setUp || !device->open)
        return QL_INTERNAL_ERROR;
    device->started = false;
    // The device counts its frames from the reset on, and so do the buffers.
    for (AudioObjectPlayBuffer& b : device->buffers)
        b.mapped = false;
    device->framesWritten = 0;
    return device->waveOut->Reset() == sound::Result::Ok ? QL_SUCCESS : QL_HARDWARE_ERROR;
}

int AudioObjectPlayHeardSeconds(AudioObjectPlayDevice* device, double* seconds)
{
    if (!device || !device->open || !device->source || !seconds)
        return QL_CALLER_ERROR;
    const double rate = AudioObjectGetRate(device->source);
    if (!(rate > 0.0))
        return QL_CALLER_ERROR;
    const uint64_t played = device->waveOut->PlayedFrames();
    // The buffer the device is in, or, when it has played them all, the end of
    // the last one.
    const AudioObjectPlayBuffer* last = nullptr;
    for (const AudioObjectPlayBuffer& b : device->buffers) {
        if (!b.mapped)
            continue;
        if (played >= b.deviceStart && played < b.deviceStart + b.deviceFrames) {
            const double into = static_cast<double>(played - b.deviceStart) / static_cast<double>(b.deviceFrames);
            *seconds = (static_cast<double>(b.sourceStart) + into * static_cast<double>(b.sourceFrames)) / rate;
            return QL_SUCCESS;
        }
        if (b.deviceStart + b.deviceFrames <= played && (!last || b.deviceStart > last->deviceStart))
            last = &b;
    }
    if (!last)
        return QL_CALLER_ERROR;
    *seconds = static_cast<double>(last->sourceStart + last->sourceFrames) / rate;
    return QL_SUCCESS;
}

int AudioObjectPlayClose(AudioObjectPlayDevice* device)
{
    if (!device || !device->open)
        return QL_SUCCESS;
    sound::Result r = device->waveOut->Close();
    if (r == sound::Result::StillPlaying) {
        device->waveOut->Reset();
        r = device->waveOut->Close();
    }
    if (r != sound::Result::Ok)
        return QL_HARDWARE_ERROR;
    device->open = false;
    device->waveOut.reset();
    FreeDevice(device);
    return QL_SUCCESS;
}

int AudioObjectPlayConvertSamples(
    AudioObject* source, const int32_t* samples, void* deviceData, int64_t count, int flag24to16)
{
    (void)flag24to16; // a 3-byte source is always played as 16-bit
    if (!source || !source->format || !samples || !deviceData)
        return QL_NULL_POINTER;
    const int bytes = source->format->bytesPerSample;
    const int style = source->format->style;
    uint8_t* out8 = static_cast<uint8_t*>(deviceData);
    int outBytes = 0; // bytes of one converted sample; 0 when nothing was converted
    switch (bytes) {
    case 1:
        outBytes = 1;
        for (int64_t i = 0; i < count; ++i) {
            const int32_t t8 = samples[i] >> 24, t16 = samples[i] >> 16;
            if (style == QL_STYLE_ULAW)
                out8[i] = AudioObjectLinearToUlaw(t16 + 8);
            else if (style == QL_STYLE_ALAW)
                out8[i] = AudioObjectLinearToAlaw(t16 + 8);
            else // the device plays 8-bit linear samples unsigned, whatever the source stored
                out8[i] = static_cast<uint8_t>(t8 ^ 0x80);
        }
        break;
    case 2:
    case 3:
        if (bytes == 2 && (style == QL_STYLE_ULAW || style == QL_STYLE_ALAW))
            break;
        // The device plays 16-bit samples signed, whatever the source stored.
        outBytes = 2;
        for (int64_t i = 0; i < count; ++i)
            platform::WriteLE16(out8 + 2 * i, static_cast<uint16_t>(samples[i] >> 16));
        break;
    case 4:
        if (style == QL_STYLE_SIGNED || style == QL_STYLE_UNSPECIFIED)
            for (int64_t i = 0; i < count; ++i)
                platform::WriteLE32(out8 + 4 * i, static_cast<uint32_t>(samples[i]));
        break;
    default:
        return AudioObjectSetError(source, QL_INTERNAL_ERROR);
    }
    // Left or right routing copies one side of each stereo frame over the other;
    // a source of any other channel count plays as it is.
    const int routing = source->playRouting;
    if (outBytes && source->format->channels == 2
        && (routing == QL_ROUTE_LEFT || routing == QL_ROUTE_RIGHT)) {
        for (int64_t i = 0; i + 1 < count; i += 2) {
            uint8_t* left = out8 + i * outBytes;
            uint8_t* right = left + outBytes;
            if (routing == QL_ROUTE_LEFT)
                std::memcpy(right, left, outBytes);
            else
                std::memcpy(left, right, outBytes);
        }
    }
    return QL_SUCCESS;
}
