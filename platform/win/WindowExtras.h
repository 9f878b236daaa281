// Window states, keys and list looks the panels ask for beyond the basic window
// and control calls: whether a window's top-level window is the active one, a
// window that takes no keys, and a list box's item height.
#pragma once

class CWnd;
class CListBox;

namespace platform::win {

// True when the top-level window holding `window` is the application's active
// window (the one the keyboard goes to).
bool IsTopLevelActive(const CWnd& window);
// Keys pressed in `window` or any control inside it do nothing there: no key
// press or release reaches them, nor may a shortcut claim the key.
void SwallowKeys(CWnd& window);
// Gives every line of the list, present and to come, `pixels` of height.
void SetListItemHeight(CListBox& list, int pixels);
int GetListItemHeight(const CListBox& list);

} // namespace platform::win
