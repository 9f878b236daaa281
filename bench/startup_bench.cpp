// Start-up: from exec to the main window mapped on an X server (Xvfb), for the
// program and, beside it, a bare Qt window, paired and alternated. The target
// is under 300 ms.
#include "benchTools.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

// An Xvfb server for the run, and a connection that watches top-level windows map.
class XServer {
public:
    XServer()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        char buffer[16] = {};
        pollfd p { fds[0], POLLIN, 0 };
        if (::poll(&p, 1, 10000) == 1 && ::read(fds[0], buffer, sizeof buffer - 1) > 0)
            m_name = ":" + std::string(buffer, std::strlen(buffer) - (buffer[std::strlen(buffer) - 1] == '\n'));
        ::close(fds[0]);
        if (m_name.empty())
            return;
        m_display = XOpenDisplay(m_name.c_str());
        if (m_display)
            XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
    }
    ~XServer()
    {
        if (m_display)
            XCloseDisplay(m_display);
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool Ready() const { return m_display != nullptr; }
    const std::string& Name() const { return m_name; }

    // Waits for a top-level window to be mapped; false after timeoutMs.
    bool WaitForMap(int timeoutMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == MapNotify && !event.xmap.override_redirect)
                    return true;
            }
            pollfd p { ConnectionNumber(m_display), POLLIN, 0 };
            ::poll(&p, 1, 5);
        }
        return false;
    }
    void Drain()
    {
        XSync(m_display, False);
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
        }
    }

private:
    pid_t m_pid = -1;
    std::string m_name;
    Display* m_display = nullptr;
};

XServer& Server()
{
    static XServer server;
    return server;
}

// Runs the program on the server once and times exec to its window mapped;
// -1 when no window was mapped within 10 s.
double TimeToWindow(XServer& x, const std::string& runtime, const std::string& program,
    const std::vector<std::string>& args)
{
    x.Drain();
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("DISPLAY", x.Name().c_str(), 1);
        ::unsetenv("QT_QPA_PLATFORM");
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("TAMBERLYN_VIRTUAL_SOUND", runtime.c_str(), 1);
        std::vector<char*> argv { const_cast<char*>(program.c_str()) };
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    const bool mapped = x.WaitForMap(10000);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    return mapped ? std::chrono::duration<double, std::milli>(elapsed).count() : -1.0;
}

// A second of silence to open, so that the program starts as a user starts it.
std::string SilentWav()
{
    const std::string path = std::filesystem::temp_directory_path() / "tamberlyn-bench-silence.wav";
    bench::WriteMonoWav16(path, 22050, std::vector<int16_t>(22050, 0));
    return path;
}

} // namespace

// The program and the bare window in turn, the order swapped every round, so
// that a change in the machine's load falls on both alike.
int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    XServer& x = Server();
    if (!x.Ready()) {
        std::printf("Xvfb could not be started\n");
        return 1;
    }
    char runtime[] = "/tmp/tamberlyn-bench-XXXXXX";
    if (!::mkdtemp(runtime)) {
        std::printf("no temporary folder\n");
        return 1;
    }
    const std::string wav = SilentWav();
    std::vector<double> program, bare;
    bool ok = true;
    for (int r = 0; r < rounds && ok; ++r) {
        for (int side = 0; side < 2; ++side) {
            const bool ours = (side == 0) == (r % 2 == 0);
            const double ms = ours ? TimeToWindow(x, runtime, TAMBERLYN_PROGRAM, { wav })
                                   : TimeToWindow(x, runtime, BARE_WINDOW_PROGRAM, {});
            ok = ok && ms >= 0;
            (ours ? program : bare).push_back(ms);
        }
    }
    std::filesystem::remove_all(runtime);
    std::filesystem::remove(wav);
    if (!ok) {
        std::printf("no window was mapped\n");
        return 1;
    }
    std::printf("exec to window mapped on Xvfb, %d paired rounds in alternating order (target under 300 ms)\n",
        rounds);
    std::printf("program      min %6.1f ms  median %6.1f ms\n", bench::Min(program), bench::Median(program));
    std::printf("bare window  min %6.1f ms  median %6.1f ms\n", bench::Min(bare), bench::Median(bare));
    std::printf("program over bare window: min %.2f, median %.2f; target judged on the program's median%s; load %.2f\n",
        bench::Min(program) / bench::Min(bare), bench::Median(program) / bench::Median(bare),
        bench::Median(program) < 300 ? "" : " (MISSED)", bench::LoadAverage());
    return 0;
}
