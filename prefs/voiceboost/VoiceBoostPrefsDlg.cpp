// The "VoiceBoost Preferences" dialog.
#include "prefs/voiceboost/VoiceBoostPrefsDlg.h"

#include "platform/win/Controls.h"
#include "platform/win/DataExchange.h"
#include "platform/win/MessageBox.h"

using namespace voiceboost;

namespace {

constexpr int kCloseMic = 1005;
constexpr int kFarMic = 1006;
constexpr int kHalfSpeed = 1420;
constexpr int kEnabled = 1486;
constexpr int kCustom = 1470;
constexpr int kDefaults = 1211;
constexpr int kCopyFromPlayback = 1498;
constexpr int kOk = 1467;
constexpr int kCancelButton = 1468;
constexpr int kSlowDownLabel = 1488;
constexpr int kSpeedUpLabel = 1487;

} // namespace

BEGIN_MESSAGE_MAP(VoiceBoostPrefsDlg, CDialog)
    ON_WM_HSCROLL()
    ON_BN_CLICKED(kCustom, &VoiceBoostPrefsDlg::OnCustomSettings)
    ON_BN_CLICKED(kEnabled, &VoiceBoostPrefsDlg::OnEnabled)
    ON_BN_CLICKED(kCloseMic, &VoiceBoostPrefsDlg::OnMicRadio)
    ON_BN_CLICKED(kFarMic, &VoiceBoostPrefsDlg::OnMicRadio)
    ON_BN_CLICKED(kDefaults, &VoiceBoostPrefsDlg::OnDefaults)
    ON_BN_CLICKED(kCopyFromPlayback, &VoiceBoostPrefsDlg::OnCopyFromPlayback)
    ON_BN_CLICKED(kOk, &VoiceBoostPrefsDlg::OnOkButton)
    ON_BN_CLICKED(kCancelButton, &VoiceBoostPrefsDlg::OnCancel)
END_MESSAGE_MAP()

VoiceBoostPrefsDlg::VoiceBoostPrefsDlg(CWnd* parent)
    : CDialog(IDD, parent)
{
}

void VoiceBoostPrefsDlg::SetVoiceBoost(CVoiceBoost* record)
{
    m_pTarget = record;
    if (record)
        m_record.CopyFrom(*record);
}

void VoiceBoostPrefsDlg::SetRecordingMode(const CString& caption)
{
    m_recordingMode = 1;
    if (!caption.IsEmpty())
        m_caption = caption;
}

void VoiceBoostPrefsDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    for (int i = 0; i < kSliderCount; ++i)
        DDX_Text(dx, Slider(i).edit, m_values[i]);
    DDX_Check(dx, kEnabled, m_enabled);
    DDX_Check(dx, kCustom, m_customSettings);
    DDX_Check(dx, kHalfSpeed, m_halfSpeed);
}

void VoiceBoostPrefsDlg::ShowValues()
{
    const VoiceBoostValues v = m_record.Snapshot();
    m_values[kNoiseGate] = v.m_noiseSuppression;
    m_values[kVolume] = v.m_agc2Gain;
    m_values[kRumble] = v.m_rumbleFreq;
    m_values[kMidGain] = v.m_midGain;
    m_values[kHighFilter] = v.m_lowPassHigh;
    m_values[kSlowDown] = v.m_slowDown;
    m_values[kSpeedUp] = v.m_speedUp;
    SetPositions(*this, m_values);
    ShowValueTexts();
}

void VoiceBoostPrefsDlg::ShowValueTexts()
{
    // The edits only: the check boxes and radios keep what the user set.
    for (int i = 0; i < kSliderCount; ++i) {
        CString text;
        text.Format("%g", m_values[i]);
        GetDlgItem(Slider(i).edit)->SetWindowText(text);
    }
}

BOOL VoiceBoostPrefsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_pTarget)
        platform::MessageBox(nullptr, "Internal error!", "No VoiceBoost object", MB_OK);
    InitSliders(*this);
    ShowValues();
    if (m_recordingMode == 1)
        for (int id : { Slider(kSpeedUp).slider, Slider(kSlowDown).slider, Slider(kSpeedUp).edit,
                 Slider(kSlowDown).edit, kSpeedUpLabel, kSlowDownLabel })
            GetDlgItem(id)->ShowWindow(SW_HIDE);
    m_farMic = m_record.m_farMic.load() == 1 ? 1 : 0;
    CheckRadioButton(kCloseMic, kFarMic, kCloseMic + m_farMic);
    m_enabled = m_record.m_enabled.load();
    m_customSettings = m_record.m_customSettings.load();
    m_halfSpeed = m_record.m_halfSpeed.load();
    UpdateData(FALSE);
    OnCustomSettings();
    SetWindowText(m_caption);
    return TRUE;
}

void VoiceBoostPrefsDlg::OnCustomSettings()
{
    UpdateData(TRUE);
    const bool on = m_customSettings != 0;
    for (int i = 0; i < kSliderCount; ++i)
        GetDlgItem(Slider(i).slider)->EnableWindow(on && (i != kRumble || m_farMic == 1));
    GetDlgItem(kDefaults)->EnableWindow(on);
    GetDlgItem(kCopyFromPlayback)->EnableWindow(on);
}

void VoiceBoostPrefsDlg::OnHScroll(UINT code, UINT /*pos*/, CWnd* scrollBar)
{
    const int index = ReleasedSlider(code, scrollBar);
    if (index >= 0)
        OnSliderReleased(index);
}

void VoiceBoostPrefsDlg::OnSliderReleased(int index)
{
    auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(Slider(index).slider));
    m_values[index] = ValueFromPosition(index, slider->GetPos());
    ShowValueTexts();
}

void VoiceBoostPrefsDlg::OnEnabled() { UpdateData(TRUE); }

void VoiceBoostPrefsDlg::OnMicRadio()
{
    m_farMic = IsDlgButtonChecked(kFarMic) ? 1 : 0;
    GetDlgItem(Slider(kRumble).slider)->EnableWindow(m_farMic == 1);
}

void VoiceBoostPrefsDlg::OnDefaults()
{
    m_record.SetFactoryDefaults();
    ShowValues();
}

void VoiceBoostPrefsDlg::OnCopyFromPlayback()
{
    m_record.CopyParamsFrom(LiveVoiceBoost);
    ShowValues();
}

void VoiceBoostPrefsDlg::OnOK() { EndDialog(IDCANCEL); }

void VoiceBoostPrefsDlg::OnOkButton()
{
    if (!UpdateData(TRUE))
        return;
    // Without a target there is nothing to write.
    if (m_pTarget) {
        m_pTarget->Update([this](VoiceBoostValues& v) {
            v.m_noiseSuppression = m_values[kNoiseGate];
            v.m_agc2Gain = m_values[kVolume];
            v.m_slowDown = m_values[kSlowDown];
            v.m_speedUp = m_values[kSpeedUp];
            v.m_rumbleFreq = m_values[kRumble];
            v.m_lowPassHigh = m_values[kHighFilter];
            v.m_midGain = m_values[kMidGain];
            v.m_enabled = m_enabled;
            v.m_customSettings = m_customSettings;
            v.m_farMic = m_farMic;
            v.m_halfSpeed = m_halfSpeed;
        });
    }
    EndDialog(IDOK);
}
