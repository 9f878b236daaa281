// Where a companion panel goes: its stored offset from the main window (left
// from the main window's right edge, top from its top) and size, corrected so
// that the panel lies on the screen.
#pragma once

#include "platform/win/WinDefs.h"

struct PanelPlace {
    int x = 0, y = 0; // offset from the main window's right edge and top
    int w = 0, h = 0;
    CRect rect;       // the panel on the screen
};

// `main` is the main window's rectangle, `screen` the screen's size.
PanelPlace PlacePanel(const CRect& main, const CSize& screen, int x, int y, int w, int h);
