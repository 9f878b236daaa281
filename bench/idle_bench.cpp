// What the real program costs while it waits and while it works: the program
// (edition 16) on an Xvfb server of its own with the virtual sound card, used
// from outside as a user would (clicks on its form, typed names), in three
// states: idle with a recording open, playing it with VoiceBoost and Slow, and
// recording one device. Each state is first checked from outside (the virtual
// card's output or the take growing or standing still, the time display's
// pace, the VoiceBoost box drawn anew) and then sampled kSamples times over kSampleSeconds: the
// whole process's CPU time (utime + stime of /proc/<pid>/stat) as a share of
// one core, and its wake-ups per second (the voluntary and involuntary context
// switches of every thread, /proc/<pid>/task/*/status), with each thread's
// share. Beside each figure: a bare Qt window on the same server over the same
// span (the floor any Qt program pays) and the machine's load. Targets are
// judged on the median.
#include "Journey.h"
#include "benchTools.h"

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using journey::Session;
namespace form = journey::form;
namespace fs = std::filesystem;

constexpr int kSamples = 3;
constexpr int kSampleSeconds = 20;

// One thread's counters so far.
struct ThreadUsage {
    std::string name;
    double cpu = 0; // seconds run (schedstat, in ns: finer than the clock ticks)
    double switches = 0;
};

