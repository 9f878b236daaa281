// CEditVoiceBoostDlg: the modal "VoiceBoost Values:" dialog (242). It shows the
// 22 numbers of a VoiceBoost record and its speed mode, applies them to the
// values in use with Update (the default button), restores factory values, and
// saves and loads ".vbd" files.
#pragma once

#include "engine/records/CVoiceBoost.h"
#include "platform/win/Dialog.h"
#include "res/ControlIds.h"

class CEditVoiceBoostDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_EDIT_VOICEBOOST;
    static constexpr int kValueCount = 22;

    explicit CEditVoiceBoostDlg(CWnd* parent = nullptr);

    // The dialog's record takes `record`; the fields show it as given.
    void SetValues(const CVoiceBoost& record);

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // Takes the fields into the record and applies it to LiveVoiceBoost; false
    // when a field is not a number (nothing is taken then).
    bool OnUpdate();
    void OnFactoryDefaults();
    void OnSave();
    void OnLoad();

    CVoiceBoost m_record;
    // The values the 22 fields show, in the order of the field table.
    float m_values[kValueCount] = {};
    // VoiceBoostSpeedMode: radios 1447 "Normal", 1448 "Slow", 1449 "Fast".
    int m_speedMode = 0;

private:
    void ValuesFromRecord(const VoiceBoostValues& v);
    // Takes the fields and the speed radios into the record; false on a bad field.
    bool TakeFields();
    void ShowRecord();
    void OnSpeedRadio();
    void OnUpdateButton() { OnUpdate(); }
    DECLARE_MESSAGE_MAP()
};
