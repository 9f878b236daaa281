// Single instance: a second process forwards its request to the running one
// over the instance socket; the lock decides who runs; other users are refused.
#include "platform/instance/InstanceClient.h"
#include "platform/instance/InstanceLocation.h"
#include "platform/instance/InstanceLock.h"
#include "platform/instance/InstanceServer.h"

#include "EventPump.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

using namespace instance;

namespace {

// Exit codes of the forwarding helper process.
int ResultCode(ForwardResult r)
{
    // The codes start at 10 so that a forward result cannot be mistaken for the helper's own
    // exits, 1 for a lock it could not take and 2 for an unknown mode, or for the -1 and -2 of
    // RunForwardHelper.
    switch (r) {
    case ForwardResult::NoInstance: return 10;
    case ForwardResult::Delivered: return 11;
    case ForwardResult::Failed: return 12;
    }
    return 13;
}

// The helper side, run when the test binary is started with "--helper":
//   --helper forward <folder> <command 1..4> [argument] [command line]
//   --helper hold-lock <folder>   (takes the lock, says "locked", waits to be killed)
int HelperMain(int argc, char** argv)
{
    // main hands over before it builds an application object of its own, so this is the only one
    // in the helper process.
    QCoreApplication app(argc, argv);
    const std::string mode = argv[2];
    InstanceLocation location{argv[3]};
    if (mode == "forward") {
        InstanceRequest request;
        // Only "forward" reads argv[4]; main has checked no further than argv[3], so the caller
        // must pass the command number.
        request.command = InstanceCommand(std::atoi(argv[4]));
        if (argc > 5)
            request.argument = argv[5];
        if (argc > 6)
            request.commandLine = argv[6];
        return ResultCode(ForwardToRunningInstance(location, request));
    }
    if (mode == "hold-lock") {
        // The loop below never ends, so the lock's destructor never runs: a kill leaves the lock
        // file on disk, which the lock test needs.
        InstanceLock lock(location.LockPath());
        if (!lock.TryTake())
            return 1;
        std::printf("locked\n");
        // Standard output is a pipe here and therefore buffered. Without the flush "locked" would
        // stay in this process, which never exits normally, and the parent's wait for it would
        // time out.
        std::fflush(stdout);
        for (;;)
            QThread::sleep(1);
    }
    return 2;
}

// Runs the helper while pumping this process's event loop (the server lives on it).
int RunForwardHelper(const InstanceLocation& location, const InstanceRequest& request)
{
    // The helper reads these by position. Empty strings are passed as empty arguments, so the
    // command line stays in argv[6] even when the argument is empty.
    QStringList args{"--helper", "forward", QString::fromStdString(location.folder),
                     QString::number(int(request.command)), QString::fromStdString(request.argument),
                     QString::fromStdString(request.commandLine)};
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), args);
    if (!process.waitForStarted())
        return -1;
    // A blocking waitForFinished would stop the event loop that the server needs in order to
    // answer, and the helper would then wait for a reply that could not come.
    if (!testsupport::PumpUntil([&] { return process.state() == QProcess::NotRunning; }, 10000)) {
        process.kill();
        process.waitForFinished();
        return -2;
    }
    return process.exitCode();
}

// Plays the running instance inside the test process. SetUp takes the lock and then listens; each
// request that reaches the handler ends up in received, where the tests look for it.
class InstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        location.folder = tmp.path().string();
        // The assertion is fatal, so a test body does not run without the lock and a listening
        // server.
        ASSERT_TRUE(lock.TryTake());
        // onRequest runs before the request is recorded, so received grows only once a handler
        // that blocks has returned.
        server = std::make_unique<InstanceServer>(location, [this](const InstanceRequest& r) {
            onRequest();
            received.push_back(r);
        });
        std::string error;
        ASSERT_TRUE(server->Listen(&error)) << error;
    }

    testsupport::TempDir tmp;
    InstanceLocation location;
    // The path is spelled out because location.folder is still empty while the members are
    // initialized; SetUp fills it in later. tmp must be declared above for the same reason.
    InstanceLock lock{(tmp.path() / (std::string(kInstanceName) + ".lock")).string()};
    // Members are destroyed in reverse order, so the server goes before the lock is released and
    // the folder is removed.
    std::unique_ptr<InstanceServer> server;
    std::vector<InstanceRequest> received;
    // Does nothing by default, because calling an empty std::function would throw.
    std::function<void()> onRequest = [] {};
};

