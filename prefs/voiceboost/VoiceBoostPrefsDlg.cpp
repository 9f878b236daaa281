// The "VoiceBoost Preferences" dialog.
#include "prefs/voiceboost/VoiceBoostPrefsDlg.h"

#include "platform/win/Controls.h"
#include "platform/win/DataExchange.h"
#include "platform/win/MessageBox.h"
#include "res/ControlIds.h"

using namespace voiceboost;

// The dialog edits a copy: m_record and m_values change as the user works, and the caller's record
// is written only by OnOkButton. The OK button has its own ID and handler because OnOK, which
// Enter reaches, cancels.
BEGIN_MESSAGE_MAP(VoiceBoostPrefsDlg, CDialog)
    ON_WM_HSCROLL()
    ON_BN_CLICKED(IDC_VOICEBOOST_PREFS_CUSTOM, &VoiceBoostPrefsDlg::OnCustomSettings)
    ON_BN_CLICKED(IDC_VOICEBOOST_PREFS_ENABLED, &VoiceBoostPrefsDlg::OnEnabled)
    ON_BN_CLICKED(IDC_VOICEBOOST_PREFS_CLOSE_MIC, &VoiceBoostPrefsDlg::OnMicRadio)
    ON_BN_CLICKED(IDC_VOICEBOOST_PREFS_FAR_MIC, &VoiceBoostPrefsDlg::OnMicRadio)
    ON_BN_CLICKED(IDC_VOICEBOOST_PREFS_DEFAULTS, &VoiceBoostPrefsDlg::OnDefaults)
    ON_BN_CLICKED(IDC_VOICEBOOST_PREFS_COPY_FROM_PLAYBACK, &VoiceBoostPrefsDlg::OnCopyFromPlayback)
    ON_BN_CLICKED(IDC_VOICEBOOST_PREFS_OK, &VoiceBoostPrefsDlg::OnOkButton)
    ON_BN_CLICKED(IDC_VOICEBOOST_PREFS_CANCEL_BUTTON, &VoiceBoostPrefsDlg::OnCancel)
END_MESSAGE_MAP()

VoiceBoostPrefsDlg::VoiceBoostPrefsDlg(CWnd* parent)
    : CDialog(IDD, parent)
{
}

// Keeps the pointer for OnOkButton, so the record must outlive the dialog. With null, the dialog's
// own record stays as constructed.
void VoiceBoostPrefsDlg::SetVoiceBoost(CVoiceBoost* record)
{
    m_pTarget = record;
    if (record)
        m_record.CopyFrom(*record);
}

// Makes OnInitDialog hide the speed-up and slow-down controls. An empty caption keeps the present
// one.
void VoiceBoostPrefsDlg::SetRecordingMode(const CString& caption)
{
    m_recordingMode = 1;
    if (!caption.IsEmpty())
        m_caption = caption;
}

// The microphone radios are not exchanged; m_farMic is set by OnInitDialog and OnMicRadio.
void VoiceBoostPrefsDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    for (int i = 0; i < kSliderCount; ++i)
        DDX_Text(dx, Slider(i).edit, m_values[i]);
    DDX_Check(dx, IDC_VOICEBOOST_PREFS_ENABLED, m_enabled);
    DDX_Check(dx, IDC_VOICEBOOST_PREFS_CUSTOM, m_customSettings);
    DDX_Check(dx, IDC_VOICEBOOST_PREFS_HALF_SPEED, m_halfSpeed);
}

// Loads the seven values from m_record, so slider changes not yet stored there are replaced.
void VoiceBoostPrefsDlg::ShowValues()
{
    const VoiceBoostValues v = m_record.Snapshot();
    m_values[kNoiseGate] = v.m_noiseSuppression;
    m_values[kVolume] = v.m_agc2Gain;
    m_values[kRumble] = v.m_rumbleFreq;
    m_values[kMidGain] = v.m_midGain;
    // "High Filter" stands for the high cutoff here; the real-time dialog picks the cutoff by bit
    // rate class.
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
        // UpdateData(FALSE) would write the check boxes as well. Half speed has no click handler,
        // so its member can be behind the box, and the user's click would be undone.
        CString text;
        // Up to six significant digits without trailing zeros: 0.18 shows as "0.18" and 22000 as
        // "22000".
        text.Format("%g", m_values[i]);
        GetDlgItem(Slider(i).edit)->SetWindowText(text);
    }
}

