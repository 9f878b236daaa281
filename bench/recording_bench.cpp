// Seven recorders of a fourteen-channel recording (16-bit stereo into 22050 Hz
// stereo WAV files) on the virtual card, pumped by the real recording worker
// over a clock that moves only when the worker sleeps, so a minute of sound
// is recorded as fast as the worker can go. The virtual card's own work
// (reading its input files) counts as the worker's. Four runs: with and without the
// VoiceBoost chain, capturing at 22050 and at 44100 Hz. Reported: the
// worker's CPU time as a share of one core while recording in real time
// (target under 5%), and sox converting the same seven inputs file to file
// with like effects (high-pass, three equalizer bands, compand, low-pass,
// limiter; a rate change from 44100 Hz), its CPU time over ours in the same run.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sys/resource.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/editions/Editions.h"
#include "benchTools.h"
#include "engine/recordarray/RecordArray.h"
#include "engine/recordtypes/RecordingTypes.h"
#include "engine/records/CVoiceBoost.h"
#include "engine/workers/CAudioWorkers.h"
#include "engine/workers/WorkerGlobals.h"
#include "platform/sound/WaveDevice.h"
#include "platform/sys/Clock.h"
#include "sndxio.h"
#include "speechFile.h"
#include "tests/support/WorkerHostStub.h"

