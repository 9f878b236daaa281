// The missing-sound-card dialog: retry, fall back to the internal device, or
// end the program.
#include "engine/soundcard/CMissingSoundCardDlg.h"

#include "platform/sound/WaveDevice.h"
#include "platform/win/ButtonWrap.h"
#include "platform/win/DataExchange.h"
#include "platform/win/MessageBox.h"
#include "platform/win/System.h"

#include <algorithm>

namespace {

constexpr int kRecordingName = 1503;
constexpr int kPlaybackName = 1502;
constexpr int kRetry = 1005;
constexpr int kInternal = 1006;
constexpr int kExit = 1007;
constexpr int kCancelButton = 1279;

// A named device is there when a device of that exact name is listed; an empty
// name stands for the system's default device, there when any device is.
bool DevicePresent(const std::string& name, const std::vector<sound::DeviceInfo>& devices)
{
    if (name.empty())
        return !devices.empty();
    return std::any_of(devices.begin(), devices.end(), [&](const sound::DeviceInfo& d) { return d.name == name; });
}

} // namespace

BEGIN_MESSAGE_MAP(CMissingSoundCardDlg, CDialog)
    ON_BN_CLICKED(kCancelButton, &CMissingSoundCardDlg::OnCancel)
END_MESSAGE_MAP()

CMissingSoundCardDlg::CMissingSoundCardDlg(CWnd* parent)
    : CDialog(IDD, parent)
{
}

void CMissingSoundCardDlg::SetDeviceNames(const CString& recordingName, const CString& playbackName)
{
    m_recordingDeviceName = recordingName;
    m_playbackDeviceName = playbackName;
    if (m_playbackOnly)
        m_recordingDeviceName.Empty();
}

int CMissingSoundCardDlg::RetryDevices()
{
    int missing = 0;
    if (!DevicePresent(m_recordingDeviceName.str(), sound::ListInputDevices()))
        missing |= kInputMissing;
    if (!DevicePresent(m_playbackDeviceName.str(), sound::ListOutputDevices()))
        missing |= kOutputMissing;
    return missing;
}

void CMissingSoundCardDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, kRecordingName, m_recordingDeviceName);
    DDX_Text(dx, kPlaybackName, m_playbackDeviceName);
}

BOOL CMissingSoundCardDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    platform::win::WrapMultiLineButtons(*this);
    CheckRadioButton(kRetry, kExit, kRetry);
    SetWindowText("Tamberlyn  - Missing Sound Card");
    UpdateData(FALSE);
    return TRUE;
}

void CMissingSoundCardDlg::OnOK()
{
    switch (GetCheckedRadioButton(kRetry, kExit)) {
    case kRetry: {
        const int bits = RetryDevices();
        const bool missing = m_playbackOnly ? (bits & kOutputMissing) != 0 : bits != 0;
        if (missing) {
            platform::MessageBox(GetWidget(), "Can't find the missing sound card yet.", "Tamberlyn Warning",
                MB_OK | MB_TASKMODAL);
            return;
        }
        EndDialog(IDOK);
        return;
    }
    case kInternal:
        EndDialog(kUseInternalDevice);
        return;
    case kExit:
        platform::win::TerminateProcess(0);
        return;
    default:
        return;
    }
}
