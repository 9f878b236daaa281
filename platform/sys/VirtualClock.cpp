// The virtual-time clock of threaded tests: threads join it at their first
// Sleep, and the time jumps to the earliest deadline once all of them wait.
#include "platform/sys/Clock.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace sys {

struct VirtualClock::State {
    struct Thread {
        bool sleeping = false;
        uint64_t deadline = 0;
        int outside = 0;
    };

    std::mutex lock;
    std::condition_variable wake;
    std::atomic<uint64_t> now;
    std::map<std::thread::id, Thread> threads;
    std::weak_ptr<State> self;

    explicit State(uint64_t start)
        : now(start)
    {
    }

    Thread& Join(std::thread::id id);

    // With the lock held: when no joined thread is running, the time moves to
    // the earliest deadline and the threads due wake.
    void Advance()
    {
        bool any = false;
        uint64_t earliest = 0;
        for (const auto& [id, t] : threads) {
            if (t.outside > 0)
                continue;
            if (!t.sleeping)
                return;
            if (!any || t.deadline < earliest)
                earliest = t.deadline;
            any = true;
        }
        if (!any)
            return;
        if (earliest > now.load())
            now.store(earliest);
        wake.notify_all();
    }

    void Remove(std::thread::id id)
    {
        std::lock_guard<std::mutex> hold(lock);
        if (threads.erase(id))
            Advance();
    }
};

namespace {

// The clocks the current thread joined; it leaves them when it ends.
struct Memberships {
    std::vector<std::weak_ptr<VirtualClock::State>> states;
    ~Memberships()
    {
        for (auto& weak : states)
            if (auto state = weak.lock())
                state->Remove(std::this_thread::get_id());
    }
};
thread_local Memberships t_memberships;

} // namespace

VirtualClock::State::Thread& VirtualClock::State::Join(std::thread::id id)
{
    auto it = threads.find(id);
    if (it != threads.end())
        return it->second;
    // A clock this thread joined before and left may still be listed; clocks
    // that are gone are dropped.
    auto& states = t_memberships.states;
    std::erase_if(states, [](const std::weak_ptr<State>& weak) { return weak.expired(); });
    bool listed = false;
    for (auto& weak : states)
        listed = listed || weak.lock().get() == this;
    if (!listed)
        states.push_back(self);
    return threads[id];
}

VirtualClock::VirtualClock(uint64_t startMs)
    : m_state(std::make_shared<State>(startMs))
{
    m_state->self = m_state;
}

VirtualClock::~VirtualClock() = default;

uint64_t VirtualClock::NowMs()
{
    return m_state->now.load();
}

void VirtualClock::Sleep(uint32_t ms)
{
    State& s = *m_state;
    std::unique_lock<std::mutex> hold(s.lock);
    State::Thread& me = s.Join(std::this_thread::get_id());
    me.deadline = s.now.load() + ms;
    me.sleeping = true;
    s.Advance();
    s.wake.wait(hold, [&] { return s.now.load() >= me.deadline; });
    me.sleeping = false;
}

void VirtualClock::BeginOutside()
{
    State& s = *m_state;
    std::lock_guard<std::mutex> hold(s.lock);
    ++s.Join(std::this_thread::get_id()).outside;
    s.Advance();
}

void VirtualClock::EndOutside()
{
    State& s = *m_state;
    std::lock_guard<std::mutex> hold(s.lock);
    State::Thread& me = s.Join(std::this_thread::get_id());
    if (me.outside > 0)
        --me.outside;
}

size_t VirtualClock::Threads()
{
    std::lock_guard<std::mutex> hold(m_state->lock);
    return m_state->threads.size();
}

void VirtualClock::Join()
{
    State& s = *m_state;
    std::lock_guard<std::mutex> hold(s.lock);
    s.Join(std::this_thread::get_id());
}

void VirtualClock::Leave()
{
    m_state->Remove(std::this_thread::get_id());
}

OutsideClock::OutsideClock()
    : m_clock(&CurrentClock())
{
    m_clock->BeginOutside();
}

OutsideClock::~OutsideClock()
{
    m_clock->EndOutside();
}

} // namespace sys
