// The pedal's four calls on a scripted pedal (the newest report kept, a held
// pedal repeated, a gone device, at most 25 entries, a set-up closing the
// handle it replaces), and on a pedal made with uhid when /dev/uhid is
// writable: held, released, unplugged through hidapi.
#include <gtest/gtest.h>

#include "platform/pedal/PedalDevice.h"
#include "platform/pedal/ScriptedPedal.h"
#include "tests/support/WaitUntil.h"

#include <linux/uhid.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace platform::pedal;

namespace {

// Puts the scripted pedal behind the module's calls for the length of a test. GoogleTest builds a
// new fixture per test, so presses, open counts and the misuse count start afresh.
class PedalTest : public ::testing::Test {
protected:
    void SetUp() override { SetBackend(&scripted); }
    // Runs before the fixture's members are destroyed, so the backend is taken back while the
    // scripted pedal still exists.
    void TearDown() override { SetBackend(nullptr); }
    int Read(uint8_t* report) { return ReadLast(0, report); }
    ScriptedPedal scripted;
};

TEST_F(PedalTest, ReadLastKeepsTheNewestAndRepeatsItWhileNothingComes)
{
    PedalEntry entries[25];
    // Starts at -1 so that the 1 checked below must have been written by Enumerate.
    int count = -1;
    ASSERT_EQ(Enumerate(0x05F3, entries, 25, &count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(entries[0].usagePage, 0x0Cu);
    // The full name is needed: GoogleTest's Test class has a private member called Setup, which
    // would hide this function inside a test body.
    ASSERT_EQ(platform::pedal::Setup(0), 0);

    uint8_t report[kReportBytes];
    ASSERT_EQ(Read(report), 0);
    // A read with no report yet still succeeds and gives zero bits, so a return of 0 does not mean
    // that a report arrived.
    EXPECT_EQ(report[1], 0); // nothing came yet
    // Three reports wait before a single read. The read must skip 0x04 and 0x06 and give 0x02.
    scripted.Press(0x04);
    scripted.Press(0x06);
    scripted.Press(0x02);
    ASSERT_EQ(Read(report), 0);
    EXPECT_EQ(report[1], 0x02);
    ASSERT_EQ(Read(report), 0);
    EXPECT_EQ(report[1], 0x02) << "a held pedal stays down";
    scripted.Press(0x00);
    ASSERT_EQ(Read(report), 0);
    EXPECT_EQ(report[1], 0x00);

    scripted.Unplug();
    EXPECT_EQ(Read(report), kDeviceGone);
    EXPECT_EQ(Close(0), 0);
    // After Close the answer is the same as for an unplugged pedal, so callers have one result to
    // handle.
    EXPECT_EQ(Read(report), kDeviceGone);
    EXPECT_EQ(scripted.misuse.load(), 0);
}

TEST_F(PedalTest, EnumerationFillsAtMostTheCapacity)
{
    std::vector<FoundDevice> many(30);
    // The product id equals the device's position, so entry 24 can be recognised by its id 24.
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = { { static_cast<uint32_t>(i), 1, 0x0C, 0 }, "scripted:" + std::to_string(i) };
    scripted.SetDevices(many);
    // One slot more than the capacity passed below. The 0xBEEF in slot 25 shows whether Enumerate
    // wrote past 25 entries.
    PedalEntry entries[26] {};
    entries[25].productId = 0xBEEF;
    int count = 0;
    ASSERT_EQ(Enumerate(0x05F3, entries, 25, &count), 0);
    // The count is of entries filled, not of the 30 devices present, which makes 25 the first
    // index Setup must refuse.
    EXPECT_EQ(count, 25);
    EXPECT_EQ(entries[24].productId, 24u);
    EXPECT_EQ(entries[25].productId, 0xBEEFu) << "nothing written past the capacity";
    EXPECT_EQ(platform::pedal::Setup(25), kBadIndex);

    scripted.SetDevices({});
    ASSERT_EQ(Enumerate(0x05F3, entries, 25, &count), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(PedalTest, SetupReplacesTheHandleOpenThereAndReportsAFailedOpen)
{
    PedalEntry entries[25];
    int count = 0;
    Enumerate(0x05F3, entries, 25, &count);
    ASSERT_EQ(platform::pedal::Setup(0), 0);
    // No Close comes in between. The second call opens again rather than keeping the first handle,
    // hence two opens.
    ASSERT_EQ(platform::pedal::Setup(0), 0);
    EXPECT_EQ(scripted.opens.load(), 2);
    uint8_t report[kReportBytes];
    EXPECT_EQ(Read(report), 0);
    EXPECT_EQ(scripted.misuse.load(), 0);
    scripted.SetOpenFails(true);
    EXPECT_EQ(platform::pedal::Setup(0), kOpenFailed);
    // The handle from the earlier Setup does not outlive a failed one: the index reads as gone,
    // not as the old pedal.
    EXPECT_EQ(Read(report), kDeviceGone);
    EXPECT_EQ(scripted.misuse.load(), 0);
}

// A pedal the kernel sees as a USB HID device of vendor 05f3 whose data
// interface has usage page 0x0C, made through /dev/uhid.
class UhidPedal {
public:
    // Returns false if the node cannot be opened or the event is not written whole. After a failed
    // write m_fd stays open, and Destroy closes it.
    bool Create()
    {
        m_fd = ::open("/dev/uhid", O_RDWR | O_CLOEXEC);
        if (m_fd < 0)
            return false;
        // Consumer page, one 8-byte input report without a number.
        static const uint8_t descriptor[] = { 0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00,
            0x75, 0x08, 0x95, 0x08, 0x09, 0x01, 0x81, 0x02, 0xC0 };
        uhid_event ev {};
        ev.type = UHID_CREATE2;
        std::strcpy(reinterpret_cast<char*>(ev.u.create2.name), "Tamberlyn test pedal");
        std::memcpy(ev.u.create2.rd_data, descriptor, sizeof descriptor);
        // The kernel takes this many bytes of rd_data as the descriptor, here 20. The rest of the
        // array stays zero.
        ev.u.create2.rd_size = sizeof descriptor;
        ev.u.create2.bus = 0x03; // USB
        ev.u.create2.vendor = 0x05F3;
        ev.u.create2.product = 0x00FF;
        return ::write(m_fd, &ev, sizeof ev) == static_cast<ssize_t>(sizeof ev);
    }
    // The bits go into byte 1, where the tests look for them in report[1]. Byte 0 stays zero from
    // the initialiser.
    bool Send(uint8_t bits)
    {
        uhid_event ev {};
        ev.type = UHID_INPUT2;
        ev.u.input2.size = kReportBytes;
        ev.u.input2.data[1] = bits;
        return ::write(m_fd, &ev, sizeof ev) == static_cast<ssize_t>(sizeof ev);
    }
    // May be called twice: the test calls it to unplug the pedal, and the destructor calls it
    // again. Setting m_fd to -1 makes the second call do nothing.
    void Destroy()
    {
        if (m_fd < 0)
            return;
        uhid_event ev {};
        ev.type = UHID_DESTROY;
        (void)!::write(m_fd, &ev, sizeof ev);
        ::close(m_fd);
        m_fd = -1;
    }
    ~UhidPedal() { Destroy(); }

private:
    int m_fd = -1;
};

TEST(PedalUhid, HeldReleasedAndUnpluggedThroughHidapi)
{
    if (::access("/dev/uhid", W_OK) != 0)
        GTEST_SKIP() << "/dev/uhid is not writable here (" << std::strerror(errno)
                     << "): no kernel HID device can be made for the pedal";
    // With no backend set, the calls reach the machine's real HID devices, among them the one made
    // here.
    SetBackend(nullptr);
    UhidPedal pedal;
    ASSERT_TRUE(pedal.Create());
    PedalEntry entries[25];
    int count = 0;
    // The kernel makes the hidraw node a moment after the device.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Enumerate(0x05F3, entries, 25, &count) == 0 && count >= 1; }));
    EXPECT_EQ(entries[0].usagePage, 0x0Cu);
    ASSERT_EQ(platform::pedal::Setup(0), 0) << "no access to the hidraw node: see the udev rule in scripts/udev";
    uint8_t report[kReportBytes] {};
    // The report reaches the node a moment after it is sent.
    auto reads = [&](uint8_t bits) {
        // Reading too early does no harm, since ReadLast repeats the previous report until the new
        // one is there. The awaited bits must therefore differ from the previous ones, as 0x04 and
        // then 0x00 do.
        return testsupport::WaitUntil([&] { return ReadLast(0, report) == 0 && report[1] == bits; });
    };
    ASSERT_TRUE(pedal.Send(0x04));
    ASSERT_TRUE(reads(0x04));
    EXPECT_EQ(report[0], 0);
    ASSERT_EQ(ReadLast(0, report), 0);
    EXPECT_EQ(report[1], 0x04) << "held";
    ASSERT_TRUE(pedal.Send(0x00));
    EXPECT_TRUE(reads(0x00)) << "released";
    pedal.Destroy();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return ReadLast(0, report) == kDeviceGone; }));
    Close(0);
}

} // namespace
