// CRealTimeVoiceBoost: the modeless "VoiceBoost Options" dialog (283). Seven
// sliders act on the values in use (LiveVoiceBoost) when a slider is released;
// Enter re-reads the typed values into the sliders and never closes it.
#pragma once

#include "engine/records/CVoiceBoost.h"
#include "platform/win/Dialog.h"
#include "prefs/voiceboost/VoiceBoostSliders.h"
#include "res/ControlIds.h"

class CSndEditView;

class CRealTimeVoiceBoost : public CDialog {
public:
    static constexpr UINT IDD = IDD_LIVE_VOICEBOOST;

    explicit CRealTimeVoiceBoost(CWnd* parent = nullptr);

    void SetView(CSndEditView* view) { m_pView = view; }
    // With takeFields the typed values (clamped to the sliders' ranges) and the
    // half-speed check; else the values of LiveVoiceBoost. Then the sliders,
    // the microphone radios and the edits show them.
    void ShowValues(bool takeFields);
    // The seven values and the checks into LiveVoiceBoost, as one update.
    void ApplyToLive();

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnClose() override;
    void OnHScroll(UINT code, UINT pos, CWnd* scrollBar) override;

    void OnSliderReleased(int index);
    void OnHalfSpeed();
    void OnMicRadio();
    void OnDefaults();
    void OnHiddenOption1();
    void OnHiddenOption2();

    CSndEditView* m_pView = nullptr;
    // Which low-pass cutoff "High Filter" edits: 0 low, 1 medium, else high.
    int m_bitrateClass = 0;
    int m_farMic = 1;
    float m_values[voiceboost::kSliderCount] = {};
    int m_halfSpeed = 0;
    int m_hidden1 = 0;
    int m_hidden2 = 0;

private:
    void ClampValues();
    DECLARE_MESSAGE_MAP()
};
