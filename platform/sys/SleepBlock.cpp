// Sleep blocks over logind: one Inhibit call per block, held by its pending
// reply (the inhibitor's descriptor lives in the reply), and a receiver of
// PrepareForSleep on the application's thread, whose event loop delivers it.
#include "platform/sys/SleepBlock.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QObject>
#include <QThread>

#include <mutex>
#include <set>

namespace sys {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSignal = QStringLiteral("PrepareForSleep");
constexpr int kCallTimeoutMs = 5000;

// A block's handler, shared with its receiver, which may run once more
// after the block is gone (its deletion is posted to the UI thread).
struct Handler {
    std::mutex lock;
    std::function<void()> onSuspend;

    void Fire()
    {
        std::lock_guard<std::mutex> hold(lock);
        if (onSuspend)
            onSuspend();
    }
    void Clear()
    {
        std::lock_guard<std::mutex> hold(lock);
        onSuspend = nullptr;
    }
};

std::mutex g_liveLock;
std::set<std::shared_ptr<Handler>> g_live;

// Receives logind's PrepareForSleep (QtDBus connects signals to slots).
class SuspendReceiver : public QObject {
    Q_OBJECT
public:
    explicit SuspendReceiver(std::shared_ptr<Handler> handler)
        : m_handler(std::move(handler))
    {
    }

public slots:
    void PrepareForSleep(bool starting)
    {
        if (starting)
            m_handler->Fire();
    }

private:
    std::shared_ptr<Handler> m_handler;
};

} // namespace

struct SleepBlock::Impl {
    std::shared_ptr<Handler> handler = std::make_shared<Handler>();
    QDBusConnection bus { QString() };
    SuspendReceiver* receiver = nullptr;
    // The Inhibit call; its reply holds the inhibitor's descriptor, closed
    // (and the inhibitor let go) when the last copy of the call is dropped.
    std::unique_ptr<QDBusPendingCall> inhibit;
};

SleepBlock::SleepBlock(const std::string& why, std::function<void()> onSuspend, const QDBusConnection& bus)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->handler->onSuspend = std::move(onSuspend);
    {
        std::lock_guard<std::mutex> hold(g_liveLock);
        g_live.insert(m_impl->handler);
    }
    if (!QCoreApplication::instance() || !bus.isConnected())
        return;
    m_impl->bus = bus;
    m_impl->receiver = new SuspendReceiver(m_impl->handler);
    m_impl->receiver->moveToThread(QCoreApplication::instance()->thread());
    m_impl->bus.connect(kService, kPath, kInterface, kSignal, m_impl->receiver, SLOT(PrepareForSleep(bool)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Tamberlyn") << QString::fromStdString(why)
         << QStringLiteral("block");
    m_impl->inhibit = std::make_unique<QDBusPendingCall>(m_impl->bus.asyncCall(call, kCallTimeoutMs));
}

SleepBlock::~SleepBlock()
{
    {
        std::lock_guard<std::mutex> hold(g_liveLock);
        g_live.erase(m_impl->handler);
    }
    m_impl->handler->Clear();
    if (m_impl->receiver) {
        m_impl->bus.disconnect(kService, kPath, kInterface, kSignal, m_impl->receiver, SLOT(PrepareForSleep(bool)));
        m_impl->receiver->deleteLater();
    }
}

bool SleepBlock::Asked() const
{
    return m_impl->inhibit != nullptr;
}

void SleepBlock::AnnounceSuspend()
{
    std::lock_guard<std::mutex> hold(g_liveLock);
    for (const std::shared_ptr<Handler>& handler : g_live)
        handler->Fire();
}

} // namespace sys

#include "SleepBlock.moc"
