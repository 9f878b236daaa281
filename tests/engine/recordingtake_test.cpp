// Whole takes on the virtual card: seven devices of a fourteen-channel
// recording, each file sample-exact to its input; a write that fails (a
// file-size limit) stopping the take through the workers without a restart and
// leaving a finished file; and a recording process killed mid-take keeping on
// disk everything but its last cycle.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "ReadSamples.h"
#include "TestSupport.h"
#include "WavFixture.h"
#include "WorkerHostStub.h"
#include "base/editions/Editions.h"
#include "engine/mixer/CMixerControls.h"
#include "engine/recordarray/RecordArray.h"
#include "engine/recordtypes/RecordingTypes.h"
#include "engine/workers/CAudioWorkers.h"
#include "engine/workers/WorkerGlobals.h"
#include "platform/sound/WaveDevice.h"
#include "platform/sys/Clock.h"
#include "platform/win/ModalService.h"

namespace {

// Samples of input device `device`: a ramp of its own step, so that a file
// fed from the wrong device or shifted by a sample does not match.
std::vector<int16_t> Input(int device, int64_t samples)
{
    std::vector<int16_t> v(static_cast<size_t>(samples));
    const int64_t step = 37 + 6 * device;
    for (int64_t i = 0; i < samples; ++i)
        v[i] = static_cast<int16_t>((i * step + device * 1000) % 30000 - 15000);
    return v;
}

// The 16-bit samples behind the 44-byte header of a file whose header may
// never have been finished.
std::vector<int16_t> RawSamples(const std::string& path)
{
    const std::vector<uint8_t> bytes = testsupport::ReadFileBytes(path);
    std::vector<int16_t> out;
    for (size_t i = 44; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return out;
}

bool IsPrefix(const std::vector<int16_t>& got, const std::vector<int16_t>& input)
{
    return got.size() <= input.size() && std::equal(got.begin(), got.end(), input.begin());
}

class Take : public ::testing::Test {
protected:
    void SetUp() override { setenv(sound::kVirtualCardVariable, dir.path().c_str(), 1); }
    void TearDown() override { unsetenv(sound::kVirtualCardVariable); }

    // Input n (from 1) of the virtual card.
    std::vector<int16_t> WriteInput(int n, int rate, int channels, double seconds)
    {
        std::vector<int16_t> v = Input(n, static_cast<int64_t>(rate * seconds) * channels);
        wavfixture::Write(dir.file("input" + std::to_string(n) + ".wav"), rate, channels, 16, wavfixture::Bytes(v));
        return v;
    }

    // One 16-bit recorder on device 0 writing `name`.
    void OneRecorder(CRecordArray& array, const std::string& name, int rate = 8000, int channels = 1)
    {
        array.InitRecordArrayObjects(0);
        array.SetRecordFileCount(1);
        array.RecordArraySetCaptureRate(static_cast<float>(rate));
        array.RecordArraySetCaptureSampleBytes(2);
        array.RecordArraySetRecordChannels(channels);
        array.RecordArraySetOutputSampleRate(static_cast<float>(rate));
        array.RecordArraySetOutputEncoding(2);
        array.RecordArraySetOutputChannels(channels);
        array.RecordArraySetFileType(QL_FORMAT_WAV);
        array.RecordArraySetFileNames(dir.file(name));
    }

    testsupport::TempDir dir;
};

TEST_F(Take, SevenDevicesGiveFourteenSampleExactChannels)
{
    const int savedEdition = EditionCode;
    InitTamberlynFeatures(16);
    platform::ModalScript script([](const std::string& f) { ADD_FAILURE() << f; });
    sys::ManualClock clock;
    sys::ScopedClock useClock(&clock);
    constexpr int kRate = 22050;
    std::vector<std::vector<int16_t>> inputs;
    for (int n = 1; n <= 7; ++n)
        inputs.push_back(WriteInput(n, kRate, 2, 61.0));

    CRecordArray array;
    array.InitRecordArrayObjects(80000);
    RecordingTypeState s;
    SetRecordingType(s, RECTYPE_14CH, nullptr, array.All());
    array.SetRecordFileCount(s.m_recordFileCount);
    ASSERT_EQ(array.RecordFileCount(), 7);
    // The array devices by name, as the preferences keep them.
    for (int i = 0; i < CRecordArray::kArrayDevices; ++i)
        array.m_recordingArrayNames[i] = "Virtual Input " + std::to_string(i + 2);
    CMixerControls mixer;
    ASSERT_EQ(mixer.Init("Virtual Input 1", "Virtual Output 1", 0, 0), 0);
    array.RecordArraySetSoundInID(mixer.GetSoundInID(), mixer);
    ASSERT_EQ(array.m_arrayValid, 1);
    ASSERT_EQ(array.m_arrayBadDevice, 0);

    array.RecordArraySetFileNames(dir.file("Court.wav"));
    ASSERT_EQ(array.RecordArrayOpenOutputFiles(), 0);
    ASSERT_EQ(array.RecordArrayPrepareRecording(s.m_mp3Channels), 0);
    for (int t = 0; t < 60000; t += 10) {
        sys::Sleep(10);
        for (int i = 0; i < 7; ++i)
            ASSERT_EQ(array.At(i)->ServiceRecording(), 0) << "recorder " << i << " at " << t << " ms";
    }
    const int64_t frames = array.RecordArrayStopRecording();
    EXPECT_GT(frames, int64_t(kRate) * 60 - 4096);

    const char* names[] = { "Court.wav", "Court(1-2).wav", "Court(3-4).wav", "Court(5-6).wav", "Court(7-8).wav",
        "Court(9-10).wav", "Court(11-12).wav" };
    for (int i = 0; i < 7; ++i) {
        const std::vector<int16_t> got = testsupport::ReadSamples16(dir.file(names[i]));
        EXPECT_GT(static_cast<int64_t>(got.size()), int64_t(kRate) * 2 * 60 - 8192) << names[i];
        EXPECT_TRUE(IsPrefix(got, inputs[i])) << names[i];
    }
    EXPECT_EQ(testsupport::ReadSamples16(dir.file("Court.wav")).size(), static_cast<size_t>(frames * 2));

    // A take that stops before the first cycle leaves no file behind.
    array.RecordArraySetFileNames(dir.file("Empty.wav"));
    ASSERT_EQ(array.RecordArrayOpenOutputFiles(), 0);
    ASSERT_EQ(array.RecordArrayPrepareRecording(0), 0);
    EXPECT_EQ(array.RecordArrayStopRecording(), 0);
    array.RecordArrayCloseRecordInputs();
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(std::filesystem::exists(CRecordArray::DeviceFileName(dir.file("Empty.wav"), i))) << i;
    InitTamberlynFeatures(savedEdition);
}

// The view's part in a take, over the record array: the worker pumps the
// recorders, Stop parks it and finishes the files.
class TakeHost : public StubWorkerHost {
public:
    explicit TakeHost(CRecordArray& array)
        : m_array(array)
    {
    }
    void PostViewMessage(const std::string& name) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        posts.push_back(name);
    }
    void WarningBox(const std::string& text) override { boxes.push_back(text); }
    void FatalHardwareError() override { ++fatal; }
    void OnStop() override
    {
        ++stops;
        workers->PauseRecordThread();
        frames = m_array.RecordArrayStopRecording();
        m_array.RecordArrayCloseRecordInputs();
        workers->m_isRecording = 0;
    }
    void OnRecord() override { ++records; }
    int RecorderIsRecording(int index) override { return m_array.At(index)->IsRecording(); }
    int ServiceRecorder(int index) override { return m_array.At(index)->ServiceRecording(); }
    int RecorderCaptureBufferCount(int index) override { return m_array.At(index)->GetCaptureBufferCount(); }

    int Posted(const std::string& name)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return static_cast<int>(std::count(posts.begin(), posts.end(), name));
    }

