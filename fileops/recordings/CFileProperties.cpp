// The File Properties box and the texts it shows.
#include "fileops/recordings/CFileProperties.h"

#include "base/helpers/PathHelpers.h"
#include "base/helpers/TimeFormat.h"
#include "platform/win/DataExchange.h"
#include "res/ControlIds.h"

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

// Turns a recording's file status and audio facts into the texts of a properties box.
// FillFileProperties reads the status, formats each value and stores it in the box's public
// strings, and DoDataExchange carries those strings to the controls. The strings must therefore be
// filled before the exchange that shows them. The formatting needs no window.
CFileProperties::CFileProperties(CWnd* parent)
    : CDialog(IDD, parent)
{
}

void CFileProperties::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_FILE_PROPERTIES_SIZE, m_size);
    DDX_Text(dx, IDC_FILE_PROPERTIES_CHANNELS, m_channels);
    DDX_Text(dx, IDC_FILE_PROPERTIES_CREATED, m_created);
    DDX_Text(dx, IDC_FILE_PROPERTIES_DURATION, m_duration);
    DDX_Text(dx, IDC_FILE_PROPERTIES_MODIFIED, m_modified);
    DDX_Text(dx, IDC_FILE_PROPERTIES_NAME, m_name);
    DDX_Text(dx, IDC_FILE_PROPERTIES_SAMPLE_RATE, m_sampleRate);
    DDX_Text(dx, IDC_FILE_PROPERTIES_SAMPLE_SIZE, m_sampleSize);
    DDX_Text(dx, IDC_FILE_PROPERTIES_AUDIO_TYPE, m_audioType);
    DDX_Text(dx, IDC_FILE_PROPERTIES_FOLDER, m_folder);
    DDX_Text(dx, IDC_FILE_PROPERTIES_ASSOCIATED, m_associated);
}

// Uses local time and fixed month names, so the text does not change with the locale: month 2, day
// 5 and year 124 give "Mar 05, 2024".
std::string FormatPropertiesDate(std::time_t when)
{
    static const char* const kMonths[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    std::tm local {};
    localtime_r(&when, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%s %02d, %d", kMonths[local.tm_mon % 12], local.tm_mday, local.tm_year + 1900);
    return text;
}

bool FillFileProperties(const FilePropertiesInput& in, CFileProperties& box)
{
    // On failure the function returns before writing to the box, so its earlier texts survive.
    struct statx sx {};
    if (::statx(AT_FDCWD, in.path.c_str(), 0, STATX_BTIME | STATX_MTIME | STATX_SIZE, &sx) != 0)
        return false;
    const std::time_t modified = sx.stx_mtime.tv_sec;
    // The birth time where the file system keeps one, else the modification time.
    const std::time_t created = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : modified;

    // A path without a slash has an empty folder and is all name. Otherwise the name is what
    // follows the folder's length, which relies on the folder being an exact prefix of the path.
    const std::string folder = in.path.find('/') == std::string::npos ? std::string() : GetDirectoryPart(in.path);
    const std::string name = in.path.substr(folder.size());
    box.m_folder = folder;
    box.m_name = name;
    box.m_created = FormatPropertiesDate(created);
    box.m_modified = FormatPropertiesDate(modified);
    box.m_duration = FormatTimeTenths(in.seconds);
    // Whole kilobytes, rounded down but never below 1: 2600 bytes show as 2, and 500 bytes or an
    // empty file as 1.
    long long kb = static_cast<long long>(sx.stx_size / 1024);
    if (kb < 1)
        kb = 1;
    switch (in.fileType) {
    case 4: box.m_audioType = "AU"; break;
    case 2: box.m_audioType = "WAV"; break;
    case 1: box.m_audioType = "AIFF"; break;
    case 256: box.m_audioType.Format("MP3 (BitRate: %d)", in.mp3BitRate); break;
    default: box.m_audioType = "unknown"; break;
    }
    box.m_size.Format("%lld KBytes", kb);
    box.m_sampleRate.Format("%d samples/sec.", in.sampleRate);
    if (in.channels == 1)
        box.m_channels = "Mono";
    else if (in.channels == 2)
        box.m_channels = "Stereo";
    else
        box.m_channels.Format("%d channels", in.channels);
    box.m_sampleSize.Format("%d-bit samples", 8 * in.bytesPerSample);
    const int n = in.fileCount;
    // A set of n files is one stereo mix plus n - 1 channel pairs, so 4 files give 2 * 4 - 2 = 6
    // channels. These texts replace the ones set above. The total multiplies this one file's size
    // by n; the other files are not measured.
    if (n > 1) {
        box.m_channels.Format("%d channels plus stereo mix file", 2 * n - 2);
        box.m_size.Format("%lld KBytes per file (%lld total)", kb, kb * n);
    }
    std::string notesName = name;
    ReplaceFileExtension(notesName, ".bkm");
    std::string associated = notesName + "\n" + name;
    if (n >= 2) {
        associated += " (stereo mix)";
        // Starts at 1 because the mix is already listed: with 4 files, pairs 1 to 3 follow. Each
        // name is built from a new copy, so suffixes do not pile up.
        for (int i = 1; i < n; ++i) {
            std::string channelFile = name;
            AddChannelPairSuffix(channelFile, i);
            associated += "\n" + channelFile;
        }
    }
    box.m_associated = associated;
    return true;
}
