// The layout check every screenshot test uses: given a built dialog or form, it
// lists what a user would see go wrong, and saves a picture of the window.
//  - a visible control that does not lie wholly inside the window's client area;
//  - two visible controls that overlap, unless the template allows the pair (or
//    one is a group box around the other);
//  - a text cut off in its control (the dialog font's metrics against the
//    control's text room: labels wrap as the system wraps them, buttons, check
//    boxes, radio buttons, group boxes and combo items do not);
//  - a bitmap whose name the registry does not know.
#pragma once

#include <string>
#include <vector>

class CWnd;

namespace platform::win {

struct LayoutReport {
    std::vector<std::string> problems; // one line each, naming the control ids
    std::string picture;               // the PNG written ("" when it could not be)
    bool Clean() const { return problems.empty(); }
};

// The folder pictures go to: $TAMBERLYN_SCREENS, else the "screens" folder
// beside the build folder the program runs in (build/screens), else
// ./build/screens.
std::string ScreensFolder();

// Checks `window` (its widget must exist; it need not be shown) and saves
// <folder>/<name>.png.
LayoutReport CheckLayout(CWnd& window, const std::string& name, const std::string& folder = ScreensFolder());

} // namespace platform::win
