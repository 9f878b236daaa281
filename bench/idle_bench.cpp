// What the real program costs while it waits and while it works: the program
// (edition 16) on an Xvfb server of its own with the virtual sound card, used
// from outside as a user would, sampled over 20 s in each of three states:
// idle with a recording open, playing it with VoiceBoost and Slow, and
// recording one device. Each state is cut into ten 2-second samples of the
// whole process: CPU time (the scheduler's per-thread run time) as a share of
// one core, and wake-ups per second (voluntary and involuntary context
// switches of every thread). Beside each figure: a bare Qt window on the same
// server over the same span (the floor any Qt program pays), and the
// machine's load. Targets are judged on the median.
#include "Journey.h"
#include "benchTools.h"

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using journey::Session;
namespace form = journey::form;
namespace fs = std::filesystem;

constexpr int kSamples = 10;
constexpr int kSampleMs = 2000;

// CPU seconds and context switches of every thread of a process so far.
struct Usage {
    double cpu = 0;
    double switches = 0;
    bool ok = false;
};

Usage Read(pid_t pid)
{
    Usage u;
    const std::string base = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = ::opendir(base.c_str());
    if (!dir)
        return u;
    while (dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        const std::string task = base + "/" + e->d_name;
        // The first field of schedstat is the time run, in nanoseconds: far
        // finer than the clock ticks of stat, which an idle program hardly
        // ever reaches.
        std::ifstream sched(task + "/schedstat");
        double ns = 0;
        if (sched >> ns)
            u.cpu += ns / 1e9;
        std::ifstream status(task + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                u.switches += std::stod(line.substr(line.find(':') + 1));
        }
        u.ok = true;
    }
    ::closedir(dir);
    return u;
}

// The program's process: the child of this one started from its path.
pid_t ChildRunning(const std::string& program)
{
    pid_t found = -1;
    DIR* dir = ::opendir("/proc");
    while (dir && found < 0) {
        dirent* e = ::readdir(dir);
        if (!e)
            break;
        const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        const size_t close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(text.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        std::error_code ec;
        if (parent == ::getpid() && fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec) == fs::path(program))
            found = pid;
    }
    if (dir)
        ::closedir(dir);
    return found;
}

double Load()
{
    std::ifstream in("/proc/loadavg");
    double one = 0;
    in >> one;
    return one;
}

struct Figures {
    std::vector<double> cpu, wakeups; // percent of a core; per second
};

// Samples both processes side by side over the same spans.
void Sample(pid_t ours, pid_t peer, Figures& o, Figures& p, std::vector<double>& load)
{
    Usage a = Read(ours), b = Read(peer);
    for (int i = 0; i < kSamples; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kSampleMs));
        const Usage a2 = Read(ours), b2 = Read(peer);
        const double s = kSampleMs / 1000.0;
        o.cpu.push_back(100.0 * (a2.cpu - a.cpu) / s);
        o.wakeups.push_back((a2.switches - a.switches) / s);
        p.cpu.push_back(100.0 * (b2.cpu - b.cpu) / s);
        p.wakeups.push_back((b2.switches - b.switches) / s);
        load.push_back(Load());
        a = a2;
        b = b2;
    }
}

// One state's line: ours and the bare window's, min and median, against the target.
bool Report(const char* state, const Figures& o, const Figures& p, const std::vector<double>& load,
    double cpuTarget, double wakeTarget)
{
    const bool cpuOk = bench::Median(o.cpu) < cpuTarget;
    const bool wakeOk = wakeTarget <= 0 || bench::Median(o.wakeups) < wakeTarget;
    char wakeGoal[32] = "-";
    if (wakeTarget > 0)
        std::snprintf(wakeGoal, sizeof wakeGoal, "< %.0f", wakeTarget);
    std::printf("%-30s cpu %% %6.3f / %6.3f (< %.1f%s)  wake-ups/s %6.1f / %6.1f (%s%s)\n", state,
        bench::Min(o.cpu), bench::Median(o.cpu), cpuTarget, cpuOk ? "" : " MISSED", bench::Min(o.wakeups),
        bench::Median(o.wakeups), wakeGoal, wakeOk ? "" : " MISSED");
    std::printf("%-30s cpu %% %6.3f / %6.3f          wake-ups/s %6.1f / %6.1f   load %.2f / %.2f\n",
        "  bare Qt window, same span", bench::Min(p.cpu), bench::Median(p.cpu), bench::Min(p.wakeups),
        bench::Median(p.wakeups), bench::Min(load), bench::Median(load));
    return cpuOk && wakeOk;
}

