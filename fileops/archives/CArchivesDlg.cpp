// The archive manager: loading the index, the list, Delete, Rename, Up, Down,
// Play, the folder delete, and the entry added by Auto Archive.
#include "fileops/archives/CArchivesDlg.h"

#include "base/editions/Editions.h"
#include "base/helpers/PathHelpers.h"
#include "fileops/archives/CEditArchive.h"
#include "fileops/archiveindex/ArchiveIndex.h"
#include "fileops/archiveindex/DeleteFolderTree.h"
#include "base/helpers/ExportFolders.h"
#include "notes/bookmarks/Bookmarks.h"
#include "notes/files/NotesFiles.h"
#include "platform/files/SafeFiles.h"
#include "platform/win/DataExchange.h"
#include "platform/win/MessageBox.h"
#include "res/ControlIds.h"
#include "shell/view/CSndEditView.h"
#include "shell/view/StartupArguments.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Keeps the index, the dialog's file and title arrays and the folders on disk in step while
// entries are deleted, renamed, moved or played. The arrays match the lines on screen by position.
// The dialog's edits go through ChangeIndex, which runs a callback on a fresh read of the index
// and then refills the arrays; RefreshList must follow to show them. Because another station may
// have changed the index meanwhile, callbacks find their entry by its contents, not by its line.
// Whatever is needed from the arrays afterwards must be copied out before ChangeIndex.
constexpr int kEntryButtons[]
    = { IDC_ARCHIVES_DELETE, IDC_ARCHIVES_RENAME, IDC_ARCHIVES_PLAY, IDC_ARCHIVES_UP, IDC_ARCHIVES_DOWN };
// A list box's "selection cancelled" notification.
constexpr UINT kSelCancel = 3;
constexpr const char* kConfirm = "Tamberlyn Confirmation";
constexpr const char* kPlayer = "TamberlynTobrin.exe";
// Where the program folder keeps its own copy of the playback program.
constexpr const char* kPlayerFolder = "TamberlynTobrin";

std::string Basename(const std::string& path)
{
    // A path ending in "/" gives an empty name, which OnInitDialog then refuses as a folder name
    // by disabling Add.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

// fromLocalFile takes the text as a path, so a "#" or "%" in a folder name is not read as part of
// a URL. The result tells LaunchArchiveViewer whether the page could be handed over.
std::function<bool(const std::string&)> CArchivesDlg::s_openPage = [](const std::string& page) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(page)));
};

// The player is started detached and goes on when this program ends. Arguments go as a list
// without a shell, so spaces in a path do not split it; true means the process started, not that
// the recording plays.
std::function<bool(const std::string&, const std::vector<std::string>&)> CArchivesDlg::s_startProgram
    = [](const std::string& program, const std::vector<std::string>& args) {
          QStringList list;
          for (const std::string& a : args)
              list << QString::fromStdString(a);
          return QProcess::startDetached(QString::fromStdString(program), list);
      };

BEGIN_MESSAGE_MAP(CArchivesDlg, CDialog)
ON_BN_CLICKED(IDC_ARCHIVES_ADD, &CArchivesDlg::OnAdd)
ON_BN_CLICKED(IDC_ARCHIVES_DELETE, &CArchivesDlg::OnDelete)
ON_BN_CLICKED(IDC_ARCHIVES_RENAME, &CArchivesDlg::OnRename)
ON_BN_CLICKED(IDC_ARCHIVES_PLAY, &CArchivesDlg::OnPlay)
ON_BN_CLICKED(IDC_ARCHIVES_UP, &CArchivesDlg::OnUp)
ON_BN_CLICKED(IDC_ARCHIVES_DOWN, &CArchivesDlg::OnDown)
ON_LBN_SELCHANGE(IDC_ARCHIVES_LIST, &CArchivesDlg::OnSelChange)
ON_CONTROL(kSelCancel, IDC_ARCHIVES_LIST, &CArchivesDlg::OnSelCancel)
END_MESSAGE_MAP()

CArchivesDlg::CArchivesDlg(CWnd* parent)
    : CDialog(IDD, parent)
    , m_archiveDir(LanArchivePath)
{
}

