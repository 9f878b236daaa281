// GetAsyncKeyState: whether a key is down at this moment, system-wide on X11.
// The keyboard's state is kept on an X connection that the calling thread
// opens on its first call and keeps (never Qt's connection, which belongs to
// the UI thread): the server's keymap at the start, then the raw key events
// the server sends as they come. Knows the virtual keys of the foot pedal's key
// table, and VK_CONTROL and VK_SHIFT (either side). Without an X display every
// key reads as up. Tests replace the keyboard with a scripted one.
#pragma once

#include <atomic>

// The high bit (0x8000, a negative short) while the key is down at the call; 0
// otherwise.
short GetAsyncKeyState(int virtualKey);

namespace platform::win {

// For a thread that polls the keys and would rather wait between polls while
// nothing changes: the descriptor of the calling thread's key-state
// connection, which becomes readable when the server sends news of a key. -1
// when there is nothing to wait on (a scripted keyboard, no X display, a
// server without raw key events) or when news has been read but not yet
// applied: the caller then polls as before.
int KeyChangeDescriptor();

// For the same thread, right after a wait on that descriptor ended with nothing
// to read: the keys read before still hold, and a poll that follows within a
// moment takes them without asking the connection again.
void KeysQuietNow();

} // namespace platform::win

namespace platform::win {

// Where key states come from in place of the X server.
class KeyStateSource {
public:
    virtual ~KeyStateSource() = default;
    virtual bool IsKeyDown(int virtualKey) = 0;
};

// A keyboard a test presses and releases keys on (any thread).
class ScriptedKeyboard : public KeyStateSource {
public:
    void Press(int virtualKey) { m_down[virtualKey & 0xFF] = true; }
    void Release(int virtualKey) { m_down[virtualKey & 0xFF] = false; }
    void ReleaseAll()
    {
        for (auto& d : m_down)
            d = false;
    }
    bool IsKeyDown(int virtualKey) override { return m_down[virtualKey & 0xFF].load(); }

private:
    std::atomic<bool> m_down[256] {};
};

// Replaces the X keyboard (null restores it).
void SetKeyStateSource(KeyStateSource* source);

// How many X connections the key-state reader has opened in this process.
int KeyStateConnectionsOpened();

} // namespace platform::win
