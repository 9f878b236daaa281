// Registered messages, the handle table, posting and sending, and the UI-thread check.
#include "platform/win/Messages.h"

#include "platform/win/Wnd.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <cctype>
#include <deque>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>

namespace platform::win {
namespace {

// ---- Registered messages

struct MessageNames {
    std::mutex lock;
    std::map<std::string, UINT> ids;
    UINT next = 0xC000;
};

MessageNames& messageNames()
{
    static MessageNames names;
    return names;
}

// ---- Handles

struct HandleTable {
    std::mutex lock;
    std::unordered_map<std::uint64_t, CWnd*> windows;
    std::uint64_t next = 1;
};

HandleTable& handles()
{
    static HandleTable table;
    return table;
}

// ---- Posting

const QEvent::Type kMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

struct MessageEvent : QEvent {
    MessageEvent(HWND w, UINT m, WPARAM wp, LPARAM lp, bool c)
        : QEvent(kMessageEvent), window(w), message(m), wParam(wp), lParam(lp), coalesced(c)
    {
    }
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool coalesced;
};

// Lives on the UI thread and hands each posted message to its window, if the
// window still exists when the message comes due.
class PostOffice : public QObject {
public:
    bool event(QEvent* e) override
    {
        // Pairs with the poster's count after it made the event, so the event's
        // fields are seen as written (Qt's own queue lock is invisible to race
        // checkers).
        queued.load(std::memory_order_acquire);
        if (e->type() != kMessageEvent)
            return QObject::event(e);
        auto* m = static_cast<MessageEvent*>(e);
        if (!m->window) {
            RunOneJob();
            return true;
        }
        WPARAM wParam = m->wParam;
        LPARAM lParam = m->lParam;
        if (m->coalesced) {
            std::lock_guard<std::mutex> hold(lock);
            auto it = pending.find({ m->window.value, m->message });
            if (it != pending.end()) {
                wParam = it->second.first;
                lParam = it->second.second;
                pending.erase(it);
            }
        }
        queued.fetch_sub(1);
        if (CWnd* target = FromHandle(m->window))
            target->WindowProc(m->message, wParam, lParam);
        return true;
    }

    void RunOneJob()
    {
        std::function<void()> job;
        {
            std::lock_guard<std::mutex> hold(lock);
            if (jobs.empty())
                return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        queued.fetch_sub(1);
        job();
    }

    std::mutex lock;
    std::map<std::pair<std::uint64_t, UINT>, std::pair<WPARAM, LPARAM>> pending;
    // Work for the UI thread; handed over under the lock, so the hand-over is
    // visible to race checkers as well.
    std::deque<std::function<void()>> jobs;
    std::atomic<int> queued { 0 };
};

std::mutex officeLock;
PostOffice* office = nullptr;

PostOffice* postOffice()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    std::lock_guard<std::mutex> hold(officeLock);
    if (!office) {
        office = new PostOffice;
        if (office->thread() != app->thread())
            office->moveToThread(app->thread());
    }
    return office;
}

// ---- Thread check

std::mutex checkLock;
MisuseHandler checkHandler;

} // namespace

void PrepareUiPosting()
{
    if (OnUiThread())
        postOffice();
}

bool OnUiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void CheckUiThread(const char* what)
{
    if (!OnUiThread())
        ReportMisuse(std::string("window call off the UI thread: ") + what);
}

void ReportMisuse(const std::string& what)
{
    MisuseHandler handler;
    {
        std::lock_guard<std::mutex> hold(checkLock);
        handler = checkHandler;
    }
    if (handler) {
        handler(what);
        return;
    }
    std::fprintf(stderr, "%s\n", what.c_str());
#ifndef NDEBUG
    std::abort();
#endif
}

MisuseHandler SetMisuseHandler(MisuseHandler handler)
{
    std::lock_guard<std::mutex> hold(checkLock);
    std::swap(checkHandler, handler);
    return handler;
}

HWND RegisterWindow(CWnd* window)
{
    HandleTable& t = handles();
    std::lock_guard<std::mutex> hold(t.lock);
    HWND h { t.next++ };
    t.windows[h.value] = window;
    return h;
}

void RebindWindow(HWND handle, CWnd* window)
{
    HandleTable& t = handles();
    std::lock_guard<std::mutex> hold(t.lock);
    auto it = t.windows.find(handle.value);
    if (it != t.windows.end())
        it->second = window;
}

void UnregisterWindow(HWND handle, CWnd* window)
{
    HandleTable& t = handles();
    std::lock_guard<std::mutex> hold(t.lock);
    auto it = t.windows.find(handle.value);
    if (it != t.windows.end() && (!window || it->second == window))
        t.windows.erase(it);
}

CWnd* FromHandle(HWND window)
{
    if (!window)
        return nullptr;
    HandleTable& t = handles();
    std::lock_guard<std::mutex> hold(t.lock);
    auto it = t.windows.find(window.value);
    return it == t.windows.end() ? nullptr : it->second;
}

static bool HandleKnown(HWND window)
{
    HandleTable& t = handles();
    std::lock_guard<std::mutex> hold(t.lock);
    return t.windows.count(window.value) != 0;
}

bool PostToUiThread(std::function<void()> work)
{
    PostOffice* o = postOffice();
    if (!o)
        return false;
    {
        std::lock_guard<std::mutex> hold(o->lock);
        o->jobs.push_back(std::move(work));
    }
    auto* event = new MessageEvent(HWND {}, 0, 0, 0, false);
    o->queued.fetch_add(1);
    QCoreApplication::postEvent(o, event);
    return true;
}

void PumpMessages()
{
    CheckUiThread("PumpMessages");
    for (int round = 0; round < 1000; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        PostOffice* o = postOffice();
        if (!o || o->queued.load() == 0)
            break;
    }
}

} // namespace platform::win

using namespace platform::win;

UINT RegisterWindowMessage(const char* name)
{
    if (!name || !*name)
        return 0;
    std::string key(name);
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    MessageNames& names = messageNames();
    std::lock_guard<std::mutex> hold(names.lock);
    auto it = names.ids.find(key);
    if (it != names.ids.end())
        return it->second;
    if (names.next > 0xFFFF)
        return 0;
    UINT id = names.next++;
    names.ids.emplace(std::move(key), id);
    return id;
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, unsigned flags)
{
    PostOffice* o = postOffice();
    if (!o || !HandleKnown(window))
        return FALSE;
    bool coalesce = (flags & PostCoalesce) != 0;
    if (coalesce) {
        std::lock_guard<std::mutex> hold(o->lock);
        auto key = std::make_pair(window.value, message);
        auto it = o->pending.find(key);
        if (it != o->pending.end()) {
            it->second = { wParam, lParam };
            return TRUE;
        }
        o->pending.emplace(key, std::make_pair(wParam, lParam));
    }
    auto* event = new MessageEvent(window, message, wParam, lParam, coalesce);
    o->queued.fetch_add(1);
    QCoreApplication::postEvent(o, event);
    return TRUE;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CheckUiThread("SendMessage");
    CWnd* target = FromHandle(window);
    return target ? target->WindowProc(message, wParam, lParam) : 0;
}
