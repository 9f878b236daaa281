// CColorEditText: an edit that shows blue text on green while it is editable;
// read-only it keeps the form's colours. All instances share one green.
#pragma once

#include "platform/win/Controls.h"

class CColorEditText : public CEdit {
public:
    // Sets the colours for the edit's current read-only state.
    void ApplyColours();
    // The green every instance paints with, for the life of the program.
    static COLORREF SharedBrushColour() { return RGB(0, 128, 0); }

protected:
    void OnAttached() override;
};