    CAudioWorkers* workers = nullptr;
    std::vector<std::string> boxes;
    int fatal = 0;
    int stops = 0;
    int records = 0;
    int64_t frames = -1;

private:
    CRecordArray& m_array;
    std::mutex m_lock;
    std::vector<std::string> posts;
};

// Runs body in a child process and returns its wait status.
int InChild(const std::function<void()>& body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

TEST_F(Take, AWriteFailureStopsWithoutARestartAndLeavesAFinishedFile)
{
    // Real time: the worker, the ticker and the handshakes each on their own clock.
    constexpr int kRate = 22050;
    const std::vector<int16_t> input = WriteInput(1, kRate, 2, 10.0);
    constexpr rlim_t kLimit = 44 + 4 * kRate + 1000; // a little more than a second of sound
    const std::string report = dir.file("report.txt");
    const int status = InChild([&] {
        // Past the limit a write fails (EFBIG) instead of killing the process.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { kLimit, kLimit };
        setrlimit(RLIMIT_FSIZE, &limit);
        RecordingProblem = 0;
        RecordOverrun = 0;
        FileTooBig = 0;
        CRecordArray array;
        OneRecorder(array, "limited.wav", kRate, 2);
        TakeHost host(array);
        CAudioWorkers workers(&host);
        host.workers = &workers;
        workers.StartRecordThread(false);
        if (array.RecordArrayOpenOutputFiles() || array.RecordArrayPrepareRecording(0))
            _exit(2);
        workers.m_recordFileCount = 1;
        workers.m_isRecording = 1;
        workers.ResumeRecordThread();
        // The ticker's recording tick until it asks for the stop.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!host.Posted("STOP_RECORDING") && std::chrono::steady_clock::now() < give_up) {
            workers.PollRecording();
            sys::Sleep(20);
        }
        for (int i = 0; i < 10; ++i)
            workers.PollRecording();
        if (host.Posted("STOP_RECORDING"))
            workers.OnRecordingFailed();
        workers.ExitRecordThread();
        std::ofstream out(report);
        out << host.Posted("STOP_RECORDING") << "\n"
            << host.stops << "\n"
            << host.records << "\n"
            << host.frames << "\n"
            << host.fatal << "\n"
            << host.boxes.size() << "\n";
        for (const std::string& box : host.boxes)
            out << box << "\n";
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(report);
    int posted = -1, stops = -1, records = -1, fatal = -1;
    int64_t frames = -1;
    size_t boxCount = 0;
    in >> posted >> stops >> records >> frames >> fatal >> boxCount;
    std::string box;
    std::getline(in, box);
    std::getline(in, box);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(records, 0);
    EXPECT_EQ(fatal, 0);
    EXPECT_EQ(boxCount, 1u);
    EXPECT_EQ(box, "Recording failed! Make sure no other application is using the file.");

    // The samples written before the failure, in a file whose header says so.
    const std::vector<int16_t> got = testsupport::ReadSamples16(dir.file("limited.wav"));
    EXPECT_EQ(static_cast<int64_t>(got.size()), 2 * frames);
    EXPECT_GT(frames, kRate / 2);
    EXPECT_LE(std::filesystem::file_size(dir.file("limited.wav")), kLimit);
    EXPECT_TRUE(IsPrefix(got, input));
}

TEST_F(Take, AKilledRecordingKeepsAllButItsLastCycle)
{
    const std::vector<int16_t> input = WriteInput(1, 8000, 1, 30.0);
    const std::string take = dir.file("killed.wav");
    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(toChild[1]);
        close(fromChild[0]);
        sys::ManualClock clock;
        sys::ScopedClock useClock(&clock);
        CRecordArray array;
        OneRecorder(array, "killed.wav");
        if (array.RecordArrayOpenOutputFiles() || array.RecordArrayPrepareRecording(0))
            _exit(2);
        // One cycle each time the parent says go; after each, the bytes the
        // take has reached so far (the header and the frames written).
        char go = 0;
        while (read(toChild[0], &go, 1) == 1) {
            sys::Sleep(100);
            if (array.At(0)->ServiceRecording())
                _exit(3);
            const uint64_t size = 44 + 2 * AudioObjectGetPositionFrame(array.At(0)->GetFile());
            if (write(fromChild[1], &size, sizeof size) != sizeof size)
                _exit(4);
        }
        _exit(0);
    }
    close(toChild[0]);
    close(fromChild[1]);
    uint64_t lastSize = 0;
    for (int cycle = 0; cycle < 50; ++cycle) {
        ASSERT_EQ(write(toChild[1], "g", 1), 1);
        uint64_t size = 0;
        ASSERT_EQ(read(fromChild[0], &size, sizeof size), static_cast<ssize_t>(sizeof size));
        EXPECT_GE(size, lastSize);
        lastSize = size;
    }
    // The next cycle starts and the process dies somewhere in it.
    ASSERT_EQ(write(toChild[1], "g", 1), 1);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(toChild[1]);
    close(fromChild[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    // 50 cycles of 100 ms: all but the capture buffers still filling.
    EXPECT_GE(lastSize, 44u + 2u * (5000u - 2 * 93u) * 8u);
    EXPECT_GE(std::filesystem::file_size(take), lastSize);
    const std::vector<int16_t> got = RawSamples(take);
    EXPECT_TRUE(IsPrefix(got, input));
}

} // namespace
