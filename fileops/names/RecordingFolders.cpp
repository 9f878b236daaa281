// The view's default recording folder (with its fall-back, the temporary notes
// file and the export folders under it), the prefix of generated names and the
// "Always use last directory" option.
#include "base/helpers/ExportFolders.h"
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "platform/files/SafeFiles.h"
#include "platform/files/UserFolders.h"

#include <climits>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kMaxPath = PATH_MAX - 1;
constexpr size_t kMaxPrefix = 155;

std::string WithSeparator(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::string Cut(std::string text, size_t max)
{
    if (text.size() > max)
        text.resize(max);
    return text;
}

std::string CurrentFolder()
{
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

} // namespace

void CSndEditView::SetDefaultRecordingDir(const char* dir)
{
    std::string fallback = platform::DocumentsFolder();
    if (fallback.empty())
        fallback = CurrentFolder();
    if (fallback.empty())
        fallback = "/";
    fallback = Cut(fallback, kMaxPath);

    const std::string entered = dir ? dir : "";
    // The folder is stored as one line of the preferences file: a name with a
    // line break in it is refused as a folder that cannot be entered is.
    if (entered.find_first_of("\r\n") != std::string::npos) {
        WarningBox("An error occurred while trying to change your default directory to:\n" + entered);
        if (m_defaultDir.IsEmpty())
            SetDefaultRecordingDir("");
        return;
    }
    if (entered.empty()) {
        m_defaultDir = fallback;
        m_defaultDirRaw = fallback;
    } else {
        m_defaultDirRaw = Cut(entered, kMaxPath);
        m_defaultDir = Cut(platform::ExpandEnvironmentPath(m_defaultDirRaw.str()), kMaxPath);
    }
    m_defaultDir = WithSeparator(m_defaultDir.str());
    m_recordArray.RecordArraySetRecordingDir(m_defaultDir.str());

    if (::chdir(m_defaultDir.GetString()) != 0) {
        WarningBox("An error occurred while trying to change your default directory to:\n" + m_defaultDir.str());
        // The fall-back is a folder like any other: it ends in a separator.
        m_defaultDir = WithSeparator(fallback);
        m_recordArray.RecordArraySetRecordingDir(m_defaultDir.str());
        (void)::chdir(fallback.c_str());
    }
    if (platform::IsOnReadOnlyMedium(m_defaultDir.str()))
        WarningBox("Your current directory is on a CD-ROM and can't be used to save files.\n"
                   "Please change the current directory to a writable disk.");

    m_tempNotesPath = m_defaultDir.str() + "temp" + NotesExtension;

    if (m_backupDir.IsEmpty()) {
        m_backupDir = m_defaultDir;
        BackupPath = m_backupDir;
    }
    if (m_lanArchiveDir.IsEmpty()) {
        m_lanArchiveDir = m_defaultDir.str() + "LANArchive/";
        ::mkdir(m_lanArchiveDir.GetString(), 0777);
        LanArchivePath = m_lanArchiveDir;
    }
    if (m_webArchiveDir.IsEmpty()) {
        m_webArchiveDir = m_defaultDir.str() + "WebArchive/";
        ::mkdir(m_webArchiveDir.GetString(), 0777);
        WebArchivePath = m_webArchiveDir;
    }
}

void CSndEditView::SetFilePrefix(char* prefix)
{
    // A prefix is part of a file name: no extension dot, no folder separator;
    // and one line of the preferences file: no line break.
    const auto replaced = [](char c) { return c == '.' || c == '/' || c == '\\' || c == '\r' || c == '\n'; };
    std::string text = prefix ? prefix : "";
    for (char& c : text)
        if (replaced(c))
            c = '_';
    text = Cut(text, kMaxPrefix);
    if (prefix)
        for (size_t i = 0; prefix[i]; ++i)
            if (replaced(prefix[i]))
                prefix[i] = '_';
    m_filePrefix = text;
}

void CSndEditView::SetFileNameOption(int useLastDir) { m_useLastDir = useLastDir; }
