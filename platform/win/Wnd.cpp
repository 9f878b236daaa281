// CWnd: handles, message dispatch, the widget bridge, timers, and the key router
// that gives windows their key filter.
#include "platform/win/Wnd.h"

#include "platform/win/CmdUI.h"
#include "platform/win/Controls.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Gdi.h"
#include "platform/win/Messages.h"
#include "platform/win/System.h"
#include "platform/win/SystemCommands.h"
#include "platform/win/WndBridge.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTimerEvent>
#include <QWindowStateChangeEvent>
#include <QWidget>

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace platform::win {
namespace {

// Written by RegisterChild and read back by GetDlgCtrlID, so a widget carries its control id with
// it and not only in its parent's table.
const char* kIdProperty = "pwCtrlId";
// While true, SetTimer records a timer but starts no Qt timer for it; such a timer is delivered by
// FireTimer alone.
std::atomic<bool> manualTimers { false };

// Each attached widget's handle, until the widget is destroyed. A table and
// not a property of the widget: a property is found by comparing its name
// with those of every class the widget is made of, and a form's data
// exchange finds a handle for each of its controls at every refresh.
struct WidgetHandles {
    // Held for every look at the table and every change of it, and released before any other code
    // runs.
    std::mutex lock;
    std::unordered_map<const QObject*, HWND> handles;
};

WidgetHandles& widgetHandles()
{
    // Made on first use, so it exists whichever caller comes first: Attach, a lookup, or the
    // destroyed handler below.
    static WidgetHandles table;
    return table;
}

// Enters the widget's handle, or replaces the one it had, and ties the entry to the widget's life.
// Attach calls it only when the widget has no handle that still answers to a window.
void SetHandleOf(QWidget* widget, HWND handle)
{
    WidgetHandles& t = widgetHandles();
    {
        std::lock_guard<std::mutex> hold(t.lock);
        t.handles[widget] = handle;
    }
    // Without this erase, a new widget made at the same address would be found under the old
    // widget's handle. By the time destroyed is emitted the object is no longer a QWidget, so the
    // handler uses the pointer as a key and nothing else.
    QObject::connect(widget, &QObject::destroyed, [](QObject* gone) {
        WidgetHandles& table = widgetHandles();
        std::lock_guard<std::mutex> hold(table.lock);
        table.handles.erase(gone);
    });
}

// Gives an empty handle for a null widget and for one that was never attached. A handle found here
// may already be unregistered, which is why Attach also asks FromHandle.
HWND HandleOf(const QWidget* widget)
{
    if (!widget)
        return {};
    WidgetHandles& t = widgetHandles();
    std::lock_guard<std::mutex> hold(t.lock);
    auto it = t.handles.find(widget);
    return it == t.handles.end() ? HWND {} : it->second;
}

QString FromCString(const CString& text) { return QString::fromStdString(text.str()); }
CString ToCString(const QString& text) { return CString(text.toStdString()); }


// The key router: an application event filter that hands each key event, once,
// to the key filters (PreTranslateMessage) of the windows from the focused one
// up to its top-level window.
class KeyRouter : public QObject {
protected:
    // Returning true ends the event, so the focus widget never sees the key; returning false lets
    // Qt deliver it as usual. A filter that answers TRUE is the one case that returns true.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only widgets get keys; other objects' events (posted messages made on
        // other threads) are not looked at.
        if (!watched->isWidgetType())
            return false;
        // Only presses and releases are routed. Qt's ShortcutOverride, which comes before a press,
        // passes untouched.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        auto* receiver = qobject_cast<QWidget*>(watched);
        // A disabled window takes no keys, its key filters included.
        if (!receiver || !receiver->window()->isEnabled())
            return false;
        // Key events propagate from the focus widget to its parents; only the
        // first delivery (to the focus widget) is routed.
        QWidget* focus = QApplication::focusWidget();
        // The application's focus may lie in another top-level window than the one receiving this
        // key. Then the receiver's own window is asked for its focus widget, and failing that the
        // window itself stands in.
        if (!focus || focus->window() != receiver->window())
            focus = receiver->window()->focusWidget();
        if (!focus)
            focus = receiver->window();
        // When the focus widget ignores a key, Qt offers it to the parent, and this filter sees it
        // again with the parent as receiver. The parent is not the focus, so the filters are not
        // asked a second time.
        if (receiver != focus)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        MSG msg;
        // Alt turns the message into its system form: Alt+F4 arrives as WM_SYSKEYDOWN, plain F4 as
        // WM_KEYDOWN.
        bool alt = key->modifiers() & Qt::AltModifier;
        if (event->type() == QEvent::KeyPress)
            msg.message = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
        else
            msg.message = alt ? WM_SYSKEYUP : WM_KEYUP;
        msg.wParam = VirtualKeyFromQt(key->key());
        // Bit 30 is the "key was already down" flag of the Windows key messages, so an
        // auto-repeated press carries 0x40000000 and a first press 0.
        msg.lParam = key->isAutoRepeat() ? (LPARAM(1) << 30) : 0;
        // A key with no virtual-key code is not shown to the filters and goes straight on to Qt.
        if (msg.wParam == 0)
            return false;
        ScopedKeyModifiers modifiers(static_cast<int>(key->modifiers()));
        // The innermost window is asked first. Widgets without a CWnd are passed over, and the
        // first filter to return TRUE keeps the key from the rest.
        for (QWidget* w = receiver; w; w = w->parentWidget()) {
            if (CWnd* wnd = CWnd::FromWidget(w)) {
                msg.hwnd = wnd->GetSafeHwnd();
                if (wnd->PreTranslateMessage(&msg))
                    return true;
            }
            // A dialog's parentWidget is its owner, so without this stop a key typed in the dialog
            // would also run through the owner window's filters.
            if (w->isWindow())
                break;
        }
        return false;
    }
};

} // namespace

