// The keyboard pedal on a real X server: a private Xvfb, a window of another
// client with the focus, and xdotool holding keys. The reader sees the keys
// system-wide through one X connection of the polling thread.
#include <gtest/gtest.h>

#include "platform/win/AsyncKeyState.h"
#include "prefs/pedal/OptionSettingsFootPedal.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <poll.h>

#include <algorithm>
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

// A private X server in which another client's window has the keyboard focus.
class FootPedalKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!OnPath("Xvfb") || !OnPath("xdotool"))
            GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/install-deps installs both)";
        ASSERT_TRUE(server.Start());
        other = XOpenDisplay(nullptr);
        ASSERT_NE(other, nullptr);
        window = XCreateSimpleWindow(other, DefaultRootWindow(other), 10, 10, 200, 100, 0, 0, 0);
        XMapWindow(other, window);
        XSync(other, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        XSetInputFocus(other, window, RevertToParent, CurrentTime);
        XSync(other, False);
    }
    void TearDown() override
    {
        if (other) {
            XDestroyWindow(other, window);
            XCloseDisplay(other);
        }
    }

    PrivateXServer server;
    Display* other = nullptr;
    Window window = 0;
};

TEST_F(FootPedalKeys, HeldKeysOnXvfbThroughOneConnection)
{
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
}

// Whether any of the keys named is down in the server's keymap, read by the
// other client.
bool DownInKeymap(Display* display, const std::vector<const char*>& names)
{
    char keys[32] = {};
    XQueryKeymap(display, keys);
    for (const char* name : names) {
        const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(name));
        if (code != 0 && (keys[code / 8] & (1 << (code % 8))))
            return true;
    }
    return false;
}

bool Down(int vk) { return GetAsyncKeyState(vk) < 0; }

// The key state the reader keeps from the server's events, step by step,
// equals the server's own keymap and the keys each step leaves held; keys
// pressed and released between two reads read as up.
TEST_F(FootPedalKeys, KeyStateMatchesTheServersKeymap)
{
    struct Key {
        int vk;
        std::vector<const char*> names;
    };
    const std::vector<Key> keys = { { 0x11, { "Control_L", "Control_R" } }, { 0x10, { "Shift_L", "Shift_R" } },
        { 186, { "semicolon" } }, { 0x0D, { "Return", "KP_Enter" } }, { '8', { "8" } }, { 112, { "F1" } },
        { 'Z', { "z" } } };
    struct Step {
        const char* xdotool;
        std::vector<int> held;
    };
    const std::vector<Step> steps = {
        { "keydown ctrl+semicolon", { 0x11, 186 } },
        { "keydown shift", { 0x11, 0x10, 186 } },
        { "keyup ctrl", { 0x10, 186 } },
        { "keydown Control_R KP_Enter", { 0x11, 0x10, 186, 0x0D } },
        { "keyup semicolon shift", { 0x11, 0x0D } },
        { "key z", { 0x11, 0x0D } },
        { "keydown F1 8", { 0x11, 0x0D, '8', 112 } },
        { "keyup Control_R KP_Enter F1 8", {} },
    };
    std::thread ticker([&] {
        for (const Key& k : keys)
            EXPECT_FALSE(Down(k.vk)) << k.vk;
        for (const Step& step : steps) {
            ASSERT_TRUE(Xdotool(step.xdotool));
            for (const Key& k : keys) {
                const bool held = std::find(step.held.begin(), step.held.end(), k.vk) != step.held.end();
                EXPECT_EQ(Down(k.vk), held) << step.xdotool << ": key " << k.vk;
                EXPECT_EQ(Down(k.vk), DownInKeymap(other, k.names)) << step.xdotool << ": key " << k.vk;
            }
        }
    });
    ticker.join();
}

// A polling thread may wait on its key connection between polls: it stays
// quiet while no key moves, becomes readable when one does, and is quiet again
// once the next read has taken the news in. A scripted keyboard gives nothing
// to wait on.
TEST_F(FootPedalKeys, TheKeyConnectionWakesAWaitingThreadWhenAKeyMoves)
{
    std::thread ticker([&] {
        EXPECT_FALSE(Down(0x11));
        const int fd = platform::win::KeyChangeDescriptor();
        ASSERT_GE(fd, 0);
        auto readable = [fd](int ms) {
            pollfd p { fd, POLLIN, 0 };
            return ::poll(&p, 1, ms) > 0;
        };
        EXPECT_FALSE(readable(300));
        // A quiet wait lets the next reads take the keys as they were, and a
        // key that moves after it is still seen.
        platform::win::KeysQuietNow();
        EXPECT_FALSE(Down(0x11));
        for (const char* step : { "keydown ctrl", "keyup ctrl" }) {
            ASSERT_TRUE(Xdotool(step));
            EXPECT_TRUE(readable(5000)) << step;
            EXPECT_EQ(Down(0x11), step == std::string("keydown ctrl")) << step;
            EXPECT_EQ(platform::win::KeyChangeDescriptor(), fd);
            EXPECT_FALSE(readable(300)) << step;
        }
        platform::win::ScriptedKeyboard scripted;
        platform::win::SetKeyStateSource(&scripted);
        EXPECT_EQ(platform::win::KeyChangeDescriptor(), -1);
        platform::win::SetKeyStateSource(nullptr);
    });
    ticker.join();
}

// A thread's first read takes the keys already held from the server, and a
// key moved to another key code by a new keyboard mapping is still read.
TEST_F(FootPedalKeys, KeysHeldBeforeTheFirstReadAndANewKeyboardMapping)
{
    ASSERT_TRUE(Xdotool("keydown shift+9"));
    std::thread first([&] {
        EXPECT_TRUE(Down(0x10));
        EXPECT_TRUE(Down('9'));
        EXPECT_FALSE(Down(0x11));
    });
    first.join();
    ASSERT_TRUE(Xdotool("keyup shift+9"));

    // F5 leaves its key code for one that had no key.
    int minCode = 0;
    int maxCode = 0;
    XDisplayKeycodes(other, &minCode, &maxCode);
    const KeyCode oldCode = XKeysymToKeycode(other, XK_F5);
    ASSERT_NE(oldCode, 0);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(other, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
    int spare = 0;
    for (int code = maxCode; code >= minCode && spare == 0; --code) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i)
            empty = empty && map[(code - minCode) * perCode + i] == NoSymbol;
        if (empty)
            spare = code;
    }
    XFree(map);
    ASSERT_NE(spare, 0) << "no free key code on the server";

    std::thread second([&] {
        EXPECT_FALSE(Down(116));
        KeySym f5 = XK_F5;
        KeySym none = NoSymbol;
        XChangeKeyboardMapping(other, spare, 1, &f5, 1);
        XChangeKeyboardMapping(other, oldCode, 1, &none, 1);
        XSync(other, False);
        ASSERT_TRUE(Xdotool("keydown F5"));
        EXPECT_TRUE(Down(116)) << "F5 at its new key code " << spare;
        ASSERT_TRUE(Xdotool("keyup F5"));
        EXPECT_FALSE(Down(116));
    });
    second.join();
}

} // namespace
