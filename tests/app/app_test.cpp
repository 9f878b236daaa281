// The program as a whole: a running instance (here, in the test process, or the
// real program) and later starts of the real program that hand their request
// over; the program up offscreen and on an X server; the session's end.
#include "tests/platform/WinFixture.h"

#include "DbusFakes.h"
#include "EventPump.h"
#include "TestSupport.h"
#include "WavFixture.h"

#include "base/editions/Editions.h"
#include "platform/instance/InstanceLocation.h"
#include "platform/sys/Power.h"
#include "platform/sys/ScreenSaver.h"
#include "platform/win/App.h"
#include "shell/app/CKelmAp1App.h"
#include "shell/frame/CMainFrame.h"
#include "shell/view/CSndEditView.h"
#include "shell/view/StartupArguments.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <csignal>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::win::ClearQuit;
using platform::win::QuitPosted;

namespace {

// The frame of the in-process instance, noting what later starts hand it.
class NotingFrame : public CMainFrame {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != 0 && message == MsgStartRecording) {
            const RemoteStartRecord* r = CurrentRemoteStartRecord();
            records.push_back(r ? *r : RemoteStartRecord { "<none>", "<none>" });
            // The hand-over is under test here; the view's open of what it
            // names is tested with the open.
            return 0;
        }
        return CMainFrame::WindowProc(message, wParam, lParam);
    }
    std::vector<RemoteStartRecord> records;
};

QProcessEnvironment ProgramEnvironment(const std::string& runtimeFolder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtimeFolder));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    env.insert("TAMBERLYN_VIRTUAL_SOUND", QString::fromStdString(runtimeFolder));
    // Its preferences and documents stay in the test's folder.
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(runtimeFolder + "/config"));
    env.insert("HOME", QString::fromStdString(runtimeFolder));
    return env;
}

// Starts the real program with the arguments and lets this process's loop run
// (the in-process instance answers on it) until it ends; its exit code, or -1.
int RunProgram(const std::string& runtimeFolder, const QStringList& arguments, int timeoutMs = 10000)
{
    QProcess process;
    process.setProcessEnvironment(ProgramEnvironment(runtimeFolder));
    process.start(TAMBERLYN_PROGRAM, arguments);
    if (!process.waitForStarted())
        return -1;
    if (!testsupport::PumpUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The in-process instance's view needs a playback device and keeps its
// preferences: the virtual card and folders of this test process.
void UseTestCardAndFolders()
{
    static QTemporaryDir root;
    setenv("TAMBERLYN_VIRTUAL_SOUND", root.path().toStdString().c_str(), 0);
    setenv("XDG_CONFIG_HOME", (root.path() + "/config").toStdString().c_str(), 1);
}

class InProcessInstanceTest : public WinTest {
protected:
    void SetUp() override
    {
        WinTest::SetUp();
        UseTestCardAndFolders();
        // The in-process instance opens nothing at its start.
        CSndEditView::s_openAtStart = false;
        app.emplace();
        app->m_location = instance::InstanceLocation { runtime.path().string() };
        app->m_programPath = runtime.file("tamberlyn");
        app->m_makePower = [] { return std::make_unique<sys::FakePower>(); };
        app->m_makeScreenSaver = [] { return std::make_unique<sys::FakeScreenSaver>(); };
        app->m_makeFrame = [this] {
            auto f = std::make_unique<NotingFrame>();
            frame = f.get();
            return f;
        };
        ASSERT_TRUE(app->InitInstance());
        ASSERT_FALSE(QuitPosted());
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        app->ExitInstance();
        app.reset();
        ClearQuit();
        CSndEditView::s_openAtStart = true;
        InitTamberlynFeatures(BuildEditionCode);
        WinTest::TearDown();
    }

    testsupport::TempDir runtime;
    std::optional<CKelmAp1App> app;
    NotingFrame* frame = nullptr;
};

struct ForwardCase {
    const char* name;
    QStringList arguments;
    int exitCode;
    std::vector<RemoteStartRecord> delivered;
};

TEST_F(InProcessInstanceTest, SecondStartsHandTheirRequestToTheFirst)
{
    const std::string longPath = "/rec/" + std::string(300, 'p');
    const ForwardCase cases[] = {
        { "a path: the path and an empty command line", { "/home/me/court 1/hearing.wav" }, 0,
          { { "/home/me/court 1/hearing.wav", "" } } },
        { "a command word and a path: the word and the command line", { "CreateAgenda", "/home/me/a b.agd" }, 0,
          { { "CreateAgenda", "CreateAgenda \"/home/me/a b.agd\"" } } },
        { "no argument only activates", {}, 0, {} },
        { "over-long: nothing delivered, the start fails", { QString::fromStdString(longPath) }, 1, {} },
        { "a double quote in a command's argument is refused", { "CreateAgenda", "/home/me/a\"b.agd" }, 2, {} },
    };
    for (const ForwardCase& c : cases) {
        SCOPED_TRACE(c.name);
        frame->records.clear();
        EXPECT_EQ(RunProgram(runtime.path().string(), c.arguments), c.exitCode);
        testsupport::PumpUntil([] { return false; }, 50);
        ASSERT_EQ(frame->records.size(), c.delivered.size());
        for (size_t i = 0; i < c.delivered.size(); ++i) {
            EXPECT_EQ(frame->records[i].argument, c.delivered[i].argument);
            EXPECT_EQ(frame->records[i].commandLine, c.delivered[i].commandLine);
        }
    }
    EXPECT_TRUE(frame->IsWindowAlive());

    // "StopExit" ends the running instance's loop.
    EXPECT_EQ(RunProgram(runtime.path().string(), { "StopExit" }), 0);
    int code = -1;
    EXPECT_TRUE(testsupport::PumpUntil([&] { return QuitPosted(&code); }));
    EXPECT_EQ(code, 0);
}

TEST_F(InProcessInstanceTest, AnotherUsersConnectionIsRefusedBeforeAnyHandler)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // Only the peer check stands between the other user and the handler.
    const std::string socketPath = instance::InstanceLocation { runtime.path().string() }.SocketPath();
    ::chmod(runtime.path().c_str(), 0711);
    ::chmod(socketPath.c_str(), 0777);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socketPath.c_str());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
            ::_exit(4);
        const char request[] = { 4, 1, 0, 'x', 0, 0 };
        (void)!::write(fd, request, sizeof request);
        pollfd p { fd, POLLIN, 0 };
        ::poll(&p, 1, 3000);
        char answer = 0;
        ::_exit(::read(fd, &answer, 1) == 1 ? 1 : 0);
    }
    int status = 0;
    testsupport::PumpUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 10000);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    testsupport::PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(frame->records.empty());
    EXPECT_TRUE(frame->IsWindowAlive());
}

