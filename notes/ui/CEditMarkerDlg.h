// CEditMarkerDlg: the "Edit Marker" dialog (275) that edits one marker: its
// text, its two flags, and the key it is assigned to.
#pragma once

#include "platform/text/CString.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialog.h"
#include "res/ControlIds.h"

class CEditMarkerDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_EDIT_MARKER;
    explicit CEditMarkerDlg(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // Set before the run and read after OK.
    int m_keyIndex = -1; // 0..23: F1..F12, Shift+F1..Shift+F12; -1 none
    CString m_caption = "Edit Marker";
    CString m_text;
    int m_noArchive = 0;
    int m_separateNote = 0;

private:
    CComboBox m_keys;
};
