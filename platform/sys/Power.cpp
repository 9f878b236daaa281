// logind sleep inhibitors and the suspend notice over D-Bus.
#include "platform/sys/Power.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QObject>

namespace sys {

namespace {

// Holds logind inhibitors as open file descriptors and swaps them as the system sleeps and wakes.
// Each inhibitor records what is wanted at once, asks for its descriptor asynchronously and
// settles the two when the answer comes. The sleep signal runs the suspend handler and then drops
// the delay inhibitor; the wake signal asks for a new one. One receiver object serves as signal
// target and as context for the pending answers.
const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");
constexpr int kCallTimeoutMs = 5000;

// One logind inhibitor: held while its descriptor is open. Asking is
// asynchronous; whether it is still wanted is decided when the answer comes.
class Inhibitor {
public:
    Inhibitor(QDBusConnection bus, QString mode, QString why)
        : m_bus(std::move(bus))
        , m_mode(std::move(mode))
        , m_why(std::move(why))
    {
    }

    void Want(bool wanted, QObject* context)
    {
        m_wanted = wanted;
        if (!wanted) {
            // Dropping the last copy of the descriptor closes it, and logind takes that as the
            // release.
            m_fd = QDBusUnixFileDescriptor();
            return;
        }
        // At most one request is under way and one descriptor held. Turning on, off and on again
        // before the first answer sends a single call, whose answer is then kept.
        if (m_fd.isValid() || m_pending || !m_bus.isConnected())
            return;
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
        call << QStringLiteral("sleep") << QStringLiteral("Tamberlyn") << m_why << m_mode;
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), context);
        m_pending = true;
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [this, watcher] {
            // Cleared for a failed answer as well, so a later Want(true) can ask again.
            m_pending = false;
            QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
            watcher->deleteLater();
            // If the wish was withdrawn meanwhile, the descriptor is not stored and closes along
            // with the reply and its watcher.
            if (reply.isValid() && m_wanted)
                m_fd = reply.value();
        });
    }

    // Reports the wish, not whether logind granted it.
    bool Wanted() const { return m_wanted; }

private:
    QDBusConnection m_bus;
    QString m_mode;
    QString m_why;
    QDBusUnixFileDescriptor m_fd;
    bool m_wanted = false;
    bool m_pending = false;
};

// Receives logind's PrepareForSleep signal (a slot is what QtDBus connects to).
class SleepSignal : public QObject {
    Q_OBJECT
public:
    explicit SleepSignal(std::function<void(bool)> onSignal)
        : m_onSignal(std::move(onSignal))
    {
    }

public slots:
    void PrepareForSleep(bool starting) { m_onSignal(starting); }

private:
    std::function<void(bool)> m_onSignal;
};

} // namespace

struct LogindPower::Impl {
    Impl(const QDBusConnection& bus, LogindPower* owner)
        : bus(bus)
        , block(bus, QStringLiteral("block"), QStringLiteral("Recording in progress"))
        , delay(bus, QStringLiteral("delay"), QStringLiteral("Stopping the recording before sleep"))
        , receiver([this, owner](bool starting) { OnPrepareForSleep(owner, starting); })
    {
    }

    void OnPrepareForSleep(LogindPower* owner, bool starting)
    {
        if (starting) {
            // The handler must return before the delay is dropped, since the release lets the
            // system go on to sleep.
            owner->NotifySuspend();
            delay.Want(false, &receiver);
        } else {
            // The earlier descriptor was given up before sleep, so the next suspend needs a new
            // inhibitor.
            delay.Want(true, &receiver);
        }
    }

    QDBusConnection bus;
    Inhibitor block;
    Inhibitor delay;
    // Declared last and so destroyed first: it takes the pending watchers, its children, with it
    // before the inhibitors they write to are gone.
    SleepSignal receiver;
};

LogindPower::LogindPower(const QDBusConnection& bus)
    : m_impl(std::make_unique<Impl>(bus, this))
{
    if (!bus.isConnected())
        return;
    m_impl->bus.connect(kService, kPath, kInterface, QStringLiteral("PrepareForSleep"), &m_impl->receiver,
                        SLOT(PrepareForSleep(bool)));
    // Taken at the start, because a delay inhibitor only helps if it is held before the suspend
    // begins.
    m_impl->delay.Want(true, &m_impl->receiver);
}

LogindPower::~LogindPower()
{
    if (m_impl->bus.isConnected())
        m_impl->bus.disconnect(kService, kPath, kInterface, QStringLiteral("PrepareForSleep"), &m_impl->receiver,
                               SLOT(PrepareForSleep(bool)));
}

void LogindPower::SetSleepBlocked(bool blocked)
{
    m_impl->block.Want(blocked, &m_impl->receiver);
}

bool LogindPower::SleepBlocked() const
{
    return m_impl->block.Wanted();
}

} // namespace sys

#include "Power.moc"