TEST(AppServicesTest, LogindAndTheScreenSaverAreHeldForTheInstancesLifeOnly)
{
    TestApp();
    UseTestCardAndFolders();
    if (!testsupport::HaveTool("dbus-daemon"))
        GTEST_SKIP() << "dbus-daemon is not installed";
    testsupport::PrivateBus bus;
    ASSERT_FALSE(bus.address.isEmpty());
    testsupport::FakeLogind logind;
    testsupport::FakeScreenSaverService saver;
    QDBusConnection service = bus.Connect("app-services");
    QDBusConnection program = bus.Connect("app-program");
    ASSERT_TRUE(service.registerVirtualObject("/org/freedesktop/login1", &logind));
    ASSERT_TRUE(service.registerService("org.freedesktop.login1"));
    ASSERT_TRUE(service.registerVirtualObject("/org/freedesktop/ScreenSaver", &saver));
    ASSERT_TRUE(service.registerService("org.freedesktop.ScreenSaver"));

    testsupport::TempDir runtime;
    CSndEditView::s_openAtStart = false;
    {
        CKelmAp1App app;
        app.m_location = instance::InstanceLocation { runtime.path().string() };
        app.m_programPath = runtime.file("tamberlyn");
        app.m_makePower = [&] { return std::make_unique<sys::LogindPower>(program); };
        app.m_makeScreenSaver = [&] { return std::make_unique<sys::FreedesktopScreenSaver>(program); };
        ASSERT_TRUE(app.InitInstance());
        EXPECT_TRUE(testsupport::PumpUntil([&] { return logind.Held("delay") == 1; }));
        // What the view's creation does: the screen saver off while the program runs.
        sys::CurrentScreenSaver().SetActive(false);
        EXPECT_TRUE(testsupport::PumpUntil([&] { return saver.Inhibits() == 1; }));
        app.GetView()->m_isRecording = 1;
        app.GetMainFrame()->SyncSleepBlock();
        EXPECT_TRUE(testsupport::PumpUntil([&] { return logind.Held("block") == 1; }));
        // The flag alone, with no recorder behind it, would send the exit through
        // a real stop; the holds taken above are what the exit must let go.
        app.GetView()->m_isRecording = 0;

        app.ExitInstance();
        EXPECT_TRUE(sys::CurrentScreenSaver().IsActive()); // the inert switch again
    }
    EXPECT_TRUE(testsupport::PumpUntil(
        [&] { return logind.Held("delay") == 0 && logind.Held("block") == 0 && saver.Inhibits() == 0; }));
    ClearQuit();
    CSndEditView::s_openAtStart = true;
    InitTamberlynFeatures(BuildEditionCode);
    QDBusConnection::disconnectFromBus("app-program");
    QDBusConnection::disconnectFromBus("app-services");
}

