// The real-time "VoiceBoost Options" dialog.
#include "prefs/voiceboost/CRealTimeVoiceBoost.h"

#include "platform/win/Controls.h"
#include "platform/win/DataExchange.h"
#include "res/ControlIds.h"
#include "shell/view/CSndEditView.h"

using namespace voiceboost;

// Control and data take two routes. Sliders and the half-speed box go through ApplyToLive, from
// the controls into LiveVoiceBoost; the microphone radios and the defaults button write
// LiveVoiceBoost first and then read it back with ShowValues(false).
BEGIN_MESSAGE_MAP(CRealTimeVoiceBoost, CDialog)
    ON_WM_HSCROLL()
    ON_WM_CLOSE()
    ON_BN_CLICKED(IDC_LIVE_VOICEBOOST_HALF_SPEED, &CRealTimeVoiceBoost::OnHalfSpeed)
    ON_BN_CLICKED(IDC_LIVE_VOICEBOOST_CLOSE_MIC, &CRealTimeVoiceBoost::OnMicRadio)
    ON_BN_CLICKED(IDC_LIVE_VOICEBOOST_FAR_MIC, &CRealTimeVoiceBoost::OnMicRadio)
    ON_BN_CLICKED(IDC_LIVE_VOICEBOOST_DEFAULTS, &CRealTimeVoiceBoost::OnDefaults)
    ON_BN_CLICKED(IDC_LIVE_VOICEBOOST_HIDDEN1, &CRealTimeVoiceBoost::OnHiddenOption1)
    ON_BN_CLICKED(IDC_LIVE_VOICEBOOST_HIDDEN2, &CRealTimeVoiceBoost::OnHiddenOption2)
END_MESSAGE_MAP()

CRealTimeVoiceBoost::CRealTimeVoiceBoost(CWnd* parent)
    : CDialog(IDD, parent)
{
}

// Each exchange moves the seven numbers and the three checks together, so a member must be current
// before UpdateData(FALSE) or its control falls back to the old value.
void CRealTimeVoiceBoost::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    for (int i = 0; i < kSliderCount; ++i)
        DDX_Text(dx, Slider(i).edit, m_values[i]);
    DDX_Check(dx, IDC_LIVE_VOICEBOOST_HALF_SPEED, m_halfSpeed);
    DDX_Check(dx, IDC_LIVE_VOICEBOOST_HIDDEN1, m_hidden1);
    DDX_Check(dx, IDC_LIVE_VOICEBOOST_HIDDEN2, m_hidden2);
}

void CRealTimeVoiceBoost::ClampValues()
{
    for (int i = 0; i < kSliderCount; ++i)
        m_values[i] = ClampToSlider(i, m_values[i]);
}

// Neither way of calling this writes LiveVoiceBoost: typed values taken here reach it with the
// next ApplyToLive.
void CRealTimeVoiceBoost::ShowValues(bool takeFields)
{
    if (takeFields) {
        // A field that is not a number keeps the value shown before.
        float previous[kSliderCount];
        std::copy(std::begin(m_values), std::end(m_values), previous);
        if (!UpdateData(TRUE))
            std::copy(std::begin(previous), std::end(previous), m_values);
        ClampValues();
    } else {
        const VoiceBoostValues v = LiveVoiceBoost.Snapshot();
        m_values[kNoiseGate] = v.m_noiseSuppression;
        m_values[kVolume] = v.m_agc2Gain;
        m_values[kRumble] = v.m_rumbleFreq;
        m_values[kMidGain] = v.m_midGain;
        m_values[kSlowDown] = v.m_slowDown;
        m_values[kSpeedUp] = v.m_speedUp;
        // The bit rate class picks one of the three cutoffs: after OnDefaults, class 0 shows 3800,
        // class 1 shows 6700 and any other class 22000.
        m_values[kHighFilter] = v.*LowPassPlain(m_bitrateClass);
        m_halfSpeed = v.m_halfSpeed;
    }
    SetPositions(*this, m_values);
    CheckRadioButton(IDC_LIVE_VOICEBOOST_CLOSE_MIC, IDC_LIVE_VOICEBOOST_FAR_MIC,
        IDC_LIVE_VOICEBOOST_CLOSE_MIC + (m_farMic ? 1 : 0));
    // Rumble can be edited only in far microphone mode, so both its slider and its edit follow
    // m_farMic.
    GetDlgItem(Slider(kRumble).slider)->EnableWindow(m_farMic == 1);
    GetDlgItem(Slider(kRumble).edit)->EnableWindow(m_farMic == 1);
    // Comes last so that a typed number outside its slider's range is replaced by the clamped one.
    UpdateData(FALSE);
}