// A process's counters at one moment.
struct Usage {
    double cpu = 0; // utime + stime of the whole process, in seconds
    std::map<int, ThreadUsage> threads;
    bool ok = false;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// utime + stime of a stat line, in seconds.
double StatCpu(const std::string& stat)
{
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    // Fields from the state on: utime and stime are the 12th and 13th.
    for (int i = 0; i < 11 && rest >> field; ++i) { }
    rest >> utime >> stime;
    return (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

Usage Read(pid_t pid)
{
    Usage u;
    const std::string proc = "/proc/" + std::to_string(pid);
    const std::string stat = ReadFile(proc + "/stat");
    if (stat.empty())
        return u;
    u.cpu = StatCpu(stat);
    DIR* dir = ::opendir((proc + "/task").c_str());
    if (!dir)
        return u;
    while (dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        const int tid = std::atoi(e->d_name);
        const std::string task = proc + "/task/" + e->d_name;
        ThreadUsage t;
        t.name = ReadFile(task + "/comm");
        while (!t.name.empty() && t.name.back() == '\n')
            t.name.pop_back();
        if (tid == pid)
            t.name = "main";
        std::ifstream sched(task + "/schedstat");
        double ns = 0;
        if (sched >> ns)
            t.cpu = ns / 1e9;
        std::ifstream status(task + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                t.switches += std::stod(line.substr(line.find(':') + 1));
        }
        u.threads[tid] = t;
    }
    ::closedir(dir);
    u.ok = true;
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
        const std::string text = ReadFile("/proc/" + std::to_string(pid) + "/stat");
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

// One process's figures over the samples of a state.
struct Figures {
    std::vector<double> cpu, wakeups; // percent of a core; per second
    // The run time of the threads alive at both ends (schedstat, in ns): a
    // check on cpu, whose clock ticks are 0.05 % of a core over 20 s.
    std::vector<double> threadsCpu;
    // Each thread's, by "name (tid)".
    std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> threads;
};

void Add(Figures& f, const Usage& a, const Usage& b, double seconds)
{
    f.cpu.push_back(100.0 * (b.cpu - a.cpu) / seconds);
    double switches = 0, run = 0;
    for (const auto& [tid, t] : b.threads) {
        // A thread born during the sample counts from zero.
        const auto before = a.threads.find(tid);
        const double cpu = t.cpu - (before != a.threads.end() ? before->second.cpu : 0);
        const double sw = t.switches - (before != a.threads.end() ? before->second.switches : 0);
        switches += sw;
        run += cpu;
        auto& [cpus, wakes] = f.threads[t.name + " (" + std::to_string(tid) + ")"];
        cpus.push_back(100.0 * cpu / seconds);
        wakes.push_back(sw / seconds);
    }
    f.wakeups.push_back(switches / seconds);
    f.threadsCpu.push_back(100.0 * run / seconds);
}

// Samples both processes side by side over the same spans; false when the
// program ended meanwhile.
bool Sample(pid_t ours, pid_t peer, Figures& o, Figures& p, std::vector<double>& load)
{
    for (int i = 0; i < kSamples; ++i) {
        const Usage a = Read(ours), b = Read(peer);
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(kSampleSeconds));
        const Usage a2 = Read(ours), b2 = Read(peer);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!a.ok || !a2.ok)
            return false;
        Add(o, a, a2, s);
        Add(p, b, b2, s);
        load.push_back(bench::LoadAverage());
    }
    return true;
}

// One state's lines: ours and the bare window's, min and median, against the
// targets, then our threads.
bool Report(const char* state, const Figures& o, const Figures& p, const std::vector<double>& load,
    double cpuTarget, double wakeTarget)
{
    const bool cpuOk = bench::Median(o.cpu) < cpuTarget;
    const bool wakeOk = wakeTarget <= 0 || bench::Median(o.wakeups) < wakeTarget;
    char wakeGoal[32] = "no target";
    if (wakeTarget > 0)
        std::snprintf(wakeGoal, sizeof wakeGoal, "target < %.0f", wakeTarget);
    std::printf("\n%s (load %.2f / %.2f)\n", state, bench::Min(load), bench::Median(load));
    std::printf("  %-28s cpu %% of a core %6.3f / %6.3f (target < %.1f%s)   wake-ups/s %6.1f / %6.1f (%s%s)\n",
        "the program", bench::Min(o.cpu), bench::Median(o.cpu), cpuTarget, cpuOk ? "" : ", MISSED",
        bench::Min(o.wakeups), bench::Median(o.wakeups), wakeGoal, wakeOk ? "" : ", MISSED");
    std::printf("  %-28s cpu %% of a core %6.3f / %6.3f                  wake-ups/s %6.1f / %6.1f\n",
        "bare Qt window, same spans", bench::Min(p.cpu), bench::Median(p.cpu), bench::Min(p.wakeups),
        bench::Median(p.wakeups));
    std::printf("  %-28s cpu %% of a core %6.3f / %6.3f (its threads' run time, finer)\n", "the program",
        bench::Min(o.threadsCpu), bench::Median(o.threadsCpu));
    for (const auto& [name, figures] : o.threads) {
        const auto& [cpus, wakes] = figures;
        if (bench::Median(wakes) < 0.05 && bench::Median(cpus) < 0.0005)
            continue;
        std::printf("    thread %-24s cpu %% %6.3f / %6.3f   wake-ups/s %6.1f / %6.1f\n", name.c_str(),
            bench::Min(cpus), bench::Median(cpus), bench::Min(wakes), bench::Median(wakes));
    }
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
    // Below the program's window, so that no click meant for the program
    // lands on it.
    std::string geometry = "-geometry", place = "788x566+0+660";
    std::vector<char*> envp, argv { const_cast<char*>(BARE_WINDOW_PROGRAM), geometry.data(), place.data(), nullptr };
    for (auto& kv : env)
        envp.push_back(kv.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, BARE_WINDOW_PROGRAM, nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

uintmax_t Size(const fs::path& file)
{
    std::error_code ec;
    const uintmax_t n = fs::file_size(file, ec);
    return ec ? 0 : n;
}

// Whether a file grows over `ms`.
bool Grows(const fs::path& file, int ms)
{
    const uintmax_t before = Size(file);
    Session::Pause(ms);
    return Size(file) > before;
}

// The screen's pixels of a control of the form.
QImage Control(Session& s, const journey::FormPlace& place)
{
    const auto [x0, y0] = s.FormPoint(place, 0, 0);
    const auto [x1, y1] = s.FormPoint(place, 1, 1);
    return s.Screen().copy(x0, y0, x1 - x0, y1 - y0);
}

// The pace of the time display against the clock over `ms`, from whole
// seconds shown (nullopt when it cannot be read).
std::optional<double> DisplayPace(Session& s, int ms)
{
    const auto a = journey::ParseTime(s.TimeDisplay());
    const double at = s.GrabbedAt();
    Session::Pause(ms);
    const auto b = journey::ParseTime(s.TimeDisplay());
    if (!a || !b)
        return std::nullopt;
    return (*b - *a) / (s.GrabbedAt() - at);
}

// The bench's end with a reason: the state could not be reached.
int Unreached(Session& s, const std::string& why)
{
    s.Shot("unreached");
    std::printf("state not reached: %s (screens in %s)\n", why.c_str(), s.Root().string().c_str());
    return 1;
}

class BareWindow {
public:
    explicit BareWindow(pid_t pid)
        : m_pid(pid)
    {
    }
    ~BareWindow()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid;
};

} // namespace

int main()
{
    Session s("idle-bench");
    const fs::path recording = s.Documents() / "Hearing.wav";
    const fs::path output = s.Sound() / "output1.wav";
    WriteRecording(recording, 240);
    if (!s.Start(16, { recording.string() }))
        return Unreached(s, "the program's window did not show");
    const pid_t ours = ChildRunning(journey::Program(16));
    BareWindow bare(StartBareWindow(s));
    if (ours <= 0 || bare.Pid() <= 0)
        return Unreached(s, "the program or the bare window is not running");
    std::printf("the program (edition 16) and a bare Qt window on Xvfb with the virtual card; %d samples of %d s "
                "in each state, min / median; targets on the median\n",
        kSamples, kSampleSeconds);
    bool ok = true;

    // Idle with the recording open: edition 16 plays what it opens (the
    // output grows: the recording is open), and Stop stops it (the output
    // stands still).
    if (!s.WaitFor([&] { return Grows(output, 500); }, 15000))
        return Unreached(s, "the recording given at the start does not play");
    s.ClickForm(form::kStop);
    Session::Pause(1500);
    if (Grows(output, 2000))
        return Unreached(s, "idle: the output still grows after Stop");
    s.Shot("idle");
    Figures o, p;
    std::vector<double> load;
    if (!Sample(ours, bare.Pid(), o, p, load))
        return Unreached(s, "the program ended");
    if (Grows(output, 1000))
        return Unreached(s, "idle: the state changed while it was sampled");
    ok = Report("idle, recording open", o, p, load, 0.3, 60) && ok;

    // Slow and VoiceBoost on (the check box drawn checked), then Play: the
    // output grows and the time display runs at the slow pace.
    s.ClickForm(form::kSlow);
    const QImage boostOff = Control(s, form::kVoiceBoost);
    s.ClickForm(form::kVoiceBoost);
    Session::Pause(500);
    if (Control(s, form::kVoiceBoost) == boostOff)
        return Unreached(s, "the VoiceBoost box did not change on its click");
    s.ClickForm(form::kPlay);
    if (!s.WaitFor([&] { return Grows(output, 500); }, 10000))
        return Unreached(s, "playing: the output does not grow");
    const auto pace = DisplayPace(s, 6000);
    if (!pace || *pace > 0.8 || *pace < 0.2)
        return Unreached(s, "playing: the time display does not run at the slow pace (" +
                (pace ? std::to_string(*pace) : std::string("unreadable")) + ")");
    s.Shot("playing");
    const uintmax_t before = Size(output);
    o = p = {};
    load.clear();
    if (!Sample(ours, bare.Pid(), o, p, load))
        return Unreached(s, "the program ended");
    // At least a third of real time at 16-bit mono 8 kHz, the least the card
    // plays: far less than playback gives, far more than a stall.
    if (Size(output) - before < uintmax_t(kSamples) * kSampleSeconds * 16000 / 3)
        return Unreached(s, "playing: the output did not keep growing while it was sampled");
    std::printf("\nplaying: the time display ran at %.2f of real time before the samples\n", *pace);
    ok = Report("playing, VoiceBoost and Slow", o, p, load, 2.0, 0) && ok;
    s.ClickForm(form::kStop);
    s.ClickForm(form::kNormal);
    s.ClickForm(form::kVoiceBoost);
    Session::Pause(1000);

    // A new recording of one device: named in the box New asks with, then
    // Record; the take grows.
    s.ClickForm(form::kNew);
    if (!s.WaitWindow("Enter Name of File to Record:"))
        return Unreached(s, "New did not ask for the name");
    s.Type("Bench take");
    s.Key("Return");
    s.WaitGone("Enter Name of File to Record:");
    const fs::path take = s.Documents() / "Bench take.wav";
    if (!s.WaitFor([&] { return fs::exists(take); }, 10000))
        return Unreached(s, "the new recording's file was not made");
    s.ClickForm(form::kRecord);
    if (!s.WaitFor([&] { return Grows(take, 1000); }, 10000))
        return Unreached(s, "recording: the take does not grow");
    s.Shot("recording");
    const uintmax_t takeBefore = Size(take);
    o = p = {};
    load.clear();
    if (!Sample(ours, bare.Pid(), o, p, load))
        return Unreached(s, "the program ended");
    if (Size(take) <= takeBefore)
        return Unreached(s, "recording: the take did not keep growing while it was sampled");
    ok = Report("recording one device", o, p, load, 2.0, 0) && ok;
    s.ClickForm(form::kStop);
    return ok ? 0 : 1;
}