void CArchivesDlg::SetFormat(int sampleRate, int sampleWidth, int channels)
{
    // Kept here until OnAdd passes them to the exporter.
    m_sampleRate = sampleRate;
    m_sampleWidth = sampleWidth;
    m_channels = channels;
}

void CArchivesDlg::SetWebMode()
{
    m_webMode = 1;
    // Must be set before the dialog opens, since OnInitDialog loads the index from this folder.
    m_archiveDir = WebArchivePath;
}

std::string CArchivesDlg::FolderPath() const
{
    // The path ends in "/", so callers append an entry's name directly.
    std::string d = m_archiveDir.str();
    if (d.empty() || d.back() != '/')
        d += '/';
    return d;
}

void CArchivesDlg::Report(const std::string& problem)
{
    platform::MessageBox(GetWidget(), problem, "Tamberlyn Error", MB_OK | MB_ICONERROR);
}

void CArchivesDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_ARCHIVES_DOWN, m_btnDown);
    DDX_Control(dx, IDC_ARCHIVES_UP, m_btnUp);
    DDX_Control(dx, IDC_ARCHIVES_PLAY, m_btnPlay);
    DDX_Control(dx, IDC_ARCHIVES_RENAME, m_btnRename);
    DDX_Control(dx, 1, m_btnClose);
    DDX_Control(dx, IDC_ARCHIVES_ADD, m_btnAdd);
    DDX_Control(dx, IDC_ARCHIVES_DELETE, m_btnDelete);
    DDX_Control(dx, IDC_ARCHIVES_LIST, m_listArchives);
    DDX_Text(dx, IDC_ARCHIVES_FOLDER_NAME, m_folderName);
    DDX_Text(dx, IDC_ARCHIVES_TITLE, m_title);
}

void CArchivesDlg::LoadArchiveList()
{
    // Emptied before the read, so an unreadable index leaves an empty list. A malformed one is
    // shown without a message, with the pairs that could be read.
    m_files.RemoveAll();
    m_titles.RemoveAll();
    const archiveindex::ReadResult read = archiveindex::ReadStrict(m_archiveDir.str());
    if (read.status == archiveindex::ReadStatus::Unreadable) {
        Report(read.problem);
        return;
    }
    for (size_t i = 0; i < read.entries.size(); ++i) {
        m_files.Add(CString(read.entries.files[i]));
        m_titles.Add(CString(read.entries.titles[i]));
    }
}

bool CArchivesDlg::ChangeIndex(const std::function<bool(archiveindex::Entries&)>& change, bool refuseStructural)
{
    const archiveindex::ChangeResult result = archiveindex::Change(m_archiveDir.str(), change, refuseStructural);
    // An unreadable index yields no entries; the arrays are then left alone so that the lines on
    // screen do not vanish.
    if (result.status != archiveindex::ChangeStatus::Unreadable) {
        m_files.RemoveAll();
        m_titles.RemoveAll();
        for (size_t i = 0; i < result.entries.size(); ++i) {
            m_files.Add(CString(result.entries.files[i]));
            m_titles.Add(CString(result.entries.titles[i]));
        }
    }
    if (!result.ok())
        Report(result.problem);
    // Unchanged brings no message but still counts as false, so OnDelete keeps the folder when the
    // callback found nothing to remove.
    return result.status == archiveindex::ChangeStatus::Written;
}

int CArchivesDlg::FindSelected(const archiveindex::Entries& entries, int line) const
{
    if (line < 0 || line >= m_files.GetSize())
        return -1;
    // These references are valid while a ChangeIndex callback runs, because the arrays are
    // refilled only after it.
    const std::string& folder = m_files[line].str();
    const std::string& title = m_titles[line].str();
    // The same pair may stand more than once: the n-th of them on screen is
    // the n-th on disk.
    int before = 0;
    for (int i = 0; i < line; ++i)
        if (m_files[i].str() == folder && m_titles[i].str() == title)
            ++before;
    int first = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries.files[i] != folder || entries.titles[i] != title)
            continue;
        // Kept as the fallback for when the disk now holds fewer copies of the pair than the
        // screen shows.
        if (first < 0)
            first = static_cast<int>(i);
        if (before-- == 0)
            return static_cast<int>(i);
    }
    return first;
}