struct ForwardCase {
    const char* name;
    InstanceRequest request;
};

TEST_F(InstanceTest, SecondStartsForwardTheirRequestAndAreAcknowledged)
{
    // With 58 bytes of command line this is the longest pair the tests expect to pass;
    // OverLongRequestDeliversNothingAndFails adds one byte and expects a refusal.
    const std::string longPath = "/rec/" + std::string(200 - 5, 'p'); // 200 bytes
    const ForwardCase cases[] = {
        {"a path, empty command line", {InstanceCommand::StartRecording, "/home/me/court 1/hearing.wav", ""}},
        {"a backquote in the path stays in the argument",
         {InstanceCommand::StartRecording, "/home/me/a`b.wav", ""}},
        {"a command word and its command line",
         {InstanceCommand::StartRecording, "CreateAgenda", "CreateAgenda \"/home/me/agenda.txt\""}},
        {"exactly the record's 259 bytes", {InstanceCommand::StartRecording, longPath, std::string(58, 'c')}},
        {"none only activates", {InstanceCommand::Activate, "", ""}},
        {"StopExit", {InstanceCommand::StopExit, "", ""}},
        {"StopArchiveExit", {InstanceCommand::StopArchiveExit, "", ""}},
        {"another program's open of the clipboard's path", {InstanceCommand::OpenFile, "", ""}},
    };
    for (const ForwardCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the size check below proves one helper run leads to
        // exactly one handled request.
        received.clear();
        EXPECT_EQ(RunForwardHelper(location, c.request), ResultCode(ForwardResult::Delivered));
        // Requests are posted: let them run.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !received.empty(); }, 2000));
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0], c.request);
    }
}

