// Registered messages, the handle table, posting and sending, and the UI-thread check.
#include "platform/win/Messages.h"

#include "platform/win/Wnd.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QScopeGuard>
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

// The one event that carries posted messages to the UI thread: each delivers
// the letters waiting. Letters wait in the office's own queue, so a burst of
// posts wakes the UI thread once.
const QEvent::Type kDeliveryEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// A posted message, or work for the UI thread (no window).
struct Letter {
    HWND window;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool coalesced = false;
    std::function<void()> job;
};

// Posts this thread holds back until its outermost batch ends.
thread_local int batchDepth = 0;
thread_local bool batchHeld = false;

// Lives on the UI thread and hands each posted message to its window, if the
// window still exists when the message comes due.
class PostOffice : public QObject {
public:
    bool event(QEvent* e) override
    {
        // Pairs with the poster's count after it made the event, so the
        // event is seen as written (Qt's own queue lock is invisible to race
        // checkers).
        eventsMade.load(std::memory_order_acquire);
        if (e->type() != kDeliveryEvent)
            return QObject::event(e);
        // Delivers the letters waiting now, in order. Letters posted while
        // these are handled come with a delivery of their own; a letter whose
        // handler runs an event loop of its own (a modal box) has the rest
        // delivered by that loop, through the delivery queued as it waits
        // (HandOnInNestedLoop).
        size_t waiting = 0;
        {
            std::lock_guard<std::mutex> hold(lock);
            waiting = inbox.size();
            deliveryPosted = false;
        }
        WatchNestedLoops();
        ++deliveringDepth;
        const auto delivered = qScopeGuard([this] { --deliveringDepth; });
        for (size_t i = 0; i < waiting; ++i) {
            Letter letter;
            {
                std::lock_guard<std::mutex> hold(lock);
                if (inbox.empty())
                    break;
                letter = std::move(inbox.front());
                inbox.pop_front();
                if (letter.coalesced) {
                    auto it = pending.find({ letter.window.value, letter.message });
                    if (it != pending.end()) {
                        letter.wParam = it->second.first;
                        letter.lParam = it->second.second;
                        pending.erase(it);
                    }
                }
            }
            Deliver(letter);
        }
        return true;
    }

    static void Deliver(const Letter& letter)
    {
        if (!letter.window) {
            if (letter.job)
                letter.job();
        } else if (CWnd* target = FromHandle(letter.window)) {
            target->WindowProc(letter.message, letter.wParam, letter.lParam);
        }
    }

    // Every loop on the UI thread, a nested one too, passes the watch before
    // it waits and after it wakes. Set up on the UI thread, at the first
    // delivery, so that the connection is made where it is used.
    void WatchNestedLoops()
    {
        if (watchingLoops)
            return;
        watchingLoops = true;
        QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance(thread());
        if (!loop)
            return;
        QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, [this] { HandOnInNestedLoop(); },
            Qt::DirectConnection);
        QObject::connect(loop, &QAbstractEventDispatcher::awake, this, [this] { HandOnInNestedLoop(); },
            Qt::DirectConnection);
    }

    // An event loop runs on the UI thread while letters are being delivered:
    // one letter's handler is in a loop of its own. The letters still waiting
    // behind it are handed to that loop.
    void HandOnInNestedLoop()
    {
        if (deliveringDepth > 0)
            Release();
    }

    // Queues a letter; the UI thread is woken unless a delivery is already
    // under way or this thread holds its posts in a batch.
    void Post(Letter&& letter)
    {
        bool wake = false;
        {
            std::lock_guard<std::mutex> hold(lock);
            inbox.push_back(std::move(letter));
            if (batchDepth > 0)
                batchHeld = true;
            else if (!deliveryPosted)
                wake = deliveryPosted = true;
        }
        if (wake)
            PostDelivery();
    }

    // Queues a delivery for letters that wait without one: what a batch held
    // back, or what waits behind a letter whose handler runs a loop.
    void Release()
    {
        bool wake = false;
        {
            std::lock_guard<std::mutex> hold(lock);
            if (!inbox.empty() && !deliveryPosted)
                wake = deliveryPosted = true;
        }
        if (wake)
            PostDelivery();
    }

    bool Waiting()
    {
        std::lock_guard<std::mutex> hold(lock);
        return !inbox.empty();
    }

    void PostDelivery()
    {
        auto* delivery = new QEvent(kDeliveryEvent);
        eventsMade.fetch_add(1, std::memory_order_release);
        QCoreApplication::postEvent(this, delivery);
    }

    std::mutex lock;
    std::map<std::pair<std::uint64_t, UINT>, std::pair<WPARAM, LPARAM>> pending;
    // Letters in posting order, handed over under the lock (so the hand-over
    // is visible to race checkers as well).
    std::deque<Letter> inbox;
    bool deliveryPosted = false;
    std::atomic<unsigned> eventsMade { 0 };
    // Deliveries under way, one inside another's handler, and whether the
    // loops are watched (UI thread only).
    int deliveringDepth = 0;
    bool watchingLoops = false;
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
    Letter letter;
    letter.job = std::move(work);
    o->Post(std::move(letter));
    return true;
}

PostingBatch::PostingBatch() { ++batchDepth; }

PostingBatch::~PostingBatch()
{
    if (--batchDepth > 0 || !batchHeld)
        return;
    batchHeld = false;
    if (PostOffice* o = postOffice())
        o->Release();
}

void PumpMessages()
{
    CheckUiThread("PumpMessages");
    for (int round = 0; round < 1000; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        PostOffice* o = postOffice();
        if (!o || !o->Waiting())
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
    Letter letter;
    letter.window = window;
    letter.message = message;
    letter.wParam = wParam;
    letter.lParam = lParam;
    letter.coalesced = coalesce;
    o->Post(std::move(letter));
    return TRUE;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CheckUiThread("SendMessage");
    CWnd* target = FromHandle(window);
    return target ? target->WindowProc(message, wParam, lParam) : 0;
}
