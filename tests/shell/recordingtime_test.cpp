// How long the view can still record: the free space of the recording folder
// in 64 bits less the reserve, the bytes a second of the quality, the cap of
// one file, the array devices of the Halden edition, and the text of it.
#include "ShellFixture.h"

#include "TestSupport.h"
#include "WavFixture.h"
#include "platform/files/FreeSpace.h"
#include "shell/view/CSndEditView.h"

#include <climits>

namespace {

class RecordingTime : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        view = std::make_unique<CSndEditView>();
        view->m_recordArray.InitRecordArrayObjects(48000);
        view->m_defaultDir = dir.path().string() + "/";
    }
    void TearDown() override
    {
        platform::SimulateFreeSpace(std::nullopt);
        view.reset();
        ShellTest::TearDown();
    }
    // The quality of the recording and of the file the first recorder has open.
    void Quality(int rate, int channels, int width, int fileType = 2)
    {
        view->m_recordFormat.rateOut = static_cast<float>(rate);
        view->m_recordFormat.channelsOut = channels;
        view->m_recordFormat.widthOut = width;
        view->m_recordFormat.fileTypeCode = fileType;
        const std::string path = dir.file("open.wav");
        wavfixture::Write(path, rate, channels, width * 8, std::vector<uint8_t>(size_t(channels * width * 4)));
        ASSERT_EQ(view->m_recordArray.At(0)->OpenFile(path), 0);
    }
    void FreeKB(uint64_t kb) { platform::SimulateFreeSpace(kb * 1024); }

    testsupport::TempDir dir;
    std::unique_ptr<CSndEditView> view;
};

TEST_F(RecordingTime, CasesOfTheQualityTheDiskAndTheFileCap)
{
    struct Case {
        const char* what;
        int rate, channels, width, fileType, mp3Rate;
        uint64_t freeKB;
        int diskSeconds, capSeconds;
        const char* text;
    };
    const Case cases[] = {
        // 172 KB a second: the disk allows 4069 s, the file 3 whole hours.
        { "CD quality, 1000000 KB", 44100, 2, 2, 2, 0, 1000000, 4069, 4069, "1 hour 7 mins. max." },
        // 5 KB a second; at or under the reserve nothing is left.
        { "MP3 48000, reserve only", 22050, 1, 2, 256, 48000, 300000, 0, 0, "0 hours 0 mins. max." },
        // 74 hours fit one file; 24 is the most.
        { "8000 Hz 8-bit mono", 8000, 1, 1, 2, 0, 10000000, 1385714, 86400, "24 hours 0 mins. max." },
        // 5 TiB is beyond 32 bits of kilobytes and must not wrap.
        { "5 TiB free", 44100, 2, 2, 2, 0, 5ull << 30, 31211680, 10800, "3 hours 0 mins. max." },
        // Under a kilobyte a second nothing can be promised, and nothing divides by 0.
        { "MP3 8000 bps", 22050, 1, 2, 256, 8000, 10000000, 0, 0, "0 hours 0 mins. max." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Quality(c.rate, c.channels, c.width, c.fileType);
        view->m_mp3BitRate = c.mp3Rate;
        view->m_recordArray.RecordArraySetMp3Bitrate(0);
        FreeKB(c.freeKB);
        EXPECT_EQ(view->GetTimeAvailableText(), c.text);
        EXPECT_EQ(view->m_diskSeconds, c.diskSeconds);
        EXPECT_EQ(view->m_fileCapSeconds, c.capSeconds);
        view->m_recordArray.At(0)->CloseFile();
    }
}

TEST_F(RecordingTime, TextDropsTheSeconds)
{
    EXPECT_EQ(CSndEditView::FormatTimeAvailable(3600), "1 hour 0 mins. max.");
    EXPECT_EQ(CSndEditView::FormatTimeAvailable(3660), "1 hour 1 minute max.");
    EXPECT_EQ(CSndEditView::FormatTimeAvailable(59), "0 hours 0 mins. max.");
    EXPECT_EQ(CSndEditView::FormatTimeAvailable(7325), "2 hours 2 mins. max.");
}

TEST_F(RecordingTime, HaldenArrayDevicesShareTheDisk)
{
    InitTamberlynFeatures(EDITION_HALDEN);
    Quality(44100, 2, 2);
    FreeKB(1000000);
    view->m_devices.record.arrayCount = 4;
    EXPECT_EQ(view->GetRecordableSeconds(view->m_defaultDir.GetString()), 700000 / (172 * 4));
    // No array device: nothing can be worked out, so nothing is promised.
    view->m_devices.record.arrayCount = 0;
    EXPECT_EQ(view->GetRecordableSeconds(view->m_defaultDir.GetString()), 0);
}

TEST_F(RecordingTime, ATakeBeyondTheCapLeavesNoTimeRatherThanWrapping)
{
    Quality(22050, 1, 2);
    // The open file lasts 100 s; the disk allows 60.
    const std::string path = dir.file("long.wav");
    wavfixture::Write(path, 22050, 1, 16, std::vector<uint8_t>(size_t(22050 * 2 * 100)));
    view->m_recordArray.At(0)->CloseFile();
    ASSERT_EQ(view->m_recordArray.At(0)->OpenFile(path), 0);
    FreeKB(300000 + 43 * 60);
    EXPECT_EQ(view->GetTimeAvailableText(), "0 hours 0 mins. max.");
    EXPECT_EQ(view->m_fileCapSeconds, 60);
    EXPECT_LT(view->m_secondsRemaining.load(), 0);
    EXPECT_EQ(view->GetRecordingTimeLeftText(), "0 hours 0 mins. max.");
}

} // namespace
