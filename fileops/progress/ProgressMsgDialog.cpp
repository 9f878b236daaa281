// The file-processing dialog: its first look per operation, Begin (streams
// opened here, the operation on the dialog's worker), the coalesced progress
// steps, Stop, and the outcome once the worker's end message arrives.
#include "fileops/progress/ProgressMsgDialog.h"

#include <QProgressBar>

#include "platform/win/MessageBox.h"
#include "platform/win/Messages.h"
#include "platform/win/System.h"
#include "res/ControlIds.h"

namespace {

// Ids of the two messages from the worker, registered once.
UINT ProgressStepMessage = 0;
// Both ids stay zero until a dialog has been constructed, and every later dialog reuses the same
// values.
UINT RunEndedMessage = 0;

// RunOperation locks these fields for the length of a run and EnableChoices unlocks them.
constexpr int kMetadataEdits[]
    = { IDC_PROGRESS_METADATA_EDIT_1, IDC_PROGRESS_METADATA_EDIT_2, IDC_PROGRESS_METADATA_EDIT_3 };
constexpr const char* kErrorTitle = "Tamberlyn error";

// Fills one or two names into a format. A format with a single %s ignores the second name, and a
// result longer than 1099 characters is cut off by snprintf instead of overrunning the buffer.
std::string WithName(const char* format, const std::string& a, const std::string& b = {})
{
    char text[1100];
    std::snprintf(text, sizeof text, format, a.c_str(), b.c_str());
    return text;
}

} // namespace

// The worker never touches a control. It posts these two registered messages, and their handlers
// update the bars and end the run on the dialog's own thread.
BEGIN_MESSAGE_MAP(ProgressMsgDialog, CDialog)
ON_BN_CLICKED(IDC_PROGRESS_APPLY_CHECK, &ProgressMsgDialog::OnApplyVoiceBoost)
ON_REGISTERED_MESSAGE(ProgressStepMessage, &ProgressMsgDialog::OnProgressStep)
ON_REGISTERED_MESSAGE(RunEndedMessage, &ProgressMsgDialog::OnRunEnded)
END_MESSAGE_MAP()

ProgressMsgDialog::ProgressMsgDialog(CWnd* parent)
    : CDialog(IDD, parent)
{
    // Zero means not registered yet, so just the first dialog of the process asks for the ids.
    if (!ProgressStepMessage)
        ProgressStepMessage = RegisterWindowMessage("TAMBERLYN_PROGRESS_STEP");
    if (!RunEndedMessage)
        RunEndedMessage = RegisterWindowMessage("TAMBERLYN_PROGRESS_ENDED");
    m_applyVoiceBoost = 0;
    m_stopRequested = 0;
    m_micPlacement = 0;
    m_job.channelCopy = 0;
    m_job.monoMixOption = 0;
    // From here on the job calls ProgressReported on this dialog, on whichever thread runs the
    // operation.
    m_job.SetSink(this);
}

ProgressMsgDialog::~ProgressMsgDialog()
{
    // Only reached with a worker still running when the dialog went without
    // its end message (the application quitting): stop it and wait.
    if (m_worker.joinable()) {
        // The stop request has to come before the join, or the join would wait for the whole
        // operation. The join itself is needed because the worker uses this object's members, and
        // destroying a joinable std::thread ends the program.
        m_job.RequestStop();
        m_worker.join();
    }
}

void ProgressMsgDialog::SetOutputFormat(int rate, int sampleSizeCode, int channelCode)
{
    m_job.outputRate = rate;
    m_job.sampleSizeCode = sampleSizeCode;
    m_job.channelCode = channelCode;
}

