// Power and screen saver over D-Bus, against a fake logind and a fake screen
// saver service on a private bus; display changes from QScreen.
#include "platform/sys/DisplayWatcher.h"
#include "platform/sys/Power.h"
#include "platform/sys/ScreenSaver.h"
#include "platform/sys/SleepBlock.h"

#include "DbusFakes.h"
#include "EventPump.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <atomic>
#include <chrono>
#include <thread>

#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <poll.h>
#include <unistd.h>

namespace {

using testsupport::FakeLogind;
using testsupport::FakeScreenSaverService;
using testsupport::PrivateBus;

// Runs the fake services and the code under test on two connections to one private bus, so calls,
// replies and signals pass through a real daemon. They arrive asynchronously, which is why the
// tests pump events until a state is reached.
class PowerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::HaveTool("dbus-daemon"))
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_FALSE(bus.address.isEmpty());
        service = bus.Connect("fake-services");
        program = bus.Connect("program");
        ASSERT_TRUE(service.isConnected());
        ASSERT_TRUE(program.isConnected());
        // An inhibitor from logind is a file descriptor, so without descriptor passing on this
        // connection no lock could be delivered.
        ASSERT_TRUE(program.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing);
        // The object is registered before the service name, so whoever sees the name on the bus
        // also finds the object behind it.
        ASSERT_TRUE(service.registerVirtualObject("/org/freedesktop/login1", &logind));
        ASSERT_TRUE(service.registerService("org.freedesktop.login1"));
        ASSERT_TRUE(service.registerVirtualObject("/org/freedesktop/ScreenSaver", &saver));
        ASSERT_TRUE(service.registerService("org.freedesktop.ScreenSaver"));
    }
    // GoogleTest runs this after a skipped or failed SetUp too, when the connections may not
    // exist. Qt ignores names it does not know.
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus("program");
        QDBusConnection::disconnectFromBus("fake-services");
    }

    // True announces the sleep, false the wake. The ASSERT inside ends this helper but not the
    // test that called it.
    void EmitPrepareForSleep(bool starting)
    {
        QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                                         "PrepareForSleep");
        signal << starting;
        ASSERT_TRUE(service.send(signal));
    }

    PrivateBus bus;
    FakeLogind logind;
    FakeScreenSaverService saver;
    // QDBusConnection has no default constructor, so an unconnected one stands here until SetUp.
    // Both connections are declared after the fakes and the bus and are thus destroyed before
    // them.
    QDBusConnection service{QString()};
    QDBusConnection program{QString()};
};

TEST_F(PowerTest, BlockInhibitorIsHeldWhileSleepIsBlocked)
{
    sys::LogindPower power(program);
    // The delay inhibitor is requested by the constructor and arrives later. Held counts locks in
    // force now, while Taken counts those handed out so far.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return logind.Held("delay") == 1; }));
    EXPECT_EQ(logind.Taken("block"), 0);

    power.SetSleepBlocked(true);
    // The state changes at once, before logind has answered. It tells what was asked for, not what
    // is held.
    EXPECT_TRUE(power.SleepBlocked());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return logind.Held("block") == 1; }));
    {
        std::lock_guard<std::mutex> guard(logind.mutex);
        // The delay was already held, so the newest lock is the block.
        const FakeLogind::Lock& lock = logind.locks.back();
        EXPECT_EQ(lock.what, "sleep");
        EXPECT_EQ(lock.who, "Tamberlyn");
    }
    power.SetSleepBlocked(true); // already held: not asked again
    // One false undoes two trues: the requests are not counted up.
    power.SetSleepBlocked(false);
    EXPECT_FALSE(power.SleepBlocked());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return logind.Held("block") == 0; }));
    EXPECT_EQ(logind.Taken("block"), 1);

    // Switched off before logind answered: the late inhibitor is let go at once.
    power.SetSleepBlocked(true);
    // No events are pumped between the two calls, so the reply cannot have been handled yet. Taken
    // reaches 2 because the request had already gone out.
    power.SetSleepBlocked(false);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return logind.Taken("block") == 2; }));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return logind.Held("block") == 0; }));
    EXPECT_EQ(logind.Held("delay"), 1);
}

TEST_F(PowerTest, PrepareForSleepIsTheSuspendNoticeAndReleasesTheDelayUntilWake)
{
    sys::LogindPower power(program);
    int suspends = 0;
    int delayHeldDuringNotice = -1;
    power.SetSuspendHandler([&] {
        // The lock is sampled inside the handler to prove the order: the program gets its notice
        // first, and the delay is let go afterwards.
        ++suspends;
        delayHeldDuringNotice = logind.Held("delay");
    });
    ASSERT_TRUE(testsupport::PumpUntil([&] { return logind.Held("delay") == 1; }));

    EmitPrepareForSleep(true);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return suspends == 1; }));
    EXPECT_EQ(delayHeldDuringNotice, 1); // the system waited for the program
    ASSERT_TRUE(testsupport::PumpUntil([&] { return logind.Held("delay") == 0; }));

    EmitPrepareForSleep(false); // woke: no notice, the delay is taken again
    ASSERT_TRUE(testsupport::PumpUntil([&] { return logind.Held("delay") == 1; }));
    // One delay from the constructor and one after the wake.
    EXPECT_EQ(logind.Taken("delay"), 2);
    EXPECT_EQ(suspends, 1);
}

TEST_F(PowerTest, PowerEndsItsInhibitorsWhenDestroyed)
{
    {
        sys::LogindPower power(program);
        power.SetSleepBlocked(true);
        // Both locks must be in force before the scope ends, or the check after it could pass
        // without anything having been released.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return logind.Held("block") == 1 && logind.Held("delay") == 1; }));
    }
    EXPECT_TRUE(testsupport::PumpUntil([&] { return logind.Held("block") == 0 && logind.Held("delay") == 0; }));
}

