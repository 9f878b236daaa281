// The keyboard pedal on a real X server: a private Xvfb, a window of another
// client with the focus, and xdotool holding keys. The reader sees the keys
// system-wide through one X connection of the polling thread.
#include <gtest/gtest.h>

#include "platform/win/AsyncKeyState.h"
#include "prefs/pedal/OptionSettingsFootPedal.h"

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

bool OnPath(const char* tool)
{
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A private X server for the test process.
class PrivateXServer {
public:
    bool Start()
    {
        for (int n = 90 + getpid() % 100; n < 400 && m_pid <= 0; n += 7) {
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)))
                continue;
            const std::string display = ":" + std::to_string(n);
            m_pid = fork();
            if (m_pid == 0) {
                execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                    static_cast<char*>(nullptr));
                _exit(127);
            }
            for (int i = 0; i < 100; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
                    setenv("DISPLAY", display.c_str(), 1);
                    return true;
                }
            }
            Stop();
        }
        return false;
    }
    void Stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }
    ~PrivateXServer() { Stop(); }

private:
    pid_t m_pid = -1;
};

bool Xdotool(const std::string& args) { return std::system(("xdotool " + args).c_str()) == 0; }

TEST(FootPedalKeys, HeldKeysOnXvfbThroughOneConnection)
{
    if (!OnPath("Xvfb") || !OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/install-deps installs both)";
    PrivateXServer server;
    ASSERT_TRUE(server.Start());

    // Another client's window has the keyboard focus.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    Window window = XCreateSimpleWindow(other, DefaultRootWindow(other), 10, 10, 200, 100, 0, 0, 0);
    XMapWindow(other, window);
    XSync(other, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    XSetInputFocus(other, window, RevertToParent, CurrentTime);
    XSync(other, False);

    OptionSettingsFootPedal reader; // Control+; centre, Control+8 left, Control+9 right
    UsbUnsupported = 1;
    const int before = platform::win::KeyStateConnectionsOpened();
    std::vector<int> held, afterwards, left;
    // The polls run on one thread of their own, as the ticker's do.
    std::thread ticker([&] {
        EXPECT_EQ(reader.PollPedal(), 0);
        ASSERT_TRUE(Xdotool("keydown ctrl+semicolon"));
        for (int i = 0; i < 5; ++i)
            held.push_back(reader.PollPedal());
        ASSERT_TRUE(Xdotool("keyup ctrl+semicolon"));
        for (int i = 0; i < 2; ++i)
            afterwards.push_back(reader.PollPedal());
        ASSERT_TRUE(Xdotool("keydown ctrl+8"));
        for (int i = 0; i < 3; ++i)
            left.push_back(reader.PollPedal());
        ASSERT_TRUE(Xdotool("keyup ctrl+8"));
    });
    ticker.join();
    UsbUnsupported = 0;
    EXPECT_EQ(held, (std::vector<int> { 1, 1, 1, 1, 1 }));
    EXPECT_EQ(afterwards, (std::vector<int> { 4, 0 }));
    EXPECT_EQ(left, (std::vector<int> { 5, 0, 0 }));
    EXPECT_EQ(platform::win::KeyStateConnectionsOpened() - before, 1);

    // The semicolon alone does not answer a centre key that needs Control.
    std::vector<int> plain;
    std::thread second([&] {
        ASSERT_TRUE(Xdotool("keydown semicolon"));
        plain.push_back(reader.PollPedal());
        ASSERT_TRUE(Xdotool("keyup semicolon"));
    });
    second.join();
    EXPECT_EQ(plain, (std::vector<int> { 0 }));
    XDestroyWindow(other, window);
    XCloseDisplay(other);
}

} // namespace
