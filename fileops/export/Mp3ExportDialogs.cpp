// The MP3 export dialogs: their start, the bit-rate and quality lists, the
// channel radios and Encode, which runs one job per file on a thread of its
// own and follows it with a timer.
#include "fileops/export/Mp3ExportDialogs.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "base/editions/Editions.h"
#include "base/helpers/PathHelpers.h"
#include "engine/records/CVoiceBoost.h"
#include "fileops/export/ConvertChoices.h"
#include "platform/win/Controls.h"
#include "platform/win/MessageBox.h"
#include "platform/win/System.h"
#include "res/ControlIds.h"

namespace {
// The id tells the run timer from others the dialog may get; OnTimer hands foreign ids to the base
// class. At 100 ms the progress is drawn about ten times a second.
constexpr UINT_PTR kRunTimer = 1;
constexpr UINT kRunTimerMs = 100;

// The order is part of the result: the advanced ConfigureJob turns the row into a quality of (row
// + 1) * 20, so the first line means 20 and the fifth 100.
const char* const kQualities[] = { "Better Compression", "Good Compression", "Moderate Compression", "High Quality",
    "Highest Quality" };

// A left press anywhere in the dialog (its disabled controls pass theirs on
// to it) while a run goes asks whether to cancel it.
class LeftPressWatch : public QObject {
public:
    explicit LeftPressWatch(CMp3ExportDialogBase& dialog)
        : m_dialog(dialog)
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The type is tested before the cast, since only a mouse press may be read as a
        // QMouseEvent.
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_dialog.Running())
            m_dialog.OnCancel();
        // The press is passed on and not swallowed, so the dialog's own handling of it goes on as
        // without the filter.
        return QObject::eventFilter(watched, event);
    }

private:
    // Held by reference: the dialog owns this object through m_pressWatch, so the reference lasts
    // as long as the watch.
    CMp3ExportDialogBase& m_dialog;
};
} // namespace

CMp3ExportDialogBase::CMp3ExportDialogBase(UINT templateId, CWnd* parent, bool advanced)
    : CDialog(templateId, parent)
    , m_advanced(advanced)
{
    // Starting values for a dialog shown without SetSource. The simple dialog keeps the header's
    // 22050 Hz and no VoiceBoost instead.
    if (advanced) {
        m_rate = 44100;
        m_voiceBoost = ExportVoiceBoost.Snapshot().m_enabled;
    }
}

CMp3ExportDialogBase::~CMp3ExportDialogBase()
{
    // Only reached with a run going when the window went away under it.
    if (m_job) {
        // The cancel has to come before Join, or the closing thread would wait for the whole file
        // to be encoded.
        m_job->RequestCancel();
        m_job->Join();
    }
}

// To be called before the dialog is shown: OnInitDialog copies these values into the controls once
// and nothing later refreshes them from here.
void CMp3ExportDialogBase::SetSource(const std::string& inputPath, int rate, int bytesPerSample, int channels,
    const std::string& outputPath, int recordingType)
{
    m_input = inputPath;
    m_output = outputPath;
    m_rate = rate;
    m_bytes = bytesPerSample;
    m_channels = channels;
    m_recordingType = recordingType;
    m_voiceBoost = ExportVoiceBoost.Snapshot().m_enabled;
    m_inputFormat = convertchoices::DescribeMp3Input(rate, bytesPerSample, channels);
}

void CMp3ExportDialogBase::FillBitRateList(int rate, int mode)
{
    // The lines are gathered in a local list first, so a refusal leaves the shown list and its
    // selection untouched.
    std::vector<std::string> lines;
    int preselect = 0;
    // A slow source is listed at the rate the job will bring it up to: 8000 Hz shows the formats
    // for 22050 Hz.
    if (!Mp3ExportJob::BitRateLines(std::max(rate, Mp3ExportJob::kMinEncoderRate), mode, &lines, &preselect)) {
        QApplication::beep();
        return;
    }
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_MP3_BIT_RATE_LIST));
    if (!list)
        return;
    list->ResetContent();
    // Rows keep the order of the encoder's format list. StartFile passes the selected row on as
    // formatIndex, so a sorted or filtered list would encode at another bit rate than the one
    // shown.
    for (const std::string& line : lines)
        list->AddString(CString(line));
    list->SetCurSel(preselect);
}

