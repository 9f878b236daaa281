// The program as a whole: a running instance (here, in the test process, or the
// real program) and later starts of the real program that hand their request
// over (the command words carried out by the real program); the program up
// offscreen and on an X server; the session's end.
#include "tests/platform/WinFixture.h"

#include "DbusFakes.h"
#include "EventPump.h"
#include "HearingScript.h"
#include "TestSupport.h"
#include "WavFixture.h"

#include "base/editions/Editions.h"
#include "base/helpers/ViewMessageBoxes.h"
#include "fileops/repair/HeaderRepair.h"
#include "notes/bookmarks/Bookmarks.h"
#include "notes/files/NotesFiles.h"
#include "platform/instance/InstanceClient.h"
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
#include <map>
#include <optional>
#include <functional>
#include <poll.h>
#include <sys/resource.h>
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
    // The program takes its runtime folder only when private to the user.
    ::chmod(runtimeFolder.c_str(), 0700);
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

// The window of that title is mapped and viewable on the X display.
bool ViewableOn(const QString& display, const std::string& title)
{
    std::string info;
    testsupport::RunTool({ "xwininfo", "-display", display.toStdString(), "-name", title }, &info);
    return info.find("IsViewable") != std::string::npos;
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
        for (QProcess* p : { &first, &xserver })
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished();
            }
    }

    // Starts the first instance and waits until it serves later starts (or,
    // for a start that asks something first, until it holds the instance).
    bool StartFirst(const QProcessEnvironment& env, const QStringList& arguments = {}, bool serves = true)
    {
        first.setProcessEnvironment(env);
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        first.start(QString::fromStdString(program), arguments);
        const instance::InstanceLocation location { runtime.path().string() };
        const std::string socket = serves ? location.SocketPath() : location.LockPath();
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

    // Starts an X server of its own and the first instance on it, giving the
    // display's name and the program's environment there. Skips the test when
    // the X tools are missing.
    void StartFirstOnXServer(QString* display, QProcessEnvironment* env)
    {
        if (!testsupport::HaveTool("Xvfb") || !testsupport::HaveTool("xwininfo"))
            GTEST_SKIP() << "Xvfb or xwininfo is not installed";
        xserver.start("Xvfb", { "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp" });
        ASSERT_TRUE(xserver.waitForStarted());
        ASSERT_TRUE(xserver.waitForReadyRead(10000));
        *display = ":" + QString::fromUtf8(xserver.readLine().trimmed());
        *env = ProgramEnvironment(runtime.path().string());
        env->remove("QT_QPA_PLATFORM");
        env->insert("DISPLAY", *display);
        ASSERT_TRUE(StartFirst(*env));
    }

    testsupport::TempDir folder;
    testsupport::TempDir runtime;
    std::string program = folder.file("tamberlyn");
    QProcess first;
    QProcess xserver;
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
    QString display;
    QProcessEnvironment env;
    StartFirstOnXServer(&display, &env);
    if (IsSkipped() || HasFatalFailure())
        return;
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
}

// ---- Command words handed to the running program

