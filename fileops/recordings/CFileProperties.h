// CFileProperties: dialog 186, "File Properties": the folder, name, dates,
// duration, size, format and associated files of the current recording.
#pragma once

#include "platform/text/CString.h"
#include "platform/win/Dialog.h"

#include <string>

class CFileProperties : public CDialog {
public:
    static constexpr UINT IDD = 186;
    explicit CFileProperties(CWnd* parent = nullptr);
    void DoDataExchange(CDataExchange* dx) override;

    CString m_size;         // 1114
    CString m_channels;     // 1118
    CString m_created;      // 1112
    CString m_duration;     // 1115
    CString m_modified;     // 1113
    CString m_name;         // 1111
    CString m_sampleRate;   // 1116
    CString m_sampleSize;   // 1117
    CString m_audioType;    // 1142
    CString m_folder;       // 1007
    CString m_associated;   // 1119
};

// What the box shows of a recording, worked out without the window.
struct FilePropertiesInput {
    std::string path;
    double seconds = 0.0;
    int fileType = 0;
    int mp3BitRate = 0;
    int sampleRate = 0;
    int channels = 1;
    int bytesPerSample = 1;
    int fileCount = 1;
    std::string notesExtension = ".bkm";
};
// Fills the box's texts; false when the file's status cannot be read.
bool FillFileProperties(const FilePropertiesInput& in, CFileProperties& box);
// "%b %d, %Y" with English month names.
std::string FormatPropertiesDate(std::time_t when);
