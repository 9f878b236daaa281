// The companion panels' list font.
#include "notes/ui/CompanionPanels.h"

#include "platform/win/WindowExtras.h"
#include "platform/win/Controls.h"

namespace {
// Turns the font size preference and the touch screen flag into a font and line height, and
// applies both to a panel's list.
constexpr int kFontWeightExtraLight = 200;
}

// Without a touch screen, 0 and 1 stand for 13 and 16, and other sizes are held to 10..22; with
// one, 16 is the minimum and there is no maximum.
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

int PanelListItemHeight(int fontHeight, int touchScreen)
{
    return touchScreen && fontHeight < 26 ? 25 : fontHeight;
}

void UpdateListFont(CListBox& list, CFont& font, int fontSize, int touchScreen)
{
    const int height = PanelListFontHeight(fontSize, touchScreen);
    font.DeleteObject();
    // Extra-light, Swiss family with variable pitch, no face name.
    font.CreateFont(-height, 0, 0, 0, kFontWeightExtraLight, 0, 0, 0, 0, 0, 0, 0, 0x22, "");
    list.SetFont(&font);
    platform::win::SetListItemHeight(list, PanelListItemHeight(height, touchScreen));
}
