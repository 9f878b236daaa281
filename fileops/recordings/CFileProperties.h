// CFileProperties: dialog 186, "File Properties": the folder, name, dates,
// duration, size, format and associated files of the current recording.
#pragma once

#include "platform/text/CString.h"
#include "platform/win/Dialog.h"
#include "res/ControlIds.h"

#include <string>

class CFileProperties : public CDialog {
public:
    static constexpr UINT IDD = IDD_FILE_PROPERTIES;
    explicit CFileProperties(CWnd* parent = nullptr);
    void DoDataExchange(CDataExchange* dx) override;

    CString m_size;         // IDC_FILE_PROPERTIES_SIZE
    CString m_channels;     // IDC_FILE_PROPERTIES_CHANNELS
    CString m_created;      // IDC_FILE_PROPERTIES_CREATED
    CString m_duration;     // IDC_FILE_PROPERTIES_DURATION
    CString m_modified;     // IDC_FILE_PROPERTIES_MODIFIED
    CString m_name;         // IDC_FILE_PROPERTIES_NAME
    CString m_sampleRate;   // IDC_FILE_PROPERTIES_SAMPLE_RATE
    CString m_sampleSize;   // IDC_FILE_PROPERTIES_SAMPLE_SIZE
    CString m_audioType;    // IDC_FILE_PROPERTIES_AUDIO_TYPE
    CString m_folder;       // IDC_FILE_PROPERTIES_FOLDER
    CString m_associated;   // IDC_FILE_PROPERTIES_ASSOCIATED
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