// The handler keeps control for 3000 ms and the request is recorded only afterwards. The helper
// can report Delivered only if the acknowledgement was sent without waiting for the handler to
// return.
TEST_F(InstanceTest, StartRequestIsAcknowledgedBeforeAHandlerThatHoldsTheLoop)
{
    // A handler with a modal box open longer than the sender waits for its answer.
    onRequest = [] { testsupport::PumpUntil([] { return false; }, 3000); };
    EXPECT_EQ(RunForwardHelper(location, {InstanceCommand::StartRecording, "/x.wav", ""}),
              ResultCode(ForwardResult::Delivered));
    // The 5000 ms limit leaves room for the handler's 3000 ms before the request appears in
    // received.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !received.empty(); }, 5000));
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(InstanceTest, OverLongRequestDeliversNothingAndFails)
{
    // 200 bytes of path and 59 of command line are one byte over the accepted 200 and 58. The
    // second request below is too long by its path alone, with an empty command line.
    const std::string path = "/rec/" + std::string(200 - 5, 'p');
    EXPECT_EQ(RunForwardHelper(location, {InstanceCommand::StartRecording, path, std::string(59, 'c')}),
              ResultCode(ForwardResult::Failed));
    EXPECT_EQ(RunForwardHelper(location, {InstanceCommand::StartRecording, std::string(300, 'p'), ""}),
              ResultCode(ForwardResult::Failed));
    // The condition is never true, so this runs the event loop for the full 200 ms. A request
    // delivered by mistake is posted and would otherwise show up only after the check.
    testsupport::PumpUntil([] { return false; }, 200);
    EXPECT_TRUE(received.empty());
}

TEST_F(InstanceTest, ServerDropsMalformedAndSilentPeersWithoutHandling)
{
    struct Raw {
        const char* name;
        QByteArray bytes;
    };
    QByteArray tooLong;
    // The bytes on the socket are the command, the argument's length in two bytes with the low one
    // first, the argument, then the command line's length and text in the same form. Here the
    // lengths are 200 and 59, each followed by a zero high byte.
    tooLong.append(char(InstanceCommand::StartRecording));
    tooLong.append(char(200)).append(char(0)).append(QByteArray(200, 'a'));
    tooLong.append(char(59)).append(char(0)).append(QByteArray(59, 'c'));
    // The last entry announces 5 bytes and sends 2. Its size is given because it holds a zero
    // byte, and its literal is split because "\x00ab" would be read as one hexadecimal escape. The
    // entry before it announces 65535 bytes.
    const Raw raws[] = {
        {"unknown command", QByteArray(1, char(9))},
        {"bytes after a request", QByteArray(2, char(InstanceCommand::StopExit))},
        {"fields longer than the record", tooLong},
        {"a length beyond the record", QByteArray("\x04\xff\xff", 3)},
        {"half a request, then silence", QByteArray("\x04\x05\x00" "ab", 5)},
    };
    // Shortened so that the half-sent request runs into the server's time-out well within the 3000
    // ms allowed below.
    server->SetTimeoutMs(300);
    for (const Raw& raw : raws) {
        SCOPED_TRACE(raw.name);
        QLocalSocket socket;
        socket.connectToServer(QString::fromStdString(location.SocketPath()));
        // This succeeds although the server's event loop is not running: the system completes the
        // connection as soon as it is queued on the listening socket.
        ASSERT_TRUE(socket.waitForConnected(1000));
        socket.write(raw.bytes);
        socket.flush();
        // The server closes the connection (at once, or at its time-out) without an answer.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 3000));
        // An acknowledgement sent before the close would still be readable here.
        EXPECT_EQ(socket.bytesAvailable(), 0);
    }
    testsupport::PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(received.empty());
}

// A connection to the socket that says nothing: its descriptor, or -1.
int ConnectSilently(const InstanceLocation& location)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", location.SocketPath().c_str());
    // Close-on-exec keeps helper processes from inheriting the connection and holding it open.
    // Non-blocking makes connect fail with EAGAIN on a full queue instead of waiting, and lets
    // ClosedByPeer read without hanging.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        // The flood loop below reads errno after a -1 to tell a full queue from a lack of
        // descriptors.
        return -1;
    }
    return fd;
}

// The peer has closed the connection (read gives end of file).
bool ClosedByPeer(int fd)
{
    char byte = 0;
    // An open but silent connection gives -1 here, not 0, provided the descriptor is non-blocking.
    // End of file is reported again on every later read, so the same descriptor can be asked
    // repeatedly.
    return ::read(fd, &byte, 1) == 0;
}

