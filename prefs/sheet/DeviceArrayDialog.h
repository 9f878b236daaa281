// CEditDeviceArray: the "Record Device Array Settings" dialog (287) that picks
// the six devices of a recording array by name.
#pragma once

#include "platform/win/Dialog.h"
#include "res/ControlIds.h"

#include <array>

class CComboBox;

class CEditDeviceArray : public CDialog {
public:
    static constexpr UINT IDD = IDD_DEVICE_ARRAY;
    static constexpr int kEntries = 6;
    explicit CEditDeviceArray(CWnd* parent = nullptr);

    // The first item whose text equals the name exactly (letter case counts), -1 when none.
    static int FindExact(CComboBox& combo, const CString& name);

    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_deviceCount = 0;
    std::array<CString, kEntries> m_names;

private:
    CComboBox& Combo(int k);
    void OnDefault();
    DECLARE_MESSAGE_MAP()
};
