// What the agenda and markers panels share: placing a panel beside the main
// window so that it stays on the screen, and the font of their lists.
#pragma once

#include "platform/win/Gdi.h"
#include "platform/win/WinDefs.h"

class CWnd;

// The panel's screen rectangle for the main window's rectangle and the stored
// offset and size (`stored`: left and top the offset from the main window's
// top-left corner, width and height the size). A place off the screen is moved
// back onto it and the corrected offset and size are stored back.
CRect PanelPlaceOnScreen(const CRect& mainWindow, CRect& stored, int screenWidth, int screenHeight);

// Shows the panel at that place, above the main window.
void KeepPanelOnScreen(CWnd& mainWindow, CWnd& panel, CRect& stored);

// The panels' list font height in pixels for the notes font size preference.
int PanelListFontHeight(int fontSize, int touchScreen);

// Gives the panel's list its font (extra-light, the system's sans face).
void UpdateListFont(CWnd& list, CFont& font, int fontSize, int touchScreen);