TEST_F(InstanceTest, ConnectionsBeyondTheBoundAreClosedAtOnceAndListeningOutlastsTheDescriptors)
{
    // Silent connections beyond the bound: the server holds the first ones
    // until their time-out and closes the rest without waiting.
    const int extra = 5;
    std::vector<int> held;
    for (int i = 0; i < InstanceServer::kMaxOpenConnections + extra; ++i) {
        held.push_back(ConnectSilently(location));
        ASSERT_GE(held.back(), 0);
    }
    // Counts from scratch on each call, which works because a closed connection keeps reading as
    // closed.
    const auto closedCount = [&] {
        int closed = 0;
        for (int fd : held)
            closed += ClosedByPeer(fd) ? 1 : 0;
        return closed;
    };
    EXPECT_TRUE(testsupport::PumpUntil([&] { return closedCount() == extra; }, 1000));
    testsupport::PumpUntil([] { return false; }, 200);
    // The server's time-out is left unchanged in this test and has to be longer than these waits,
    // or the held connections would be counted too.
    EXPECT_EQ(closedCount(), extra) << "the bounded ones wait for their time-out";
    for (int fd : held)
        ::close(fd);

    // Out of descriptors: connections queue while this process holds every
    // descriptor it may have; the server takes them off the queue all the
    // same and keeps listening once descriptors are free again.
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    // Only the soft limit is lowered, so it can be raised to the saved value again without
    // privileges. Both ends of an accepted connection belong to this process, so 256 descriptors
    // run out quickly.
    low.rlim_cur = 256;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> flood;
    for (;;) {
        const int fd = ConnectSilently(location);
        if (fd >= 0)
            flood.push_back(fd);
        else if (errno == EAGAIN) // the queue is full: the server takes some
            testsupport::PumpUntil([] { return false; }, 5);
        else
            break;
    }
    // Confirms that the loop ended for want of descriptors and not through some other connection
    // error.
    EXPECT_EQ(errno, EMFILE);
    // The limit is still in force and the flood still open, so the server has to deal with its
    // queue while no descriptor is free.
    testsupport::PumpUntil([] { return false; }, 300);
    for (int fd : flood)
        ::close(fd);
    // Restored before the helper is started, because starting a process with pipes needs free
    // descriptors.
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_TRUE(std::filesystem::exists(location.SocketPath()));
    const InstanceRequest request { InstanceCommand::StartRecording, "/after the flood.wav", "" };
    EXPECT_EQ(RunForwardHelper(location, request), ResultCode(ForwardResult::Delivered));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !received.empty(); }, 2000));
    EXPECT_EQ(received.back(), request);
}

TEST(InstanceLockTest, NoInstanceWhenNothingHoldsTheLockAndAKilledHolderDoesNotBlock)
{
    testsupport::TempDir tmp;
    InstanceLocation location{tmp.path().string()};
    // In a fresh folder there is neither a lock file nor a socket.
    EXPECT_EQ(ForwardToRunningInstance(location, {}), ForwardResult::NoInstance);

    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(),
                 {"--helper", "hold-lock", QString::fromStdString(location.folder)});
    ASSERT_TRUE(holder.waitForReadyRead(5000));
    ASSERT_EQ(holder.readLine().trimmed(), "locked");

    // Constructing the lock does not take it; only TryTake does.
    InstanceLock lock(location.LockPath());
    EXPECT_TRUE(LockHeldByAnother(location.LockPath()));
    EXPECT_FALSE(lock.TryTake());
    // Held but nobody listens (still starting): the forward keeps trying, then fails.
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(ForwardToRunningInstance(location, {}, 300), ForwardResult::Failed);
    // Slightly under the requested 300 ms, to allow for timer rounding, yet long enough to show
    // that the forward did not give up on its first attempt.
    EXPECT_GE(timer.elapsed(), 290);

    holder.kill();
    ASSERT_TRUE(holder.waitForFinished());
    ASSERT_TRUE(std::filesystem::exists(location.LockPath())); // left behind
    // A lock file that merely exists does not count as held; the holder must be alive.
    EXPECT_FALSE(LockHeldByAnother(location.LockPath()));
    EXPECT_EQ(ForwardToRunningInstance(location, {}), ForwardResult::NoInstance);
    EXPECT_TRUE(lock.TryTake());
    EXPECT_FALSE(LockHeldByAnother(location.LockPath())); // this process holds it
    lock.Release();
    // Release also removes the file, unlike the killed holder.
    EXPECT_FALSE(std::filesystem::exists(location.LockPath()));
}

// Waits for a forked child while this process's event loop keeps running.
int WaitChild(pid_t pid)
{
    int status = 0;
    // Polls instead of blocking, since the child may be waiting for the server that lives on this
    // event loop. The call that reaps the child fills in status and ends the wait.
    testsupport::PumpUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 10000);
    // A child ended by a signal gives -1, which differs from every exit code used here.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr uid_t kOtherUid = 65534;