// Reads all the edits, not just the one behind the control that was used, so a number typed
// elsewhere and not yet confirmed goes live too.
void CRealTimeVoiceBoost::ApplyToLive()
{
    float previous[kSliderCount];
    std::copy(std::begin(m_values), std::end(m_values), previous);
    if (!UpdateData(TRUE))
        std::copy(std::begin(previous), std::end(previous), m_values);
    ClampValues();
    // One update of the record: a buffer's snapshot sees all of it or none.
    LiveVoiceBoost.Update([this](VoiceBoostValues& v) {
        v.m_noiseSuppression = m_values[kNoiseGate];
        v.m_agc2Gain = m_values[kVolume];
        v.m_slowDown = m_values[kSlowDown];
        v.m_speedUp = m_values[kSpeedUp];
        v.m_rumbleFreq = m_values[kRumble];
        v.m_midGain = m_values[kMidGain];
        v.m_halfSpeed = m_halfSpeed;
        // Writes only the cutoff of the current class; the other two keep their values.
        v.*LowPassPlain(m_bitrateClass) = m_values[kHighFilter];
    });
    UpdateData(FALSE);
}

BOOL CRealTimeVoiceBoost::OnInitDialog()
{
    CDialog::OnInitDialog();
    InitSliders(*this);
    // The microphone radios start from the values in use.
    m_farMic = LiveVoiceBoost.m_farMic.load() == 1 ? 1 : 0;
    // ShowValues does not read the microphone mode from LiveVoiceBoost, so m_farMic has to be set
    // before the call, here and in the handlers below.
    ShowValues(false);
    return TRUE;
}

void CRealTimeVoiceBoost::OnHScroll(UINT code, UINT /*pos*/, CWnd* scrollBar)
{
    // A negative index means no slider was released, so the values in use do not change while a
    // slider is still being dragged.
    const int index = ReleasedSlider(code, scrollBar);
    if (index >= 0)
        OnSliderReleased(index);
}

void CRealTimeVoiceBoost::OnSliderReleased(int index)
{
    auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(Slider(index).slider));
    m_values[index] = ValueFromPosition(index, slider->GetPos());
    // The slider's value replaces whatever was typed and not yet confirmed.
    UpdateData(FALSE);
    // ApplyToLive begins by reading the edits, so the new value must already be in its edit;
    // otherwise the old text would overwrite it.
    ApplyToLive();
}

void CRealTimeVoiceBoost::OnOK() { ShowValues(true); }

void CRealTimeVoiceBoost::OnCancel() { OnClose(); }

// Clearing the flag lets the view's Options button open the dialog again, as it does nothing while
// the flag is 1. The view still owns this object and deletes it when it opens the next one.
void CRealTimeVoiceBoost::OnClose()
{
    if (m_pView)
        m_pView->ResetVoiceBoostPanelFlag();
    EndDialog(IDCANCEL);
}

void CRealTimeVoiceBoost::OnHalfSpeed() { ApplyToLive(); }

void CRealTimeVoiceBoost::OnMicRadio()
{
    m_farMic = IsDlgButtonChecked(IDC_LIVE_VOICEBOOST_CLOSE_MIC) ? 0 : 1;
    // The microphone mode with the noise suppression it sets, as one update.
    const int far = m_farMic;
    LiveVoiceBoost.Update([far](VoiceBoostValues& v) {
        v.m_farMic = far;
        // Changing the microphone replaces any noise suppression the user had set: 0.3 for far,
        // 0.5 for close. ShowValues(false) then brings the new number to the slider.
        v.m_noiseSuppression = far ? 0.3f : 0.5f;
    });
    ShowValues(false);
}

// Sets all three cutoffs whatever the current class, but leaves alone the fields this dialog does
// not show, such as the de-esser.
void CRealTimeVoiceBoost::OnDefaults()
{
    LiveVoiceBoost.Update([](VoiceBoostValues& v) {
        v.m_agc2Gain = 0.18f;
        v.m_rumbleFreq = 100.0f;
        v.m_speedUp = 0.55f;
        v.m_slowDown = 1.95f;
        v.m_midGain = 0.5f;
        v.m_lowPassHigh = 22000.0f;
        v.m_lowPassLow = 3800.0f;
        v.m_lowPassMedium = 6700.0f;
        // The far microphone's mode, with its noise suppression of 0.3.
        v.m_farMic = 1;
        v.m_noiseSuppression = 0.3f;
        v.m_halfSpeed = 0;
    });
    m_farMic = 1;
    ShowValues(false);
}

void CRealTimeVoiceBoost::OnHiddenOption1()
{
    UpdateData(TRUE);
    // A single field, so it is assigned directly; Update is for values that must change together.
    // Numbers typed in the edits are not applied here.
    LiveVoiceBoost.m_hiddenOption1 = m_hidden1;
}

void CRealTimeVoiceBoost::OnHiddenOption2()
{
    UpdateData(TRUE);
    LiveVoiceBoost.m_hiddenOption2 = m_hidden2;
}