BOOL ProgressMsgDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText("Tamberlyn  File Processing");
    CRect window;
    GetWindowRect(&window);
    MoveWindow(window.left, window.top, window.Width(), window.Height() - 30);
    // GetWindowRect gives screen coordinates, while a child is moved in its parent's client
    // coordinates, so the rectangle is converted before it is shifted up by 50.
    for (int id : { IDOK, IDCANCEL }) {
        CWnd* button = GetDlgItem(id);
        CRect r;
        button->GetWindowRect(&r);
        ScreenToClient(&r);
        r.OffsetRect(0, -50);
        button->MoveWindow(r);
    }
    if (m_job.operation == PROGRESS_APPEND) {
        for (int id : { IDC_PROGRESS_VOICEBOOST_GROUP, IDC_PROGRESS_MIC_GROUP, IDC_PROGRESS_MIC_CLOSE,
                 IDC_PROGRESS_MIC_FAR, IDC_PROGRESS_BIT_RATE_LABEL })
            GetDlgItem(id)->ShowWindow(SW_HIDE);
        SetDlgItemText(IDC_PROGRESS_MESSAGE_TEXT, "Click the Begin button to start appending.");
        SetDlgItemText(IDOK, "Begin append");
    } else {
        SetDlgItemText(IDC_PROGRESS_MESSAGE_TEXT, "Click the Begin button to start converting to Wav.");
        SetDlgItemText(IDOK, "Begin conversion");
        GetDlgItem(IDC_PROGRESS_APPLY_CHECK)->ShowWindow(SW_SHOW);
        GetDlgItem(IDC_PROGRESS_BIT_RATE_LIST)->ShowWindow(SW_SHOW);
        CheckDlgButton(IDC_PROGRESS_APPLY_CHECK, m_applyVoiceBoost ? BST_CHECKED : BST_UNCHECKED);
        auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_PROGRESS_BIT_RATE_LIST));
        list->ResetContent();
        for (const char* entry : { "Low Bitrate", "Medium Bitrate", "High Bitrate" })
            list->AddString(entry);
        list->SetCurSel(0);
        CheckRadioButton(IDC_PROGRESS_MIC_CLOSE, IDC_PROGRESS_MIC_FAR,
            m_micPlacement == 1 ? IDC_PROGRESS_MIC_FAR : IDC_PROGRESS_MIC_CLOSE);
        FollowCheckBox();
    }
    GetDlgItem(IDOK)->EnableWindow(TRUE);
    m_stopRequested = 0;
    return TRUE;
}

// The bit-rate list and the microphone buttons matter only with VoiceBoost on, so they are enabled
// exactly when its box is checked.
void ProgressMsgDialog::FollowCheckBox()
{
    const BOOL on = IsDlgButtonChecked(IDC_PROGRESS_APPLY_CHECK) == BST_CHECKED;
    for (int id : { IDC_PROGRESS_BIT_RATE_LIST, IDC_PROGRESS_MIC_CLOSE, IDC_PROGRESS_MIC_FAR })
        GetDlgItem(id)->EnableWindow(on);
}

void ProgressMsgDialog::OnApplyVoiceBoost()
{
    FollowCheckBox();
}

void ProgressMsgDialog::OnOK()
{
    // A second Begin during a run would assign over a joinable thread, which terminates the
    // program.
    if (!m_running)
        RunOperation();
}

void ProgressMsgDialog::OnCancel()
{
    RequestStop();
}

// The list is enabled first and FollowCheckBox runs last, so the check box has the final word:
// with it clear, the list ends up disabled again.
void ProgressMsgDialog::EnableChoices()
{
    for (int id : kMetadataEdits)
        GetDlgItem(id)->EnableWindow(TRUE);
    GetDlgItem(IDC_PROGRESS_BIT_RATE_LIST)->EnableWindow(TRUE);
    GetDlgItem(IDC_PROGRESS_APPLY_CHECK)->EnableWindow(TRUE);
    FollowCheckBox();
}

// The codec name of the selected bit-rate entry; false after its box.
bool ProgressMsgDialog::PickCodecName()
{
    // The entry is matched by its text and not by its position, so the strings here must stay
    // equal to those OnInitDialog adds.
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_PROGRESS_BIT_RATE_LIST));
    const int index = list->GetCurSel();
    if (index == CB_ERR) {
        platform::MessageBox(GetWidget(), "Error getting current selection index!", kErrorTitle, MB_OK | MB_TASKMODAL);
        return false;
    }
    CString entry;
    list->GetLBText(index, entry);
    if (entry == "Low Bitrate")
        m_job.codecName = "8.5 Kbps Voice";
    else if (entry == "Medium Bitrate")
        m_job.codecName = "16 Kbps Voice";
    else if (entry == "High Bitrate")
        m_job.codecName = "64 Kbps Voice";
    else {
        platform::MessageBox(GetWidget(), "Error translating current codec selection!", kErrorTitle, MB_OK | MB_TASKMODAL);
        return false;
    }
    return true;
}

