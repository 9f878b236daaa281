// The foot-pedal poll's cost: one poll of the keyboard pedal (three keys and
// the two modifiers, from the key state kept on the thread's X connection)
// and of a scripted USB pedal, and the share of one core the ticker's polls
// take at 50 Hz (target under 0.1%). Starts a private Xvfb when no display is
// set.
#include <benchmark/benchmark.h>

#include "benchSpread.h"

#include "platform/pedal/ScriptedPedal.h"
#include "platform/win/AsyncKeyState.h"
#include "prefs/pedal/OptionSettingsFootPedal.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

pid_t XServer = -1;

// A display for the keymap reads: the one set, else a private Xvfb.
bool EnsureDisplay()
{
    if (std::getenv("DISPLAY"))
        return true;
    for (int n = 150 + getpid() % 100; n < 500; n += 7) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        if (std::filesystem::exists(socket))
            continue;
        const std::string display = ":" + std::to_string(n);
        XServer = fork();
        if (XServer == 0) {
            execlp("Xvfb", "Xvfb", display.c_str(), "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 100; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (std::filesystem::exists(socket)) {
                setenv("DISPLAY", display.c_str(), 1);
                return true;
            }
        }
        kill(XServer, SIGTERM);
        waitpid(XServer, nullptr, 0);
        XServer = -1;
    }
    return false;
}

double ProcessCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

void BM_KeyboardPedalPoll(benchmark::State& state)
{
    if (!EnsureDisplay()) {
        state.SkipWithError("no X display and no Xvfb");
        return;
    }
    OptionSettingsFootPedal reader;
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.PollPedal());
}
BENCHMARK(BM_KeyboardPedalPoll);

void BM_UsbPedalPoll(benchmark::State& state)
{
    platform::pedal::ScriptedPedal pedal;
    platform::pedal::SetBackend(&pedal);
    OptionSettingsFootPedal reader;
    reader.InitXkeysPedal(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.PollPedal());
    platform::pedal::SetBackend(nullptr);
}
BENCHMARK(BM_UsbPedalPoll);

// The process's CPU time over the wall time, in percent of one core, of 100
// cycles of the ticker's rhythm (20 ms), with a keyboard-pedal poll in each
// cycle or without (the cost of the wake-ups alone).
double CoreShareAt50Hz(OptionSettingsFootPedal* reader)
{
    const auto start = std::chrono::steady_clock::now();
    const double cpu = ProcessCpuSeconds();
    auto next = start;
    for (int i = 0; i < 100; ++i) {
        if (reader)
            benchmark::DoNotOptimize(reader->PollPedal());
        next += std::chrono::milliseconds(20);
        std::this_thread::sleep_until(next);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return (ProcessCpuSeconds() - cpu) / wall * 100.0;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.empty() ? 0.0 : v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2.0;
}

// The polls' share of a core at 50 Hz: the loop with polls less the same loop
// without (target under 0.1%). The two loops run paired, the order swapped
// every round, so that a change in the machine's load falls on both alike;
// the median of the rounds' differences is reported.
void BM_KeyboardPedalAt50Hz(benchmark::State& state)
{
    if (!EnsureDisplay()) {
        state.SkipWithError("no X display and no Xvfb");
        return;
    }
    OptionSettingsFootPedal reader;
    reader.PollPedal(); // the connection is opened once, before the measure
    std::vector<double> idle, withPolls, difference;
    for (auto _ : state) {
        for (int round = 0; round < 8; ++round) {
            double a = 0, b = 0;
            if (round % 2 == 0) {
                a = CoreShareAt50Hz(nullptr);
                b = CoreShareAt50Hz(&reader);
            } else {
                b = CoreShareAt50Hz(&reader);
                a = CoreShareAt50Hz(nullptr);
            }
            idle.push_back(a);
            withPolls.push_back(b);
            difference.push_back(b - a);
        }
    }
    state.counters["loop_core_percent"] = Median(idle);
    state.counters["with_polls_core_percent"] = Median(withPolls);
    state.counters["polls_core_percent"] = Median(difference);
    state.counters["target_percent"] = 0.1;
}
BENCHMARK(BM_KeyboardPedalAt50Hz)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    if (!bench::InitializeRepeated(argc, argv))
        return 1;
    bench::RunWithSpread();
    benchmark::Shutdown();
    // The private server goes after the thread's own X connection has been
    // closed at exit (a connection lost under it would end the run with 1).
    if (XServer > 0)
        std::atexit([] {
            kill(XServer, SIGTERM);
            waitpid(XServer, nullptr, 0);
        });
    return 0;
}