// What the window manager's commands leave on the widget (see SystemCommands.h).
namespace syscommand {
constexpr const char* kProgramState = "pwProgramState"; // the program is changing the window's state
constexpr const char* kStateBefore = "pwStateBefore";   // the state a system command is judged on
constexpr const char* kAccepted = "pwSysAccepted";      // DefWindowProc took the command
constexpr const char* kPlaced = "pwPlaced";             // where the program (or an accepted move) put the window
constexpr const char* kSettle = "pwSettle";             // the next move is the window system's own

// Hands a command the window may refuse to its window procedure; true when it
// reached DefWindowProc.
bool Accepted(CWnd* window, QWidget* w, UINT message, WPARAM wParam)
{
    // Cleared first, because the mark of an earlier accepted command stays on the widget.
    // WindowProc returns only when the handlers are done, so a mark found afterwards belongs to
    // this message; a handler that does not pass the message on leaves it false.
    w->setProperty(kAccepted, false);
    window->WindowProc(message, wParam, 0);
    return w->property(kAccepted).toBool();
}

// The user maximized, minimized or restored the window.
void JudgeStateChange(CWnd* window, QWidget* w, Qt::WindowStates old)
{
    // Whatever comes of it, the window system places the window anew.
    w->setProperty(kSettle, true);
    const Qt::WindowStates now = w->windowState();
    const Qt::WindowStates big = Qt::WindowMaximized | Qt::WindowMinimized;
    // Stays 0 when the change is none of the three commands. Going from minimized and maximized
    // back to maximized is such a case: maximized was set before, minimized is not newly set, and
    // one of the two big states remains.
    UINT command = 0;
    if ((now & Qt::WindowMaximized) && !(old & Qt::WindowMaximized))
        command = SC_MAXIMIZE;
    else if ((now & Qt::WindowMinimized) && !(old & Qt::WindowMinimized))
        command = SC_MINIMIZE;
    else if ((old & big) && !(now & big))
        command = SC_RESTORE;
    // ShowWindow and the rollback below set kProgramState around their own changes, so these are
    // never put to the window as a user's command.
    if (!command || w->property(kProgramState).toBool())
        return;
    // Qt has already changed the state, but a handler of WM_SYSCOMMAND expects to run before the
    // change. With this set, IsIconic and IsZoomed answer from the old state until the command has
    // been judged.
    w->setProperty(kStateBefore, int(old));
    const bool accepted = Accepted(window, w, WM_SYSCOMMAND, command);
    // An invalid QVariant removes the property, and JudgedState goes back to the widget's real
    // state.
    w->setProperty(kStateBefore, QVariant());
    if (accepted)
        return;
    // Refused: back to the state before, once the window system is done with this change.
    QPointer<QWidget> widget(w);
    // Runs on a later pass of the event loop. The timer is bound to the widget and the QPointer is
    // tested as well, since the window may be destroyed in between.
    QTimer::singleShot(0, w, [widget, old] {
        if (!widget)
            return;
        // Marks the rollback as the program's change; otherwise it would be judged as a new
        // command and could be refused in its turn.
        widget->setProperty(kProgramState, true);
        // A window held at one size could not fill the screen again, so its limits are lifted
        // before the maximized state is put back.
        if (old & Qt::WindowMaximized) {
            widget->setMinimumSize(0, 0);
            widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        widget->setWindowState(old);
        widget->setProperty(kProgramState, false);
    });
}

// The window moved: a move the program did not make, of a window in its normal
// state, is the user's drag of the caption.
void JudgeMove(CWnd* window, QWidget* w)
{
    const QPoint now = w->pos();
    const QVariant placed = w->property(kPlaced);
    // Counts as no drag: a window with no recorded place, one already at that place, a move
    // awaited from the window system, and a hidden, maximized or minimized window. With a recorded
    // place of (100,100), a visible normal window found at (140,100) is being dragged, and is
    // asked.
    const bool own = !placed.isValid() || placed.toPoint() == now || w->property(kSettle).toBool()
        || !w->isVisible() || (w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
    // Excuses a single move: the next one is judged again unless something sets the mark anew.
    w->setProperty(kSettle, false);
    // The order of the test matters: WM_ENTERSIZEMOVE is sent only for a user's move. An accepted
    // place becomes the one that later moves are compared with and sent back to.
    if (own || Accepted(window, w, WM_ENTERSIZEMOVE, 0)) {
        w->setProperty(kPlaced, now);
        return;
    }
    // Refused: the window goes back, and that move is taken as it comes.
    const QPoint back = placed.toPoint();
    QPointer<QWidget> widget(w);
    QTimer::singleShot(0, w, [widget, back] {
        if (!widget)
            return;
        widget->setProperty(kSettle, true);
        widget->move(back);
    });
}
} // namespace syscommand

// Made as a child of the widget, so it is deleted along with it. It keeps the handle and not the
// CWnd, because the object behind a handle can change when another CWnd attaches to the same
// widget.
WndBridge::WndBridge(QWidget* widget, HWND handle)
    : QObject(widget), m_widget(widget), m_handle(handle)
{
    setObjectName("pwBridge");
    widget->installEventFilter(this);
}

// Finds the bridge by its object name among the widget's direct children. The cast relies on that
// name alone, so no other child of a widget may be called "pwBridge".
WndBridge* WndBridge::Of(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    for (QObject* child : widget->children())
        if (child->objectName() == QLatin1String("pwBridge"))
            return static_cast<WndBridge*>(child);
    return nullptr;
}

// The search starts at the parent, so a widget's own window is never returned, and it skips
// ancestors that have no CWnd. It does not stop at a top-level window: for a dialog it goes on to
// the owner.
CWnd* ParentWindowOf(const QWidget* widget)
{
    for (QWidget* p = widget ? widget->parentWidget() : nullptr; p; p = p->parentWidget())
        if (CWnd* w = CWnd::FromWidget(p))
            return w;
    return nullptr;
}

// Turns Qt events into window messages. False lets Qt carry on with the event after the window has
// been told; true, for a close or a claimed double click, keeps the event from the widget.
bool WndBridge::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_widget)
        return false;
    // Looked up afresh for each event: the result is null once the handle is unregistered, and the
    // newer object after a rebind.
    CWnd* window = FromHandle(m_handle);
    if (!window)
        return false;
    switch (event->type()) {
    case QEvent::Close:
        // The window decides (WM_CLOSE); Qt never closes it by itself.
        event->ignore();
        // If no handler takes WM_CLOSE it ends in DefWindowProc, which destroys the window. A
        // handler that returns without passing it on keeps the window open.
        window->WindowProc(WM_CLOSE, 0, 0);
        return true;
    case QEvent::Resize: {
        UINT kind = m_widget->isMaximized() ? SIZE_MAXIMIZED
            : m_widget->isMinimized()       ? SIZE_MINIMIZED
                                            : SIZE_RESTORED;
        QSize s = m_widget->size();
        // Width goes in the low word and height in the high one: 640 by 480 is sent as 0x01E00280.
        window->WindowProc(WM_SIZE, kind, static_cast<LPARAM>(MAKEWPARAM(s.width(), s.height())));
        return false;
    }
    // The event carries the old state while the widget already holds the new one; JudgeStateChange
    // needs both to tell which command was given.
    case QEvent::WindowStateChange:
        if (m_widget->isWindow())
            syscommand::JudgeStateChange(window, m_widget, static_cast<QWindowStateChangeEvent*>(event)->oldState());
        return false;
    case QEvent::Move: {
        // Judged before WM_MOVE goes out. A refused drag still sends WM_MOVE with the place it
        // reached, and moving back brings a Move event of its own.
        if (m_widget->isWindow())
            syscommand::JudgeMove(window, m_widget);
        QPoint p = m_widget->pos();
        // Positions left of or above the primary screen are negative. Each coordinate is cut to 16
        // bits, so x = -8 travels as 0xFFF8 and does not spill into the y half.
        window->WindowProc(WM_MOVE, 0, static_cast<LPARAM>(MAKEWPARAM(p.x() & 0xFFFF, p.y() & 0xFFFF)));
        return false;
    }
    case QEvent::Show:
        if (m_widget->isWindow()) {
            // The window system may place a window as it appears; that first move must not pass
            // for a drag. The size limits are asked for again at each showing.
            m_widget->setProperty(syscommand::kSettle, true);
            window->ApplyMinMaxInfo();
        }
        return false;
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // A code of 0 means there is nothing to tell the parent, and no notification goes out.
        UINT code = FocusNotification(m_widget, event->type() == QEvent::FocusIn);
        CWnd* parent = ParentWindowOf(m_widget);
        if (code && parent)
            parent->NotifyFromChild(window->GetDlgCtrlID(), code, m_handle);
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
        // A combo's list is about to drop down: the owner may refill it first.
        if (auto* combo = qobject_cast<QComboBox*>(m_widget)) {
            // Any mouse button press counts as opening the list; of the keys only F4, Alt+Down and
            // Alt+Up do. The event then goes on to the combo, so its list opens after the owner
            // has handled CBN_DROPDOWN.
            bool opens = event->type() == QEvent::MouseButtonPress;
            if (!opens) {
                auto* key = static_cast<QKeyEvent*>(event);
                opens = key->key() == Qt::Key_F4
                    || ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && (key->modifiers() & Qt::AltModifier));
            }
            if (opens && combo->isEnabled())
                if (CWnd* parent = ParentWindowOf(m_widget))
                    parent->NotifyFromChild(window->GetDlgCtrlID(), CBN_DROPDOWN, m_handle);
        }
        return false;
    case QEvent::MouseButtonDblClick:
        // Only widgets marked with this property report double clicks. The event is then kept from
        // the widget, as Qt by default handles a double click like another press.
        if (m_widget->property("pwDoubleClicks").toBool()) {
            if (CWnd* parent = ParentWindowOf(m_widget))
                parent->NotifyFromChild(window->GetDlgCtrlID(), BN_DOUBLECLICKED, m_handle);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Translates Qt's timer id back to the program's own by searching the window's timers, since
// SetTimer ids are chosen by the program and Qt's are not.
void WndBridge::timerEvent(QTimerEvent* event)
{
    CWnd* window = FromHandle(m_handle);
    if (!window) {
        killTimer(event->timerId());
        return;
    }
    for (const auto& [id, timer] : window->m_timers) {
        if (timer.qtId == event->timerId()) {
            // The walk ends right after the delivery: a WM_TIMER handler may set or kill timers,
            // and that changes the very map being walked.
            window->DeliverTimer(id);
            return;
        }
    }
    // No entry of the window claims this Qt timer, so it is stopped and does not keep firing for
    // nothing.
    killTimer(event->timerId());
}

// Called at each first attachment of a widget, but one router is made for the whole run. With no
// application object yet it does nothing, and a later call tries again.
void InstallKeyRouter()
{
    static KeyRouter* router = nullptr;
    if (!router && QCoreApplication::instance()) {
        router = new KeyRouter;
        QCoreApplication::instance()->installEventFilter(router);
        PrepareUiPosting();
    }
}

// Returns the earlier setting so a caller can put it back. Timers already running are not touched;
// the switch counts when SetTimer is next called.
bool SetManualTimers(bool manual) { return manualTimers.exchange(manual); }
bool ManualTimers() { return manualTimers.load(); }

CWnd* detail::WindowFromLParam(LPARAM l) { return FromHandle(LParamToHandle(l)); }

} // namespace platform::win

using namespace platform::win;

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // DestroyWindow and Detach both clear the handle, so after either of them there is nothing
    // left to undo here.
    if (!m_hWnd)
        return;
    // Quiet end of a window nobody destroyed: no messages, the handle forgotten.
    if (m_bridge)
        for (auto& [id, timer] : m_timers)
            if (timer.qtId)
                m_bridge->killTimer(timer.qtId);
    UnregisterWindow(m_hWnd, this);
    // A widget that is not owned stays as it is, shown or hidden. An owned one is hidden at once,
    // because deleteLater acts only when control is back in the event loop.
    if (m_owned && m_widget) {
        m_widget->hide();
        m_widget->deleteLater();
    }
}

