// VoiceBoostPrefsDlg: the modal "VoiceBoost Preferences" dialog (284) of the
// Recording Options page. It edits a working copy of the recording or export
// VoiceBoost record and writes the target only on its own OK button.
#pragma once

#include "engine/records/CVoiceBoost.h"
#include "platform/win/Dialog.h"
#include "prefs/voiceboost/VoiceBoostSliders.h"
#include "res/ControlIds.h"

class VoiceBoostPrefsDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_VOICEBOOST_PREFS;

    explicit VoiceBoostPrefsDlg(CWnd* parent = nullptr);

    // The record written on OK; the working copy takes a copy of it.
    void SetVoiceBoost(CVoiceBoost* record);
    // Hides the speed sliders; a text that is not empty becomes the caption.
    void SetRecordingMode(const CString& caption);

    void ShowValues();

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    // Enter: closes without writing the target.
    void OnOK() override;

    void OnCustomSettings();
    void OnSliderReleased(int index);
    void OnEnabled();
    void OnMicRadio();
    void OnDefaults();
    void OnCopyFromPlayback();
    // The dialog's "OK" (1467): writes the target and closes.
    void OnOkButton();
    void OnHScroll(UINT code, UINT pos, CWnd* scrollBar) override;

    CVoiceBoost m_record;
    CVoiceBoost* m_pTarget = nullptr;
    int m_farMic = 1;
    int m_recordingMode = 0;
    float m_values[voiceboost::kSliderCount] = {};
    int m_enabled = 0;
    int m_customSettings = 0;
    int m_halfSpeed = 0;
    CString m_caption = "Recording VoiceBoost Options";

private:
    void ShowValueTexts();
    DECLARE_MESSAGE_MAP()
};
