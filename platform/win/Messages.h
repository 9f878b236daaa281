// Messages between windows and threads: registered message ids, posting and
// sending to window handles, the UI-thread check, and the store-and-post helper
// through which other threads show values (meters, progress).
//
// Threads: only the UI thread (the QApplication's thread) touches a window.
// Another thread reaches a window only by PostMessage, CProgressCtrl::SetPos or
// a CrossThreadValue; everything else asserts it runs on the UI thread.
#pragma once

#include "platform/win/WinDefs.h"

#include <atomic>
#include <functional>
#include <string>

class CWnd;

// One id per name for the whole process, from 0xC000; the same name gives the
// same id on every thread (names compare without regard to ASCII case). Returns 0
// once the 0x4000 ids are used up. Thread-safe.
UINT RegisterWindowMessage(const char* name);

// How a post behaves.
enum PostFlags : unsigned {
    PostNormal = 0,
    // At most one of this message for this window is waiting: a post while one
    // waits replaces its wParam and lParam, and is not queued again.
    PostCoalesce = 1u << 0,
};

// Queues a message for the window; it is delivered on the UI thread through the
// window's WindowProc, in posting order per receiver, also inside modal loops.
// A message for a window that is gone (or goes before delivery) is dropped.
// Returns FALSE when the handle is unknown or no application runs. Thread-safe.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0, unsigned flags = PostNormal);

// Calls the window's WindowProc at once and returns its result (0 for an unknown
// handle). UI thread only.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

namespace platform::win {

// The window a handle stands for now, or null. UI thread only.
CWnd* FromHandle(HWND window);

// True on the UI thread, and on any thread while no application exists.
bool OnUiThread();

// Checks that the caller runs on the UI thread; `what` names the call. Off it the
// check reports a misuse.
void CheckUiThread(const char* what);
// A misuse of the layer (a window touched off the UI thread, a control id a
// template lacks) is reported through the installed handler: by default a message
// on stderr and, in builds with assertions, abort(). Tests install their own.
void ReportMisuse(const std::string& what);
using MisuseHandler = std::function<void(const std::string& what)>;
// Installs a handler (null puts the default back); returns the previous one.
MisuseHandler SetMisuseHandler(MisuseHandler handler);

// Queues `work` to run on the UI thread, in order with the posted messages.
// Returns false when no application runs. Thread-safe.
bool PostToUiThread(std::function<void()> work);

// While one lives, what this thread posts waits without waking the UI thread;
// when the outermost ends, everything posted meanwhile is delivered, in order,
// after one wake-up. For a thread that posts several messages at once.
class PostingBatch {
public:
    PostingBatch();
    ~PostingBatch();
    PostingBatch(const PostingBatch&) = delete;
    PostingBatch& operator=(const PostingBatch&) = delete;
};

// Makes the object that carries posted messages and work to the UI thread, on
// the UI thread, before any other thread posts: made by another thread, it
// would be handed to the UI thread only through Qt's own queue.
void PrepareUiPosting();

// Delivers posted messages and timer ticks until none is waiting (UI thread; for
// tests and start-up code).
void PumpMessages();

// A value another thread sets and the UI thread shows: Set stores it atomically
// and posts `message` to `window` coalesced (one update waiting at most);
// the window's handler reads Get. Set is thread-safe; the object must outlive
// the threads that set it.
template <typename T>
class CrossThreadValue {
public:
    CrossThreadValue(T initial = T()) : m_value(initial) { }
    void Bind(HWND window, UINT message)
    {
        m_window.store(window.value);
        m_message.store(message);
    }
    void Set(T value)
    {
        m_value.store(value);
        HWND target { m_window.load() };
        if (target)
            ::PostMessage(target, m_message.load(), 0, 0, PostCoalesce);
    }
    T Get() const { return m_value.load(); }

private:
    std::atomic<T> m_value;
    std::atomic<std::uint64_t> m_window { 0 };
    std::atomic<UINT> m_message { 0 };
};

// Layer-private: the handle table. A window registers itself on creation and
// unregisters on destruction; Rebind points a handle at another object (a
// control member bound to a control that a template made).
HWND RegisterWindow(CWnd* window);
void RebindWindow(HWND handle, CWnd* window);
void UnregisterWindow(HWND handle, CWnd* window);

} // namespace platform::win
