// Keeping a companion panel on the screen.
#include "notes/ui/PanelPlacement.h"

PanelPlace PlacePanel(const CRect& main, const CSize& screen, int x, int y, int w, int h)
{
    PanelPlace p { x, y, w, h, {} };
    int left = main.right + x;
    if (left < 0)
        left = 0;
    int right = left + w;
    int top = main.top + y;
    int bottom = top + h;
    if (right < 0) {
        right = 0;
        left = -w;
        p.x = -w - main.right;
    }
    // The panel moves left by its overhang and its offset follows: main.right 1000, x 100 and w
    // 250 on a 1280-wide screen give left 1030 and p.x 30.
    if (right > screen.cx) {
        left -= right - screen.cx;
        right = screen.cx;
        p.x = left - main.right;
    }
    if (top < 0) {
        // Subtracting the negative top lowers the bottom equally, preserving the height.
        bottom -= top;
        top = 0;
        p.y = -main.top;
    }
    if (top > screen.cy) {
        top = main.top;
        bottom = top + h;
        p.y = 0;
    }
    p.rect = CRect(left, top, right, bottom);
    return p;
}
