// Holding the desktop's screen saver off over D-Bus.
#include "platform/sys/ScreenSaver.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>

namespace sys {

namespace {

// Turns the screen saver switch into Inhibit and UnInhibit calls matched by a cookie, without
// waiting for the service. The switch, the request under way and the cookie live in a shared state
// that each pending answer also holds. Whichever comes last, the switch change or the answer,
// hands back a cookie no longer wanted. A process-wide pointer selects the switch in use.
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");
constexpr int kCallTimeoutMs = 5000;

} // namespace

// The switch's state is shared with the answers still on their way, so that an
// inhibit answered after this object ended is handed back all the same.
struct FreedesktopScreenSaver::Impl {
    struct State {
        explicit State(const QDBusConnection& bus)
            : bus(bus)
        {
        }

        void UnInhibit()
        {
            if (!haveCookie)
                return;
            // Cleared before sending, so that a cookie is handed back only once.
            haveCookie = false;
            QDBusMessage call =
                QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
            call << cookie;
            bus.send(call);
        }

        QDBusConnection bus;
        // The latest wish; it may differ from what the service currently holds.
        bool inhibitWanted = false;
        bool pending = false;
        // A separate flag, so that no cookie value, not even 0, has to mean none.
        bool haveCookie = false;
        uint32_t cookie = 0;
    };

    explicit Impl(const QDBusConnection& bus)
        : state(std::make_shared<State>(bus))
    {
    }

    std::shared_ptr<State> state;
};

FreedesktopScreenSaver::FreedesktopScreenSaver(const QDBusConnection& bus)
    : m_impl(std::make_unique<Impl>(bus))
{
}

FreedesktopScreenSaver::~FreedesktopScreenSaver()
{
    // Set before UnInhibit, so that an answer still under way finds the inhibit unwanted and
    // returns its cookie.
    m_impl->state->inhibitWanted = false;
    m_impl->state->UnInhibit();
}

bool FreedesktopScreenSaver::IsActive() const
{
    // Follows the wish at once, even if the service has not answered or refused.
    return !m_impl->state->inhibitWanted;
}

void FreedesktopScreenSaver::SetActive(bool active)
{
    const std::shared_ptr<Impl::State>& d = m_impl->state;
    d->inhibitWanted = !active;
    if (active) {
        // With a request still under way there is no cookie yet, so this does nothing and the
        // answer's handler does the release.
        d->UnInhibit();
        return;
    }
    // A request under way is reused: off, on and off again before the answer sends one Inhibit and
    // keeps its cookie.
    if (d->haveCookie || d->pending || !d->bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    call << QStringLiteral("Tamberlyn") << QStringLiteral("Recording and playback");
    auto* watcher = new QDBusPendingCallWatcher(d->bus.asyncCall(call, kCallTimeoutMs));
    d->pending = true;
    // Capturing d copies the shared pointer although d is a reference, which keeps the state alive
    // past this object's end. The watcher has no parent for the same reason and deletes itself.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [d, watcher] {
        d->pending = false;
        QDBusPendingReply<uint32_t> reply = *watcher;
        watcher->deleteLater();
        if (!reply.isValid())
            return;
        d->cookie = reply.value();
        d->haveCookie = true;
        // Switched on again (or ended) while the answer was on its way.
        if (!d->inhibitWanted)
            d->UnInhibit();
    });
}

namespace {
FakeScreenSaver inertScreenSaver;
ScreenSaver* installedScreenSaver = nullptr;
} // namespace

ScreenSaver& CurrentScreenSaver() { return installedScreenSaver ? *installedScreenSaver : inertScreenSaver; }

void SetScreenSaver(ScreenSaver* screenSaver) { installedScreenSaver = screenSaver; }

} // namespace sys