// The root of every map chain. Its single entry has a null thunk, which ends the entry loops, and
// its null base ends the walk from derived to base maps.
const MessageMap* CWnd::GetThisMessageMap()
{
    static const MessageMapEntry entries[] = { { 0, 0, 0, 0, nullptr, nullptr } };
    static const MessageMap map { nullptr, entries };
    return &map;
}

const MessageMap* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

// Goes from widget to handle to object, so it gives null for a widget never attached and for one
// whose handle has been unregistered.
CWnd* CWnd::FromWidget(const QWidget* widget) { return platform::win::FromHandle(HandleOf(widget)); }

// Binds this object to a widget in one of two ways: it takes over the handle of a widget that
// already has a window, or registers a new one. `owned` decides whether ending the window also
// deletes the widget.
void CWnd::Attach(QWidget* widget, bool owned)
{
    CheckUiThread("CWnd::Attach");
    if (!widget)
        return;
    m_widget = widget;
    m_owned = owned;
    HWND existing = HandleOf(widget);
    if (existing && platform::win::FromHandle(existing)) {
        // The handle and the bridge stay the same and only the object behind them changes, so
        // events and messages sent to that handle now reach this one. A second bridge would
        // deliver each event twice.
        m_hWnd = existing;
        RebindWindow(existing, this);
        m_bridge = WndBridge::Of(widget);
    } else {
        InstallKeyRouter();
        // The handle must exist first: the table, the bridge and the control's signals are all
        // given it.
        m_hWnd = RegisterWindow(this);
        SetHandleOf(widget, m_hWnd);
        m_bridge = new WndBridge(widget, m_hWnd);
        ConnectControlSignals(widget, m_hWnd);
    }
    // Called last, when handle, widget and bridge are all in place.
    OnAttached();
}

