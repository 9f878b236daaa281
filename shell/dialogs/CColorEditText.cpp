// The coloured edit: blue on green while editable; a read-only one keeps the
// colours of the form around it.
#include "shell/dialogs/CColorEditText.h"

#include "platform/win/Gdi.h"

void CColorEditText::OnAttached()
{
    CEdit::OnAttached();
    ApplyColours();
}

void CColorEditText::ApplyColours()
{
    if (!GetWidget() || IsReadOnly())
        return;
    platform::win::ControlColours colours;
    colours.text = RGB(0, 0, 255);
    colours.hasBackground = true;
    colours.background = SharedBrushColour();
    platform::win::ApplyColours(GetWidget(), colours);
}
