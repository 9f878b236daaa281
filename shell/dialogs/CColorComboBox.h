// CColorComboBox: the channel combo box, whose edit and list parts show white
// text on a transparent background (the form's colour shows through).
#pragma once

#include "platform/win/Controls.h"

class CColorComboBox : public CComboBox {
public:
    // The combo box's own edit and list windows, attached when it is coloured.
    CEdit m_edit;
    CListBox m_listBox;

    // Colours the edit part and the list part (attaching them the first time).
    void ApplyColours();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnAttached() override;
};