// Returns null after a message box when the dialog has no widget. The run goes on without that
// bar, which is why each use of m_bar1 and m_bar2 tests for null first.
std::unique_ptr<CProgressCtrl> ProgressMsgDialog::CreateBar(int /*id*/, const CRect& rect, int range, const char* failTitle)
{
    QWidget* parent = GetWidget();
    if (!parent) {
        platform::MessageBox(nullptr, "Cannot create progress bar!", failTitle, MB_OK);
        return nullptr;
    }
    const int dpi = platform::win::Metrics().Dpi();
    // Rectangles are given for 96 DPI and scaled with integer division: a left edge of 110 becomes
    // 165 at 144 DPI.
    auto scale = [dpi](int v) { return v * dpi / 96; };
    auto* widget = new QProgressBar(parent);
    widget->setTextVisible(false);
    widget->setGeometry(scale(rect.left), scale(rect.top), scale(rect.Width()), scale(rect.Height()));
    auto bar = std::make_unique<CProgressCtrl>();
    bar->Attach(widget, true);
    bar->SetRange32(0, range);
    bar->SetPos(0);
    widget->show();
    return bar;
}

// Checks the names and the operation, copies the choices into the job, opens the streams here and
// then hands the rest to the worker. The job's settings must be complete before the thread starts,
// because the worker reads the same object without a lock.
void ProgressMsgDialog::RunOperation()
{
    if (m_job.inputFileName.empty() || m_job.outputFileName.empty()) {
        platform::MessageBox(GetWidget(), "No input/output filename specified!", kErrorTitle, MB_OK);
        EndDialog(IDCANCEL);
        return;
    }
    if (m_job.operation != PROGRESS_APPEND && m_job.operation != PROGRESS_WAV) {
        platform::MessageBox(GetWidget(), "Invalid operation specified!", kErrorTitle, MB_OK);
        EndDialog(IDCANCEL);
        return;
    }
    for (int id : kMetadataEdits)
        GetDlgItem(id)->EnableWindow(FALSE);
    GetDlgItem(IDC_PROGRESS_BIT_RATE_LIST)->EnableWindow(FALSE);
    GetDlgItem(IDC_PROGRESS_APPLY_CHECK)->EnableWindow(FALSE);
    // The run takes the live VoiceBoost set with this placement; the live set
    // itself stays as it is.
    m_job.micPlacement = IsDlgButtonChecked(IDC_PROGRESS_MIC_FAR) == BST_CHECKED ? 1 : 0;
    m_job.applyVoiceBoost = IsDlgButtonChecked(IDC_PROGRESS_APPLY_CHECK) == BST_CHECKED ? 1 : 0;
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    // From here until the outcome the same button means Stop; OnCancel tells the cases apart by
    // m_running.
    SetDlgItemText(IDCANCEL, "Stop");
    m_stopRequested = 0;

    int result = QL_SUCCESS;
    m_bar1 = CreateBar(1, CRect(110, 50, 350, 65), ProgressJob::kBar1Range, "INTERNAL ERROR");
    if (m_job.operation == PROGRESS_APPEND) {
        m_wait = std::make_unique<CWaitCursor>();
        SetDlgItemText(IDC_PROGRESS_MESSAGE_TEXT, WithName("Appending file %s", m_job.inputFileName).c_str());
        result = m_job.Open();
    } else {
        SetDlgItemText(IDC_PROGRESS_MESSAGE_TEXT,
            WithName("Wav conversion of %s to %s in progress.", m_job.inputFileName, m_job.outputFileName).c_str());
        result = m_job.Open();
        if (result == QL_SUCCESS) {
            m_wait = std::make_unique<CWaitCursor>();
            // The streams are already open at this point, so a failed pick becomes a failing
            // result and goes through Close below instead of returning directly.
            if (!PickCodecName())
                result = QL_FAILURE;
        }
        if (result == QL_SUCCESS) {
            m_bar2 = CreateBar(2, CRect(110, 50, 335, 65), ProgressJob::kBar2Range, kErrorTitle);
            // The conversion shows its progress on bar 2 alone, at bar 1's place.
            if (m_bar1)
                m_bar1->ShowWindow(SW_HIDE);
            SetDlgItemText(IDC_PROGRESS_MESSAGE_TEXT, "Converting File...");
        }
    }
    if (!m_job.FailureText().empty())
        platform::MessageBox(GetWidget(), m_job.FailureText(), kErrorTitle, MB_OK);
    // No worker exists on this path. Close runs here to finish the job with the failure code, and
    // m_running stays false, so the next press of the button ends the dialog.
    if (result != QL_SUCCESS) {
        ShowOutcome(m_job.Close(result));
        return;
    }
    // Set before the thread starts. The flag is read and written on the dialog's thread alone, so
    // it needs no atomic.
    m_running = true;
    m_worker = std::thread([this] {
        // The result is stored before the end message is posted, so OnRunEnded finds the final
        // value. Close is part of the worker's task, and the recording is finished or put back by
        // the time the message arrives.
        m_result = m_job.Close(m_job.Run());
        PostMessage(RunEndedMessage);
    });
}

