// GetAsyncKeyState on the calling thread's own X connection: the keyboard's
// state is taken once from the server's keymap and then kept up to date from
// XInput2 raw key events, which the server sends whichever client has the
// focus. A poll only applies what has already arrived, without a round trip.
#include "platform/win/AsyncKeyState.h"

#include "platform/win/WinDefs.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <poll.h>

#include <array>
#include <chrono>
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

// This thread's X connection, the key codes of every virtual key known and
// the keys down.
class ThreadKeyboard {
public:
    ThreadKeyboard()
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return;
        ++ConnectionsOpened;
        MapKeyCodes();
        m_rawEvents = SelectRawKeyEvents();
        Refresh(true);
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
        // One poll asks for several keys in a row: the state brought up to
        // date for the first serves the others.
        const auto now = std::chrono::steady_clock::now();
        if (now - m_updated > kStateReuse) {
            if (!m_rawEvents)
                XQueryKeymap(m_display, m_keys);
            else if (XQLength(m_display) > 0 || SocketReadable())
                Refresh(false);
            m_updated = now;
        }
        for (KeyCode code : m_codes[static_cast<size_t>(vk)])
            if (m_keys[code / 8] & (1 << (code % 8)))
                return true;
        return false;
    }

    // The connection to wait on for news. The next read after a wait brings
    // the state up to date, however soon it comes.
    int ChangeDescriptor()
    {
        if (!m_display || !m_rawEvents || XQLength(m_display) > 0)
            return -1;
        m_updated = {};
        return ConnectionNumber(m_display);
    }

    // The connection stayed quiet through a wait that began with nothing read
    // and unapplied: the keys are up to date as of now.
    void Quiet()
    {
        if (m_display && m_rawEvents && XQLength(m_display) == 0)
            m_updated = std::chrono::steady_clock::now();
    }

private:
    void MapKeyCodes()
    {
        for (auto& codes : m_codes)
            codes.clear();
        for (const KeySyms& k : KeyTable())
            for (KeySym sym : k.syms)
                if (sym != 0) {
                    const KeyCode code = XKeysymToKeycode(m_display, sym);
                    if (code != 0)
                        m_codes[static_cast<size_t>(k.vk & 0xFF)].push_back(code);
                }
    }

    // Asks for every master keyboard's raw key presses and releases, and for
    // changes of the device list (a keyboard unplugged takes its held keys
    // with it, with no release to tell). False on a server without XInput 2.1
    // (where raw events still depend on grabs): each poll then reads the
    // keymap from the server.
    bool SelectRawKeyEvents()
    {
        int event = 0;
        int error = 0;
        if (!XQueryExtension(m_display, "XInputExtension", &m_xiOpcode, &event, &error))
            return false;
        int major = 2;
        int minor = 1;
        if (XIQueryVersion(m_display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1))
            return false;
        unsigned char rawBits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(rawBits, XI_RawKeyPress);
        XISetMask(rawBits, XI_RawKeyRelease);
        unsigned char hierarchyBits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(hierarchyBits, XI_HierarchyChanged);
        XIEventMask masks[2] = {
            { XIAllMasterDevices, static_cast<int>(sizeof rawBits), rawBits },
            { XIAllDevices, static_cast<int>(sizeof hierarchyBits), hierarchyBits },
        };
        return XISelectEvents(m_display, DefaultRootWindow(m_display), masks, 2) == Success;
    }

    // Brings the keys up to date. The keymap is read from the server (one
    // round trip) when asked or when an event says events may be missing;
    // the events that came in before its reply are replayed over it after:
    // a key's state is that of its last event, so the replay leaves every
    // key as the server has it. Ends on a drain that made no round trip, so
    // nothing is left read but unapplied.
    void Refresh(bool readKeymap)
    {
        if (readKeymap)
            XQueryKeymap(m_display, m_keys);
        if (!m_rawEvents)
            return;
        while (DrainEvents())
            XQueryKeymap(m_display, m_keys);
    }

    // Whether the server has sent anything since the last drain: one system
    // call, where a drain through Xlib makes two even when nothing came.
    // A drain leaves nothing read but unapplied, so an empty socket and an
    // empty queue mean no news.
    bool SocketReadable() const
    {
        pollfd p { ConnectionNumber(m_display), POLLIN, 0 };
        return poll(&p, 1, 0) != 0;
    }

    // Applies the events already come in, never waiting for more. True when
    // the keymap must be read again.
    bool DrainEvents()
    {
        bool reread = false;
        int queued = XEventsQueued(m_display, QueuedAfterReading);
        while (queued-- > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == MappingNotify) {
                XRefreshKeyboardMapping(&event.xmapping);
                MapKeyCodes();
                reread = true;
                continue;
            }
            XGenericEventCookie* cookie = &event.xcookie;
            if (event.type != GenericEvent || cookie->extension != m_xiOpcode || !XGetEventData(m_display, cookie))
                continue;
            if (cookie->evtype == XI_RawKeyPress || cookie->evtype == XI_RawKeyRelease) {
                const int code = static_cast<const XIRawEvent*>(cookie->data)->detail;
                if (code >= 0 && code < 256) {
                    const char bit = static_cast<char>(1 << (code % 8));
                    if (cookie->evtype == XI_RawKeyPress)
                        m_keys[code / 8] |= bit;
                    else
                        m_keys[code / 8] &= static_cast<char>(~bit);
                }
            } else if (cookie->evtype == XI_HierarchyChanged) {
                reread = true;
            }
            XFreeEventData(m_display, cookie);
        }
        return reread;
    }

    static constexpr std::chrono::milliseconds kStateReuse { 2 };
    Display* m_display = nullptr;
    bool m_rawEvents = false;
    int m_xiOpcode = 0;
    char m_keys[32] = {};
    std::chrono::steady_clock::time_point m_updated;
    std::array<std::vector<KeyCode>, 256> m_codes;
};

// The calling thread's keyboard, made on its first use.
ThreadKeyboard& ThisThreadKeyboard()
{
    thread_local ThreadKeyboard keyboard;
    return keyboard;
}

} // namespace

int KeyChangeDescriptor()
{
    if (Scripted.load())
        return -1;
    return ThisThreadKeyboard().ChangeDescriptor();
}

void KeysQuietNow()
{
    if (!Scripted.load())
        ThisThreadKeyboard().Quiet();
}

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
        down = ThisThreadKeyboard().IsKeyDown(virtualKey);
    }
    return down ? static_cast<short>(0x8000) : 0;
}
