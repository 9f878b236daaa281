// The exporter's done event: a flag, and a queued call that ends the local
// event loop of whoever waits.
#include "fileops/cdimage/DoneEvent.h"

#include "platform/win/Messages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <atomic>
#include <mutex>

struct CDoneEvent::State {
    std::atomic<bool> set { false };
    std::mutex lock;
    QPointer<QEventLoop> loop; // while someone waits
};

CDoneEvent::CDoneEvent()
    : m_state(std::make_shared<State>())
{
}

CDoneEvent::~CDoneEvent() = default;

void CDoneEvent::Set()
{
    m_state->set = true;
    // The state outlives the event object while the call is queued. The call
    // goes through the UI thread's own queue, whose lock orders it after
    // this thread's work.
    std::shared_ptr<State> state = m_state;
    platform::win::PostToUiThread([state] {
        std::lock_guard<std::mutex> hold(state->lock);
        if (state->loop)
            state->loop->quit();
    });
}

bool CDoneEvent::TryWait()
{
    return m_state->set.exchange(false);
}

void CDoneEvent::Wait()
{
    if (TryWait())
        return;
    QEventLoop loop;
    {
        std::lock_guard<std::mutex> hold(m_state->lock);
        m_state->loop = &loop;
    }
    while (!TryWait())
        loop.exec();
    std::lock_guard<std::mutex> hold(m_state->lock);
    m_state->loop = nullptr;
}
