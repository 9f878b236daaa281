// Showing and enabling the form's controls by id: a control the form does not
// have (an edition without it) is passed over.
#pragma once

#include "platform/win/Wnd.h"

#include <initializer_list>

namespace formcontrols {

inline void Show(CWnd& form, int id, bool show)
{
    if (CWnd* w = form.GetDlgItem(id))
        w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

inline void Enable(CWnd& form, int id, bool enable)
{
    if (CWnd* w = form.GetDlgItem(id))
        w->EnableWindow(enable ? TRUE : FALSE);
}

inline void ShowAll(CWnd& form, std::initializer_list<int> ids, bool show)
{
    for (int id : ids)
        Show(form, id, show);
}

inline void EnableAll(CWnd& form, std::initializer_list<int> ids, bool enable)
{
    for (int id : ids)
        Enable(form, id, enable);
}

} // namespace formcontrols
