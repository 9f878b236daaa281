// The ALSA back end through ALSA's file plugin (no sound hardware needed):
// device hints, format queries, playback written exactly as queued, capture
// read exactly as the source holds it, and reset.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <thread>

#include "TestSupport.h"
#include "platform/sound/WaveDevice.h"
#include "AlsaTestConfig.h"

using namespace sound;

namespace {

class AlsaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { alsatest::Install(); }

    int Find(const std::vector<DeviceInfo>& list, const char* id)
    {
        const int n = alsatest::DeviceNumber(list, id);
        EXPECT_GE(n, 0) << id << " is not listed";
        return n;
    }

    // Waits (really: the driver thread works in real time) until every
    // buffer is done; false after five seconds.
    template <class Device> bool WaitDone(Device& dev, std::vector<WaveBuffer*> buffers)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            dev.Poll();
            bool all = true;
            for (WaveBuffer* b : buffers)
                all = all && b->done.load();
            if (all)
                return true;
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

} // namespace

TEST_F(AlsaTest, ListsHintedDevicesWithCutAndNumberedNames)
{
    auto outs = ListOutputDevices();
    int play = Find(outs, alsatest::kPlayDevice);
    int capture = Find(outs, alsatest::kCaptureDevice);
    ASSERT_GE(play, 0);
    ASSERT_GE(capture, 0);
    for (const auto& d : outs)
        EXPECT_NE(d.id, "null");
    std::string cut = std::string(alsatest::kDescription).substr(0, 31);
    int first = std::min(play, capture), second = std::max(play, capture);
    EXPECT_EQ(outs[first].name, cut);
    EXPECT_EQ(outs[second].name, cut + "(" + std::to_string(second) + ")");
    EXPECT_TRUE(outs[play].formats & StandardFormatBit(44100, 2, 16));
}

TEST_F(AlsaTest, QueriesAnswerByFormatAndDevice)
{
    int play = Find(ListOutputDevices(), alsatest::kPlayDevice);
    EXPECT_EQ(OutputDevice::Query(play, MakeWaveFormat(kTagPcm, 2, 44100, 16), false), Result::Ok);
    EXPECT_EQ(OutputDevice::Query(play, MakeWaveFormat(kTagPcm, 2, 44100, 12), false), Result::BadFormat);
    EXPECT_EQ(OutputDevice::Query(10000, MakeWaveFormat(kTagPcm, 2, 44100, 16), false), Result::NoDriver);
    int capture = Find(ListInputDevices(), alsatest::kCaptureDevice);
    EXPECT_EQ(InputDevice::Query(capture, MakeWaveFormat(kTagMuLaw, 1, 8000, 8)), Result::Ok);
}

TEST_F(AlsaTest, PlaybackWritesEveryQueuedByteInOrder)
{
    int play = Find(ListOutputDevices(), alsatest::kPlayDevice);
    std::unique_ptr<OutputDevice> dev;
    ASSERT_EQ(OutputDevice::Open(play, MakeWaveFormat(kTagPcm, 2, 44100, 16), false, dev), Result::Ok);
    // Blocks of different lengths, longer and shorter than ALSA's period.
    std::vector<uint8_t> all(40000 + 4 + 8192);
    std::iota(all.begin(), all.end(), 7);
    WaveBuffer a, b, c;
    a.data = all.data();
    a.length = 40000;
    b.data = all.data() + 40000;
    b.length = 4;
    c.data = all.data() + 40004;
    c.length = 8192;
    for (WaveBuffer* x : { &a, &b, &c })
        ASSERT_EQ(dev->Write(x), Result::Ok);
    ASSERT_TRUE(WaitDone(*dev, { &a, &b, &c }));
    ASSERT_EQ(dev->Close(), Result::Ok);
    dev.reset();
    EXPECT_EQ(testsupport::ReadFileBytes(alsatest::PlayedFile()), all);
}

