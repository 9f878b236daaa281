// What a caller shows after a library call fails: the code the stream keeps
// and the text AudioObjectGetErrorText gives for it, one failing call of each
// kind a user can meet when opening or seeking a recording.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TestSupport.h"
#include "sndxio.h"
#include "sndxioTestStreams.h"

namespace {

using testsupport::Concat;
using testsupport::PutBE16;
using testsupport::PutBE32;
using testsupport::PutText;

// A big-endian AU header of 24 bytes.
std::vector<uint8_t> AuHeader(uint32_t encoding, uint32_t rate, uint32_t channels)
{
    std::vector<uint8_t> h;
    PutText(h, ".snd");
    for (uint32_t v : { 24u, 64u, encoding, rate, channels })
        PutBE32(h, v);
    return h;
}

// An AIFF file with its format chunk (8000 Hz, 16-bit mono) and no sound data.
std::vector<uint8_t> AiffWithoutSound()
{
    std::vector<uint8_t> comm;
    PutText(comm, "COMM");
    PutBE32(comm, 18);
    PutBE16(comm, 1);
    PutBE32(comm, 0);
    PutBE16(comm, 16);
    for (uint8_t b : { 0x40, 0x0B, 0xFA, 0, 0, 0, 0, 0, 0, 0 })
        comm.push_back(b);
    std::vector<uint8_t> form;
    PutText(form, "FORM");
    PutBE32(form, static_cast<uint32_t>(4 + comm.size()));
    PutText(form, "AIFF");
    return Concat(form, comm);
}

TEST(ErrorTable, AFailingCallLeavesTheCodeWhoseTextTheCallerShows)
{
    testsupport::TempDir dir;
    const std::string wav = dir.file("short.wav");
    sndxiotest::WriteWav(wav, 8000.0f, 2, 1, std::vector<int32_t>(10, 0x10000));

    struct Case {
        const char* what;
        std::function<AudioObject*()> call; // makes the stream and fails a call on it
        int code;
        const char* text;
    } cases[] = {
        { "a file that opens and reads", [&] {
              AudioObject* s = AudioObjectOpenFile(wav.c_str());
              int32_t buffer[4];
              int64_t got = 0;
              AudioObjectRead(s, buffer, 4, &got);
              return s;
          },
            0, "Success" },
        { "a file that is not there", [&] { return AudioObjectOpenFile(dir.file("missing.wav").c_str()); }, 6,
            "File input or output error" },
        { "an AU header with encoding 0", [&] {
              testsupport::WriteFileBytes(dir.file("bad.au"), Concat(AuHeader(0, 8000, 1), std::vector<uint8_t>(64)));
              return AudioObjectOpenFile(dir.file("bad.au").c_str());
          },
            7, "Malformed input data" },
        { "a file of no known format", [&] {
              testsupport::WriteText(dir.file("notes.wav"), std::string(200, 'x'));
              return AudioObjectOpenFile(dir.file("notes.wav").c_str());
          },
            9, "Unsupported soundfile format" },
        { "an AIFF file without sound data", [&] {
              testsupport::WriteFileBytes(dir.file("empty.aif"), AiffWithoutSound());
              return AudioObjectOpenFile(dir.file("empty.aif").c_str());
          },
            10, "No sound data in file" },
        { "a seek beyond the data", [&] {
              AudioObject* s = AudioObjectOpenFile(wav.c_str());
              AudioObjectSeekFrame(s, 11);
              return s;
          },
            1, "Failure" },
    };
    for (const Case& c : cases) {
        AudioObject* s = c.call();
        ASSERT_NE(s, nullptr) << c.what;
        EXPECT_EQ(AudioObjectGetError(s), c.code) << c.what;
        EXPECT_STREQ(AudioObjectGetErrorText(s), c.text) << c.what;
        AudioObjectFree(s);
    }
}

} // namespace
