// Writing when things go wrong: a creation that is refused leaves the old file
// alone, and a write that fills the disk reports only what reached the file,
// in its count, its header and the finishing call's code.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "TestSupport.h"
#include "platform/bytes/ByteOrder.h"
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

// What a writer saw on a disk that filled up.
struct FullDiskRun {
    int64_t written = -1; // the count the failing write reported
    int writeCode = -1;
    int finishCode = -1;
};

// Creates the file in a child process whose files may not grow beyond `limit`
// bytes, writes `samples` 16-bit mono samples in one call, and finishes it.
FullDiskRun WriteOntoFullDisk(
    const std::string& path, AudioObjectFormatCode code, off_t limit, int64_t samples)
{
    int pipeFds[2];
    EXPECT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        signal(SIGXFSZ, SIG_IGN);
        rlimit lim { static_cast<rlim_t>(limit), static_cast<rlim_t>(limit) };
        setrlimit(RLIMIT_FSIZE, &lim);
        FullDiskRun run;
        const AudioObjectFormat format { 8000.0f, 2, QL_STYLE_SIGNED, 1 };
        AudioObject* s = AudioObjectCreateFile(&format, path.c_str(), code);
        if (s && AudioObjectGetError(s) == QL_SUCCESS) {
            std::vector<int32_t> ramp(static_cast<size_t>(samples));
            for (size_t i = 0; i < ramp.size(); ++i)
                ramp[i] = static_cast<int32_t>((i % 30000) << 16);
            run.writeCode = AudioObjectWrite(s, ramp.data(), samples, &run.written);
            run.finishCode = AudioObjectFinish(s);
        }
        AudioObjectFree(s);
        (void)!write(pipeFds[1], &run, sizeof run);
        _exit(0);
    }
    close(pipeFds[1]);
    FullDiskRun run;
    EXPECT_EQ(read(pipeFds[0], &run, sizeof run), static_cast<ssize_t>(sizeof run));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    return run;
}

TEST(FullDisk, WrittenCountAndFinishedHeaderClaimOnlyWhatIsOnDisk)
{
    struct Case {
        const char* what;
        AudioObjectFormatCode code;
        int64_t headerBytes;
        // The data size the finished header states, in bytes.
        uint32_t (*statedBytes)(const std::vector<uint8_t>& file);
    };
    const Case cases[] = {
        { "WAV", QL_FORMAT_WAV, 44,
            [](const std::vector<uint8_t>& f) { return platform::ReadLE32(&f[40]); } },
        { "AIFF", QL_FORMAT_AIFF, 54,
            [](const std::vector<uint8_t>& f) { return platform::ReadBE32(&f[22]) * 2; } },
        { "AU", QL_FORMAT_AU, 24, [](const std::vector<uint8_t>& f) { return platform::ReadBE32(&f[8]); } },
    };
    TempDir dir;
    // The limit falls inside a sample, beyond several blocks of the library's
    // own buffering and of the stream's.
    const off_t limit = 100001;
    for (const Case& c : cases) {
        const std::string path = dir.file(std::string("full.") + c.what);
        const FullDiskRun run = WriteOntoFullDisk(path, c.code, limit, 200000);
        const auto file = testsupport::ReadFileBytes(path);
        ASSERT_GE(static_cast<int64_t>(file.size()), c.headerBytes) << c.what;
        const int64_t onDisk = (static_cast<int64_t>(file.size()) - c.headerBytes) / 2;
        EXPECT_EQ(run.writeCode, QL_FILE_IO_ERROR) << c.what;
        EXPECT_EQ(run.written, onDisk) << c.what;
        EXPECT_EQ(c.statedBytes(file), static_cast<uint32_t>(onDisk * 2)) << c.what;

        // The file reads back as exactly what reached it.
        AudioObject* in = AudioObjectOpenFile(path.c_str());
        ASSERT_EQ(AudioObjectGetError(in), QL_SUCCESS) << c.what;
        EXPECT_EQ(AudioObjectGetSamples(in), onDisk) << c.what;
        AudioObjectFree(in);
    }
}

TEST(FullDisk, FinishReportsTheStreamsFailure)
{
    TempDir dir;
    // IRCAM headers state no size: only the finishing call can tell that the
    // samples did not all reach the file. The buffered tail fails there.
    const FullDiskRun run = WriteOntoFullDisk(dir.file("full.sf"), QL_FORMAT_SF, 3000, 1000);
    EXPECT_EQ(run.finishCode, QL_FILE_IO_ERROR);

    // With room, the same finish succeeds.
    const FullDiskRun roomy = WriteOntoFullDisk(dir.file("roomy.sf"), QL_FORMAT_SF, 1 << 20, 1000);
    EXPECT_EQ(roomy.writeCode, QL_SUCCESS);
    EXPECT_EQ(roomy.written, 1000);
    EXPECT_EQ(roomy.finishCode, QL_SUCCESS);
}

} // namespace