// A later start of the real program from the caller's folder; its exit code, or -1.
int StartFrom(const std::string& program, const QProcessEnvironment& env, const fs::path& callerFolder,
              const QStringList& arguments)
{
    QProcess second;
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.setWorkingDirectory(QString::fromStdString(callerFolder.string()));
    second.start(QString::fromStdString(program), arguments);
    if (!second.waitForFinished(20000)) {
        second.kill();
        second.waitForFinished();
        return -1;
    }
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

// The files of a folder, by name, with their sizes.
std::map<std::string, uintmax_t> FilesIn(const fs::path& folder)
{
    std::map<std::string, uintmax_t> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        files[entry.path().filename().string()] = entry.file_size(error);
    return files;
}

// The recording of that name among the files: "<name>.<extension>", or "".
std::string RecordingNamed(const std::map<std::string, uintmax_t>& files, const std::string& name)
{
    for (const auto& [file, size] : files)
        if (file.rfind(name + ".", 0) == 0 && file.find('.', name.size() + 1) == std::string::npos)
            return file;
    return {};
}

class CommandWordTest : public RealProgramTest {
protected:
    void SetUp() override
    {
        RealProgramTest::SetUp();
        // The program's default recording folder under its home.
        fs::create_directories(recordings);
        fs::create_directories(caller);
        testsupport::WriteText((caller / "court script.txt").string(), testsupport::kHearingScript);
        // The marker line lacks its last column.
        testsupport::WriteText((caller / "short script.txt").string(), "A\tOne\tText\r\nM\tLabel\tF1\t1\r\n");
    }

    fs::path recordings = runtime.path() / "Documents";
    // The folder the later starts run in; the program's own folder is another.
    fs::path caller = runtime.path() / "caller folder";
};

TEST_F(CommandWordTest, RecordingCommandsCreateStartAndOpenThePanels)
{
    // The panels are windows of their own: an X server shows whether they are open.
    QString display;
    QProcessEnvironment env;
    StartFirstOnXServer(&display, &env);
    if (IsSkipped() || HasFatalFailure())
        return;

    EXPECT_EQ(StartFrom(program, env, caller, { "CreateRecording", "Hearing one", "court script.txt" }), 0);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !RecordingNamed(FilesIn(recordings), "Hearing one").empty(); }));
    EXPECT_TRUE(testsupport::PumpUntil([&] {
        return ViewableOn(display, "Current Agenda Items") && ViewableOn(display, " Markers");
    })) << "the script's agenda and markers panels";

    EXPECT_EQ(StartFrom(program, env, caller, { "StartRecording", "Hearing two", "court script.txt" }), 0);
    std::string two;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !(two = RecordingNamed(FilesIn(recordings), "Hearing two")).empty(); }));
    const uintmax_t started = FilesIn(recordings)[two];
    EXPECT_TRUE(testsupport::PumpUntil([&] { return FilesIn(recordings)[two] > started + 8192; }, 15000))
        << "the recording runs";
    EXPECT_TRUE(ViewableOn(display, "Current Agenda Items"));
    EXPECT_TRUE(ViewableOn(display, " Markers"));

    // While the first records, a recording word is taken and ignored: a word
    // without its path, and one with a script holding a short line, make no
    // file and show nothing, and the take runs on.
    const auto before = FilesIn(recordings);
    EXPECT_EQ(StartFrom(program, env, caller, { "CreateRecording" }), 0);
    EXPECT_EQ(StartFrom(program, env, caller, { "CreateRecording", "Bad one", "short script.txt" }), 0);
    testsupport::PumpUntil([] { return false; }, 1000);
    EXPECT_FALSE(ViewableOn(display, "Tamberlyn Error"));
    const auto after = FilesIn(recordings);
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [file, size] : before)
        EXPECT_EQ(after.count(file), 1u) << file;
    EXPECT_GT(after.at(two), before.at(two));
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(CommandWordTest, CreateAgendaWritesTheAgendaBesideTheCallerAndEndsTheFirst)
{
    const QProcessEnvironment env = ProgramEnvironment(runtime.path().string());
    ASSERT_TRUE(StartFirst(env));
    const std::string agendaPath = (caller / "agenda one.agd").string();

    EXPECT_EQ(StartFrom(program, env, caller, { "CreateAgenda", "agenda one.agd", "court script.txt" }), 0);
    ASSERT_TRUE(first.waitForFinished(15000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);

    // Read back as the program reads an agenda (its edition keeps notes).
    InitTamberlynFeatures(BuildEditionCode);
    struct Host : NotesFilesHost {
        std::string CurrentFilePath() override { return {}; }
        int RecordingTypeSetting() override { return 0; }
        bool TypeKeepsNotes(int) override { return true; }
        int GetRecordingType() override { return 0; }
        void NotesFileRead(const std::string&) override { }
    } host;
    CBookmarks notes, agenda, written;
    CViewMessageBoxes boxes;
    ASSERT_EQ(CNotesFiles(notes, agenda, boxes, host).ReadAgendaFile(agendaPath, written), 1);
    const char* const titles[] = { "Call to order", "Witness", "Adjourn" };
    ASSERT_EQ(written.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(written.Notes()[i].timeMs, static_cast<uint32_t>(2 * i));
        EXPECT_EQ(written.Notes()[i].title, titles[i]);
    }
    // No line end is left in a last column.
    EXPECT_EQ(written.Notes()[0].text, "The chair opens");
    EXPECT_EQ(written.Notes()[1].text, "Ms Ray");
    EXPECT_EQ(written.Notes()[2].text, "");
    ASSERT_GE(written.m_markerLabels.size(), 16u);
    EXPECT_EQ(written.m_markerLabels[15], "Blank");
    EXPECT_EQ(written.m_markerNoArchive[15], 0);
    EXPECT_EQ(written.m_markerSeparateNote[15], 0);
    EXPECT_EQ(written.m_markerLabels[2], "Second");
    EXPECT_EQ(written.m_markerNoArchive[2], 7);
}

// ---- Outside events while the program plays or records

// Samples of a quiet tone, enough to play for a while.
std::vector<int16_t> Tone(int frames)
{
    std::vector<int16_t> samples(frames);
    for (int i = 0; i < frames; ++i)
        samples[i] = static_cast<int16_t>((i % 100 - 50) * 40);
    return samples;
}

// An AIFF file of 16-bit mono samples at 22050 Hz.
void WriteAiff(const std::string& path, const std::vector<int16_t>& samples)
{
    using namespace testsupport;
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> b;
    PutText(b, "FORM");
    PutBE32(b, 4 + 8 + 18 + 8 + 8 + data);
    PutText(b, "AIFFCOMM");
    PutBE32(b, 18);
    PutBE16(b, 1);
    PutBE32(b, static_cast<uint32_t>(samples.size()));
    PutBE16(b, 16);
    // 22050 as an 80-bit extended number: exponent 14, mantissa 22050 << 49.
    PutBE16(b, 0x400D);
    PutBE32(b, 22050u << 17);
    PutBE32(b, 0);
    PutText(b, "SSND");
    PutBE32(b, 8 + data);
    PutBE32(b, 0);
    PutBE32(b, 0);
    for (int16_t v : samples)
        PutBE16(b, static_cast<uint16_t>(v));
    WriteFileBytes(path, b);
}

// Whether the file carries the read-only mark the finish gives a recording.
bool MarkedReadOnly(const fs::path& file)
{
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

// A recording finished as the close sequence finishes it: sound in it, a
// header that the repair would leave as it is, and the read-only mark.
void ExpectFinished(const fs::path& recording)
{
    SCOPED_TRACE(recording.string());
    ASSERT_TRUE(fs::exists(recording));
    EXPECT_GT(fs::file_size(recording), 22050u);
    EXPECT_FALSE(fileops::RepairWouldChange(recording.string())) << "the header is not true";
    EXPECT_TRUE(MarkedReadOnly(recording));
}

TEST_F(RealProgramTest, FilesHandedOverWhilePlayingReplaceThePlayedFileCleanly)
{
    const std::string wav = folder.file("one.wav");
    const std::string aiff = folder.file("two.aiff");
    wavfixture::Write(wav, 22050, 1, 16, wavfixture::Bytes(Tone(22050 * 6)));
    WriteAiff(aiff, Tone(22050 * 6));
    const QProcessEnvironment env = ProgramEnvironment(runtime.path().string());
    ASSERT_TRUE(StartFirst(env));
    // What a later start does with a path, a hundred times, each open coming
    // while the file opened before it plays.
    const instance::InstanceLocation location { runtime.path().string() };
    for (int i = 0; i < 100; ++i) {
        const instance::InstanceRequest request { instance::InstanceCommand::StartRecording, i % 2 ? aiff : wav, "" };
        ASSERT_EQ(instance::ForwardToRunningInstance(location, request, 5000), instance::ForwardResult::Delivered)
            << i;
        testsupport::PumpUntil([] { return false; }, 40);
        ASSERT_EQ(first.state(), QProcess::Running) << "open " << i;
    }
    // The virtual card played what was opened.
    const uintmax_t played = FilesIn(runtime.path())["output1.wav"];
    EXPECT_TRUE(testsupport::PumpUntil([&] { return FilesIn(runtime.path())["output1.wav"] > played; }, 5000));
    StopBoth(env);
}

TEST_F(CommandWordTest, AFileHandedOverWhileRecordingIsRefusedAndTheRecordingFinishesOnItsOwnFile)
{
    QString display;
    QProcessEnvironment env;
    StartFirstOnXServer(&display, &env);
    if (IsSkipped() || HasFatalFailure())
        return;
    const std::string other = (caller / "other.wav").string();
    wavfixture::Write(other, 22050, 1, 16, wavfixture::Bytes(Tone(22050 * 3)));
    const auto otherBefore = FilesIn(caller);

    EXPECT_EQ(StartFrom(program, env, caller, { "StartRecording", "Hearing three" }), 0);
    std::string name;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !(name = RecordingNamed(FilesIn(recordings), "Hearing three")).empty(); }));
    const fs::path recording = recordings / name;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return fs::file_size(recording) > 8192; }, 15000));

    EXPECT_EQ(StartFrom(program, env, caller, { QString::fromStdString(other) }), 0);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ViewableOn(display, "Tamberlyn Warning"); }))
        << "the recording-busy warning";
    const uintmax_t atRefusal = fs::file_size(recording);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return fs::file_size(recording) > atRefusal + 8192; }, 15000))
        << "the recording goes on";

    // The end comes with the box still open: it closes, and the recording is
    // stopped and finished on its own file.
    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(15000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    ExpectFinished(recording);
    EXPECT_EQ(FilesIn(caller), otherBefore) << "nothing written beside the refused file";
    EXPECT_FALSE(MarkedReadOnly(other)) << "the finish's mark landed on the refused file";
}

