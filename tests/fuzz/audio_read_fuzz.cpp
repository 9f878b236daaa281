// Every audio reader through format detection: the input is opened as a file,
// read to its end in blocks, and read again after seeks to the start, the
// middle, the last frame, the end, past the end and to points taken from the
// input, in frames and in seconds.
#include "FuzzSupport.h"
#include "sndxio.h"

#include <cstdint>
#include <vector>

namespace {

// Reads up to `limit` samples in blocks of varying size; stops at the first
// code other than success or a short block.
void ReadSome(AudioObject* stream, int64_t limit, uint64_t mix)
{
    static std::vector<int32_t> buffer(4096);
    int64_t total = 0;
    int step = 0;
    while (total < limit) {
        const int64_t want = 1 + static_cast<int64_t>((mix >> (step % 48)) % buffer.size());
        int64_t got = 0;
        const int code = AudioObjectRead(stream, buffer.data(), want, &got);
        if (got < 0 || got > want)
            __builtin_trap(); // more samples reported than were asked for
        total += got;
        ++step;
        if (code != QL_SUCCESS || got < want)
            break;
    }
    AudioObjectGetPositionFrame(stream);
    AudioObjectGetPosition(stream);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = fuzzsupport::MemoryFile(data, size);
    if (!file)
        return 0;
    AudioObject* stream = AudioObjectOpenStream("fuzz-input", file, QL_FORMAT_DETECT);
    if (!stream) {
        std::fclose(file);
        return 0;
    }
    if (AudioObjectGetError(stream) == QL_SUCCESS) {
        const uint64_t mix = fuzzsupport::Mix(data, size);
        const int64_t frames = AudioObjectGetFrames(stream);
        AudioObjectGetSamples(stream);
        AudioObjectGetDuration(stream);
        AudioObjectGetFormatCode(stream);
        int bitRate = 0;
        AudioObjectGetBitrate(stream, &bitRate);
        // An input of a few kilobytes holds far fewer samples than this; a
        // reader that hands out more keeps going only this long.
        const int64_t limit = 1 << 18;
        ReadSome(stream, limit, mix);
        if (AudioObjectIsFrameSeekable(stream)) {
            const int64_t targets[] = { 0, frames / 2, frames - 1, frames, frames + 1,
                static_cast<int64_t>(mix % (static_cast<uint64_t>(frames < 0 ? 0 : frames) + 2)), 0 };
            for (int64_t target : targets) {
                AudioObjectSeekFrame(stream, target);
                ReadSome(stream, 4096, mix >> 7);
            }
        }
        AudioObjectSeekSeconds(stream, static_cast<double>(mix % 1000) / 100.0);
        ReadSome(stream, 4096, mix >> 13);
    }
    AudioObjectFree(stream); // closes the file
    return 0;
}