BOOL VoiceBoostPrefsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The dialog still opens after this message, and OnOkButton then closes it without writing.
    if (!m_pTarget)
        platform::MessageBox(nullptr, "Internal error!", "No VoiceBoost object", MB_OK);
    InitSliders(*this);
    ShowValues();
    // Hidden is not left out: the two speed edits still take part in the exchange, and OnOkButton
    // writes their values back.
    if (m_recordingMode == 1)
        for (int id : { Slider(kSpeedUp).slider, Slider(kSlowDown).slider, Slider(kSpeedUp).edit,
                 Slider(kSlowDown).edit, IDC_VOICEBOOST_PREFS_SPEED_UP_LABEL,
                 IDC_VOICEBOOST_PREFS_SLOW_DOWN_LABEL })
            GetDlgItem(id)->ShowWindow(SW_HIDE);
    m_farMic = m_record.m_farMic.load() == 1 ? 1 : 0;
    CheckRadioButton(IDC_VOICEBOOST_PREFS_CLOSE_MIC, IDC_VOICEBOOST_PREFS_FAR_MIC,
        IDC_VOICEBOOST_PREFS_CLOSE_MIC + m_farMic);
    m_enabled = m_record.m_enabled.load();
    m_customSettings = m_record.m_customSettings.load();
    m_halfSpeed = m_record.m_halfSpeed.load();
    // Must come before OnCustomSettings, which starts by reading the controls and would otherwise
    // replace the three switches with the boxes' initial state. m_farMic is needed by then too,
    // for the rumble slider.
    UpdateData(FALSE);
    OnCustomSettings();
    SetWindowText(m_caption);
    return TRUE;
}

void VoiceBoostPrefsDlg::OnCustomSettings()
{
    UpdateData(TRUE);
    const bool on = m_customSettings != 0;
    // The rumble slider needs both custom settings and the far microphone: with custom on and the
    // close microphone, the other six sliders are enabled and rumble is not.
    for (int i = 0; i < kSliderCount; ++i)
        GetDlgItem(Slider(i).slider)->EnableWindow(on && (i != kRumble || m_farMic == 1));
    GetDlgItem(IDC_VOICEBOOST_PREFS_DEFAULTS)->EnableWindow(on);
    GetDlgItem(IDC_VOICEBOOST_PREFS_COPY_FROM_PLAYBACK)->EnableWindow(on);
}

void VoiceBoostPrefsDlg::OnHScroll(UINT code, UINT /*pos*/, CWnd* scrollBar)
{
    const int index = ReleasedSlider(code, scrollBar);
    if (index >= 0)
        OnSliderReleased(index);
}

// The new value goes into m_values and its edit but not into m_record, and nothing outside the
// dialog changes until OK.
void VoiceBoostPrefsDlg::OnSliderReleased(int index)
{
    auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(Slider(index).slider));
    m_values[index] = ValueFromPosition(index, slider->GetPos());
    ShowValueTexts();
}

void VoiceBoostPrefsDlg::OnEnabled() { UpdateData(TRUE); }

void VoiceBoostPrefsDlg::OnMicRadio()
{
    // Only the mode changes; unlike in the real-time dialog, the noise suppression stays as it is.
    m_farMic = IsDlgButtonChecked(IDC_VOICEBOOST_PREFS_FAR_MIC) ? 1 : 0;
    GetDlgItem(Slider(kRumble).slider)->EnableWindow(m_farMic == 1);
}

// Refreshes the seven values only. The check boxes and microphone radios keep the user's choice,
// and OnOkButton writes those choices, not the record's defaults.
void VoiceBoostPrefsDlg::OnDefaults()
{
    m_record.SetFactoryDefaults();
    ShowValues();
}

void VoiceBoostPrefsDlg::OnCopyFromPlayback()
{
    // The values in use go into the dialog's copy first, so Cancel still drops them.
    m_record.CopyParamsFrom(LiveVoiceBoost);
    ShowValues();
}

// Enter in an edit ends up here and closes without saving; only a click on the OK button saves.
void VoiceBoostPrefsDlg::OnOK() { EndDialog(IDCANCEL); }

void VoiceBoostPrefsDlg::OnOkButton()
{
    // A field that is not a number keeps the dialog open, with the target unchanged.
    if (!UpdateData(TRUE))
        return;
    // Without a target there is nothing to write.
    if (m_pTarget) {
        // Writes just the eleven fields the dialog edits, in one update. Everything else in the
        // target keeps its own value, whatever m_record holds.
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
