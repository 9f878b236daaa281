// How long the view can still record: free space of the recording folder's
// drive less a reserve, at the bytes per second of the recording quality,
// capped by the longest file, and the "%d %s %d %s max." text of it.
#include "shell/view/RecordingTime.h"

#include "base/editions/Editions.h"
#include "platform/files/FreeSpace.h"
#include "shell/view/CSndEditView.h"

#include <climits>

namespace {
// Free space below the reserve counts as none.
constexpr uint64_t kDiskReserveKB = 300000;
// The longest uncompressed file: 16 bytes below 2^31.
constexpr double kFileSizeLimit = 2147483632.0;
constexpr unsigned kHourCap = 24;
constexpr unsigned kMp3Hours = 12;
constexpr int kMp3FileType = 256;
} // namespace

uint64_t GetDiskFreeKB(const std::string& path)
{
    return platform::FreeBytesAvailable(path).value_or(0) >> 10;
}

int CSndEditView::GetRecordableSeconds(const char* folder)
{
    const uint64_t freeKB = GetDiskFreeKB(folder ? folder : "");
    int64_t kbPerSecond;
    if (m_recordFormat.fileTypeCode == kMp3FileType) {
        int rate = RecordArrayGetMp3Bitrate();
        if (rate == 0)
            rate = m_mp3BitRate;
        kbPerSecond = (rate / 8) >> 10;
    } else {
        kbPerSecond = static_cast<int64_t>(m_recordFormat.widthOut * m_recordFormat.rateOut * m_recordFormat.channelsOut) >> 10;
    }
    if (EditionCode == EDITION_HALDEN)
        kbPerSecond *= m_devices.record.arrayCount;
    // Under a kilobyte a second (a very low MP3 rate, no array device) the
    // space cannot be divided up: nothing can be promised.
    if (freeKB <= kDiskReserveKB || kbPerSecond < 1)
        return 0;
    const uint64_t seconds = (freeKB - kDiskReserveKB) / static_cast<uint64_t>(kbPerSecond);
    return seconds > INT_MAX ? INT_MAX : static_cast<int>(seconds);
}

int CSndEditView::ComputeRecordingTimeLeft(const char* folder)
{
    m_diskSeconds = GetRecordableSeconds(folder ? folder : m_defaultDir.GetString());
    unsigned hours = kMp3Hours;
    if (m_recordFormat.fileTypeCode != kMp3FileType) {
        const double bytesPerSecond = static_cast<double>(RecordArrayGetSampleWidth()) * RecordArrayGetChannels()
            * RecordArrayGetSampleRate();
        const unsigned seconds = bytesPerSecond > 0.0 ? static_cast<unsigned>(kFileSizeLimit / bytesPerSecond) : 0;
        hours = seconds / 3600;
        if (hours > kHourCap)
            hours = kHourCap;
    }
    unsigned cap = hours * 3600;
    const unsigned disk = static_cast<unsigned>(static_cast<int>(m_diskSeconds));
    if (disk < cap)
        cap = disk;
    m_fileCapSeconds = static_cast<int>(cap);
    m_secondsRemaining = m_fileCapSeconds - static_cast<int>(RecordArrayGetDuration()) * m_recordFileCount;
    return m_secondsRemaining;
}

CString CSndEditView::GetTimeAvailableText()
{
    ComputeRecordingTimeLeft(nullptr);
    return FormatTimeAvailable(static_cast<unsigned>(ClampedRemaining()));
}

CString CSndEditView::GetRecordingTimeLeftText()
{
    m_secondsRemaining = m_fileCapSeconds - static_cast<int>(RecordArrayGetDuration());
    return FormatTimeAvailable(static_cast<unsigned>(ClampedRemaining()));
}

int CSndEditView::ClampedRemaining() const
{
    // A recording longer than the cap leaves no time, not four billion seconds.
    const int left = m_secondsRemaining.load();
    return left < 0 ? 0 : left;
}

CString CSndEditView::FormatTimeAvailable(unsigned seconds)
{
    const unsigned h = seconds / 3600;
    const unsigned m = (seconds % 3600) / 60;
    CString text;
    text.Format("%u %s %u %s max.", h, h == 1 ? "hour" : "hours", m, m == 1 ? "minute" : "mins.");
    return text;
}