// Works only on a control that already has a window of its own under this id; otherwise it returns
// FALSE and changes nothing.
BOOL CWnd::SubclassDlgItem(int id, CWnd* parent)
{
    CWnd* existing = parent ? parent->GetDlgItem(id) : nullptr;
    if (!existing || !existing->GetWidget())
        return FALSE;
    if (existing == this)
        return TRUE;
    // Attached as not owned, so this object's end does not delete a control that belongs to the
    // dialog.
    Attach(existing->GetWidget(), false);
    return TRUE;
}

// Lets go of the widget without hiding or deleting it and without sending any message. Later
// events find no window behind the bridge's handle and go on to Qt.
QWidget* CWnd::Detach()
{
    QWidget* w = m_widget;
    if (m_hWnd)
        UnregisterWindow(m_hWnd, this);
    m_hWnd = {};
    m_widget = nullptr;
    m_owned = false;
    return w;
}

// The way in for both sent messages and those the bridge makes. A handler in the map replaces the
// default entirely; to have both it must call DefWindowProc itself.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    bool handled = false;
    LRESULT result = DispatchThroughMap(message, wParam, lParam, &handled);
    return handled ? result : DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DispatchThroughMap(UINT message, WPARAM wParam, LPARAM lParam, bool* handled)
{
    // Commands are matched by id and code, not by message number, so they go through OnCmdMsg. The
    // control's handle in lParam is not passed on, and the result is 0 whether or not a handler
    // ran.
    if (message == WM_COMMAND) {
        *handled = OnCmdMsg(LOWORD(wParam), HIWORD(wParam), nullptr);
        return 0;
    }
    // Starts at the map GetMessageMap gives and follows the base links, so the first match in a
    // derived class hides the same entry in its base.
    for (const MessageMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr) {
        for (const MessageMapEntry* e = map->entries; e->thunk; ++e) {
            // A registered message gets its number at run time, so the entry points to the
            // variable holding it. The test for 0 keeps message 0 from matching a variable that
            // has not been filled yet.
            bool match = e->registered ? (message != 0 && *e->registered == message) : e->message == message;
            if (match && message != WM_COMMAND) {
                *handled = true;
                return e->thunk(this, wParam, lParam);
            }
        }
    }
    *handled = false;
    return 0;
}

// Runs the first entry whose code is equal and whose id range holds `id`, both ends included, and
// returns TRUE without looking at the bases any further.
BOOL CWnd::OnCmdMsg(UINT id, UINT code, CCmdUI* ui)
{
    for (const MessageMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr) {
        for (const MessageMapEntry* e = map->entries; e->thunk; ++e) {
            if (e->message != WM_COMMAND || e->registered || e->code != code || id < e->firstId || id > e->lastId)
                continue;
            if (code == CN_UPDATE_COMMAND_UI) {
                if (!ui)
                    continue;
                // Set before the handler runs and whatever it does. This is how CommandEnabled
                // tells a command that has an update handler from one that has none.
                ui->m_handled = true;
                // An update handler gets the CCmdUI itself through lParam. The pointer is good
                // only during this call.
                e->thunk(this, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(ui));
            } else {
                e->thunk(this, MAKEWPARAM(id, code), 0);
            }
            return TRUE;
        }
    }
    return FALSE;
}

// Searches the way OnCmdMsg does but runs nothing, so it can be asked without side effects. Update
// handlers do not count.
bool CWnd::HandlesCommand(UINT id) const
{
    for (const MessageMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr)
        for (const MessageMapEntry* e = map->entries; e->thunk; ++e)
            if (e->message == WM_COMMAND && !e->registered && e->code == CN_COMMAND && id >= e->firstId && id <= e->lastId)
                return true;
    return false;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM)
{
    // Arriving here means that no handler kept the command for itself; the mark is what
    // syscommand::Accepted reads once WindowProc returns.
    if ((message == WM_SYSCOMMAND || message == WM_ENTERSIZEMOVE) && m_widget)
        m_widget->setProperty(platform::win::syscommand::kAccepted, true);
    else if (message == WM_CLOSE)
        DestroyWindow();
    else if (message == ProgressPosMessage())
        ApplyProgressPos(m_widget, static_cast<int>(static_cast<std::intptr_t>(wParam)));
    return 0;
}