// The real program, copied into a folder of its own with an archive beside it.
class RealProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        fs::copy_file(TAMBERLYN_PROGRAM, program);
        // Started without an argument, the program opens and plays the archive
        // beside it: a second of quiet audio.
        wavfixture::Write(folder.file("archive.af3"), 44100, 2, 16, std::vector<uint8_t>(44100 * 4, 0));
    }
    void TearDown() override
    {
        if (first.state() != QProcess::NotRunning) {
            first.kill();
            first.waitForFinished();
        }
    }

    // Starts the first instance and waits until it serves later starts.
    bool StartFirst(const QProcessEnvironment& env)
    {
        first.setProcessEnvironment(env);
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        first.start(QString::fromStdString(program), {});
        const std::string socket = instance::InstanceLocation { runtime.path().string() }.SocketPath();
        return first.waitForStarted()
            && testsupport::PumpUntil([&] { return fs::exists(socket) || first.state() == QProcess::NotRunning; },
                                      20000)
            && first.state() == QProcess::Running;
    }

    // A second start "StopExit": both end with 0, the first within 2 s of the
    // second handing its request over (the second's own start-up, slow under the
    // sanitizers, is not counted).
    void StopBoth(const QProcessEnvironment& env)
    {
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(QString::fromStdString(program), { "StopExit" });
        ASSERT_TRUE(second.waitForFinished(10000));
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(second.exitCode(), 0);
        ASSERT_TRUE(first.waitForFinished(5000));
        EXPECT_LT(timer.elapsed(), 2000);
        EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(first.exitCode(), 0);
    }

    testsupport::TempDir folder;
    testsupport::TempDir runtime;
    std::string program = folder.file("tamberlyn");
    QProcess first;
};

TEST_F(RealProgramTest, StaysUpOffscreenAndASecondStopExitEndsBoth)
{
    const QProcessEnvironment env = ProgramEnvironment(runtime.path().string());
    ASSERT_TRUE(StartFirst(env));
    testsupport::PumpUntil([] { return false; }, 1000);
    EXPECT_EQ(first.state(), QProcess::Running);
    StopBoth(env);
}

TEST_F(RealProgramTest, MapsItsWindowOnAnXServer)
{
    if (!testsupport::HaveTool("Xvfb") || !testsupport::HaveTool("xwininfo"))
        GTEST_SKIP() << "Xvfb or xwininfo is not installed";
    QProcess xvfb;
    xvfb.start("Xvfb", { "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp" });
    ASSERT_TRUE(xvfb.waitForStarted());
    ASSERT_TRUE(xvfb.waitForReadyRead(10000));
    const QString display = ":" + QString::fromUtf8(xvfb.readLine().trimmed());
    QProcessEnvironment env = ProgramEnvironment(runtime.path().string());
    env.remove("QT_QPA_PLATFORM");
    env.insert("DISPLAY", display);
    ASSERT_TRUE(StartFirst(env));
    std::string info;
    const bool mapped = testsupport::PumpUntil(
        [&] {
            info.clear();
            testsupport::RunTool({ "xwininfo", "-display", display.toStdString(), "-name", "Tamberlyn Tobrin 8" },
                                 &info);
            return info.find("IsViewable") != std::string::npos;
        },
        15000);
    EXPECT_TRUE(mapped) << info;
    StopBoth(env);
    xvfb.kill();
    xvfb.waitForFinished();
}

TEST_F(RealProgramTest, TheSessionsEndRunsExit)
{
    const QProcessEnvironment env = ProgramEnvironment(runtime.path().string());
    for (const int signal : { SIGTERM, SIGHUP }) {
        SCOPED_TRACE(signal);
        ASSERT_TRUE(StartFirst(env));
        const qint64 pid = first.processId();
        ASSERT_GT(pid, 0); // never 0: that would signal this whole process group
        ::kill(static_cast<pid_t>(pid), signal);
        ASSERT_TRUE(first.waitForFinished(5000));
        EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(first.exitCode(), 0);
        // Its instance lock went with it: the next start runs.
        EXPECT_FALSE(fs::exists(instance::InstanceLocation { runtime.path().string() }.LockPath()));
    }
}

} // namespace