TEST_F(CommandWordTest, EndSignalsEndTheProgramCleanlyInEveryState)
{
    const QProcessEnvironment env = ProgramEnvironment(runtime.path().string());
    const std::string bad = (caller / "bad.wav").string();
    testsupport::WriteFileBytes(bad, std::vector<uint8_t>(30, 0x5A));
    struct Case {
        const char* state;
        int signal;
        std::function<void(QStringList* arguments)> prepare;
        bool serves;
        const char* recordingName;
    };
    const Case cases[] = {
        { "the error box of a bad file given at start", SIGTERM,
          [&](QStringList* a) { *a = { QString::fromStdString(bad) }; }, false, nullptr },
        // Started without a file and none beside it, the program asks for one.
        { "asking for a file", SIGINT, [&](QStringList*) { fs::remove(folder.file("archive.af3")); }, false, nullptr },
        { "playing", SIGHUP,
          [&](QStringList*) {
              wavfixture::Write(folder.file("archive.af3"), 22050, 1, 16, wavfixture::Bytes(Tone(22050 * 20)));
          },
          true, nullptr },
        { "recording", SIGTERM, [](QStringList*) {}, true, "Hearing four" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        QStringList arguments;
        c.prepare(&arguments);
        ASSERT_TRUE(StartFirst(env, arguments, c.serves));
        fs::path recording;
        if (c.recordingName) {
            EXPECT_EQ(StartFrom(program, env, caller, { "StartRecording", c.recordingName }), 0);
            std::string name;
            ASSERT_TRUE(testsupport::PumpUntil(
                [&] { return !(name = RecordingNamed(FilesIn(recordings), c.recordingName)).empty(); }));
            recording = recordings / name;
            ASSERT_TRUE(testsupport::PumpUntil([&] { return fs::file_size(recording) > 22050 * 2; }, 15000));
        } else {
            testsupport::PumpUntil([] { return false; }, 1000);
        }
        const qint64 pid = first.processId();
        ASSERT_GT(pid, 0); // never 0: that would signal this whole process group
        ::kill(static_cast<pid_t>(pid), c.signal);
        ASSERT_TRUE(first.waitForFinished(15000));
        EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(first.exitCode(), 0);
        // Its instance lock went with it: the next start runs.
        EXPECT_FALSE(fs::exists(instance::InstanceLocation { runtime.path().string() }.LockPath()));
        if (c.recordingName)
            ExpectFinished(recording);
    }
}

// Connections to the instance socket that say nothing: as many as the
// descriptors allow, retrying while the queue is full.
std::vector<int> ConnectSilently(const std::string& socketPath, int count)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    std::vector<int> held;
    while (static_cast<int>(held.size()) < count) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            break;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            held.push_back(fd);
            continue;
        }
        const int error = errno;
        ::close(fd);
        if (error != EAGAIN)
            break;
        testsupport::PumpUntil([] { return false; }, 5);
    }
    return held;
}

