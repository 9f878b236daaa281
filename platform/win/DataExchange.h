// Data exchange between a window's members and its controls (DoDataExchange).
// UpdateData(FALSE) pushes members to controls: a control is set only when its
// value differs, so a field being typed in keeps its caret and selection while
// the window refreshes many times a second. UpdateData(TRUE) reads them back; a
// value that does not read (a number field with letters) fails the exchange.
#pragma once

#include "platform/text/CString.h"
#include "platform/win/WinDefs.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* window, BOOL saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(window)
    {
    }
    // The control `id` of the window; a missing one is reported as a misuse.
    CWnd* PrepareCtrl(int id);
    // Ends the exchange as failed (UpdateData returns FALSE); the control that
    // failed gets the focus.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    int m_idLastControl = 0;
};

// Thrown by CDataExchange::Fail and caught by UpdateData.
struct DataExchangeFailure { };

void DDX_Text(CDataExchange* dx, int id, CString& value);
// Numbers as text; a text that is not a number fails with a box.
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
// A float shown with up to six significant digits; "inf", "nan" and a number
// beyond a float's range are not numbers.
void DDX_Text(CDataExchange* dx, int id, float& value);
// Check box: 0, 1 (2 indeterminate).
void DDX_Check(CDataExchange* dx, int id, int& value);
// Radio group starting at `id` (the group's first button): the index of the
// checked button, -1 for none.
void DDX_Radio(CDataExchange* dx, int id, int& value);
// Binds a control object to the control `id` (once; later calls do nothing).
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// Index of the selection of a combo box or list box (-1 none).
void DDX_CBIndex(CDataExchange* dx, int id, int& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& value);
// Position of a trackbar.
void DDX_Slider(CDataExchange* dx, int id, int& value);