// A mono 16-bit WAV of speech-like sound (a tone with a wandering pitch and
// syllables), long enough for every state.
void WriteRecording(const fs::path& path, int seconds)
{
    const int rate = 22050;
    std::vector<int16_t> v(static_cast<size_t>(rate) * seconds);
    double phase = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const double t = double(i) / rate;
        phase += 2 * std::numbers::pi * (150 + 30 * std::sin(2 * std::numbers::pi * 0.7 * t)) / rate;
        const double envelope = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 3 * t);
        v[i] = static_cast<int16_t>(8000 * envelope * (std::sin(phase) + 0.3 * std::sin(3 * phase)));
    }
    bench::WriteMonoWav16(path.string(), rate, v);
}

// The bare window on the session's server, with the session's folders.
pid_t StartBareWindow(Session& s)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        if (kv.rfind("DISPLAY=", 0) != 0 && kv.rfind("QT_QPA_PLATFORM=", 0) != 0 && kv.rfind("HOME=", 0) != 0)
            env.push_back(kv);
    }
    env.push_back("DISPLAY=" + s.Display());
    env.push_back("HOME=" + s.Home().string());
    std::vector<char*> envp, argv { const_cast<char*>(BARE_WINDOW_PROGRAM), nullptr };
    for (auto& kv : env)
        envp.push_back(kv.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, BARE_WINDOW_PROGRAM, nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

} // namespace

int main()
{
    Session s("idle-bench");
    const fs::path recording = s.Documents() / "Hearing.wav";
    WriteRecording(recording, 120);
    if (!s.Start(16, { recording.string() })) {
        std::printf("the program's window did not show\n");
        return 1;
    }
    const pid_t ours = ChildRunning(journey::Program(16));
    const pid_t bare = StartBareWindow(s);
    if (ours <= 0 || bare <= 0) {
        std::printf("the program or the bare window is not running\n");
        return 1;
    }
    std::printf("the program and a bare Qt window on Xvfb with the virtual card, %d samples of %d s each "
                "(min / median); targets on the median\n",
        kSamples, kSampleMs / 1000);
    bool ok = true;

    // Edition 16 plays what it opens: stopped, the recording stays open.
    Session::Pause(1500);
    s.ClickForm(form::kStop);
    Session::Pause(2000);
    Figures o, p;
    std::vector<double> load;
    Sample(ours, bare, o, p, load);
    ok = Report("idle, recording open", o, p, load, 0.3, 60) && ok;

    // Slow and VoiceBoost on, then Play.
    s.ClickForm(form::kSlow);
    s.ClickForm(form::kVoiceBoost);
    s.ClickForm(form::kPlay);
    Session::Pause(2000);
    const uintmax_t before = fs::exists(s.Sound() / "output1.wav") ? fs::file_size(s.Sound() / "output1.wav") : 0;
    o = p = {};
    load.clear();
    Sample(ours, bare, o, p, load);
    const uintmax_t after = fs::exists(s.Sound() / "output1.wav") ? fs::file_size(s.Sound() / "output1.wav") : 0;
    ok = Report("playing, VoiceBoost and Slow", o, p, load, 2.0, 0) && ok;
    if (after <= before) {
        std::printf("  nothing was played: the output did not grow\n");
        ok = false;
    }
    s.ClickForm(form::kStop);
    s.ClickForm(form::kNormal);
    s.ClickForm(form::kVoiceBoost);
    Session::Pause(1000);

    // A new recording of one device.
    s.ClickForm(form::kNew);
    if (!s.WaitWindow("Enter Name of File to Record:")) {
        std::printf("the new file's name was not asked for\n");
        return 1;
    }
    s.Type("Bench take");
    s.Key("Return");
    s.WaitGone("Enter Name of File to Record:");
    const fs::path take = s.Documents() / "Bench take.wav";
    s.WaitFor([&] { return fs::exists(take); }, 5000);
    s.ClickForm(form::kRecord);
    Session::Pause(2000);
    const uintmax_t takeBefore = fs::exists(take) ? fs::file_size(take) : 0;
    o = p = {};
    load.clear();
    Sample(ours, bare, o, p, load);
    const uintmax_t takeAfter = fs::exists(take) ? fs::file_size(take) : 0;
    ok = Report("recording one device", o, p, load, 2.0, 0) && ok;
    if (takeAfter <= takeBefore) {
        std::printf("  nothing was recorded: the take did not grow\n");
        ok = false;
    }
    ::kill(bare, SIGTERM);
    ::waitpid(bare, nullptr, 0);
    return ok ? 0 : 1;
}