TEST_F(PowerTest, ScreenSaverIsInhibitedWhileSwitchedOff)
{
    {
        sys::FreedesktopScreenSaver screenSaver(program);
        EXPECT_TRUE(screenSaver.IsActive());
        screenSaver.SetActive(false);
        EXPECT_FALSE(screenSaver.IsActive());
        ASSERT_TRUE(testsupport::PumpUntil([&] { return saver.Inhibits() == 1; }));
        EXPECT_EQ(saver.FirstApplication(), "Tamberlyn");
        screenSaver.SetActive(true);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return saver.Inhibits() == 0; }));

        // On again before the service answered: the cookie is handed back when it comes.
        screenSaver.SetActive(false);
        screenSaver.SetActive(true);
        // Inhibits is already 0 before the second request arrives, so the wait also needs Asked to
        // reach 2.
        EXPECT_TRUE(testsupport::PumpUntil([&] { return saver.Asked() == 2 && saver.Inhibits() == 0; }));

        screenSaver.SetActive(false); // left off: the end of the object lets it go
        ASSERT_TRUE(testsupport::PumpUntil([&] { return saver.Inhibits() == 1; }));
    }
    EXPECT_TRUE(testsupport::PumpUntil([&] { return saver.Inhibits() == 0; }));
}

// A job's sleep block, made and dropped on the job's own thread: logind holds
// its "block" inhibitor while it lives, and PrepareForSleep(true) reaches the
// job's handler through the UI thread.
TEST_F(PowerTest, SleepBlockOfAWorkerHoldsTheInhibitorAndHearsTheSuspend)
{
    // Atomic because the job's thread and the test's thread share these flags, and the handler is
    // called from outside the job.
    std::atomic<int> suspends { 0 };
    std::atomic<bool> made { false };
    std::atomic<bool> release { false };
    std::thread job([&] {
        sys::SleepBlock block("Backup in progress", [&] { ++suspends; }, program);
        EXPECT_TRUE(block.Asked());
        made = true;
        // Keeps the block alive on its own thread until the test has seen the lock and the suspend
        // notice.
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    ASSERT_TRUE(testsupport::PumpUntil([&] { return made && logind.Held("block") == 1; }));
    {
        std::lock_guard<std::mutex> guard(logind.mutex);
        EXPECT_EQ(logind.locks.back().what, "sleep");
        EXPECT_EQ(logind.locks.back().why, "Backup in progress");
    }
    // Signals from one sender arrive in order, so a count of 1 after the second signal shows that
    // the first was not counted.
    EmitPrepareForSleep(false); // waking is no cue
    EmitPrepareForSleep(true);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return suspends == 1; }));
    release = true;
    // Joining first makes sure the block's destructor has run before its lock is expected to go.
    job.join();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return logind.Held("block") == 0; }));
    EmitPrepareForSleep(true); // the block is gone: its handler is not called
    // The condition stays false, so this pumps for the whole 100 ms and gives an unwanted call
    // time to show up.
    testsupport::PumpUntil([] { return false; }, 100);
    EXPECT_EQ(suspends, 1);
}

TEST_F(PowerTest, NoServiceOrNoBusIsQuiet)
{
    ASSERT_TRUE(service.unregisterService("org.freedesktop.login1"));
    ASSERT_TRUE(service.unregisterService("org.freedesktop.ScreenSaver"));
    // A name that was not connected before gives a connection without a bus. The loop thus covers
    // a bus without the services and no bus at all.
    QDBusConnection none("no-such-bus");
    ASSERT_FALSE(none.isConnected());
    for (const QDBusConnection& connection : {program, none}) {
        sys::LogindPower power(connection);
        sys::FreedesktopScreenSaver screenSaver(connection);
        sys::SleepBlock block("Backup in progress", {}, connection);
        // Asked tells that a request could be sent, not that a lock was given: it is true on the
        // bus even though logind's name is gone.
        EXPECT_EQ(block.Asked(), connection.isConnected());
        power.SetSleepBlocked(true);
        screenSaver.SetActive(false);
        testsupport::PumpUntil([] { return false; }, 100);
        // The wish is kept although nobody could grant it, so callers see the same state with or
        // without a service.
        EXPECT_TRUE(power.SleepBlocked());
        EXPECT_FALSE(screenSaver.IsActive());
        power.SetSleepBlocked(false);
        screenSaver.SetActive(true);
    }
    EXPECT_EQ(logind.Taken("block") + logind.Taken("delay"), 0);
    EXPECT_EQ(saver.Asked(), 0u);
}

TEST(DisplayWatcherTest, ScreenChangesAreReported)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    int changes = 0;
    {
        // The handler runs during the emit itself, so the count is right without pumping: one for
        // each of the two signals. Once the watcher is destroyed, a further signal leaves it at 2.
        sys::DisplayWatcher watcher([&] { ++changes; });
        // What the platform reports when a screen's size or work area changes.
        emit screen->geometryChanged(QRect(0, 0, 1280, 720));
        emit screen->availableGeometryChanged(QRect(0, 0, 1280, 690));
        EXPECT_EQ(changes, 2);
    }
    emit screen->geometryChanged(QRect(0, 0, 1920, 1080));
    EXPECT_EQ(changes, 2);
}

} // namespace

// The tests need their own main because screens and event handling require a QGuiApplication that
// exists before they run and outlives them.
int main(int argc, char** argv)
{
    // Also when the test list is read, outside the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is chosen in this constructor, so the variable must be set before it. A value
    // set by the user is kept.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
