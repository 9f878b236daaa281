// The conference-file export dialog: the target question, Start, the timer
// that draws the job's progress and status, and Cancel.
#include "fileops/export/CExportToCF3.h"

#include "base/helpers/PathHelpers.h"
#include "engine/records/CVoiceBoost.h"
#include "platform/win/Controls.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MessageBox.h"

namespace {
constexpr int kVoiceBoostCheck = 1494;
constexpr int kStatus = 1007;
constexpr int kProgress = 1258;
constexpr UINT_PTR kRunTimer = 1;
constexpr UINT kRunTimerMs = 500;
} // namespace

BEGIN_MESSAGE_MAP(CExportToCF3, CDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()

CExportToCF3::CExportToCF3(CWnd* parent)
    : CDialog(IDD, parent)
{
}

CExportToCF3::~CExportToCF3()
{
    m_job.RequestCancel();
    m_job.Join();
}

void CExportToCF3::SetSource(const std::string& path, int recordingType, uint32_t exportCopy,
    std::vector<std::string> protectedFiles)
{
    m_job.sourcePath = path;
    m_job.recordingType = recordingType;
    m_job.exportCopy = exportCopy;
    m_job.protectedFiles = std::move(protectedFiles);
}

int CExportToCF3::AskTargetFile()
{
    std::string name = GetFileNamePart(m_job.sourcePath);
    ReplaceFileExtension(name, ".cf3");
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Save;
    request.filter = "CF3 Files (*.cf3)|*.cf3||";
    request.defaultExtension = "cf3";
    request.startFolder = GetDirectoryPart(m_job.sourcePath);
    request.fileName = name;
    request.overwritePrompt = true;
    const platform::FileDialogResult chosen = platform::RunFileDialog(request, GetWidget());
    if (!chosen.ok)
        return 0;
    m_job.targetPath = chosen.path;
    return 1;
}

void CExportToCF3::SetStatus(const std::string& text)
{
    SetDlgItemText(kStatus, CString(text));
}

BOOL CExportToCF3::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* progress = static_cast<CProgressCtrl*>(GetDlgItem(kProgress)))
        progress->SetRange32(0, 100);
    if (!AskTargetFile()) {
        SetStatus("File creation cancelled.");
        EndDialog(0);
        return TRUE;
    }
    SetStatus("Exporting to: " + m_job.targetPath);
    if (auto* check = static_cast<CButton*>(GetDlgItem(kVoiceBoostCheck)))
        check->SetCheck(BST_UNCHECKED);
    return TRUE;
}

void CExportToCF3::OnOK()
{
    if (m_started)
        return;
    m_cancelled = false;
    SetStatus("Exporting...");
    auto* check = static_cast<CButton*>(GetDlgItem(kVoiceBoostCheck));
    m_job.applyVoiceBoost = check && check->GetCheck() == BST_CHECKED;
    // One snapshot of the export settings for the run; the live ones are untouched.
    m_job.voiceBoost = ExportVoiceBoost.Snapshot();
    for (int id : { IDOK, kVoiceBoostCheck })
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(FALSE);
    m_started = true;
    m_job.Start();
    SetTimer(kRunTimer, kRunTimerMs);
}

void CExportToCF3::OnTimer(UINT_PTR id)
{
    if (id != kRunTimer || !m_started)
        return CDialog::OnTimer(id);
    if (auto* progress = static_cast<CProgressCtrl*>(GetDlgItem(kProgress)))
        progress->SetPos(m_job.ProgressPosition());
    const std::string status = m_job.StatusText();
    if (!status.empty())
        SetStatus(status);
    if (m_job.Running() || m_asking)
        return;
    KillTimer(kRunTimer);
    m_job.Join();
    m_started = false;
    if (auto* progress = static_cast<CProgressCtrl*>(GetDlgItem(kProgress)))
        progress->SetPos(0);
    for (int id2 : { IDOK, kVoiceBoostCheck })
        if (CWnd* control = GetDlgItem(id2))
            control->EnableWindow(TRUE);
    const std::string failure = m_job.FailureText();
    if (!failure.empty())
        platform::MessageBox(GetWidget(), failure, m_job.FailureTitle(), MB_OK | MB_ICONERROR);
    if (m_job.Result() == 1)
        EndDialog(IDOK);
    else
        m_cancelled = m_job.Cancelled();
}

void CExportToCF3::OnCancel()
{
    if (m_started) {
        m_asking = true;
        const int answer = platform::MessageBox(GetWidget(), "Do you want to cancel the export process?",
            "Tamberlyn Confirmation", MB_YESNO | MB_ICONQUESTION);
        m_asking = false;
        if (answer == IDYES)
            m_job.RequestCancel();
        return;
    }
    EndDialog(m_cancelled ? IDCANCEL : 0);
}
