// What the agenda and markers panels share: the font of their lists. (Their
// place beside the main window is the view's KeepPanelOnScreen.)
#pragma once

#include "platform/win/Gdi.h"

class CListBox;

// The panels' list font height in pixels for the notes font size preference.
int PanelListFontHeight(int fontSize, int touchScreen);
// The list's line height for that font height: a touch screen's lines are at
// least 25 pixels high.
int PanelListItemHeight(int fontHeight, int touchScreen);

// Gives the panel's list its font (extra-light, the system's sans face) and its
// line height.
void UpdateListFont(CListBox& list, CFont& font, int fontSize, int touchScreen);