TEST_F(AlsaTest, CaptureDeliversTheSourceInOrder)
{
    std::vector<uint8_t> source(20000);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i * 7 + i / 256);
    testsupport::WriteFileBytes(alsatest::CaptureSourceFile(), source);
    int capture = Find(ListInputDevices(), alsatest::kCaptureDevice);
    std::unique_ptr<InputDevice> dev;
    ASSERT_EQ(InputDevice::Open(capture, MakeWaveFormat(kTagPcm, 1, 8000, 16), dev), Result::Ok);
    std::vector<uint8_t> memory(4 * 4000);
    WaveBuffer buffers[4];
    for (int i = 0; i < 4; ++i) {
        buffers[i].data = memory.data() + i * 4000;
        buffers[i].length = 4000;
        ASSERT_EQ(dev->AddBuffer(&buffers[i]), Result::Ok);
    }
    ASSERT_EQ(dev->Start(), Result::Ok);
    ASSERT_TRUE(WaitDone(*dev, { &buffers[0], &buffers[1], &buffers[2], &buffers[3] }));
    for (auto& b : buffers)
        EXPECT_EQ(b.bytesRecorded, 4000u);
    EXPECT_EQ(memory, std::vector<uint8_t>(source.begin(), source.begin() + 16000));
    // The driver waited for room instead of throwing samples away.
    EXPECT_FALSE(dev->TakeLost());
    ASSERT_EQ(dev->AddBuffer(&buffers[0]), Result::Ok);
    ASSERT_TRUE(WaitDone(*dev, { &buffers[0] }));
    EXPECT_EQ(std::vector<uint8_t>(memory.begin(), memory.begin() + 4000),
        std::vector<uint8_t>(source.begin() + 16000, source.end()));
    ASSERT_EQ(dev->Reset(), Result::Ok);
    EXPECT_EQ(dev->Close(), Result::Ok);
}

TEST_F(AlsaTest, ResetHandsBackQueuedBuffersAndTheDeviceGoesOn)
{
    int play = Find(ListOutputDevices(), alsatest::kPlayDevice);
    std::unique_ptr<OutputDevice> dev;
    ASSERT_EQ(OutputDevice::Open(play, MakeWaveFormat(kTagPcm, 1, 8000, 8), false, dev), Result::Ok);
    std::vector<uint8_t> data(8000, 0x80);
    WaveBuffer a, b;
    a.data = b.data = data.data();
    a.length = b.length = 8000;
    dev->Write(&a);
    dev->Write(&b);
    ASSERT_EQ(dev->Reset(), Result::Ok);
    EXPECT_TRUE(a.done && b.done);
    ASSERT_EQ(dev->Write(&a), Result::Ok);
    ASSERT_TRUE(WaitDone(*dev, { &a }));
    EXPECT_EQ(dev->Close(), Result::Ok);
    EXPECT_EQ(dev->Close(), Result::NotOpen);
}

namespace {

// Every thread of this process with the number of times it has been switched
// out so far (woken and put to sleep again, or preempted).
std::map<std::string, uint64_t> ThreadSwitches()
{
    std::map<std::string, uint64_t> threads;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream status(task.path() / "status");
        uint64_t switches = 0;
        for (std::string line; std::getline(status, line);)
            if (line.find("ctxt_switches:") != std::string::npos)
                switches += std::stoull(line.substr(line.find(':') + 1));
        threads[task.path().filename()] = switches;
    }
    return threads;
}

double ProcessCpuMs()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

} // namespace

TEST_F(AlsaTest, OpenIdleDevicesCostNextToNoCpu)
{
    const auto before = ThreadSwitches();
    std::unique_ptr<OutputDevice> out;
    ASSERT_EQ(OutputDevice::Open(Find(ListOutputDevices(), alsatest::kPlayDevice),
                  MakeWaveFormat(kTagPcm, 2, 44100, 16), false, out),
        Result::Ok);
    std::unique_ptr<InputDevice> idle, full;
    const int capture = Find(ListInputDevices(), alsatest::kCaptureDevice);
    ASSERT_EQ(InputDevice::Open(capture, MakeWaveFormat(kTagPcm, 2, 44100, 16), idle), Result::Ok);
    ASSERT_EQ(InputDevice::Open(capture, MakeWaveFormat(kTagPcm, 2, 44100, 16), full), Result::Ok);
    // A running capture whose only buffer is full waits for the reader.
    std::vector<uint8_t> memory(4096);
    WaveBuffer b;
    b.data = memory.data();
    b.length = 4096;
    full->AddBuffer(&b);
    full->Start();
    ASSERT_TRUE(WaitDone(*full, { &b }));

    // The driver threads are the ones the devices started. Idle, each must
    // sleep until it is asked for something: a thread that spins uses a CPU
    // whenever it gets one, and one that polls wakes again and again, which
    // shows however loaded the machine is.
    auto start = ThreadSwitches();
    std::vector<std::string> drivers;
    for (const auto& [thread, switches] : start)
        if (!before.count(thread))
            drivers.push_back(thread);
    ASSERT_GE(drivers.size(), 3u);
    const double cpuBefore = ProcessCpuMs();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double cpu = ProcessCpuMs() - cpuBefore;
    const auto end = ThreadSwitches();
    EXPECT_LT(cpu, 100.0);
    for (const std::string& thread : drivers)
        EXPECT_LT(end.at(thread) - start.at(thread), 20u) << "driver thread " << thread << " keeps waking";
    EXPECT_EQ(out->Close(), Result::Ok);
    EXPECT_EQ(full->Close(), Result::Ok);
    EXPECT_EQ(idle->Close(), Result::Ok);
}