namespace {

constexpr int kRecorders = 7;
constexpr double kSeconds = 60.0;

using bench::TempFolder;

double ClockSeconds(clockid_t clock)
{
    timespec t {};
    clock_gettime(clock, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

double ChildrenCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The virtual card's folder with seven speech-like inputs at `rate`, each
// starting at its own point of the signal.
std::filesystem::path Inputs(int rate)
{
    const std::filesystem::path folder = TempFolder() / ("card" + std::to_string(rate));
    if (std::filesystem::exists(folder / "input7.wav"))
        return folder;
    std::filesystem::create_directories(folder);
    const int64_t frames = static_cast<int64_t>((kSeconds + 2) * rate);
    const std::vector<int32_t> speech = SpeechLike(frames + kRecorders * rate, rate);
    AudioObjectFormat f {};
    AudioObjectFormatSet(&f, static_cast<float>(rate), 2, QL_STYLE_SIGNED, 2);
    for (int n = 1; n <= kRecorders; ++n) {
        const std::string path = (folder / ("input" + std::to_string(n) + ".wav")).string();
        AudioObject* s = AudioObjectCreateFile(&f, path.c_str(), QL_FORMAT_WAV);
        AudioObjectWrite(s, speech.data() + 2 * int64_t(n - 1) * rate, 2 * frames, nullptr);
        AudioObjectFree(s);
    }
    return folder;
}

// The clock of a run: while the take runs, the time moves only when a thread
// other than the main one sleeps (the worker's 10 ms between cycles), and at
// once; otherwise sleeping takes real time and the clock stands still. So the
// worker records a minute of sound as fast as it can go, and nothing it does
// while parked or being prepared lets the capture run ahead.
class PacedClock : public sys::Clock {
public:
    uint64_t NowMs() override { return m_now.load(); }
    void Sleep(uint32_t ms) override
    {
        if (running.load() && std::this_thread::get_id() != m_main)
            m_now.fetch_add(ms);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    std::atomic<bool> running { false };

private:
    std::atomic<uint64_t> m_now { 1000 };
    const std::thread::id m_main = std::this_thread::get_id();
};

// The view's part while recording: the worker pumps the seven recorders and
// notes its own CPU clock on its first call.
class BenchHost : public StubWorkerHost {
public:
    explicit BenchHost(CRecordArray& array)
        : m_array(array)
    {
    }
    void FatalHardwareError() override { std::abort(); }
    int RecorderIsRecording(int index) override { return m_array.At(index)->IsRecording(); }
    int ServiceRecorder(int index) override
    {
        if (!m_clockKnown.load()) {
            pthread_getcpuclockid(pthread_self(), &workerClock);
            m_clockKnown = true;
        }
        const int status = m_array.At(index)->ServiceRecording();
        if (status)
            failures.fetch_add(1);
        return status;
    }

    bool ClockKnown() const { return m_clockKnown.load(); }
    clockid_t workerClock {};
    std::atomic<int> failures { 0 };

private:
    CRecordArray& m_array;
    std::atomic<bool> m_clockKnown { false };
};

// Records kSeconds of the seven inputs; returns the worker's CPU seconds and
// sets the frames of the main file.
double RecordSeven(const std::filesystem::path& card, const std::filesystem::path& out, int captureRate,
    int voiceBoost, int64_t& frames, int& failures)
{
    setenv(sound::kVirtualCardVariable, card.c_str(), 1);
    InitTamberlynFeatures(16);
    LiveVoiceBoost.SetFactoryDefaults();
    PacedClock clock;
    sys::ScopedClock useClock(&clock);

    CRecordArray array;
    array.InitRecordArrayObjects(80000);
    RecordingTypeState s;
    s.m_force44kRecord = captureRate == 44100;
    SetRecordingType(s, RECTYPE_14CH, nullptr, array.All());
    array.SetRecordFileCount(s.m_recordFileCount);
    for (int i = 0; i < kRecorders; ++i)
        array.At(i)->SetSoundInID(i);
    array.RecordArraySetFileNames((out / "Court.wav").string());

    BenchHost host(array);
    CAudioWorkers workers(&host);
    workers.StartRecordThread(true);
    if (array.RecordArrayOpenOutputFiles() || array.RecordArrayPrepareRecording(voiceBoost)) {
        failures = 1;
        return 0.0;
    }
    workers.m_recordFileCount = kRecorders;
    workers.m_isRecording = 1;
    workers.ResumeRecordThread();
    const uint64_t end = clock.NowMs() + static_cast<uint64_t>(kSeconds * 1000);
    clock.running = true;
    while (clock.NowMs() < end || !host.ClockKnown())
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    clock.running = false;
    workers.PauseRecordThread();
    const double cpu = ClockSeconds(host.workerClock);
    frames = array.RecordArrayStopRecording();
    array.RecordArrayCloseRecordInputs();
    workers.ExitRecordThread();
    failures = host.failures.load();
    unsetenv(sound::kVirtualCardVariable);
    return cpu;
}

// sox over the seven inputs, one file after another; its CPU seconds.
double SoxSeven(const std::filesystem::path& card, const std::filesystem::path& out, int captureRate, int voiceBoost,
    bool& failed)
{
    const double before = ChildrenCpuSeconds();
    for (int n = 1; n <= kRecorders; ++n) {
        std::vector<std::string> args = { "sox", (card / ("input" + std::to_string(n) + ".wav")).string(), "-b",
            "16", (out / ("sox" + std::to_string(n) + ".wav")).string(), "trim", "0",
            std::to_string(static_cast<int>(kSeconds)) };
        if (voiceBoost)
            for (const char* a : { "highpass", "80", "equalizer", "200", "1q", "3", "equalizer", "1300", "1q", "-6",
                     "equalizer", "2500", "1q", "2", "compand", "0.05,0.3", "6:-70,-60,-20", "-5", "-90", "0.2",
                     "lowpass", "3800", "compand", "0.001,0.05", "-6,-6", "0", "-90", "0.001" })
                args.push_back(a);
        if (captureRate != 22050) {
            args.push_back("rate");
            args.push_back("22050");
        }
        failed = failed || bench::RunTool(args) != 0;
    }
    return ChildrenCpuSeconds() - before;
}

void BM_SevenRecordersBesideSox(benchmark::State& state)
{
    const int captureRate = static_cast<int>(state.range(0));
    const int voiceBoost = static_cast<int>(state.range(1));
    const std::filesystem::path card = Inputs(captureRate);
    const std::filesystem::path out = TempFolder() / "out";
    double oursCpu = 0, soxCpu = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(out);
        std::filesystem::create_directories(out);
        int failures = 0;
        oursCpu = RecordSeven(card, out, captureRate, voiceBoost, frames, failures);
        if (failures)
            state.SkipWithError("a recorder failed");
        bool soxFailed = false;
        soxCpu = SoxSeven(card, out, captureRate, voiceBoost, soxFailed);
        if (soxFailed)
            state.SkipWithError("sox failed");
        state.SetIterationTime(oursCpu);
    }
    const double recorded = static_cast<double>(frames) / 22050.0;
    state.counters["cpu_share_of_one_core_pct"] = 100.0 * oursCpu / recorded;
    state.counters["recorded_s"] = recorded;
    state.counters["ours_cpu_s"] = oursCpu;
    state.counters["sox_cpu_s"] = soxCpu;
    state.counters["sox_over_ours"] = soxCpu / oursCpu;
    std::filesystem::remove_all(out);
}

} // namespace

// Arguments: capture rate, VoiceBoost on.
BENCHMARK(BM_SevenRecordersBesideSox)
    ->Args({ 22050, 1 })
    ->Args({ 22050, 0 })
    ->Args({ 44100, 1 })
    ->Args({ 44100, 0 })
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::RunBenchmarksThenClean(argc, argv);
}
