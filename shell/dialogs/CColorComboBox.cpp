// The channel combo box's colours: white text on a transparent background in
// its edit part and its list part.
#include "shell/dialogs/CColorComboBox.h"

#include "platform/win/Gdi.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

namespace {
platform::win::ControlColours WhiteOnTransparent()
{
    platform::win::ControlColours colours;
    colours.text = RGB(255, 255, 255);
    colours.hasBackground = false;
    return colours;
}
} // namespace

void CColorComboBox::OnAttached()
{
    CComboBox::OnAttached();
    ApplyColours();
}

// Can be called repeatedly: m_edit and m_listBox are attached only while they hold no widget, but
// the colours are set again on every call. A combo box that is not editable has no line edit, so
// then only the list is coloured.
void CColorComboBox::ApplyColours()
{
    auto* combo = qobject_cast<QComboBox*>(GetWidget());
    if (!combo)
        return;
    if (QLineEdit* edit = combo->lineEdit()) {
        if (!m_edit.GetWidget())
            m_edit.Attach(edit, false);
        platform::win::ApplyColours(edit, WhiteOnTransparent());
    }
    if (QAbstractItemView* list = combo->view()) {
        if (!m_listBox.GetWidget())
            m_listBox.Attach(list, false);
        platform::win::ApplyColours(list, WhiteOnTransparent());
    }
}

LRESULT CColorComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Both members let go of the combo box's inner widgets before the base class handles the
    // message, so neither still refers to a widget that goes with the combo box.
    if (message == WM_DESTROY) {
        if (m_edit.GetWidget())
            m_edit.Detach();
        if (m_listBox.GetWidget())
            m_listBox.Detach();
    }
    return CComboBox::WindowProc(message, wParam, lParam);
}
