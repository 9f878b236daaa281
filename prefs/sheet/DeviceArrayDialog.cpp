// The recording-array device dialog: six combos of the input devices, filled
// from a mixer object of its own, and "Default" for consecutive devices.
#include "prefs/sheet/DeviceArrayDialog.h"

#include "engine/mixer/CMixerControls.h"
#include "platform/win/Controls.h"
#include "platform/win/MessageMap.h"
#include "res/ControlIds.h"

// Lets the user choose a device for each of the six places of a recording array. The caller fills
// m_names before DoModal and reads it afterwards; only OnOK writes to it, so Cancel leaves the
// names as they were.
BEGIN_MESSAGE_MAP(CEditDeviceArray, CDialog)
    ON_BN_CLICKED(IDC_DEVICE_ARRAY_DEFAULT, &CEditDeviceArray::OnDefault)
END_MESSAGE_MAP()

CEditDeviceArray::CEditDeviceArray(CWnd* parent)
    : CDialog(IDD, parent)
{
}

// Compares the texts itself because the combo's own exact search ignores letter case.
int CEditDeviceArray::FindExact(CComboBox& combo, const CString& name)
{
    CString text;
    for (int i = 0; i < combo.GetCount(); ++i) {
        combo.GetLBText(i, text);
        if (text.str() == name.str())
            return i;
    }
    return -1;
}

// Counts on the six combos having consecutive control ids.
CComboBox& CEditDeviceArray::Combo(int k)
{
    return *static_cast<CComboBox*>(GetDlgItem(IDC_DEVICE_ARRAY_FIRST_COMBO + k));
}

BOOL CEditDeviceArray::OnInitDialog()
{
    CDialog::OnInitDialog();
    CMixerControls mixer;
    mixer.Init(0, 0);
    m_deviceCount = mixer.GetNumInputDevs();
    for (int k = 0; k < kEntries; ++k)
        Combo(k).ResetContent();
    for (const DevEntry& device : mixer.GetInputDevs())
        for (int k = 0; k < kEntries; ++k)
            Combo(k).AddString(CString(device.name));
    for (int k = 0; k < kEntries; ++k) {
        const int at = FindExact(Combo(k), m_names[static_cast<size_t>(k)]);
        // A name that is no longer in the list falls back to the first device.
        Combo(k).SetCurSel(at >= 0 ? at : 0);
    }
    return TRUE;
}

// Counts up from the first combo's choice and stops at the last device: with four devices and
// position 1 the combos get 1, 2, 3, 3, 3, 3.
void CEditDeviceArray::OnDefault()
{
    CMixerControls mixer;
    mixer.Init(0, 0);
    m_deviceCount = mixer.GetNumInputDevs();
    int i = Combo(0).GetCurSel();
    for (int k = 1; k < kEntries; ++k) {
        ++i;
        if (i >= m_deviceCount)
            --i;
        Combo(k).SetCurSel(i);
    }
}

void CEditDeviceArray::OnOK()
{
    for (int k = 0; k < kEntries; ++k) {
        // Stays empty when the combo has no selection.
        CString text;
        if (Combo(k).GetCurSel() >= 0)
            Combo(k).GetLBText(Combo(k).GetCurSel(), text);
        m_names[static_cast<size_t>(k)] = text;
    }
    CDialog::OnOK();
}
