// The "Backup Files" dialog: Start, Browse, Cancel and the progress timer.
#include "fileops/backup/Backup.h"

#include "platform/win/DataExchange.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MessageBox.h"
#include "res/ControlIds.h"

namespace {
// Runs a backup from a window with two threads: the UI thread prepares the folder, a worker
// copies, and they signal each other through m_running, m_cancel, m_done and m_steps. Once a
// worker has started, OnTimer is what ends the dialog; OnCancel then only asks the worker to stop.
constexpr int kStart = 1;
} // namespace

BEGIN_MESSAGE_MAP(Backup, CDialog)
ON_WM_TIMER()
ON_BN_CLICKED(IDC_BACKUP_BROWSE, &Backup::OnBrowse)
END_MESSAGE_MAP()

Backup::Backup(CWnd* parent)
    : CDialog(IDD, parent)
{
}

Backup::~Backup()
{
    // The worker uses this object's members, so destruction waits for it. No cancel is requested
    // here: a copy still running is waited out.
    JoinWorker();
}

void Backup::JoinWorker()
{
    if (m_thread.joinable())
        m_thread.join();
}

void Backup::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kStart, m_btnStart);
    DDX_Control(dx, IDC_BACKUP_BROWSE, m_btnBrowse);
    DDX_Control(dx, IDC_BACKUP_PROGRESS, m_progress);
    CString root(m_backupRoot);
    CString name(m_backupName);
    DDX_Text(dx, IDC_BACKUP_ROOT, root);
    DDX_Text(dx, IDC_BACKUP_NAME, name);
    m_backupRoot = root.str();
    m_backupName = name.str();
}

BOOL Backup::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_btnStart.SetWindowText(CString(m_startText));
    SetWindowText(CString(m_caption));
    return TRUE;
}

void Backup::OnBrowse()
{
    // Reads the controls first, so a backup name already typed survives the UpdateData(FALSE)
    // below.
    UpdateData(TRUE);
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Folder;
    request.title = "Choose backup folder location";
    request.startFolder = m_backupRoot;
    const platform::FileDialogResult chosen = platform::RunFileDialog(request, GetWidget());
    if (!chosen.ok || chosen.path.empty())
        return;
    m_backupRoot = chosen.path;
    if (m_backupRoot.back() != '/')
        m_backupRoot += '/';
    UpdateData(FALSE);
}

void Backup::OnStart()
{
    // An ended worker that is not yet joined also blocks a new start: assigning to a joinable
    // std::thread would terminate the program.
    if (m_running.load() || m_thread.joinable())
        return;
    UpdateData(TRUE);
    m_progress.SetRange(0, 100);
    m_progress.SetPos(0);
    // Runs before the buttons are disabled, so after a refusal the user can correct the entries
    // and start again.
    if (!PrepareBackupFolder())
        return;
    m_btnBrowse.EnableWindow(FALSE);
    m_btnStart.EnableWindow(FALSE);
    // Running is set before the worker starts, so the first tick never sees
    // an ended run that has not begun.
    m_running.store(1);
    m_thread = std::thread([this] {
        DoBackup();
        m_running.store(0);
    });
    m_ticks = 0;
    SetTimer(kProgressTimer, kTickMs);
}

void Backup::AdvanceProgress()
{
    const int steps = std::max(1, m_steps.load());
    // With 4 steps the ticks show 25, 50, 75 and 100 percent, then the fifth wraps to 0.
    if (++m_ticks > steps)
        m_ticks = 0;
    m_percent = 100.0 * m_ticks / steps;
    m_progress.SetPos(static_cast<int>(m_percent));
}

void Backup::OnTimer(UINT_PTR id)
{
    if (id != kProgressTimer)
        return CDialog::OnTimer(id);
    if (m_running.load()) {
        AdvanceProgress();
        return;
    }
    // The cancel question decides first while it is open.
    if (m_asking)
        return;
    KillTimer(kProgressTimer);
    JoinWorker();
    // A cancel wins even when the copying had finished.
    EndDialog(m_cancel.load() || !m_done.load() ? IDCANCEL : IDOK);
}

void Backup::OnCancel()
{
    if (m_running.load() || m_thread.joinable()) {
        if (m_asking)
            return;
        // Timer ticks can arrive while the question is open; the flag keeps OnTimer from ending
        // the dialog beneath it.
        m_asking = true;
        const int answer = platform::MessageBox(GetWidget(), "Do you want to cancel the backup process?",
            "Tamberlyn Confirmation", MB_YESNO | MB_ICONQUESTION);
        m_asking = false;
        if (answer == IDYES)
            Cancel();
        return;
    }
    Cancel();
    EndDialog(IDCANCEL);
}