BOOL CMp3ExportDialogBase::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_MP3_INPUT_EDIT, CString(m_input));
    SetDlgItemText(IDC_MP3_OUTPUT_EDIT, CString(m_output));
    if (auto* check = static_cast<CButton*>(GetDlgItem(IDC_MP3_VOICEBOOST_CHECK)))
        check->SetCheck(m_voiceBoost ? BST_CHECKED : BST_UNCHECKED);
    for (int id : { IDC_MP3_LEFT, IDC_MP3_RIGHT })
        if (CWnd* radio = GetDlgItem(id))
            radio->ShowWindow(FeatureLeftRight ? SW_SHOW : SW_HIDE);
    // A one-channel source leaves nothing to choose. The first radio stays checked below, and
    // EnableControls keeps the radios disabled after a run too.
    if (m_channels == 1)
        for (int id = IDC_MP3_FIRST_RADIO; id <= IDC_MP3_LAST_RADIO; ++id)
            if (CWnd* radio = GetDlgItem(id))
                radio->EnableWindow(FALSE);
    CheckRadioButton(IDC_MP3_FIRST_RADIO, IDC_MP3_LAST_RADIO, IDC_MP3_FIRST_RADIO);
    m_checkedRadio = IDC_MP3_FIRST_RADIO;
    // Mode 1 matches the radio checked just above; both have to change together.
    FillBitRateList(m_rate, 1);
    if (auto* progress = static_cast<CProgressCtrl*>(GetDlgItem(IDC_MP3_PROGRESS))) {
        progress->SetRange32(0, Mp3ExportJob::kProgressRange);
        progress->SetPos(0);
    }
    if (QWidget* widget = GetWidget()) {
        m_pressWatch = std::make_unique<LeftPressWatch>(*this);
        // The widget only borrows the filter, m_pressWatch keeps it alive.
        widget->installEventFilter(m_pressWatch.get());
    }
    return TRUE;
}

void CMp3ExportDialogBase::OnChannelRadio(int mode)
{
    FillBitRateList(m_rate, mode);
}

void CMp3ExportDialogBase::EnableControls(bool enable)
{
    for (int id : { IDOK, IDC_MP3_BIT_RATE_LIST, IDC_MP3_VOICEBOOST_CHECK, IDC_MP3_ADVANCED_BUTTON })
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(enable);
    // Mono sources keep their radios off whatever is asked for, so the end of a run can't open
    // them.
    for (int id = IDC_MP3_FIRST_RADIO; id <= IDC_MP3_LAST_RADIO; ++id)
        if (CWnd* radio = GetDlgItem(id))
            radio->EnableWindow(enable && m_channels != 1);
    // Has to come last: the loop above enables the bit-rate list as well, and the advanced dialog
    // turns it off again here when VBR is chosen.
    EnableOwnControls(enable);
}

void CMp3ExportDialogBase::OnOK()
{
    // A second Encode during a run is ignored, as StartFile would replace the running job.
    if (m_job)
        return;
    if (auto* check = static_cast<CButton*>(GetDlgItem(IDC_MP3_VOICEBOOST_CHECK)))
        m_voiceBoost = check->GetCheck() == BST_CHECKED;
    m_checkedRadio = GetCheckedRadioButton(IDC_MP3_FIRST_RADIO, IDC_MP3_LAST_RADIO);
    // Without a checked radio the call gives 0, which would make StartFile's channelChoice
    // negative.
    if (m_checkedRadio == 0)
        m_checkedRadio = IDC_MP3_FIRST_RADIO;
    StartFile(0);
}

