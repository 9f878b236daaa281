// The missing-sound-card dialog: retry, fall back to the internal device, or
// end the program.
#include "engine/soundcard/CMissingSoundCardDlg.h"

#include "engine/mixer/CMixerControls.h"
#include "platform/win/ButtonWrap.h"
#include "platform/win/DataExchange.h"
#include "platform/win/MessageBox.h"
#include "platform/win/System.h"
#include "res/ControlIds.h"

// Lets the user deal with an absent sound device and reports the choice as the dialog's result.
// The caller sets m_playbackOnly and the names before the dialog opens; OnInitDialog shows them,
// and OnOK acts on the selected radio button, probing the devices again for a retry.
BEGIN_MESSAGE_MAP(CMissingSoundCardDlg, CDialog)
    ON_BN_CLICKED(IDC_MISSING_CARD_CANCEL_BUTTON, &CMissingSoundCardDlg::OnCancel)
END_MESSAGE_MAP()

CMissingSoundCardDlg::CMissingSoundCardDlg(CWnd* parent)
    : CDialog(IDD, parent)
{
}

void CMissingSoundCardDlg::SetDeviceNames(const CString& recordingName, const CString& playbackName)
{
    m_recordingDeviceName = recordingName;
    m_playbackDeviceName = playbackName;
    // The mode must be set before this call; setting it later leaves the recording name in place.
    if (m_playbackOnly)
        m_recordingDeviceName.Empty();
}

int CMissingSoundCardDlg::RetryDevices()
{
    // A mixer object of its own, opened with this dialog's window, answers which
    // of the two named devices is not there (bit 1 input, bit 0 output).
    CMixerControls mixer;
    return mixer.Init(m_recordingDeviceName.str(), m_playbackDeviceName.str(), GetSafeHwnd().value, 0);
}

void CMissingSoundCardDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_MISSING_CARD_RECORDING_NAME, m_recordingDeviceName);
    DDX_Text(dx, IDC_MISSING_CARD_PLAYBACK_NAME, m_playbackDeviceName);
}

BOOL CMissingSoundCardDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    platform::win::WrapMultiLineButtons(*this);
    // Retry is preselected, so pressing OK at once probes the devices again.
    CheckRadioButton(IDC_MISSING_CARD_RETRY, IDC_MISSING_CARD_EXIT, IDC_MISSING_CARD_RETRY);
    SetWindowText("Tamberlyn  - Missing Sound Card");
    // FALSE moves the names from the members to the controls through DoDataExchange.
    UpdateData(FALSE);
    return TRUE;
}

void CMissingSoundCardDlg::OnOK()
{
    switch (GetCheckedRadioButton(IDC_MISSING_CARD_RETRY, IDC_MISSING_CARD_EXIT)) {
    case IDC_MISSING_CARD_RETRY: {
        const int bits = RetryDevices();
        // With only the input missing, bits is 2: playback-only mode accepts that and closes, the
        // normal mode keeps asking.
        const bool missing = m_playbackOnly ? (bits & kOutputMissing) != 0 : bits != 0;
        if (missing) {
            platform::MessageBox(GetWidget(), "Can't find the missing sound card yet.", "Tamberlyn Warning",
                MB_OK | MB_TASKMODAL);
            // Returning without EndDialog keeps the dialog open for another try.
            return;
        }
        EndDialog(IDOK);
        return;
    }
    case IDC_MISSING_CARD_INTERNAL:
        EndDialog(kUseInternalDevice);
        return;
    case IDC_MISSING_CARD_EXIT:
        platform::win::TerminateProcess(0);
        return;
    default:
        return;
    }
}
