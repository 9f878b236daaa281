// The agenda and markers panels' shared behaviour: stepping, the focus return,
// the swallowed keys, the smallest size and the list's stretch.
#include "notes/ui/CompanionPanel.h"

#include "platform/win/MessageMap.h"

BEGIN_MESSAGE_MAP(CompanionPanel, CDialog)
    ON_WM_CLOSE()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

CompanionPanel::CompanionPanel(UINT templateId, CWnd* parent, int minWidth, int minHeight)
    : CDialog(templateId, parent)
    , m_minWidth(minWidth)
    , m_minHeight(minHeight)
{
}

void CompanionPanel::StepSelection(int step)
{
    const int count = m_list.GetCount();
    const int selection = m_list.GetCurSel();
    int next = selection < 0 ? 0 : selection + step;
    if (next >= count)
        next = count - 1;
    if (next < 0)
        next = 0;
    if (count > 0)
        m_list.SetCurSel(next);
    StartFocusReturn();
}

void CompanionPanel::OnTimer(UINT_PTR id)
{
    if (id != kFocusTimer)
        return;
    KillTimer(kFocusTimer);
    ReturnFocus();
}

BOOL CompanionPanel::PreTranslateMessage(MSG* msg)
{
    // Keys pressed while the panel has the focus do nothing: not the dialog
    // keys (Enter, Escape) and not the main window's shortcuts. Typing
    // belongs to the note entry.
    return msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR
        || msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSKEYUP;
}

void CompanionPanel::OnGetMinMaxInfo(MINMAXINFO* info)
{
    info->ptMinTrackSize = CPoint(m_minWidth, m_minHeight);
}

void CompanionPanel::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (!m_laidOut || !m_list.GetSafeHwnd() || cx <= 0 || cy <= 0)
        return;
    m_list.MoveWindow(5, 5, cx - 10, cy - 50);
    PlaceButtons(cx, cy - 40);
}
