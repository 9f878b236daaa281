// Keys as the program names them: virtual keys of Qt keys, and the state of the
// modifier keys.
#pragma once

#include "platform/win/WinDefs.h"

namespace platform::win {
// The virtual key of a Qt key (Qt::Key value); 0 when it has none.
UINT VirtualKeyFromQt(int key);

// While a key message is routed, the modifier state GetKeyState reports is the
// one that came with that key (as the message queue's state would be).
class ScopedKeyModifiers {
public:
    explicit ScopedKeyModifiers(int qtModifiers);
    ~ScopedKeyModifiers();

private:
    int m_previous;
};
} // namespace platform::win

// The state of a key: the high bit (negative result) while it is down. Knows the
// modifier keys (VK_SHIFT, VK_CONTROL, VK_MENU); other keys read as up. UI thread.
// While a key message is being routed, the state that came with it.
short GetKeyState(int virtualKey);
