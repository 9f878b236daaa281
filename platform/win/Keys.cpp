// Virtual keys of Qt keys and the modifier state.
#include "platform/win/Keys.h"

#include "platform/win/WndBridge.h"

#include <QGuiApplication>

namespace platform::win {

namespace {
// Translates Qt keys to virtual keys and tells whether a modifier is down. A ScopedKeyModifiers
// sets this per-thread value for its lifetime, and GetKeyState then answers from it instead of
// asking the keyboard. -1 means that no modifiers are set this way, while 0 is a real answer: none
// is down.
thread_local int routedModifiers = -1;
}

// Keeps the value it replaces, so scopes can nest; they must end in the reverse order of their
// start.
ScopedKeyModifiers::ScopedKeyModifiers(int qtModifiers)
    : m_previous(routedModifiers)
{
    routedModifiers = qtModifiers;
}

ScopedKeyModifiers::~ScopedKeyModifiers() { routedModifiers = m_previous; }

UINT VirtualKeyFromQt(int key)
{
    // Letters and digits have their ASCII codes as virtual keys: Key_C is 2 past Key_A and gives
    // 'C'.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<UINT>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<UINT>('0' + (key - Qt::Key_0));
    // Both ranges run without gaps, so F5 is VK_F1 + 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; the virtual key is the same and Shift is told by the
    // modifiers.
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    // Qt's Enter is the keypad's key; both give VK_RETURN.
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    // These four signs give the keypad's virtual keys, wherever they were typed.
    case Qt::Key_Plus:
        return VK_ADD;
    case Qt::Key_Minus:
        return VK_SUBTRACT;
    case Qt::Key_Asterisk:
        return VK_MULTIPLY;
    case Qt::Key_Slash:
        return VK_DIVIDE;
    default:
        // 0 stands for no virtual key; LoadAccelTable skips such entries.
        return 0;
    }
}

} // namespace platform::win

short GetKeyState(int virtualKey)
{
    Qt::KeyboardModifiers mods = platform::win::routedModifiers >= 0
        ? Qt::KeyboardModifiers(platform::win::routedModifiers)
        : QGuiApplication::queryKeyboardModifiers();
    bool down = false;
    switch (virtualKey) {
    case VK_SHIFT:
        down = mods & Qt::ShiftModifier;
        break;
    case VK_CONTROL:
        down = mods & Qt::ControlModifier;
        break;
    case VK_MENU:
        down = mods & Qt::AltModifier;
        break;
    // Keys other than the three modifiers are reported as up.
    default:
        break;
    }
    // 0x8000 is negative as a short, which is why callers test for a value below 0. The low toggle
    // bit is never set.
    return down ? static_cast<short>(0x8000) : 0;
}