// FALSE lets the key router go on to the next window outwards, and in the end hands the key to Qt.
BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Runs the handler before returning, on the UI thread only; PostMessage goes by the handle instead
// and takes delivery flags.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    CheckUiThread("CWnd::SendMessage");
    return WindowProc(message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam, unsigned flags) const
{
    return ::PostMessage(m_hWnd, message, wParam, lParam, flags);
}

// Sends WM_DESTROY from the top down, each window before those inside it, and lists them in that
// order. Widgets without a window are still searched, as deeper ones may have one.
void CWnd::DestroyTree(QWidget* widget, std::vector<CWnd*>& destroyed)
{
    CWnd* window = FromWidget(widget);
    // A window inside this one may already be in the middle of its own DestroyWindow. It is not
    // told twice, nor listed, and its own call finishes the work.
    if (window && !(window != this && window->m_destroying)) {
        // Raised before the message, so a WM_DESTROY handler that calls DestroyWindow again gets
        // FALSE instead of starting over.
        window->m_destroying = true;
        destroyed.push_back(window);
        window->WindowProc(WM_DESTROY, 0, 0);
    }
    for (QObject* child : widget->children())
        if (auto* w = qobject_cast<QWidget*>(child))
            DestroyTree(w, destroyed);
}

// Works in steps: WM_DESTROY to the whole tree, then timers and handles, then the widget, and
// PostNcDestroy at the end. Later steps rely on the earlier ones, so their order must be kept.
BOOL CWnd::DestroyWindow()
{
    if (m_destroying || !m_widget || !m_hWnd)
        return FALSE;
    CheckUiThread("CWnd::DestroyWindow");
    // A handler of WM_DESTROY may delete the widget; the QPointer then turns null and the steps
    // that need it are skipped.
    QPointer<QWidget> widget = m_widget;
    std::vector<CWnd*> destroyed;
    DestroyTree(widget, destroyed);
    // Every window of the tree has had WM_DESTROY with its object whole; now the
    // handles go, so nothing posted to them is delivered.
    std::vector<HWND> handles;
    std::function<void(QWidget*)> collect = [&](QWidget* w) {
        if (HWND h = HandleOf(w))
            handles.push_back(h);
        for (QObject* child : w->children())
            if (auto* c = qobject_cast<QWidget*>(child))
                collect(c);
    };
    if (widget)
        collect(widget);
    // Timers go while the bridges are still there to stop them; the widgets are deleted later.
    for (CWnd* w : destroyed) {
        if (w->m_bridge)
            for (auto& [id, timer] : w->m_timers)
                if (timer.qtId)
                    w->m_bridge->killTimer(timer.qtId);
        w->m_timers.clear();
    }
    for (HWND h : handles)
        UnregisterWindow(h, nullptr);
    bool owned = m_owned;
    // With the handle cleared the destructor finds nothing to do, and with the flag lowered the
    // object can be attached and destroyed again.
    for (CWnd* w : destroyed) {
        w->m_hWnd = {};
        w->m_destroying = false;
    }
    if (widget) {
        // Hidden in every case, deleted only when this window owned it.
        widget->hide();
        if (owned)
            widget->deleteLater();
    }
    // PostNcDestroy last: a window may delete itself there.
    for (auto it = destroyed.rbegin(); it != destroyed.rend(); ++it)
        (*it)->PostNcDestroy();
    // The object may be gone by now, so nothing after the loop may touch a member.
    return TRUE;
}

// For a dialog this is the owner window, since Qt keeps the owner as the parent widget.
CWnd* CWnd::GetParent() const
{
    return m_widget ? ParentWindowOf(m_widget) : nullptr;
}

// A negative id, such as the -1 that static texts share, is stored on the widget but not in the
// table, so GetDlgItem cannot find it. Registering an id again replaces the earlier widget.
void CWnd::RegisterChild(int id, QWidget* widget)
{
    widget->setProperty(kIdProperty, id);
    if (id >= 0)
        m_children[id] = widget;
}

// Takes over ownership of the child object; the widget it is attached to is not affected.
void CWnd::AdoptChild(std::unique_ptr<CWnd> child) { m_adopted.push_back(std::move(child)); }

// Finds only controls registered with this very window, not those of a window nested in it. Null
// also comes back when the widget is gone or has no CWnd.
CWnd* CWnd::GetDlgItem(int id) const
{
    auto it = m_children.find(id);
    if (it == m_children.end() || !it->second)
        return nullptr;
    return FromWidget(it->second);
}

int CWnd::GetDlgCtrlID() const
{
    if (!m_widget)
        return 0;
    QVariant v = m_widget->property(kIdProperty);
    return v.isValid() ? v.toInt() : 0;
}

