// What a user does, for test scripts and dialog steps: each call acts on the Qt
// widget the way a user's mouse or keys would, so the user notifications
// (BN_CLICKED, EN_CHANGE, LBN_SELCHANGE, WM_HSCROLL, ...) and key filters run.
// UI thread only.
#pragma once

#include "platform/text/CString.h"
#include "platform/win/WinDefs.h"

#include <Qt>

class CWnd;
class QWidget;

namespace platform::win::user {

// Clicks a button (a disabled one ignores it, as for a user).
void Click(CWnd& control);
void DoubleClick(CWnd& control);
// Clicks a check box or radio button when its state differs from `checked`.
void SetCheck(CWnd& control, bool checked);
// Replaces an edit's whole text as a user selecting all and typing would.
void SetText(CWnd& edit, const CString& text);
// Types text at the caret (replacing the selection).
void Type(CWnd& edit, const CString& text);
// Selects a list or combo item as a click on it would (-1 clears a list).
void Select(CWnd& listOrCombo, int index);
// Double-clicks a list item.
void DoubleClickItem(CWnd& list, int index);
// Drags a trackbar's thumb to `pos` and lets go.
void DragSlider(CWnd& slider, int pos);
// Presses and releases a key in `window`, delivered to its focused control (or
// the window itself).
void PressKey(CWnd& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void PressKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Clicks the tab of a property sheet's page.
void SelectPage(CWnd& sheet, int index);
// Clicks the window's close box.
void CloseBox(CWnd& window);

// The control id of the button a test clicks by id, for brevity.
void ClickId(CWnd& parent, int id);

} // namespace platform::win::user