TEST_F(CommandWordTest, AFloodOfConnectionsWhileRecordingLeavesStopExitItsWay)
{
    const QProcessEnvironment env = ProgramEnvironment(runtime.path().string());
    // The program with the usual limit of descriptors.
    first.setChildProcessModifier([] {
        const rlimit usual { 1024, 1024 };
        ::setrlimit(RLIMIT_NOFILE, &usual);
    });
    ASSERT_TRUE(StartFirst(env));
    EXPECT_EQ(StartFrom(program, env, caller, { "StartRecording", "Hearing five" }), 0);
    std::string name;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !(name = RecordingNamed(FilesIn(recordings), "Hearing five")).empty(); }));
    const fs::path recording = recordings / name;

    const std::string socketPath = instance::InstanceLocation { runtime.path().string() }.SocketPath();
    std::vector<int> flood = ConnectSilently(socketPath, 1500);
    EXPECT_EQ(flood.size(), 1500u);
    testsupport::PumpUntil([] { return false; }, 3000);
    for (int fd : flood)
        ::close(fd);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(fs::exists(socketPath));
    const uintmax_t afterFlood = fs::file_size(recording);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return fs::file_size(recording) > afterFlood + 8192; }, 15000))
        << "the recording goes on";
    StopBoth(env);
    ExpectFinished(recording);
}

} // namespace
