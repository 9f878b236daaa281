// CBrush: a solid colour a window paints a background with. The windows apply
// it as a palette colour; the object keeps the colour.
#pragma once

#include "platform/win/WinDefs.h"

class CBrush {
public:
    BOOL CreateSolidBrush(COLORREF colour)
    {
        m_colour = colour;
        m_created = true;
        return TRUE;
    }
    BOOL DeleteObject()
    {
        m_created = false;
        return TRUE;
    }
    bool IsCreated() const { return m_created; }
    COLORREF GetColour() const { return m_colour; }

private:
    COLORREF m_colour = 0;
    bool m_created = false;
};
