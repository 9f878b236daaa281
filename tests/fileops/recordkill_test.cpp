// A recording on the virtual sound card whose process is killed (SIGKILL) while
// it records: the header still holds the writer's placeholder; once repaired,
// every whole frame on disk reads back as the start of the card's input.
#include <gtest/gtest.h>

#include "engine/recorder/CAudioObjectRecord.h"
#include "fileops/repair/HeaderRepair.h"
#include "platform/sound/WaveDevice.h"
#include "platform/sys/Clock.h"
#include "TestSupport.h"
#include "WavFixture.h"
#include "ReadSamples.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

std::vector<int16_t> Input(int64_t n)
{
    std::vector<int16_t> v(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
        v[i] = static_cast<int16_t>((i * 31) % 28000 - 14000);
    return v;
}

// Records into `path` from the virtual card until killed; writes one byte to
// `ready` once a second of sound is on disk.
[[noreturn]] void RecordUntilKilled(const std::string& path, int ready)
{
    CAudioObjectRecord r;
    r.SetCaptureRate(8000.0f);
    r.SetCaptureSampleBytes(2);
    r.SetRecordChannels(2);
    r.SetOutputSampleRate(8000.0f);
    r.SetOutputEncoding(2);
    r.SetOutputChannels(2);
    r.SetFileType(QL_FORMAT_WAV);
    r.SetFileName(path);
    if (r.OpenOutputFile() != 0 || r.PrepareRecording(0) != 0)
        _exit(2);
    bool told = false;
    for (;;) {
        sys::Sleep(10);
        if (r.ServiceRecording() != 0)
            _exit(3);
        if (!told && std::filesystem::file_size(path) > 44 + 4 * 8000) {
            told = true;
            const char byte = 1;
            if (::write(ready, &byte, 1) != 1)
                _exit(4);
        }
    }
}

TEST(RecordKill, KilledRecordingIsRepairedToItsWholeFrames)
{
    testsupport::TempDir dir;
    const std::vector<int16_t> input = Input(8000 * 2 * 20);
    wavfixture::Write(dir.file("input1.wav"), 8000, 2, 16, wavfixture::Bytes(input));
    setenv(sound::kVirtualCardVariable, dir.path().c_str(), 1);
    const std::string path = dir.file("take.wav");

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        RecordUntilKilled(path, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    char byte = 0;
    const ssize_t got = ::read(pipeFds[0], &byte, 1);
    ::close(pipeFds[0]);
    // Let it write on for a while, then kill it in the middle of its work.
    ::usleep(300 * 1000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    unsetenv(sound::kVirtualCardVariable);
    ASSERT_EQ(got, 1) << "the recording child ended early, status " << status;
    ASSERT_TRUE(WIFSIGNALED(status));

    const auto size = std::filesystem::file_size(path);
    const std::vector<uint8_t> head = testsupport::ReadFileBytes(path);
    ASSERT_GE(head.size(), 44u);
    EXPECT_EQ(head[40] | head[41] << 8 | head[42] << 16 | uint32_t(head[43]) << 24, 0x7fffffdbu); // unfinished
    const fileops::HeaderRepairResult result = fileops::RepairRecordingHeader(path);
    ASSERT_EQ(result.outcome, fileops::HeaderRepairResult::Repaired);
    EXPECT_EQ(result.frames, (size - 44) / 4);
    EXPECT_GT(result.frames, 8000u);

    const std::vector<int16_t> back = testsupport::ReadSamples16(path);
    ASSERT_EQ(back.size(), result.frames * 2);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), input.begin()));
}

} // namespace
