// The session bus is used only when the session says where it is: without
// DBUS_SESSION_BUS_ADDRESS or the user's own $XDG_RUNTIME_DIR/bus socket the
// program has no bus (no bus started for it, no process left behind) and the
// screen saver switch does nothing, quietly; with the socket it connects.
#include "platform/sys/ScreenSaver.h"
#include "platform/sys/SessionBus.h"

#include "EventPump.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include <dirent.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sets or clears an environment variable for the length of a test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// A listening socket at path, as a bus would leave it.
int ListenAt(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    path.copy(addr.sun_path, sizeof addr.sun_path - 1);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 1) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The processes whose parent is this one.
std::vector<int> Children()
{
    std::vector<int> out;
    DIR* proc = ::opendir("/proc");
    while (dirent* e = proc ? ::readdir(proc) : nullptr) {
        const int pid = std::atoi(e->d_name);
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
        std::string line;
        std::getline(stat, line);
        // pid (name) state ppid ...: the name may hold spaces, the last ')' ends it.
        const size_t close = line.rfind(')');
        int ppid = 0;
        char state = 0;
        if (close != std::string::npos && std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2
            && ppid == ::getpid())
            out.push_back(pid);
    }
    if (proc)
        ::closedir(proc);
    return out;
}

TEST(SessionBusTest, ConfiguredOnlyByTheAddressOrTheUsersOwnSocket)
{
    testsupport::TempDir runtime;
    const int socketFd = ListenAt(runtime.file("bus"));
    ASSERT_GE(socketFd, 0);
    testsupport::TempDir plain;
    testsupport::WriteText(plain.file("bus"), "");
    testsupport::TempDir linked;
    ASSERT_EQ(::symlink(runtime.file("bus").c_str(), linked.file("bus").c_str()), 0);
    testsupport::TempDir empty;

    struct Case {
        const char* what;
        std::optional<std::string> address;
        std::optional<std::string> runtimeDir;
        bool configured;
    };
    const Case cases[] = {
        { "an address", "unix:path=/nowhere", std::nullopt, true },
        { "an empty address, no runtime folder", "", std::nullopt, false },
        { "nothing", std::nullopt, std::nullopt, false },
        { "a runtime folder with the socket", std::nullopt, runtime.path().string(), true },
        { "a runtime folder without one", std::nullopt, empty.path().string(), false },
        { "a plain file named bus", std::nullopt, plain.path().string(), false },
        { "a link to the socket", std::nullopt, linked.path().string(), false },
        { "an empty runtime folder name", std::nullopt, std::string(), false },
    };
    for (const Case& c : cases) {
        ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", c.address);
        ScopedEnv dir("XDG_RUNTIME_DIR", c.runtimeDir);
        EXPECT_EQ(sys::SessionBusConfigured(), c.configured) << c.what;
    }
    ::close(socketFd);
}

TEST(SessionBusTest, NoBusConfiguredMeansNoBusAndAQuietScreenSaver)
{
    // Whatever a bus start would leave running ends up a child of this process.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    testsupport::TempDir runtime;
    ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    ScopedEnv dir("XDG_RUNTIME_DIR", runtime.path().string());
    ScopedEnv display("DISPLAY", ":99");

    EXPECT_FALSE(sys::SessionBus().isConnected());
    {
        sys::FreedesktopScreenSaver screenSaver;
        screenSaver.SetActive(false);
        EXPECT_FALSE(screenSaver.IsActive());
        testsupport::PumpUntil([] { return false; }, 100);
        screenSaver.SetActive(true);
        EXPECT_TRUE(screenSaver.IsActive());
    }
    EXPECT_TRUE(Children().empty());
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST(SessionBusTest, TheUsersSocketInTheRuntimeFolderIsUsed)
{
    if (!testsupport::HaveTool("dbus-daemon"))
        GTEST_SKIP() << "dbus-daemon is not installed";
    testsupport::TempDir runtime;
    const std::string socket = runtime.file("bus");
    QProcess daemon;
    daemon.start("dbus-daemon",
        { "--session", "--nofork", "--print-address=1", QString::fromStdString("--address=unix:path=" + socket) });
    ASSERT_TRUE(daemon.waitForStarted());
    ASSERT_TRUE(daemon.waitForReadyRead(5000));
    {
        ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
        ScopedEnv dir("XDG_RUNTIME_DIR", runtime.path().string());
        EXPECT_TRUE(sys::SessionBus().isConnected());
    }
    daemon.kill();
    daemon.waitForFinished();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