// In a forked child: becomes the other user (or ends with 3) and gives the
// address of the location's socket.
sockaddr_un AsOtherUser(const InstanceLocation& location)
{
    // The group has to change first: once the user id is no longer root, setgid would be refused.
    // _exit leaves without running the exit handlers copied from the test process.
    if (::setgid(kOtherUid) != 0 || ::setuid(kOtherUid) != 0)
        ::_exit(3);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", location.SocketPath().c_str());
    return addr;
}

// Only root can become another user, so the test is skipped otherwise. The child reports through
// its exit code: 0 for closed without an answer, 1 for an answer, 3 if it could not change user, 4
// if it could not connect.
TEST_F(InstanceTest, AnotherUsersConnectionIsRefusedBeforeAnyHandler)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // Open the folder and socket to everyone, so that only the peer check stands
    // between the other user and the handler.
    ::chmod(location.folder.c_str(), 0711);
    ::chmod(location.SocketPath().c_str(), 0777);

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const sockaddr_un addr = AsOtherUser(location);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
            ::_exit(4);
        // A complete, well-formed request: the argument "x" of length 1 and an empty command line.
        // A refusal therefore cannot be put down to its format.
        const char request[] = {char(InstanceCommand::StartRecording), 1, 0, 'x', 0, 0};
        // The server may already have refused and closed: a plain write would
        // then end this child by SIGPIPE instead of letting it report.
        (void)!::send(fd, request, sizeof request, MSG_NOSIGNAL);
        char answer = 0;
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, 3000);
        ::_exit(::read(fd, &answer, 1) == 1 ? 1 : 0); // 0: closed without an answer
    }
    EXPECT_EQ(WaitChild(pid), 0);
    testsupport::PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(received.empty());
}

// The roles are reversed: the child listens as the other user and this process is the client. The
// folder is opened to everyone because the child has to create its socket there.
TEST(InstanceClientTest, ServerOfAnotherUserIsNotSentTheRequest)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    testsupport::TempDir tmp;
    ::chmod(tmp.path().c_str(), 0777);
    InstanceLocation location{tmp.path().string()};

    // The child writes one byte once it is listening, so the client cannot try to connect too
    // early.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(ready[0]);
        const sockaddr_un addr = AsOtherUser(location);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 1) != 0)
            ::_exit(4);
        ::chmod(location.SocketPath().c_str(), 0777);
        (void)!::write(ready[1], "r", 1);
        const int peer = ::accept(fd, nullptr, nullptr);
        char byte = 0;
        pollfd p{peer, POLLIN, 0};
        ::poll(&p, 1, 3000);
        // One readable byte means that the client sent something. The child then acknowledges it,
        // so that a client without the owner check would report Delivered.
        const bool gotRequest = ::read(peer, &byte, 1) == 1;
        if (gotRequest)
            (void)!::write(peer, &kAcknowledge, 1);
        ::_exit(gotRequest ? 1 : 0);
    }
    ::close(ready[1]);
    char byte = 0;
    // If the child ends early, its end of the pipe closes and read returns 0. That works only
    // because this process has closed its own copy of the write end first.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    // The result is Failed and not NoInstance, even though nothing holds the lock in this folder.
    EXPECT_EQ(ForwardToRunningInstance(location, {InstanceCommand::StartRecording, "/x.wav", ""}),
              ForwardResult::Failed);
    EXPECT_EQ(WaitChild(pid), 0);
}

// saved only tells whether the variable was set. Its text may be gone after a setenv, so the old
// value comes from the copy in value.
void RestoreEnv(const char* name, const char* saved, const std::string& value)
{
    if (saved)
        ::setenv(name, value.c_str(), 1);
    else
        ::unsetenv(name);
}

struct LocationCase {
    const char* name;
    std::function<void(const std::string& folder)> prepare;
    bool accepted;
};