// Builds and starts the job for file n. OnOK calls it with 0, and RunEnded calls it again for each
// further file, so the choices are read from the controls anew while the radio and VoiceBoost stay
// as OnOK took them.
void CMp3ExportDialogBase::StartFile(int n)
{
    m_fileIndex = n;
    auto job = std::make_unique<Mp3ExportJob>();
    job->inputPath = m_input;
    job->outputPath = m_output;
    // The suffix is put on fresh copies of the base names, so it doesn't pile up from file to
    // file. File 0 keeps the plain names.
    if (n > 0) {
        AddChannelPairSuffix(job->inputPath, n);
        AddChannelPairSuffix(job->outputPath, n);
    }
    SetDlgItemText(IDC_MP3_INPUT_EDIT, CString(job->inputPath));
    SetDlgItemText(IDC_MP3_OUTPUT_EDIT, CString(job->outputPath));
    // Radio ids map to Mp3ChannelChoice by their distance from the first: the first gives 1,
    // MP3_MONO, the third 3, MP3_LEFT. The ids must therefore stay consecutive and in the order of
    // the enum.
    job->channelChoice = m_checkedRadio - IDC_MP3_FIRST_RADIO + 1;
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_MP3_BIT_RATE_LIST));
    // Without a list or a selection this is -1, which the job takes as the encoder's last format.
    job->formatIndex = list ? list->GetCurSel() : -1;
    job->applyVoiceBoost = m_voiceBoost;
    // One snapshot of the export settings for the whole run.
    job->voiceBoost = ExportVoiceBoost.Snapshot();
    job->recordingType = m_recordingType;
    job->protectedFiles = m_protectedFiles;
    // The last settings go in before Start, because the job's thread reads them without further
    // handover.
    ConfigureJob(*job);
    // From here Running() is true, which turns Cancel and a left press into the cancel question.
    m_job = std::move(job);
    EnableControls(false);
    m_job->Start();
    SetTimer(kRunTimer, kRunTimerMs);
}

void CMp3ExportDialogBase::OnTimer(UINT_PTR id)
{
    if (id != kRunTimer || !m_job)
        return CDialog::OnTimer(id);
    if (auto* progress = static_cast<CProgressCtrl*>(GetDlgItem(IDC_MP3_PROGRESS)))
        progress->SetPos(m_job->ProgressPosition());
    const std::string status = m_job->StatusText();
    // An empty status leaves the label as it is; EncodeInput sets the first text only after a full
    // second of encoding.
    if (!status.empty())
        SetDlgItemText(IDC_MP3_STATUS, CString(status));
    // A box of the cancel question is open: its answer decides first.
    if (!m_job->Running() && !m_asking)
        RunEnded();
}

void CMp3ExportDialogBase::RunEnded()
{
    // The timer stops and the job leaves m_job before the failure box opens, so no tick can end
    // the same run twice while the box is up.
    KillTimer(kRunTimer);
    m_job->Join();
    m_lastJob = std::move(m_job);
    if (auto* progress = static_cast<CProgressCtrl*>(GetDlgItem(IDC_MP3_PROGRESS)))
        progress->SetPos(0);
    const std::string failure = m_lastJob->FailureText();
    if (!failure.empty())
        platform::MessageBox(GetWidget(), failure, m_lastJob->FailureTitle(), MB_OK | MB_ICONERROR);
    EnableControls(true);
    // EnableControls has just enabled the list; the simple dialog locks it again after a run.
    if (!m_advanced)
        if (CWnd* list = GetDlgItem(IDC_MP3_BIT_RATE_LIST))
            list->EnableWindow(FALSE);
    if (m_lastJob->Result() != 0)
        return; // cancelled or failed: the dialog stays open with its choices
    // With m_fileCount 3 the files 0, 1 and 2 are run in turn. The simple dialog goes on only when
    // its "all" radio was checked.
    if (EncodesAllFiles() && m_fileIndex + 1 < m_fileCount) {
        StartFile(m_fileIndex + 1);
        return;
    }
    EndDialog(IDOK);
}