namespace {

// A top-level window whose minimum size is its maximum, and lifting that hold.
bool IsHeldAtOneSize(const QWidget* w)
{
    return w->isWindow() && w->minimumSize() == w->maximumSize();
}

// Qt's own defaults, meaning no limit either way.
void ReleaseSizeLimits(QWidget* w)
{
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

} // namespace

// Returns whether the window was visible before the call, not whether it worked; without a widget
// that is FALSE.
BOOL CWnd::ShowWindow(int command)
{
    CheckUiThread("CWnd::ShowWindow");
    if (!m_widget)
        return FALSE;
    BOOL wasVisible = m_widget->isVisible() ? TRUE : FALSE;
    // The program's own change of state is no command of the user's.
    struct ProgramState {
        // Clears the mark in its destructor, so every way out of the switch ends the exemption
        // from JudgeStateChange.
        QWidget* w;
        explicit ProgramState(QWidget* widget) : w(widget) { w->setProperty(platform::win::syscommand::kProgramState, true); }
        ~ProgramState() { w->setProperty(platform::win::syscommand::kProgramState, false); }
    } programState(m_widget);
    switch (command) {
    case SW_HIDE:
        m_widget->hide();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        m_widget->showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        // A window held at one size may still be maximized when asked.
        if (IsHeldAtOneSize(m_widget))
            ReleaseSizeLimits(m_widget);
        // The limits lifted above are not put back here, so the window can still be resized after
        // it is restored unless something sets them again.
        m_widget->showMaximized();
        break;
    case SW_SHOWNOACTIVATE:
        // Shows the window while the active one keeps the keyboard.
        m_widget->setAttribute(Qt::WA_ShowWithoutActivating);
        m_widget->show();
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        // Only a top-level window has a maximized or minimized state to leave; a child is simply
        // shown.
        if (m_widget->isWindow())
            m_widget->showNormal();
        else
            m_widget->show();
        break;
    default:
        m_widget->show();
        break;
    }
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const { return m_widget && m_widget->isVisible() ? TRUE : FALSE; }

// The result tells whether the window was disabled before, so a caller can put the old state back.
BOOL CWnd::EnableWindow(BOOL enable)
{
    CheckUiThread("CWnd::EnableWindow");
    if (!m_widget)
        return FALSE;
    BOOL wasDisabled = m_widget->isEnabled() ? FALSE : TRUE;
    if (m_widget->isEnabled() != static_cast<bool>(enable))
        m_widget->setEnabled(enable);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_widget && m_widget->isEnabled() ? TRUE : FALSE; }

namespace platform::win {

// The text of any widget the layer makes, as the program sees it (lines of a
// multi-line edit end in CR LF).
QString WidgetText(const QWidget* w)
{
    if (!w)
        return {};
    // Asked first, so a top-level widget answers with its title whatever its class.
    if (w->isWindow())
        return w->windowTitle();
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    // Qt separates lines with a single LF, so "a" and "b" on two lines are returned as "a\r\nb".
    // SetWidgetText does the reverse.
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return e->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    return w->windowTitle();
}

// Sets a widget's text without a notification, and only when it differs (so a
// field keeps its caret when given the text it has).
void SetWidgetText(QWidget* w, const QString& text)
{
    if (!w || WidgetText(w) == text)
        return;
    // Holds back the widget's change signals, so text set by the program is not reported as the
    // user's typing.
    QSignalBlocker block(w);
    if (w->isWindow())
        w->setWindowTitle(text);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        e->setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(text);
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A combo that cannot be edited can only select an item it has. With no exact match
        // findText gives -1, which leaves nothing selected.
        if (c->isEditable())
            c->setEditText(text);
        else
            c->setCurrentIndex(c->findText(text, Qt::MatchExactly));
    } else
        w->setWindowTitle(text);
}

} // namespace platform::win

void CWnd::SetWindowText(const CString& text)
{
    CheckUiThread("CWnd::SetWindowText");
    SetWidgetText(m_widget, FromCString(text));
}

CString CWnd::GetWindowText() const { return ToCString(WidgetText(m_widget)); }

namespace {

// The window manager's frame around a top-level widget, as the screen metrics
// give it (the system's are measured on shown windows; the test metrics' are 0).
QMargins OuterMargins(const QWidget* w)
{
    // A frame can be measured only on a shown window. With the frame's corner at (92,70) and the
    // client area's at (100,100), the left margin is 8 and the top 30.
    if (w->isVisible()) {
        QRect f = w->frameGeometry(), g = w->geometry();
        QMargins m(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
        // Zero margins are not recorded, so a window whose frame is not known does not wipe out
        // what an earlier one showed.
        if (!m.isNull())
            SystemScreenMetrics::NoteFrameMargins(m);
    }
    return Metrics().FrameMargins();
}

} // namespace

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL)
{
    CheckUiThread("CWnd::MoveWindow");
    if (!m_widget)
        return;
    if (m_widget->isWindow()) {
        // Outer size and place: the window manager's frame is taken off. A
        // window held at one size (its minimum is its maximum) takes the size
        // the program gives it, and is held at that one.
        const bool fixed = IsHeldAtOneSize(m_widget);
        if (fixed)
            ReleaseSizeLimits(m_widget);
        QMargins frame = OuterMargins(m_widget);
        // Recorded before the move, so that JudgeMove finds the window where the program put it
        // and does not take this for a drag.
        m_widget->setProperty(platform::win::syscommand::kPlaced, QPoint(x, y));
        m_widget->move(x, y);
        // With margins of 8 on each side, a width of 400 leaves 384 for the widget. A size smaller
        // than the frame becomes 0, not negative.
        const QSize size(std::max(0, width - frame.left() - frame.right()),
            std::max(0, height - frame.top() - frame.bottom()));
        m_widget->resize(size);
        if (fixed) {
            // The window's own limits when it gives any, else the new size.
            ApplyMinMaxInfo();
            if (!IsHeldAtOneSize(m_widget))
                m_widget->setFixedSize(size);
        }
    } else {
        // A child has no frame, and its place is given relative to its parent.
        m_widget->setGeometry(x, y, width, height);
    }
}

// Never attached to a widget; SetWindowPos compares only their addresses.
const CWnd CWnd::wndTop;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags)
{
    CheckUiThread("CWnd::SetWindowPos");
    if (!m_widget)
        return FALSE;
    if (!(flags & SWP_NOZORDER) && m_widget->isWindow() && (after == &wndTopMost || after == &wndNoTopMost)) {
        bool onTop = after == &wndTopMost;
        // Changing the flag hides the window, so it is done only when the value differs, and the
        // window is shown again only if it was visible.
        if (m_widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop) {
            bool visible = m_widget->isVisible();
            m_widget->setWindowFlag(Qt::WindowStaysOnTopHint, onTop); // hides the window
            if (visible)
                m_widget->show();
        }
    } else if (!(flags & SWP_NOZORDER) && after == &wndTop) {
        m_widget->raise();
    }
    // The present place and size, used for whichever half the flags leave alone. It must be in the
    // terms MoveWindow takes: outer screen rectangle for a top-level window, parent coordinates
    // for a child.
    CRect now;
    GetWindowRect(&now);
    if (m_widget->parentWidget() && !m_widget->isWindow())
        now = CRect(m_widget->x(), m_widget->y(), m_widget->x() + m_widget->width(), m_widget->y() + m_widget->height());
    if (flags & SWP_NOMOVE) {
        x = now.left;
        y = now.top;
    }
    if (flags & SWP_NOSIZE) {
        cx = now.Width();
        cy = now.Height();
    }
    if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE))
        MoveWindow(x, y, cx, cy);
    // Shown after the move, so the window appears in its new place.
    if (flags & SWP_SHOWWINDOW)
        ShowWindow((flags & SWP_NOACTIVATE) ? SW_SHOWNOACTIVATE : SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    return TRUE;
}