TEST(InstanceLocationTest, TemporaryFolderIsUsedOnlyWhenPrivateToThisUser)
{
    const char* savedRuntime = std::getenv("XDG_RUNTIME_DIR");
    const std::string runtime = savedRuntime ? savedRuntime : "";
    const char* savedTmp = std::getenv("TMPDIR");
    const std::string tmpdir = savedTmp ? savedTmp : "";

    // Only root can give a folder away. For other users the last case leaves an ordinary private
    // folder, which is accepted, hence its expected result of !root.
    const bool root = ::geteuid() == 0;
    // Each function puts the folder into its state before the search. The chmod after mkdir sets
    // the mode exactly, whatever the umask. The link is refused although its target has mode 0700.
    const LocationCase cases[] = {
        {"made when missing", [](const std::string&) {}, true},
        {"an existing private folder", [](const std::string& f) { ::mkdir(f.c_str(), 0700); }, true},
        {"open to others", [](const std::string& f) { ::mkdir(f.c_str(), 0755); ::chmod(f.c_str(), 0755); }, false},
        {"a file", [](const std::string& f) { testsupport::WriteFileBytes(f, {1}); }, false},
        {"a link to a private folder",
         [](const std::string& f) {
             ::mkdir((f + "-target").c_str(), 0700);
             ::symlink((f + "-target").c_str(), f.c_str());
         },
         false},
        {"another user's folder",
         [root](const std::string& f) {
             ::mkdir(f.c_str(), 0700);
             if (root)
                 (void)!::chown(f.c_str(), kOtherUid, kOtherUid);
         },
         !root},
    };
    ::unsetenv("XDG_RUNTIME_DIR");
    for (const LocationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new parent for each case, so that nothing is left from the one before.
        testsupport::TempDir tmp;
        // The temporary path may itself lead through a link, so both sides are compared in
        // canonical form. The name ends in the effective user id.
        const std::string folder =
            std::filesystem::canonical(tmp.path()).string() + "/" + kInstanceName + "-" + std::to_string(::geteuid());
        c.prepare(folder);
        InstanceLocation location;
        std::string error;
        ::setenv("TMPDIR", tmp.path().c_str(), 1);
        const bool found = FindInstanceLocation(&location, &error);
        // Restored before the checks, because a fatal one would leave the test with the variable
        // still changed.
        RestoreEnv("TMPDIR", savedTmp, tmpdir);
        EXPECT_EQ(found, c.accepted) << error;
        if (c.accepted) {
            EXPECT_EQ(std::filesystem::canonical(location.folder).string(), folder);
            struct stat st {};
            // lstat looks at the entry itself, so a link would not pass for the folder it leads
            // to.
            ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0700u);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }

    // The runtime folder is taken as it is when private to the user; one open
    // to others is passed over for the private temporary folder.
    testsupport::TempDir runtimeDir;
    testsupport::TempDir tmp;
    ::setenv("XDG_RUNTIME_DIR", runtimeDir.path().c_str(), 1);
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
    // Access for the group alone, or the single search bit of 0701, is enough to have the folder
    // passed over. The trace prints the mode in decimal: 0755 appears as 493.
    for (const mode_t mode : { 0700, 0755, 0770, 0701 }) {
        SCOPED_TRACE(mode);
        ::chmod(runtimeDir.path().c_str(), mode);
        InstanceLocation location;
        std::string error;
        ASSERT_TRUE(FindInstanceLocation(&location, &error)) << error;
        if (mode == 0700) {
            EXPECT_EQ(location.folder, runtimeDir.path().string());
        } else {
            EXPECT_NE(location.folder, runtimeDir.path().string());
            struct stat st {};
            ASSERT_EQ(::lstat(location.folder.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0700u);
        }
    }
    RestoreEnv("TMPDIR", savedTmp, tmpdir);

    RestoreEnv("XDG_RUNTIME_DIR", savedRuntime, runtime);
}

} // namespace

int main(int argc, char** argv)
{
    // Checked before anything else, so that a helper start runs no tests. Requiring four arguments
    // guarantees HelperMain its mode and folder.
    if (argc >= 4 && std::string(argv[1]) == "--helper")
        return HelperMain(argc, argv);
    // The tests need it for the event loop and for applicationFilePath, through which they start
    // this same binary as the helper.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
