// The backup job: free space, the backup folder, the copies.
#include "fileops/backup/BackupJob.h"

#include "base/helpers/PathHelpers.h"
#include "notes/bookmarks/Bookmarks.h"
#include "notes/export/NotesTextExport.h"
#include "platform/files/FreeSpace.h"
#include "platform/files/SafeFiles.h"
#include "platform/sys/SleepBlock.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Messages.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <dirent.h>

namespace {

// Copies a recording, its notes and its further device files into a folder of their own.
// PrepareBackupFolder has to succeed before DoBackup, because it clears the flags, settles
// m_folderPath and sets m_steps. DoBackup then copies file by file and stops at the first failure
// or cancel, leaving in place what was already copied. Failures are reported in boxes without an
// owner window, so the job also runs without a dialog.
constexpr const char* kWarningTitle = "Tamberlyn Warning";
constexpr const char* kErrorTitle = "Tamberlyn Error";
constexpr const char* kConfirmTitle = "Tamberlyn Confirmation";
constexpr const char* kCreateFailure = "Can't create specified backup disk directory. Backup is incomplete.";
constexpr double kStepBytes = 6291456.0; // 6 MB: about a second of copying
constexpr unsigned kAnswerPollMs = 100;

void Box(const std::string& text, const char* title, unsigned icon)
{
    platform::MessageBox(nullptr, text, title, MB_OK | icon | MB_TASKMODAL);
}

std::string WithSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

// The folder itself when it exists, else its nearest existing ancestor: the
// drive the backup will land on.
std::string NearestExistingFolder(std::string path)
{
    // With only "/mnt" existing, "/mnt/a/b/" is tried as "/mnt/a/b", "/mnt/a" and then "/mnt". A
    // relative path with no existing part ends as ".".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    while (!path.empty()) {
        struct stat st { };
        if (::stat(path.c_str(), &st) == 0)
            return path;
        const auto slash = path.find_last_of('/');
        if (slash == std::string::npos)
            return ".";
        path = slash == 0 ? "/" : path.substr(0, slash);
    }
    return ".";
}

// Removes everything inside the open folder: links and files are unlinked,
// never followed; sub-folders emptied and removed. False when anything stays.
bool EmptyFolderAt(int dirFd)
{
    // Takes ownership of dirFd: closedir releases it after success, the explicit close when
    // fdopendir fails. Callers must not close it again.
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return false;
    }
    bool ok = true;
    while (struct dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st { };
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            // O_NOFOLLOW makes the open fail if a link has taken the folder's place since the
            // check above.
            const int sub = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0 || !EmptyFolderAt(sub) || ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) != 0)
                ok = false;
        } else if (::unlinkat(dirFd, name.c_str(), 0) != 0) {
            ok = false;
        }
    }
    ::closedir(dir);
    return ok;
}

bool EmptyFolder(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd >= 0 && EmptyFolderAt(fd);
}

} // namespace

// Size in whole KB times the number of files, plus a fixed 5000 KB. For 10485760 bytes and 2
// copies that is 10240 * 2 + 5000 = 25480. A negative size counts as 0 and a copy count below 1 as
// 1.
uint64_t BackupJob::NeededKB() const
{
    const double size = m_fileSize > 0 ? m_fileSize : 0;
    const uint64_t kb = static_cast<uint64_t>(size) / 1024;
    return kb * static_cast<uint64_t>(m_copies < 1 ? 1 : m_copies) + 5000;
}

// On the UI thread the box is shown directly. Another thread posts the question and wakes every
// kAnswerPollMs to look for a cancel, which counts as a no; waiting without a limit would leave
// the cancel unnoticed until somebody answered.
bool BackupJob::AskReplace()
{
    const char* text = "The backup folder already exists.  Do you want to replace its contents?";
    const unsigned flags = MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL;
    if (platform::win::OnUiThread())
        return platform::MessageBox(nullptr, text, kConfirmTitle, flags) == IDYES;
    const auto answer = platform::PostQuestion(text, kConfirmTitle, flags);
    while (!answer->Wait(kAnswerPollMs))
        if (Cancelled())
            return false;
    return answer->Result() == IDYES;
}

int BackupJob::PrepareBackupFolder()
{
    m_cancel.store(0);
    m_done.store(0);
    if (!IsValidFileName(m_backupName)) {
        Box("Please enter valid folder name", "Invalid character", MB_ICONWARNING);
        return 0;
    }
    const std::string root = WithSlash(m_backupRoot);
    // Free space that cannot be determined counts as 0 and so refuses the backup. The shift turns
    // bytes into KB, the unit of NeededKB.
    const uint64_t freeKB = platform::FreeBytesAvailable(NearestExistingFolder(root)).value_or(0) >> 10;
    const uint64_t needed = NeededKB();
    if (freeKB < needed) {
        char text[160];
        std::snprintf(text, sizeof text,
            "You don't have enough disk space (%" PRIu64 "K) to perform the backup (%" PRIu64 "K).", freeKB, needed);
        Box(text, kWarningTitle, MB_ICONWARNING);
        return 0;
    }
    m_folderPath = root + m_backupName;
    struct stat st { };
    // lstat looks at the name itself, so even a link whose target is gone counts as existing.
    if (::lstat(m_folderPath.c_str(), &st) == 0) {
        // Nobody to ask: the earlier backup stays and this one goes beside it.
        if (!m_prompts)
            return MakeFolderBeside(root) ? Ready() : 0;
        if (!AskReplace())
            return 0;
        // The folder is emptied first because rmdir removes only empty folders.
        if (S_ISDIR(st.st_mode) && !EmptyFolder(m_folderPath)) {
            Box("The files in this folder could not be deleted.", kErrorTitle, MB_ICONERROR);
            return 0;
        }
        // A link or file of that name goes as itself, never what it points to.
        if ((S_ISDIR(st.st_mode) ? ::rmdir(m_folderPath.c_str()) : ::unlink(m_folderPath.c_str())) != 0) {
            Box("The backup folder could not be deleted.", kErrorTitle, MB_ICONERROR);
            return 0;
        }
    }
    // mkdir makes just the last level, so a missing backup root fails here although the space
    // check accepted its ancestor.
    if (::mkdir(m_folderPath.c_str(), 0777) != 0) {
        Box(kCreateFailure, kWarningTitle, MB_ICONWARNING);
        return 0;
    }
    return Ready();
}