void CMp3ExportDialogBase::OnCancel()
{
    if (!m_job) {
        CDialog::OnCancel();
        return;
    }
    // The timer keeps ticking while the box is open. This flag stops OnTimer from ending the run,
    // and perhaps closing the dialog, beneath the question.
    m_asking = true;
    const int answer = platform::MessageBox(GetWidget(), kCancelQuestion, "Tamberlyn Confirmation", MB_YESNO | MB_ICONQUESTION);
    m_asking = false;
    if (answer == IDYES && m_job)
        m_job->RequestCancel();
}

// ---- The simple dialog

BEGIN_MESSAGE_MAP(CMP3SimpleExportDlg, CDialog)
ON_WM_TIMER()
ON_BN_CLICKED(IDC_MP3_ADVANCED_BUTTON, &CMP3SimpleExportDlg::OnAdvanced)
ON_BN_CLICKED(IDC_MP3_MONO, &CMP3SimpleExportDlg::OnMono)
ON_BN_CLICKED(IDC_MP3_STEREO, &CMP3SimpleExportDlg::OnStereo)
ON_BN_CLICKED(IDC_MP3_LEFT, &CMP3SimpleExportDlg::OnLeft)
ON_BN_CLICKED(IDC_MP3_RIGHT, &CMP3SimpleExportDlg::OnRight)
ON_BN_CLICKED(IDC_MP3_ALL, &CMP3SimpleExportDlg::OnStereo)
END_MESSAGE_MAP()

CMP3SimpleExportDlg::CMP3SimpleExportDlg(CWnd* parent)
    : CMp3ExportDialogBase(IDD, parent, false)
{
}

BOOL CMP3SimpleExportDlg::OnInitDialog()
{
    CMp3ExportDialogBase::OnInitDialog();
    SetDlgItemText(IDC_MP3_SIMPLE_FORMAT_TEXT, CString(m_inputFormat));
    // The last entry: the lowest bit rate the encoder offers.
    if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_MP3_BIT_RATE_LIST)))
        list->SetCurSel(list->GetCount() - 1);
    return TRUE;
}

void CMP3SimpleExportDlg::OnAdvanced()
{
    // Changing dialogs during a run would destroy the job with this one. The caller tells 99 apart
    // from the codes of OK and Cancel.
    if (!Running())
        EndDialog(99);
}

void CMP3SimpleExportDlg::ConfigureJob(Mp3ExportJob& job)
{
    // Quality 0 means a constant bit rate, so the job uses the row chosen in the bit-rate list.
    job.vbrQuality = 0;
    job.allowIntensity = 0;
    job.allowDownmix = 0;
}

// ---- The advanced dialog

BEGIN_MESSAGE_MAP(CMP3ExportDlg, CDialog)
ON_WM_TIMER()
ON_BN_CLICKED(IDC_MP3_MONO, &CMP3ExportDlg::OnMono)
ON_BN_CLICKED(IDC_MP3_STEREO, &CMP3ExportDlg::OnStereo)
ON_BN_CLICKED(IDC_MP3_LEFT, &CMP3ExportDlg::OnLeft)
ON_BN_CLICKED(IDC_MP3_RIGHT, &CMP3ExportDlg::OnRight)
ON_BN_CLICKED(IDC_MP3_ALL, &CMP3ExportDlg::OnStereo)
ON_BN_CLICKED(IDC_MP3_CBR, &CMP3ExportDlg::OnCbr)
ON_BN_CLICKED(IDC_MP3_VBR, &CMP3ExportDlg::OnVbr)
END_MESSAGE_MAP()

CMP3ExportDlg::CMP3ExportDlg(CWnd* parent)
    : CMp3ExportDialogBase(IDD, parent, true)
{
}