namespace {
// The window's state, or while a system command is judged the state before it.
Qt::WindowStates JudgedState(const QWidget* w)
{
    const QVariant before = w->property(platform::win::syscommand::kStateBefore);
    return before.isValid() ? Qt::WindowStates(before.toInt()) : w->windowState();
}
} // namespace

BOOL CWnd::IsIconic() const { return m_widget && (JudgedState(m_widget) & Qt::WindowMinimized) ? TRUE : FALSE; }
BOOL CWnd::IsZoomed() const { return m_widget && (JudgedState(m_widget) & Qt::WindowMaximized) ? TRUE : FALSE; }

void CWnd::GetWindowRect(CRect* rect) const
{
    if (!rect || !m_widget)
        return;
    // The right and bottom edges are made from left plus width and top plus height, because
    // QRect::right() is one less than that. Without a widget the caller's rectangle is left as it
    // was.
    QRect r;
    if (m_widget->isWindow()) {
        QMargins frame = OuterMargins(m_widget);
        // pos() is already the corner of the frame, while size() is without it, so only the size
        // is enlarged.
        r = QRect(m_widget->pos(), m_widget->size().grownBy(frame));
    } else {
        r = QRect(m_widget->mapToGlobal(QPoint(0, 0)), m_widget->size());
    }
    *rect = CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

void CWnd::GetClientRect(CRect* rect) const
{
    if (rect && m_widget)
        *rect = CRect(0, 0, m_widget->width(), m_widget->height());
}

void CWnd::ScreenToClient(CRect* rect) const
{
    if (!rect || !m_widget)
        return;
    // The widget's top left corner on the screen. With it at (200,150), a screen x of 210 becomes
    // 10.
    QPoint origin = m_widget->mapToGlobal(QPoint(0, 0));
    rect->OffsetRect(-origin.x(), -origin.y());
}

void CWnd::ClientToScreen(CRect* rect) const
{
    if (!rect || !m_widget)
        return;
    QPoint origin = m_widget->mapToGlobal(QPoint(0, 0));
    rect->OffsetRect(origin.x(), origin.y());
}

CWnd* CWnd::SetFocus()
{
    CheckUiThread("CWnd::SetFocus");
    // Asked before the focus moves, since afterwards it would name the new window.
    CWnd* previous = GetFocus();
    if (m_widget)
        m_widget->setFocus(Qt::OtherFocusReason);
    return previous;
}

// Qt's focus may be on an inner widget with no window, such as the line edit inside a combo; the
// nearest window around it is returned.
CWnd* CWnd::GetFocus()
{
    QWidget* w = QApplication::focusWidget();
    for (; w; w = w->parentWidget())
        if (CWnd* window = FromWidget(w))
            return window;
    return nullptr;
}

void CWnd::SetFont(CFont* font, BOOL)
{
    CheckUiThread("CWnd::SetFont");
    if (m_widget && font)
        m_widget->setFont(font->GetQFont());
}

void CWnd::Invalidate(BOOL)
{
    // Queues a repaint for the event loop and merges repeated calls; UpdateWindow paints before it
    // returns.
    if (m_widget)
        m_widget->update();
}

void CWnd::UpdateWindow()
{
    if (m_widget)
        m_widget->repaint();
}

void CWnd::SetDlgItemText(int id, const CString& text)
{
    if (CWnd* item = GetDlgItem(id))
        item->SetWindowText(text);
}

int CWnd::GetDlgItemText(int id, CString& text) const
{
    CWnd* item = GetDlgItem(id);
    // An unknown id empties the caller's text and gives 0, the same as an empty control.
    text = item ? item->GetWindowText() : CString();
    return text.GetLength();
}

void CWnd::CheckDlgButton(int id, UINT check)
{
    CheckUiThread("CWnd::CheckDlgButton");
    CWnd* item = GetDlgItem(id);
    auto* b = item ? qobject_cast<QAbstractButton*>(item->GetWidget()) : nullptr;
    // Any value but 0 checks the button. The signals are blocked, so no click or change is
    // reported for what the program does itself.
    if (b && b->isChecked() != (check != 0)) {
        QSignalBlocker block(b);
        b->setChecked(check != 0);
    }
}

UINT CWnd::IsDlgButtonChecked(int id) const
{
    CWnd* item = GetDlgItem(id);
    auto* b = item ? qobject_cast<QAbstractButton*>(item->GetWidget()) : nullptr;
    return b && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

// Walks every id from firstId to lastId, both included, and ids without a button are passed over.
// The radio buttons of a group therefore need ids in a row that nothing else uses.
void CWnd::CheckRadioButton(int firstId, int lastId, int checkId)
{
    for (int id = firstId; id <= lastId; ++id)
        CheckDlgButton(id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
}

// The lowest checked id wins, and 0 means none is checked.
int CWnd::GetCheckedRadioButton(int firstId, int lastId) const
{
    for (int id = firstId; id <= lastId; ++id)
        if (IsDlgButtonChecked(id))
            return id;
    return 0;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT ms)
{
    CheckUiThread("CWnd::SetTimer");
    if (!m_bridge)
        return 0;
    // Setting an id that already runs restarts it with the new period; the old Qt timer is stopped
    // first, as its id is about to be overwritten.
    Timer& timer = m_timers[id];
    if (timer.qtId)
        m_bridge->killTimer(timer.qtId);
    timer.ms = ms;
    // A Qt timer of 0 ms would fire on every pass of the event loop, so 1 ms is the least.
    // TimerPeriod still reports the value asked for. In manual mode the Qt id is 0, which other
    // code reads as "no Qt timer to stop".
    timer.qtId = ManualTimers() ? 0 : m_bridge->startTimer(std::chrono::milliseconds(std::max<UINT>(ms, 1)), Qt::PreciseTimer);
    return id;
}

// FALSE means the id was not set. A timer made in manual mode has no Qt timer and only its entry
// is removed.
BOOL CWnd::KillTimer(UINT_PTR id)
{
    CheckUiThread("CWnd::KillTimer");
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return FALSE;
    if (it->second.qtId && m_bridge)
        m_bridge->killTimer(it->second.qtId);
    m_timers.erase(it);
    return TRUE;
}

bool CWnd::IsTimerSet(UINT_PTR id) const { return m_timers.count(id) != 0; }

UINT CWnd::TimerPeriod(UINT_PTR id) const
{
    auto it = m_timers.find(id);
    return it == m_timers.end() ? 0 : it->second.ms;
}

// Delivers one tick at once, whether or not a Qt timer runs for this id, and leaves the timer set.
bool CWnd::FireTimer(UINT_PTR id)
{
    CheckUiThread("CWnd::FireTimer");
    if (!IsTimerSet(id))
        return false;
    DeliverTimer(id);
    return true;
}

void CWnd::DeliverTimer(UINT_PTR id) { WindowProc(WM_TIMER, id, 0); }

void CWnd::DoDataExchange(CDataExchange*) { }

// A failed exchange throws, which ends DoDataExchange at that field. The fields before it have
// already been exchanged and are not rolled back.
BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    CheckUiThread("CWnd::UpdateData");
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const DataExchangeFailure&) {
        return FALSE;
    }
    return TRUE;
}

void CWnd::OnTimer(UINT_PTR) { }
// Calls the default directly; going through WindowProc would find the same WM_CLOSE handler again
// and never end.
void CWnd::OnClose() { DefWindowProc(WM_CLOSE, 0, 0); }
void CWnd::OnSize(UINT, int, int) { }
void CWnd::OnMove(int, int) { }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { }
void CWnd::OnHScroll(UINT, UINT, CWnd*) { }
void CWnd::OnVScroll(UINT, UINT, CWnd*) { }

// A click is dropped when the command's update handler disables it, even if the button still
// looked enabled. Other notifications are sent without asking.
void CWnd::NotifyFromChild(int id, UINT code, HWND control)
{
    if (code == BN_CLICKED && !CommandEnabled(static_cast<UINT>(id), platform::win::FromHandle(control)))
        return;
    WindowProc(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), code), HandleToLParam(control));
}

