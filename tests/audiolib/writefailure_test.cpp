// Writing when things go wrong: a creation that is refused leaves the old file
// alone, and a write that fills the disk reports only what reached the file,
// in its count, its header and the finishing call's code.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "TestSupport.h"
#include "sndxio.h"

namespace {

using testsupport::TempDir;

TEST(CreateFileRefusal, AFormatNoHandlerTakesLeavesTheOldFileAsItWas)
{
    TempDir dir;
    const std::string path = dir.file("take.wav");
    const std::vector<uint8_t> old(5000, 0x5a);
    testsupport::WriteFileBytes(path, old);
    struct Case {
        const char* what;
        AudioObjectFormat format;
        AudioObjectFormatCode code;
    };
    const Case cases[] = {
        { "rate 0", { 0.0f, 2, QL_STYLE_SIGNED, 1 }, QL_FORMAT_WAV },
        { "no channels", { 8000.0f, 2, QL_STYLE_SIGNED, 0 }, QL_FORMAT_WAV },
        { "9 bytes a sample", { 8000.0f, 9, QL_STYLE_SIGNED, 1 }, QL_FORMAT_WAV },
        { "AIFF without channels", { 8000.0f, 2, QL_STYLE_SIGNED, 0 }, QL_FORMAT_AIFF },
        { "IRCAM at rate 0", { 0.0f, 2, QL_STYLE_SIGNED, 1 }, QL_FORMAT_SF },
    };
    for (const Case& c : cases) {
        AudioObject* s = AudioObjectCreateFile(&c.format, path.c_str(), c.code);
        ASSERT_NE(s, nullptr) << c.what;
        EXPECT_NE(AudioObjectGetError(s), QL_SUCCESS) << c.what;
        AudioObjectFree(s);
        EXPECT_TRUE(testsupport::ReadFileBytes(path) == old) << c.what;
    }
    // Nothing is left behind beside the file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // A format that can be written replaces the file.
    const AudioObjectFormat good { 8000.0f, 2, QL_STYLE_SIGNED, 1 };
    AudioObject* s = AudioObjectCreateFile(&good, path.c_str(), QL_FORMAT_WAV);
    ASSERT_EQ(AudioObjectGetError(s), QL_SUCCESS);
    AudioObjectFree(s);
    EXPECT_EQ(testsupport::ReadFileBytes(path).size(), 44u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

} // namespace