BOOL CMP3ExportDlg::OnInitDialog()
{
    CMp3ExportDialogBase::OnInitDialog();
    // Called after the base has filled the bit-rate list; it also brings the enabled state of the
    // list, downmix and qualities in line with CBR.
    OnCbr();
    if (auto* downmix = static_cast<CButton*>(GetDlgItem(IDC_MP3_DOWNMIX)))
        downmix->SetCheck(BST_CHECKED);
    if (auto* intensity = static_cast<CButton*>(GetDlgItem(IDC_MP3_INTENSITY)))
        intensity->SetCheck(BST_UNCHECKED);
    char text[64];
    std::snprintf(text, sizeof text, "%iHz %s", m_rate, m_channels == 1 ? "Mono" : "Stereo");
    SetDlgItemText(IDC_MP3_INPUT_TEXT, CString(text));
    if (auto* qualities = static_cast<CComboBox*>(GetDlgItem(IDC_MP3_QUALITY_LIST))) {
        qualities->ResetContent();
        for (const char* quality : kQualities)
            qualities->AddString(CString(quality));
        // Row 2, "Moderate Compression", stands for quality 60, the same row ConfigureJob falls
        // back to when the list is missing.
        qualities->SetCurSel(2);
    }
    return TRUE;
}

void CMP3ExportDlg::OnCbr()
{
    m_vbr = false;
    // The range holds the CBR button alone, so VBR has to be unchecked by hand below.
    CheckRadioButton(IDC_MP3_CBR, IDC_MP3_CBR, IDC_MP3_CBR);
    if (auto* vbr = static_cast<CButton*>(GetDlgItem(IDC_MP3_VBR)))
        vbr->SetCheck(BST_UNCHECKED);
    EnableOwnControls(true);
}

void CMP3ExportDlg::OnVbr()
{
    m_vbr = true;
    if (auto* vbr = static_cast<CButton*>(GetDlgItem(IDC_MP3_VBR)))
        vbr->SetCheck(BST_CHECKED);
    if (auto* cbr = static_cast<CButton*>(GetDlgItem(IDC_MP3_CBR)))
        cbr->SetCheck(BST_UNCHECKED);
    EnableOwnControls(true);
}

// Holds the rule that the bit-rate list and downmix belong to CBR and the quality list to VBR.
// OnCbr and OnVbr set m_vbr first and then call this.
void CMP3ExportDlg::EnableOwnControls(bool enable)
{
    for (int id : { IDC_MP3_CBR, IDC_MP3_VBR, IDC_MP3_INTENSITY })
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(enable);
    if (CWnd* downmix = GetDlgItem(IDC_MP3_DOWNMIX))
        downmix->EnableWindow(enable && !m_vbr);
    if (CWnd* list = GetDlgItem(IDC_MP3_BIT_RATE_LIST))
        list->EnableWindow(enable && !m_vbr);
    if (CWnd* qualities = GetDlgItem(IDC_MP3_QUALITY_LIST))
        qualities->EnableWindow(enable && m_vbr);
}

void CMP3ExportDlg::ConfigureJob(Mp3ExportJob& job)
{
    auto checked = [this](int id) {
        auto* box = static_cast<CButton*>(GetDlgItem(id));
        return box && box->GetCheck() == BST_CHECKED ? 1 : 0;
    };
    job.allowIntensity = checked(IDC_MP3_INTENSITY);
    job.allowDownmix = checked(IDC_MP3_DOWNMIX);
    job.vbrQuality = 0;
    if (m_vbr) {
        auto* qualities = static_cast<CComboBox*>(GetDlgItem(IDC_MP3_QUALITY_LIST));
        // No selection (-1) becomes row 0 and so quality 20, which keeps the value from falling to
        // 0, the mark of a constant bit rate.
        const int position = qualities ? std::max(0, qualities->GetCurSel()) : 2;
        job.vbrQuality = (position + 1) * 20;
    }
}
