// CCmdUI: what an update handler (ON_UPDATE_COMMAND_UI) is given to say whether a
// command is enabled, checked or named differently right now. Update handlers run
// when a menu opens and before a command from an accelerator, a menu or a button
// is dispatched, so a command they disable never runs.
#pragma once

#include "platform/text/CString.h"
#include "platform/win/WinDefs.h"

class QAction;
class CWnd;

class CCmdUI {
public:
    explicit CCmdUI(UINT id, CWnd* control = nullptr, QAction* action = nullptr)
        : m_nID(id), m_pOther(control), m_pAction(action)
    {
    }
    virtual ~CCmdUI() = default;

    void Enable(BOOL on = TRUE);
    // 0 clear, 1 checked (2, indeterminate, shows as checked on a menu item).
    void SetCheck(int check = 1);
    void SetRadio(BOOL on = TRUE) { SetCheck(on ? 1 : 0); }
    void SetText(const CString& text);

    // Runs the update handler of the command through `target`'s command route
    // (its frame's view first, then the frame). True when a handler ran.
    BOOL DoUpdate(CWnd* target);

    UINT m_nID;
    CWnd* m_pOther;     // the control the command comes from, when a control
    QAction* m_pAction; // the menu item, when a menu item
    bool m_handled = false; // an update handler ran
    bool m_enabled = true;  // as the handler left it
};