int CArchivesDlg::AddToArchiveList()
{
    const std::string folder = m_folderName.str();
    const std::string title = m_title.str();
    if (!archiveindex::IsPlainFolderName(folder))
        return 0;
    // Calls Change directly instead of ChangeIndex, so no message appears and the arrays and the
    // list stay as they are. The last argument leaves an index alone that lacks its lists or end
    // mark.
    const archiveindex::ChangeResult result = archiveindex::Change(
        m_archiveDir.str(),
        [&](archiveindex::Entries& e) {
            e.files.push_back(folder);
            e.titles.push_back(title);
            return true;
        },
        true);
    // The caller reports a failure.
    return result.status == archiveindex::ChangeStatus::Written ? 1 : 0;
}

void CArchivesDlg::RefreshList()
{
    // Read before ResetContent, which drops the selection.
    int line = m_listArchives.GetCurSel();
    m_listArchives.ResetContent();
    // An entry without a title is shown by its folder name, so no line is blank for lack of a
    // title.
    for (INT_PTR i = 0; i < m_files.GetSize(); ++i)
        m_listArchives.AddString(m_titles[i].IsEmpty() ? m_files[i] : m_titles[i]);
    if (line >= m_listArchives.GetCount())
        --line;
    if (line < 0)
        line = 0;
    m_listArchives.SetCurSel(line);
    // FALSE copies the members into the controls, so text typed into the name and title fields but
    // not yet fetched is replaced.
    UpdateData(FALSE);
}

BOOL CArchivesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_canAdd) {
        m_btnAdd.EnableWindow(TRUE);
        std::string name = Basename(m_recordingPath.str());
        ReplaceFileExtension(name, "");
        m_folderName = name.c_str();
        // The name becomes a folder of the archive: it must be one plain name.
        if (!archiveindex::IsPlainFolderName(name))
            m_btnAdd.EnableWindow(FALSE);
        // The agenda is optional; without one the title starts empty.
        m_title = m_agenda ? CString(m_agenda->m_title) : CString();
    } else {
        m_btnAdd.EnableWindow(FALSE);
        m_folderName.Empty();
        m_title.Empty();
    }
    SetWindowText(m_webMode ? "Manage Web Archive" : "Manage LAN Archive");
    LoadArchiveList();
    RefreshList();
    return TRUE;
}

void CArchivesDlg::ApplyExportResult(INT_PTR result, const CString& folderName, const CString& title)
{
    const std::string folder = folderName.str();
    if (result == IDOK) {
        m_folderName = folderName;
        m_title = title;
        const std::string stored = title.str();
        // Each entry naming this folder gets the new title, and one is added only if none does, so
        // exporting again into a listed folder adds no second line.
        ChangeIndex([&](archiveindex::Entries& e) {
            bool found = false;
            for (size_t i = 0; i < e.size(); ++i)
                if (e.files[i] == folder) {
                    e.titles[i] = stored;
                    found = true;
                }
            if (!found) {
                e.files.push_back(folder);
                e.titles.push_back(stored);
            }
            return true;
        });
        RefreshList();
    } else if (result == IDCANCEL) {
        ChangeIndex([&](archiveindex::Entries& e) {
            bool removed = false;
            // Runs backwards so that erasing does not shift entries still to be visited. Testing
            // before the decrement lets the unsigned index stop at 0: two entries give 1, then 0,
            // and an empty list gives none.
            for (size_t i = e.size(); i-- > 0;)
                if (e.files[i] == folder) {
                    e.files.erase(e.files.begin() + i);
                    e.titles.erase(e.titles.begin() + i);
                    removed = true;
                }
            return removed;
        });
        RefreshList();
        // An empty name or ".." would turn the path into the archive folder itself or its parent,
        // and the whole tree would be deleted.
        if (archiveindex::IsPlainFolderName(folder))
            DeleteArchiveFolder(CString(FolderPath() + folder));
    }
    UpdateData(FALSE);
}

