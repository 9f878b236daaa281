// The view's creation and the view's repair calls: creation holds the screen
// saver off and reads the preferences, a preferences folder that cannot be used
// refuses the view, and a three-device recording is repaired file by file.
#include "tests/shell/ShellFixture.h"

#include "engine/recordarray/RecordArray.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Dialog.h"
#include "platform/win/ModalService.h"
#include "platform/win/System.h"
#include "platform/win/UserInput.h"
#include "prefs/file/PrefsRecord.h"
#include "shell/view/CSndEditView.h"
#include "TestSupport.h"

#include <filesystem>

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// Points the XDG lookups at folders inside a temporary directory before a test makes its first
// view, so the documents and preferences found are the test's own. The variables are set after the
// base SetUp, so these values stand whatever that has set.
class ViewCreateTest : public ShellTest {
protected:
    TempDir dir;
    void SetUp() override
    {
        ShellTest::SetUp();
        // The view's recording folder goes to documents of its own.
        fs::create_directories(dir.file("config"));
        fs::create_directories(dir.file("Documents"));
        WriteText(dir.file("config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"" + dir.file("Documents") + "\"\n");
        setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
        // The etc folder is named but not made here. Only the test that writes a Tamberlyn.conf
        // below it has a system-wide setting.
        setenv("XDG_CONFIG_DIRS", dir.file("etc").c_str(), 1);
    }
};

TEST_F(ViewCreateTest, CreationHoldsTheScreenSaverOffAndReadsThePreferences)
{
    {
        CSndEditView writer;
        // SetFilePrefix changes the caller's buffer in place, turning the dot into an underscore,
        // so it needs a writable array and not a literal.
        char prefix[] = "Hearing.Room";
        writer.SetFilePrefix(prefix);
        EXPECT_STREQ(prefix, "Hearing_Room");
        writer.SavePreferences();
    }
    CFrameWnd frame;
    CSndEditView view;
    auto saver = std::make_unique<sys::FakeScreenSaver>();
    // The view takes over the saver, so a plain pointer is kept for the check. It is good only
    // while the view holds the object.
    sys::FakeScreenSaver* fake = saver.get();
    view.m_screenSaver = std::move(saver);
    ASSERT_TRUE(CreateMainWindow(frame, view));
    // The 1 is the saver's state from before creation, kept although the saver itself now reads as
    // off.
    EXPECT_EQ(ScreenSaverWasActive, 1);
    EXPECT_FALSE(fake->IsActive());
    EXPECT_EQ(view.m_filePrefix.str(), "Hearing_Room");
    EXPECT_EQ(view.m_windows2000, 0);
}

TEST_F(ViewCreateTest, AnUnusablePreferencesFolderRefusesTheView)
{
    fs::create_directories(dir.file("etc/Tamberlyn"));
    WriteText(dir.file("etc/Tamberlyn/Tamberlyn.conf"), "PrefDir=" + dir.file("missing") + "\n");
    std::vector<std::string> failures;
    // The answer has to be scripted before CreateMainWindow, because the box comes up inside that
    // call. Mismatches are collected in failures, and front() is evaluated only when the check
    // below fails, so an empty list is never read.
    platform::ModalScript script([&](const std::string& m) { failures.push_back(m); });
    script.Expect("Error", "Invalid preference directory.", IDOK);
    CFrameWnd frame;
    CSndEditView view;
    view.m_screenSaver = std::make_unique<sys::FakeScreenSaver>();
    EXPECT_FALSE(CreateMainWindow(frame, view));
    EXPECT_TRUE(script.AllAnswered());
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// Without preferences the first devices are taken; with them the devices
// are chosen by the names kept, and a device that is missing asks the
// missing-card dialog (Cancel: the first devices).
TEST_F(ViewCreateTest, CreationChoosesTheSoundDevicesByTheNamesKept)
{
    {
        CFrameWnd frame;
        CSndEditView view;
        view.m_screenSaver = std::make_unique<sys::FakeScreenSaver>();
        ASSERT_TRUE(CreateMainWindow(frame, view));
        ASSERT_TRUE(view.m_pMixer);
        EXPECT_EQ(view.m_devices.record.device.str(), "Virtual Input 1");
        EXPECT_EQ(view.m_devices.playback.device.str(), "Virtual Output 1");
    }
    struct Case {
        const char* record;
        const char* playback;
        bool asks; // the missing-card dialog comes, answered Cancel
        int in, out;
    };
    // The indices count from zero: "Virtual Input 3" gives 2 and "Virtual Output 2" gives 1. In
    // the second case the playback device exists, but Cancel still sends both sides back to 0.
    const Case cases[] = {
        { "Virtual Input 3", "Virtual Output 2", false, 2, 1 },
        { "USB Headset", "Virtual Output 2", true, 0, 0 },
        { "", "Virtual Output 2", false, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        {
            CSndEditView writer;
            writer.m_devices.record.device = c.record;
            writer.m_devices.playback.device = c.playback;
            writer.SavePreferences();
        }
        std::vector<std::string> failures;
        std::string shown;
        platform::ModalScript script([&](const std::string& m) { failures.push_back(m); });
        if (c.asks) {
            script.ExpectDialog(258, [&](CDialog& d) {
                shown = d.GetDlgItem(1503)->GetWindowText().str() + " / " + d.GetDlgItem(1502)->GetWindowText().str();
                platform::win::user::ClickId(d, 1279);
            });
        }
        CFrameWnd frame;
        CSndEditView view;
        view.m_screenSaver = std::make_unique<sys::FakeScreenSaver>();
        ASSERT_TRUE(CreateMainWindow(frame, view));
        EXPECT_EQ(view.m_pMixer->GetCurSoundInID(), c.in);
        EXPECT_EQ(view.m_pMixer->GetCurSoundOutID(), c.out);
        EXPECT_EQ(view.m_audio.GetSoundOutID(), c.out);
        if (c.asks) {
            EXPECT_EQ(shown, std::string(c.record) + " / " + c.playback);
        }
        EXPECT_TRUE(script.AllAnswered());
        EXPECT_TRUE(failures.empty()) << failures.front();
    }
}

TEST_F(ViewCreateTest, WithoutAPlaybackDeviceTheProgramEnds)
{
    TempDir card;
    // Naming both virtual outputs leaves no playback device. The variable must be set before the
    // view looks for its devices.
    WriteText(card.file("unplugged"), "Virtual Output 1\nVirtual Output 2\n");
    setenv(sound::kVirtualCardVariable, card.path().c_str(), 1);
    platform::win::TestProcessControl process;
    platform::win::ProcessControl* previous = platform::win::SetProcessControl(&process);
    std::vector<std::string> failures;
    platform::ModalScript script([&](const std::string& m) { failures.push_back(m); });
    script.Expect("Tamberlyn Error", "You must have a playback Sound Card installed to run.", IDOK);
    {
        CFrameWnd frame;
        CSndEditView view;
        view.m_screenSaver = std::make_unique<sys::FakeScreenSaver>();
        EXPECT_FALSE(CreateMainWindow(frame, view));
    }
    platform::win::SetProcessControl(previous);
    unsetenv(sound::kVirtualCardVariable);
    EXPECT_EQ(process.calls, 1);
    EXPECT_EQ(process.lastCode, 0);
    EXPECT_TRUE(script.AllAnswered());
    EXPECT_TRUE(failures.empty()) << failures.front();
}

std::vector<uint8_t> UnfinishedWave(size_t bytes)
{
    std::vector<uint8_t> b;
    PutText(b, "RIFF");
    // Both sizes are placeholders: 0x7fffffdb for the data and 36 more for the RIFF size. The sum
    // is 0x7fffffff, the largest signed 32-bit value, so it does not overflow.
    PutLE32(b, 0x7fffffdb + 36);
    PutText(b, "WAVEfmt ");
    PutLE32(b, 16);
    PutLE16(b, 1);
    PutLE16(b, 2);
    PutLE32(b, 8000);
    PutLE32(b, 32000);
    // Two 16-bit channels make a 4-byte frame, and 8000 frames a second give the 32000 bytes a
    // second above.
    PutLE16(b, 4);
    PutLE16(b, 16);
    PutText(b, "data");
    PutLE32(b, 0x7fffffdb);
    b.resize(44 + bytes, 0x11);
    return b;
}

TEST_F(ViewCreateTest, ThreeDeviceRecordingIsRepairedFileByFile)
{
    CSndEditView view;
    const std::string base = dir.file("Meeting.wav");
    WriteFileBytes(base, UnfinishedWave(4000));
    // 2002 bytes are 500 whole frames of 4 and 2 bytes over, so the repaired length is 2000.
    WriteFileBytes(CRecordArray::DeviceFileName(base, 2), UnfinishedWave(2002)); // device 1's file is missing
    view.m_recordFileCount = 3;
    view.RepairChannelFileHeaders(CString(base));
    EXPECT_EQ(view.m_recordBaseName.str(), base);
    const auto main = ReadFileBytes(base);
    const auto third = ReadFileBytes(CRecordArray::DeviceFileName(base, 2));
    // Bytes 40 to 43 hold the data length, low byte first. Lengths under 65536 fit in the first
    // two, which are the only ones read here.
    EXPECT_EQ(main[40] | main[41] << 8, 4000);
    EXPECT_EQ(third[40] | third[41] << 8, 2000);
    // The gap at device 1 is passed over: no file is made for it, and device 2 is still repaired.
    EXPECT_FALSE(fs::exists(CRecordArray::DeviceFileName(base, 1)));
    EXPECT_EQ(view.RepairWavDataLength(CString(base)), 0); // nothing left to do
}

} // namespace
