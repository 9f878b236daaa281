// GetAsyncKeyState over XQueryKeymap on the calling thread's own X connection.
#include "platform/win/AsyncKeyState.h"

#include "platform/win/WinDefs.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <array>
#include <chrono>
#include <cstring>
#include <vector>

namespace platform::win {
namespace {

std::atomic<KeyStateSource*> Scripted { nullptr };
std::atomic<int> ConnectionsOpened { 0 };

struct KeySyms {
    int vk;
    KeySym syms[2];
};

// The virtual keys the pedal's key table names, and the two modifiers.
std::vector<KeySyms> KeyTable()
{
    std::vector<KeySyms> t = {
        { 0x08, { XK_BackSpace, 0 } }, { 0x09, { XK_Tab, 0 } }, { 0x0D, { XK_Return, XK_KP_Enter } },
        { 0x1B, { XK_Escape, 0 } }, { 0x20, { XK_space, 0 } }, { 0x21, { XK_Prior, 0 } },
        { 0x22, { XK_Next, 0 } }, { 0x23, { XK_End, 0 } }, { 0x24, { XK_Home, 0 } },
        { 0x25, { XK_Left, 0 } }, { 0x26, { XK_Up, 0 } }, { 0x27, { XK_Right, 0 } },
        { 0x28, { XK_Down, 0 } }, { 0x2E, { XK_Delete, 0 } }, { 186, { XK_semicolon, 0 } },
        { 187, { XK_equal, 0 } }, { 188, { XK_comma, 0 } }, { 189, { XK_minus, 0 } },
        { 190, { XK_period, 0 } }, { 191, { XK_slash, 0 } }, { 192, { XK_grave, 0 } },
        { 219, { XK_bracketleft, 0 } }, { 220, { XK_backslash, 0 } }, { 221, { XK_bracketright, 0 } },
        { 222, { XK_apostrophe, 0 } },
        { static_cast<int>(VK_CONTROL), { XK_Control_L, XK_Control_R } },
        { static_cast<int>(VK_SHIFT), { XK_Shift_L, XK_Shift_R } },
    };
    for (int d = 0; d < 10; ++d)
        t.push_back({ '0' + d, { static_cast<KeySym>(XK_0 + d), 0 } });
    for (int n = 0; n < 12; ++n)
        t.push_back({ 112 + n, { static_cast<KeySym>(XK_F1 + n), 0 } });
    for (int k = 0; k < 26; ++k)
        t.push_back({ 'A' + k, { static_cast<KeySym>(XK_a + k), 0 } });
    return t;
}

// This thread's X connection and the key codes of every virtual key known.
class ThreadKeyboard {
public:
    ThreadKeyboard()
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return;
        ++ConnectionsOpened;
        for (const KeySyms& k : KeyTable())
            for (KeySym sym : k.syms)
                if (sym != 0) {
                    const KeyCode code = XKeysymToKeycode(m_display, sym);
                    if (code != 0)
                        m_codes[static_cast<size_t>(k.vk & 0xFF)].push_back(code);
                }
    }
    ~ThreadKeyboard()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    ThreadKeyboard(const ThreadKeyboard&) = delete;
    ThreadKeyboard& operator=(const ThreadKeyboard&) = delete;

    bool IsKeyDown(int vk)
    {
        if (!m_display || vk < 0 || vk > 0xFF)
            return false;
        const std::vector<KeyCode>& codes = m_codes[static_cast<size_t>(vk)];
        if (codes.empty())
            return false;
        // One poll asks for several keys in a row: the keymap read for the first
        // serves the others (one round trip to the server per poll).
        const auto now = std::chrono::steady_clock::now();
        if (!m_keysValid || now - m_keysRead > kKeymapReuse) {
            XQueryKeymap(m_display, m_keys);
            m_keysRead = now;
            m_keysValid = true;
        }
        for (KeyCode code : codes)
            if (m_keys[code / 8] & (1 << (code % 8)))
                return true;
        return false;
    }

private:
    static constexpr std::chrono::milliseconds kKeymapReuse { 2 };
    Display* m_display = nullptr;
    char m_keys[32] = {};
    std::chrono::steady_clock::time_point m_keysRead;
    bool m_keysValid = false;
    std::array<std::vector<KeyCode>, 256> m_codes;
};

} // namespace

void SetKeyStateSource(KeyStateSource* source) { Scripted = source; }

int KeyStateConnectionsOpened() { return ConnectionsOpened.load(); }

} // namespace platform::win

short GetAsyncKeyState(int virtualKey)
{
    using namespace platform::win;
    bool down;
    if (KeyStateSource* source = Scripted.load()) {
        down = source->IsKeyDown(virtualKey);
    } else {
        thread_local ThreadKeyboard keyboard;
        down = keyboard.IsKeyDown(virtualKey);
    }
    return down ? static_cast<short>(0x8000) : 0;
}
