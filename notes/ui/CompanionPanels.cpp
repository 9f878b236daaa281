// Placing the companion panels and their list font.
#include "notes/ui/CompanionPanels.h"

#include "platform/win/Wnd.h"
#include "shell/view/CSndEditView.h"

#include <algorithm>

CRect PanelPlaceOnScreen(const CRect& m, CRect& stored, int screenWidth, int screenHeight)
{
    int x = stored.left, y = stored.top;
    int w = stored.Width(), h = stored.Height();
    int left = std::max(m.left + x, 0);
    int right = left + w;
    int top = m.top + y;
    int bottom = top + h;
    if (right < 0) {
        right = 0;
        left = -w;
        x = -w - m.left;
        w = right - left + 1;
    }
    if (right > screenWidth) {
        left -= right - screenWidth;
        right = screenWidth;
        x = left - m.left;
        w = right - left + 1;
    }
    if (top < 0) {
        bottom -= top;
        top = 0;
        y = -m.top;
        h = bottom - top + 1;
    }
    if (top > screenHeight) {
        top = m.top;
        bottom = 280;
        y = 0;
        // A main window lower than that would give no height: keep the panel's own.
        if (bottom - top + 1 > 0)
            h = bottom - top + 1;
    }
    stored = CRect(CPoint(x, y), CSize(w, h));
    return CRect(CPoint(left, top), CSize(w, h));
}

void KeepPanelOnScreen(CWnd& mainWindow, CWnd& panel, CRect& stored)
{
    CRect m;
    mainWindow.GetWindowRect(&m);
    const CRect place = PanelPlaceOnScreen(m, stored, ScreenWidth, ScreenHeight);
    panel.SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(), SWP_NOZORDER);
    panel.ShowWindow(SW_SHOW);
}

int PanelListFontHeight(int s, int touchScreen)
{
    if (touchScreen)
        return s != 0 && s != 1 && s > 15 ? s : 16;
    if (s == 0)
        return 13;
    if (s == 1)
        return 16;
    if (s <= 9)
        return 10;
    return s <= 22 ? s : 22;
}

void UpdateListFont(CWnd& list, CFont& font, int fontSize, int touchScreen)
{
    font.DeleteObject();
    font.CreatePixelFont(PanelListFontHeight(fontSize, touchScreen), 200, nullptr);
    list.SetFont(&font);
}