// Runs on the worker, so it does nothing but post. Coalescing keeps a fast operation from flooding
// the queue with step messages.
void ProgressMsgDialog::ProgressReported()
{
    PostMessage(ProgressStepMessage, 0, 0, PostCoalesce);
}

// The positions are read from the job's atomics and not carried in the message, so merged steps
// lose nothing: the bar jumps to the newest position.
LRESULT ProgressMsgDialog::OnProgressStep(WPARAM, LPARAM)
{
    if (m_bar1)
        m_bar1->SetPos(m_job.Bar1Position());
    if (m_bar2)
        m_bar2->SetPos(m_job.Bar2Position());
    return 0;
}

LRESULT ProgressMsgDialog::OnRunEnded(WPARAM, LPARAM)
{
    // The end message is the worker's last act, so this join is short. It also leaves the thread
    // object free for destruction.
    if (m_worker.joinable())
        m_worker.join();
    m_running = false;
    // Picks up the last positions in case the final step message has not been handled yet.
    OnProgressStep(0, 0);
    if (m_bar2) {
        m_bar2->DestroyWindow();
        m_bar2.reset();
        if (m_bar1)
            m_bar1->ShowWindow(SW_SHOW);
    }
    ShowOutcome(m_result.load());
    return 0;
}

// A requested stop takes precedence over the result, even a successful one. Success closes the
// dialog with IDOK; a failure leaves it open with its message, and as Begin stays disabled,
// Dismiss is the way out, through OnCancel.
void ProgressMsgDialog::ShowOutcome(int result)
{
    m_wait.reset();
    if (m_stopRequested) {
        // A Stop that came when the append had just finished stops it all the
        // same: the file is put back as it was before.
        m_job.UndoFinishedAppend();
        SetDlgItemText(IDCANCEL, "Dismiss");
        SetDlgItemText(IDC_PROGRESS_MESSAGE_TEXT, "You stopped the process. Press the Dismiss button.");
        EnableChoices();
        EndDialog(IDCANCEL);
        return;
    }
    if (result == QL_SUCCESS) {
        EndDialog(IDOK);
        return;
    }
    SetDlgItemText(IDC_PROGRESS_MESSAGE_TEXT,
        result == QL_FILE_IO_ERROR
            ? "File I/O problems. May be out of disk space or read-only disk. Press the Dismiss button."
            : "Process failed. Press the Dismiss button.");
    SetDlgItemText(IDCANCEL, "Dismiss");
    EnableChoices();
}

// While the worker runs this only asks it to stop. m_running stays true until the end message is
// handled, so a click that lands between the worker's finish and that message still counts as a
// stop, and ShowOutcome then undoes the append.
void ProgressMsgDialog::RequestStop()
{
    m_wait.reset();
    if (m_running) {
        // The dialog ends once the worker's end message arrives.
        m_job.RequestStop();
        m_stopRequested = 1;
        return;
    }
    EndDialog(IDCANCEL);
}