// For a taken name "X" it tries "X (2)", "X (3)" and so on up to 9999. An error other than EEXIST
// ends the search, and m_backupName is changed to the name that was made.
bool BackupJob::MakeFolderBeside(const std::string& root)
{
    // mkdir itself is the test: a folder another station makes meanwhile is
    // passed over, never shared.
    for (int n = 2; n < 10000; ++n) {
        const std::string name = m_backupName + " (" + std::to_string(n) + ")";
        if (::mkdir((root + name).c_str(), 0777) == 0) {
            m_backupName = name;
            m_folderPath = root + name;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    Box(kCreateFailure, kWarningTitle, MB_ICONWARNING);
    return false;
}

// Estimates the copying time in steps of kStepBytes: 62914560 bytes give 10 steps, and 2 copies
// make 20. The minimum of 1 covers small or empty recordings.
int BackupJob::Ready()
{
    int64_t steps = static_cast<int64_t>((m_fileSize > 0 ? m_fileSize : 0) / kStepBytes);
    if (steps < 1)
        steps = 1;
    steps *= m_copies < 1 ? 1 : m_copies;
    m_steps.store(static_cast<int>(std::min<int64_t>(steps, INT32_MAX / 2)));
    return 1;
}

// Cancel is looked at only before a file, so one requested during a copy takes effect at the next
// call. It returns false without a box, unlike a failed copy.
bool BackupJob::CopyInto(const std::string& from, const std::string& name, const char* failure)
{
    if (Cancelled())
        return false;
    if (!platform::CopyFileKeeping(from, WithSlash(m_folderPath) + name, true).ok()) {
        Box(failure, kWarningTitle, MB_ICONWARNING);
        return false;
    }
    return true;
}

bool BackupJob::WriteNotesText(const std::string& name)
{
    // Without a notes object there is no text to write, which counts as success.
    if (!m_notes)
        return true;
    const platform::FileResult written = ExportNotesAsText(WithSlash(m_folderPath) + name, *m_notes);
    // A file that could not be made was reported by the export itself.
    if (!written.ok() && written.stage != platform::FileResult::Create)
        Box("Can't copy bookmarks file. Backup is incomplete.", kWarningTitle, MB_ICONWARNING);
    return written.ok();
}

int BackupJob::DoBackup()
{
    sys::SleepBlock sleepBlock("Backup in progress", [this] { m_cancel.store(1); });
    // Converts the steps from Ready into 500 ms timer ticks, so 20 becomes 40. It rewrites m_steps
    // in place, so a second DoBackup without a new preparation would double it again.
    m_steps.store(m_steps.load() * 1000 / 500);
    const std::string name = GetFileNamePart(m_sourcePath);
    const std::string ext = GetFileExtension(name);
    const std::string base = name.substr(0, name.size() - ext.size());

    std::string notesFile = m_sourcePath;
    ReplaceFileExtension(notesFile, ".bkm");
    // A notes file that cannot be opened is skipped, but once it opens, a failed copy or text
    // export ends the backup.
    if (platform::CanOpenForRead(notesFile)) {
        if (!CopyInto(notesFile, base + ".bkm", "Can't copy bookmarks file. Backup is incomplete.")
            || !WriteNotesText(base + ".txt"))
            return 0;
    }
    std::string liveNotesFile = m_sourcePath;
    ReplaceFileExtension(liveNotesFile, ".bkc");
    if (platform::CanOpenForRead(liveNotesFile)) {
        if (!CopyInto(liveNotesFile, base + ".bkc", "Can't copy BKC file. Backup is incomplete.")
            || !WriteNotesText(base + ".txt"))
            return 0;
    }
    const char* audioFailure = "Can't copy audio file. Backup is incomplete.";
    if (!CopyInto(m_sourcePath, name, audioFailure))
        return 0;
    // Device 0 is the source file copied above; with m_copies at 3 the loop adds devices 1 and 2.
    for (int device = 1; device < m_copies; ++device) {
        std::string deviceFile = m_sourcePath;
        AddChannelPairSuffix(deviceFile, device);
        if (!CopyInto(deviceFile, GetFileNamePart(deviceFile), audioFailure))
            return 0;
    }
    // Set only after the last copy, since the dialog reports IDOK on the strength of this flag.
    m_done.store(1);
    return 1;
}

int BackupJob::RunWithoutWindow()
{
    return PrepareBackupFolder() && DoBackup() ? 1 : 0;
}
