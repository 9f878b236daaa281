// The update-and-append path: the input is opened for update, samples are
// written at its end and the stream finished; the result is read back whole,
// then opened for update again and a short recording appended to it.
#include "FuzzSupport.h"
#include "sndxio.h"

#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A short mono 16-bit WAV at 8 kHz made once by the library, the source of
// the appends.
const std::string& AppendSource()
{
    static const std::string path = [] {
        const std::string p = fuzzsupport::ScratchFile("append-source.wav");
        AudioObjectFormat format {};
        AudioObjectFormatSet(&format, 8000.0f, 2, QL_STYLE_SIGNED, 1);
        AudioObject* out = AudioObjectCreateFile(&format, p.c_str(), QL_FORMAT_WAV);
        std::vector<int32_t> samples(300);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int32_t>((i * 97) % 30000) << 16;
        if (!out || AudioObjectGetError(out) != QL_SUCCESS
            || AudioObjectWrite(out, samples.data(), static_cast<int64_t>(samples.size()), nullptr) != QL_SUCCESS
            || AudioObjectFinish(out) != QL_SUCCESS)
            __builtin_trap(); // the fixture itself must be sound
        AudioObjectFree(out);
        return p;
    }();
    return path;
}

FILE* Reopen(FILE* file)
{
    // The library closes the file it was given; the same bytes are reached
    // again through a second descriptor of the in-memory file.
    const int fd = ::dup(fileno(file));
    if (fd < 0)
        return nullptr;
    ::lseek(fd, 0, SEEK_SET);
    FILE* again = ::fdopen(fd, "rb+");
    if (!again)
        ::close(fd);
    return again;
}

void ReadToEnd(FILE* file)
{
    AudioObject* in = AudioObjectOpenStream("fuzz-result", file, QL_FORMAT_DETECT);
    if (!in) {
        std::fclose(file);
        return;
    }
    std::vector<int32_t> block(4096);
    int64_t total = 0;
    while (AudioObjectGetError(in) == QL_SUCCESS && total < (1 << 18)) {
        int64_t got = 0;
        if (AudioObjectRead(in, block.data(), static_cast<int64_t>(block.size()), &got) != QL_SUCCESS || got == 0)
            break;
        total += got;
    }
    AudioObjectFree(in);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& source = AppendSource();
    FILE* file = fuzzsupport::MemoryFile(data, size);
    if (!file)
        return 0;
    FILE* keep = Reopen(file); // stays open for the later steps
    AudioObject* out = AudioObjectOpenUpdateStream("fuzz-input", file, QL_FORMAT_DETECT);
    if (!out) {
        std::fclose(file);
    } else {
        if (AudioObjectGetError(out) == QL_SUCCESS && AudioObjectIsWritableFormat(out)) {
            const int channels = AudioObjectGetChannels(out);
            std::vector<int32_t> more(static_cast<size_t>(channels > 0 && channels <= 8 ? channels : 1) * 50);
            for (size_t i = 0; i < more.size(); ++i)
                more[i] = static_cast<int32_t>(i * 0x01234567u);
            if (AudioObjectSeekFrame(out, AudioObjectGetFrames(out)) == QL_SUCCESS) {
                int64_t written = 0;
                AudioObjectWrite(out, more.data(), static_cast<int64_t>(more.size()), &written);
                if (written < 0 || written > static_cast<int64_t>(more.size()))
                    __builtin_trap(); // more reported written than was given
            }
            AudioObjectFinish(out);
        }
        AudioObjectFree(out);
    }
    if (!keep)
        return 0;
    if (FILE* again = Reopen(keep))
        ReadToEnd(again);

    if (FILE* again = Reopen(keep)) {
        AudioObject* target = AudioObjectOpenUpdateStream("fuzz-input", again, QL_FORMAT_DETECT);
        if (!target) {
            std::fclose(again);
        } else {
            AudioObject* in = AudioObjectOpenFile(source.c_str());
            if (in && AudioObjectGetError(in) == QL_SUCCESS && AudioObjectGetError(target) == QL_SUCCESS)
                AudioObjectAppend(in, target);
            AudioObjectFree(in);
            AudioObjectFree(target);
        }
    }
    if (FILE* again = Reopen(keep))
        ReadToEnd(again);
    std::fclose(keep);
    return 0;
}