void CArchivesDlg::OnDelete()
{
    const int line = m_listArchives.GetCurSel();
    if (line < 0) {
        platform::MessageBox(GetWidget(), "Please select a recording to delete.", kConfirm, MB_OK);
        return;
    }
    if (platform::MessageBox(GetWidget(), "Delete selected recording from archive?", kConfirm, MB_YESNO) != IDYES)
        return;
    // Copied now because ChangeIndex refills m_files, after which `line` may stand for another
    // entry or none.
    const std::string folder = m_files[line].str();
    const bool written = ChangeIndex([&](archiveindex::Entries& e) {
        const int at = FindSelected(e, line);
        // The entry is no longer in the index, for instance because another station removed it;
        // false writes nothing, and the folder is then left alone.
        if (at < 0)
            return false;
        e.files.erase(e.files.begin() + at);
        e.titles.erase(e.titles.begin() + at);
        return true;
    });
    RefreshList();
    // An index that could not be changed keeps naming the folder: it stays.
    if (written)
        DeleteArchiveFolder(CString(FolderPath() + folder));
}

int CArchivesDlg::DeleteArchiveFolder(const CString& path)
{
    // lstat looks at the link itself and not at its target. A path that is already gone needs no
    // work and counts as success.
    struct stat st { };
    if (::lstat(path.str().c_str(), &st) != 0)
        return 1;
    // A link in the archive folder is removed as a link; what it points to stays.
    if (!S_ISDIR(st.st_mode)) {
        if (::unlink(path.str().c_str()) == 0)
            return 1;
        platform::MessageBox(GetWidget(), "This folder could not be deleted.", kConfirm, MB_OK);
        return 0;
    }
    if (DeleteFolderTree(path.str(), "*.*") == 0) {
        platform::MessageBox(GetWidget(), "The files in this folder could not be deleted.", kConfirm, MB_OK);
        return 0;
    }
    // DeleteFolderTree returns 1 even when single items stayed behind. They show up here, because
    // rmdir refuses a folder that is not empty.
    if (::rmdir(path.str().c_str()) != 0) {
        platform::MessageBox(GetWidget(), "This folder could not be deleted.", kConfirm, MB_OK);
        return 0;
    }
    return 1;
}

void CArchivesDlg::OnRename()
{
    const int line = m_listArchives.GetCurSel();
    if (line < 0) {
        platform::MessageBox(GetWidget(), "Please select an archive to edit.", kConfirm, MB_OK);
        return;
    }
    CEditArchive edit(this);
    edit.m_folderName = m_files[line];
    edit.m_title = m_titles[line];
    if (edit.DoModal() != IDOK)
        return;
    const std::string oldFolder = m_files[line].str();
    // Starts as the old name, so when the folder cannot be renamed a new title is still stored.
    std::string newFolder = oldFolder;
    // The folder is renamed before the index is changed; if the index is then not written, the
    // rename is undone below. A crash between the two steps would leave the index naming the old
    // folder.
    if (edit.m_folderName.str() != oldFolder) {
        const std::string from = FolderPath() + oldFolder;
        const std::string to = FolderPath() + edit.m_folderName.str();
        // Never over an existing folder.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
            platform::MessageBox(GetWidget(), "This folder could not be renamed.", kConfirm, MB_OK);
        else
            newFolder = edit.m_folderName.str();
    }
    // Compared before ChangeIndex, which refills m_titles.
    const bool retitled = edit.m_title.str() != m_titles[line].str();
    const std::string newTitle = edit.m_title.str();
    const bool written = ChangeIndex([&](archiveindex::Entries& e) {
        const int at = FindSelected(e, line);
        if (at < 0)
            return false;
        // Runs even when neither field was altered, so confirming the dialog rewrites the index
        // with the same entry.
        e.files[at] = newFolder;
        if (retitled)
            e.titles[at] = newTitle;
        return true;
    });
    // The folder's new name is only kept when the index names it.
    if (!written && newFolder != oldFolder)
        ::renameat2(AT_FDCWD, (FolderPath() + newFolder).c_str(), AT_FDCWD, (FolderPath() + oldFolder).c_str(),
            RENAME_NOREPLACE);
    if (retitled && m_view)
        m_view->WriteCurrentNotesFile();
    RefreshList();
}

