// Message maps: a static table per window class of (message, notification code,
// control or command id range, member function). CWnd::WindowProc dispatches
// through the class's table, then its base class's, and so on.
//
//   class CMyDialog : public CDialog {
//       ...
//       void OnPlay();
//       void OnUpdatePlay(CCmdUI* ui);
//       DECLARE_MESSAGE_MAP()
//   };
//   BEGIN_MESSAGE_MAP(CMyDialog, CDialog)
//       ON_BN_CLICKED(1120, &CMyDialog::OnPlay)
//       ON_UPDATE_COMMAND_UI(1120, &CMyDialog::OnUpdatePlay)
//       ON_WM_TIMER()
//   END_MESSAGE_MAP()
//
// Handlers may be private: the table reaches them through member pointers.
#pragma once

#include "platform/win/WinDefs.h"

class CWnd;
class CCmdUI;

// The notification code of update-handler entries (never a real notification).
constexpr UINT CN_UPDATE_COMMAND_UI = 0xFFFFFFFFu;
// The notification code of a plain command (menu, accelerator, button click).
constexpr UINT CN_COMMAND = 0;

namespace platform::win {

using MapThunk = LRESULT (*)(CWnd* target, WPARAM wParam, LPARAM lParam);

struct MessageMapEntry {
    UINT message;           // WM_... (0 with `registered` set: a registered message)
    UINT code;              // for WM_COMMAND: the notification code, or CN_UPDATE_COMMAND_UI
    UINT firstId, lastId;   // for WM_COMMAND: the id range
    const UINT* registered; // for a registered message: the variable holding its id
    MapThunk thunk;         // null ends the table
};

struct MessageMap {
    const MessageMap* (*base)(); // the base class's map; null at CWnd's base
    const MessageMapEntry* entries;
};

namespace detail {

template <typename F> struct MemberOf;
template <typename C, typename R, typename... A> struct MemberOf<R (C::*)(A...)> {
    using type = C;
};
template <auto F> using ClassOf = typename MemberOf<decltype(F)>::type;
template <auto F> ClassOf<F>* As(CWnd* w) { return static_cast<ClassOf<F>*>(w); }

CWnd* WindowFromLParam(LPARAM l);

template <auto F> LRESULT CallVoid(CWnd* w, WPARAM, LPARAM) { (As<F>(w)->*F)(); return 0; }
template <auto F> LRESULT CallId(CWnd* w, WPARAM wp, LPARAM) { (As<F>(w)->*F)(LOWORD(wp)); return 0; }
template <auto F> LRESULT CallUpdate(CWnd* w, WPARAM, LPARAM lp)
{
    (As<F>(w)->*F)(reinterpret_cast<CCmdUI*>(lp));
    return 0;
}
template <auto F> LRESULT CallMessage(CWnd* w, WPARAM wp, LPARAM lp) { return (As<F>(w)->*F)(wp, lp); }
template <auto F> LRESULT CallTimer(CWnd* w, WPARAM wp, LPARAM) { (As<F>(w)->*F)(wp); return 0; }
template <auto F> LRESULT CallScroll(CWnd* w, WPARAM wp, LPARAM lp)
{
    (As<F>(w)->*F)(LOWORD(wp), HIWORD(wp), WindowFromLParam(lp));
    return 0;
}
template <auto F> LRESULT CallSize(CWnd* w, WPARAM wp, LPARAM lp)
{
    (As<F>(w)->*F)(static_cast<UINT>(wp), LOWORD(lp), HIWORD(lp));
    return 0;
}
template <auto F> LRESULT CallMove(CWnd* w, WPARAM, LPARAM lp)
{
    (As<F>(w)->*F)(static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
    return 0;
}
template <auto F> LRESULT CallMinMax(CWnd* w, WPARAM, LPARAM lp)
{
    (As<F>(w)->*F)(reinterpret_cast<MINMAXINFO*>(lp));
    return 0;
}

} // namespace detail
} // namespace platform::win

#define DECLARE_MESSAGE_MAP()                                                                        \
public:                                                                                              \
    static const ::platform::win::MessageMap* GetThisMessageMap();                                   \
    const ::platform::win::MessageMap* GetMessageMap() const override;                               \
                                                                                                     \
protected:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                       \
    const ::platform::win::MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const ::platform::win::MessageMap* theClass::GetThisMessageMap()                                 \
    {                                                                                                \
        using ThisClass [[maybe_unused]] = theClass;                                                 \
        using TheBaseClass = baseClass;                                                              \
        static const ::platform::win::MessageMapEntry entries[] = {

#define END_MESSAGE_MAP()                                                                            \
    { 0, 0, 0, 0, nullptr, nullptr }                                                                 \
    }                                                                                                \
    ;                                                                                                \
    static const ::platform::win::MessageMap map { &TheBaseClass::GetThisMessageMap, entries };      \
    return &map;                                                                                     \
    }

#define PW_MAP_COMMAND(code, first, last, thunk) { WM_COMMAND, UINT(code), UINT(first), UINT(last), nullptr, thunk },

// Commands and control notifications; handlers take no arguments, range handlers the id.
#define ON_COMMAND(id, fn) PW_MAP_COMMAND(CN_COMMAND, id, id, &::platform::win::detail::CallVoid<fn>)
#define ON_COMMAND_RANGE(first, last, fn) PW_MAP_COMMAND(CN_COMMAND, first, last, &::platform::win::detail::CallId<fn>)
#define ON_CONTROL(code, id, fn) PW_MAP_COMMAND(code, id, id, &::platform::win::detail::CallVoid<fn>)
#define ON_CONTROL_RANGE(code, first, last, fn) PW_MAP_COMMAND(code, first, last, &::platform::win::detail::CallId<fn>)
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
// Update handlers: void handler(CCmdUI*).
#define ON_UPDATE_COMMAND_UI(id, fn) PW_MAP_COMMAND(CN_UPDATE_COMMAND_UI, id, id, &::platform::win::detail::CallUpdate<fn>)
#define ON_UPDATE_COMMAND_UI_RANGE(first, last, fn)                                                  \
    PW_MAP_COMMAND(CN_UPDATE_COMMAND_UI, first, last, &::platform::win::detail::CallUpdate<fn>)
// Any message: LRESULT handler(WPARAM, LPARAM). A registered message names the
// (static) variable its id is kept in.
#define ON_MESSAGE(message, fn) { UINT(message), 0, 0, 0, nullptr, &::platform::win::detail::CallMessage<fn> },
#define ON_REGISTERED_MESSAGE(idVariable, fn) { 0, 0, 0, 0, &(idVariable), &::platform::win::detail::CallMessage<fn> },
// Standard messages to the standard handler names of CWnd.
#define ON_WM_TIMER() { WM_TIMER, 0, 0, 0, nullptr, &::platform::win::detail::CallTimer<&ThisClass::OnTimer> },
#define ON_WM_HSCROLL() { WM_HSCROLL, 0, 0, 0, nullptr, &::platform::win::detail::CallScroll<&ThisClass::OnHScroll> },
#define ON_WM_VSCROLL() { WM_VSCROLL, 0, 0, 0, nullptr, &::platform::win::detail::CallScroll<&ThisClass::OnVScroll> },
#define ON_WM_CLOSE() { WM_CLOSE, 0, 0, 0, nullptr, &::platform::win::detail::CallVoid<&ThisClass::OnClose> },
#define ON_WM_DESTROY() { WM_DESTROY, 0, 0, 0, nullptr, &::platform::win::detail::CallVoid<&ThisClass::OnDestroy> },
#define ON_WM_SIZE() { WM_SIZE, 0, 0, 0, nullptr, &::platform::win::detail::CallSize<&ThisClass::OnSize> },
#define ON_WM_MOVE() { WM_MOVE, 0, 0, 0, nullptr, &::platform::win::detail::CallMove<&ThisClass::OnMove> },
#define ON_WM_GETMINMAXINFO()                                                                        \
    { WM_GETMINMAXINFO, 0, 0, 0, nullptr, &::platform::win::detail::CallMinMax<&ThisClass::OnGetMinMaxInfo> },
