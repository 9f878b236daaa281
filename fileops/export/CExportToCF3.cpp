// The conference-file export dialog: the target question, Start, the timer
// that draws the job's progress and status, and Cancel.
#include "fileops/export/CExportToCF3.h"

#include "base/helpers/PathHelpers.h"
#include "engine/records/CVoiceBoost.h"
#include "platform/win/Controls.h"
#include "platform/win/FileDialog.h"
#include "res/ControlIds.h"

namespace {
// Takes one export from the opened dialog to a running job: the target is asked for while the
// dialog initialises, and Start copies the checkbox and boost settings into the job before the run
// begins. SetSource has to come before the dialog is shown, because the proposed file name and
// folder are built from the source path. The job object is shared with its thread, so OnOK changes
// its settings only when no run is going.
constexpr UINT kRunTimerMs = 500;
} // namespace

BEGIN_MESSAGE_MAP(CExportToCF3, CDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()

CExportToCF3::CExportToCF3(CWnd* parent)
    : CExportRunDialog(IDD, parent, m_job, kRunTimerMs)
{
}

// The job is a member and is destroyed before the base class, so its thread has to end here. Join
// alone would wait for the whole export, hence the cancel first.
CExportToCF3::~CExportToCF3()
{
    // A run still going when the window went away under it.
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
    // A cancelled dialog leaves targetPath as it was.
    if (!chosen.ok)
        return 0;
    m_job.targetPath = chosen.path;
    return 1;
}

BOOL CExportToCF3::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* progress = static_cast<CProgressCtrl*>(GetDlgItem(IDC_EXPORT_RUN_PROGRESS)))
        progress->SetRange32(0, 100);
    if (!AskTargetFile()) {
        SetStatus("File creation cancelled.");
        EndDialog(0);
        return TRUE;
    }
    SetStatus("Exporting to: " + m_job.targetPath);
    if (auto* check = static_cast<CButton*>(GetDlgItem(IDC_CF3_VOICEBOOST_CHECK)))
        check->SetCheck(BST_UNCHECKED);
    return TRUE;
}

void CExportToCF3::OnOK()
{
    if (Running())
        return;
    auto* check = static_cast<CButton*>(GetDlgItem(IDC_CF3_VOICEBOOST_CHECK));
    // A missing checkbox counts as unchecked.
    m_job.applyVoiceBoost = check && check->GetCheck() == BST_CHECKED;
    // One snapshot of the export settings for the run; the live ones are untouched.
    m_job.voiceBoost = ExportVoiceBoost.Snapshot();
    // Started last, since the thread reads the settings stored above.
    StartRun();
}

void CExportToCF3::EnableControls(bool enable)
{
    // Cancel is not in this list, so it stays usable for stopping a run.
    for (int id : { IDOK, IDC_CF3_VOICEBOOST_CHECK })
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(enable);
}