void CArchivesDlg::Move(int step)
{
    const int line = m_listArchives.GetCurSel();
    if (line < 0) {
        platform::MessageBox(GetWidget(), "Please select an archive to move.", kConfirm, MB_OK);
        return;
    }
    const int target = line + step;
    // Moving the first line up or the last one down ends here without a message.
    if (target < 0 || target >= m_files.GetSize())
        return;
    int landed = target;
    ChangeIndex([&](archiveindex::Entries& e) {
        const int at = FindSelected(e, line);
        const int to = at + step;
        // `at` needs its own test: with -1 and a step of 1, `to` would be 0 and pass as a valid
        // position.
        if (at < 0 || to < 0 || to >= static_cast<int>(e.size()))
            return false;
        std::swap(e.files[at], e.files[to]);
        std::swap(e.titles[at], e.titles[to]);
        landed = to;
        return true;
    });
    RefreshList();
    // Must come after RefreshList, which selects the old line number again and not the moved
    // entry.
    m_listArchives.SetCurSel(landed);
    UpdateData(FALSE);
}

void CArchivesDlg::OnUp() { Move(-1); }

void CArchivesDlg::OnDown() { Move(1); }

void CArchivesDlg::OnPlay()
{
    const int line = m_listArchives.GetCurSel();
    if (line < 0) {
        platform::MessageBox(GetWidget(), "Please select an archive to play.", kConfirm, MB_OK);
        return;
    }
    // A web archive is shown as a page and does not go through LaunchArchiveViewer.
    if (m_webMode) {
        const std::string page = FolderPath() + m_files[line].str() + "/indexLan.html";
        if (platform::FileExists(page))
            s_openPage(page);
        else
            platform::MessageBox(GetWidget(), page, "Tamberlyn - Missing File:", MB_OK);
        return;
    }
    if (LaunchArchiveViewer() == 0)
        platform::MessageBox(GetWidget(), "Couldn't find the correct player for this archive.",
            "TamberlynLAN Tobrin Not Found.", MB_OK);
}

int CArchivesDlg::LaunchArchiveViewer()
{
    const int line = m_listArchives.GetCurSel();
    if (line < 0 || line >= m_files.GetSize())
        return 0;
    const std::string entry = FolderPath() + m_files[line].str() + "/";
    const std::string archive = entry + "archive.af3";
    const std::string page = entry + "index.html";
    // Nothing from the archive folder runs: where the entry carries the
    // playback program, this program folder's own copy plays it.
    const bool entryHasPlayer = platform::FileExists(entry + kPlayer);
    const std::string player = ProgramDirString.str() + "/" + kPlayerFolder + "/" + kPlayer;
    // Both copies must exist: the entry's own copy marks it as one for the player, and the program
    // folder's copy is the one started.
    const bool canPlay = entryHasPlayer && platform::FileExists(player);
    // An entry with "archive.af3" is settled in this block: the player gets it if it can be used,
    // otherwise the page is opened. Notes files are not looked for.
    if (platform::FileExists(archive)) {
        if (canPlay)
            return s_startProgram(player, { archive }) ? 1 : 0;
        return s_openPage(page) ? 1 : 0;
    }
    // Without "archive.af3" the player is given the entry's notes file instead. If there is none,
    // or no usable player, the page below is tried.
    const std::string notes = FindFirstNotesFile(entry, NotesExtension);
    if (!notes.empty() && platform::FileExists(notes) && canPlay)
        return s_startProgram(player, { notes }) ? 1 : 0;
    // An entry of pages only.
    if (platform::FileExists(page))
        return s_openPage(page) ? 1 : 0;
    // OnPlay turns 0 into its message. The same 0 comes back when a program or page was found but
    // could not be started or opened.
    return 0;
}

void CArchivesDlg::EnableEntryButtons(bool enable)
{
    // Add is not in the list, so it does not depend on a selection. An id without a control gives
    // null and is skipped.
    for (int id : kEntryButtons)
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(enable);
}

void CArchivesDlg::OnSelChange() { EnableEntryButtons(true); }

void CArchivesDlg::OnSelCancel() { EnableEntryButtons(false); }
