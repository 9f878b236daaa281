// The run of an export dialog's job: start, timer and Cancel.
#include "fileops/export/ExportRunDialog.h"

#include "platform/win/Controls.h"
#include "platform/win/MessageBox.h"
#include "res/ControlIds.h"

namespace {
// Starts an export job on its worker thread and follows it from a timer on the dialog's side. Each
// tick copies progress and status to the controls; the first tick that finds the job ended joins
// it, shows any failure and closes the dialog on success. Cancel during a run only sets a request,
// and the timer does the closing up.
constexpr UINT_PTR kRunTimer = 1;
} // namespace

CExportRunDialog::CExportRunDialog(UINT templateId, CWnd* parent, ExportThread& job, UINT timerMs)
    : CDialog(templateId, parent)
    , m_run(job)
    , m_timerMs(timerMs)
{
}

CExportRunDialog::~CExportRunDialog() = default;

void CExportRunDialog::SetStatus(const std::string& text)
{
    SetDlgItemText(IDC_EXPORT_RUN_STATUS, CString(text));
}

void CExportRunDialog::StartRun()
{
    m_cancelled = false;
    SetStatus("Exporting...");
    EnableControls(false);
    m_started = true;
    m_run.Start();
    SetTimer(kRunTimer, m_timerMs);
}

void CExportRunDialog::OnTimer(UINT_PTR id)
{
    if (id != kRunTimer || !m_started)
        return CDialog::OnTimer(id);
    auto* progress = static_cast<CProgressCtrl*>(GetDlgItem(IDC_EXPORT_RUN_PROGRESS));
    if (progress)
        progress->SetPos(m_run.ProgressPosition());
    const std::string status = m_run.StatusText();
    if (!status.empty())
        SetStatus(status);
    // While the cancel question is open its answer decides first.
    if (m_run.Running() || m_asking)
        return;
    // Stopped before the failure box opens, so no further tick can handle the same end twice.
    KillTimer(kRunTimer);
    m_run.Join();
    m_started = false;
    if (progress)
        progress->SetPos(0);
    EnableControls(true);
    const std::string failure = m_run.FailureText();
    if (!failure.empty())
        platform::MessageBox(GetWidget(), failure, m_run.FailureTitle(), MB_OK | MB_ICONERROR);
    // The result decides, not the cancel flag: a job that finished before a late cancel still
    // closes with IDOK. Otherwise the dialog stays open for another try.
    if (m_run.Result() == 1)
        EndDialog(IDOK);
    else
        m_cancelled = m_run.Cancelled();
}

void CExportRunDialog::OnCancel()
{
    if (m_started) {
        // Holds back the end handling in OnTimer, so the dialog is not closed underneath the open
        // question.
        m_asking = true;
        const int answer = platform::MessageBox(GetWidget(), "Do you want to cancel the export process?",
            "Tamberlyn Confirmation", MB_YESNO | MB_ICONQUESTION);
        m_asking = false;
        if (answer == IDYES)
            m_run.RequestCancel();
        // The dialog stays open even after Yes, since the worker may still be busy; OnTimer ends
        // the run once it has stopped.
        return;
    }
    EndDialog(m_cancelled ? IDCANCEL : 0);
}