// The nearest frame window from this one outwards, or this window itself when there is none.
CWnd* CWnd::CommandRouter()
{
    QWidget* top = m_widget ? m_widget->window() : nullptr;
    for (QWidget* w = m_widget; w; w = w->parentWidget()) {
        CWnd* window = FromWidget(w);
        if (window && window->IsFrameWnd())
            return window;
        // The search stays within one top-level window, so a dialog's commands are not put to the
        // frame that owns the dialog.
        if (w == top)
            break;
    }
    return this;
}

// Runs the update handlers now, so the answer follows the program's present state. A command
// without an update handler counts as enabled. The handler's Enable call also acts on the control
// given here.
bool CWnd::CommandEnabled(UINT id, CWnd* control)
{
    CCmdUI ui(id, control);
    ui.DoUpdate(this);
    return !ui.m_handled || ui.m_enabled;
}

void CWnd::ApplyMinMaxInfo()
{
    if (!m_widget || !m_widget->isWindow())
        return;
    MINMAXINFO info;
    // The values a window gets when its handler changes nothing: no minimum, and Qt's largest size
    // as maximum.
    info.ptMinTrackSize = CPoint(0, 0);
    info.ptMaxTrackSize = CPoint(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    WindowProc(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    QMargins frame = OuterMargins(m_widget);
    int frameW = frame.left() + frame.right();
    int frameH = frame.top() + frame.bottom();
    // The limits are given for the outer size while Qt's are for the inside, so the frame is taken
    // off: a minimum of 500 with 16 of frame becomes 484.
    m_widget->setMinimumSize(std::max(0, info.ptMinTrackSize.x - frameW), std::max(0, info.ptMinTrackSize.y - frameH));
    // Set only when a handler lowered the maximum in some direction. Otherwise the maximum already
    // on the widget stays, and that is why MoveWindow lifts a held size before it comes here.
    if (info.ptMaxTrackSize.x < QWIDGETSIZE_MAX || info.ptMaxTrackSize.y < QWIDGETSIZE_MAX)
        m_widget->setMaximumSize(std::max(0, info.ptMaxTrackSize.x - frameW), std::max(0, info.ptMaxTrackSize.y - frameH));
}

// ---- CCmdUI

void CCmdUI::Enable(BOOL on)
{
    // Kept apart from the action and the control, because CommandEnabled reads it even when there
    // is neither.
    m_enabled = on != 0;
    if (m_pAction)
        m_pAction->setEnabled(m_enabled);
    if (m_pOther)
        m_pOther->EnableWindow(on);
}

void CCmdUI::SetCheck(int check)
{
    if (m_pAction) {
        // Qt ignores setChecked on an action that is not checkable, so it is made so first.
        m_pAction->setCheckable(true);
        m_pAction->setChecked(check != 0);
    } else if (m_pOther) {
        if (auto* b = qobject_cast<QAbstractButton*>(m_pOther->GetWidget())) {
            // Keeps the new check mark from being reported as a click, which would run the command
            // whose state is only being shown.
            QSignalBlocker block(b);
            b->setChecked(check != 0);
        }
    }
}

void CCmdUI::SetText(const CString& text)
{
    if (m_pAction)
        m_pAction->setText(QString::fromStdString(text.str()));
    else if (m_pOther)
        m_pOther->SetWindowText(text);
}

BOOL CCmdUI::DoUpdate(CWnd* target)
{
    if (!target)
        return FALSE;
    // The frame around the target is asked first, and the target only if the frame has no update
    // handler for this id. When the target is its own router it is asked once.
    CWnd* router = target->CommandRouter();
    router->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this);
    if (!m_handled && router != target)
        target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this);
    return m_handled ? TRUE : FALSE;
}
