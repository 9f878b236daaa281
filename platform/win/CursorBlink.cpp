// The idle watch of the text cursor: an application-wide event filter that
// restarts a single-shot timer on every input; when it fires, the cursor's
// flash time goes to 0 (a steady cursor) and comes back with the next input.
#include "platform/win/CursorBlink.h"

#include "platform/win/Messages.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QStyleHints>
#include <QTimer>

namespace platform::win {
namespace {

class BlinkWatch : public QObject {
public:
    explicit BlinkWatch(int idleMs)
        : QObject(qApp)
    {
        m_idle.setSingleShot(true);
        m_idle.setTimerType(Qt::CoarseTimer);
        connect(&m_idle, &QTimer::timeout, this, [this] { Steady(); });
        SetSpell(idleMs);
        qApp->installEventFilter(this);
    }

    void SetSpell(int idleMs)
    {
        m_idle.setInterval(idleMs);
        m_idle.start();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Input reaches widgets; the messages other threads post go to objects
        // that are not widgets, and their events are not ours to read here
        // (their poster hands them over through Qt's queue, which race
        // checkers cannot see).
        if (!watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::InputMethod:
            Blink();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Steady()
    {
        QStyleHints* hints = QGuiApplication::styleHints();
        if (m_blinkMs >= 0 || hints->cursorFlashTime() == 0)
            return;
        m_blinkMs = hints->cursorFlashTime();
        hints->setCursorFlashTime(0);
    }

    void Blink()
    {
        if (m_blinkMs >= 0) {
            QGuiApplication::styleHints()->setCursorFlashTime(m_blinkMs);
            m_blinkMs = -1;
        }
        // One restart per input event: far cheaper than the repaint it saves.
        m_idle.start();
    }

    QTimer m_idle;
    // The flash time while the cursor is held steady; -1 while it blinks.
    int m_blinkMs = -1;
};

} // namespace

void StopCursorBlinkWhenIdle(int idleMs)
{
    CheckUiThread("StopCursorBlinkWhenIdle");
    // A child of the application: it goes with it.
    static QPointer<BlinkWatch> watch;
    if (!watch)
        watch = new BlinkWatch(idleMs);
    else
        watch->SetSpell(idleMs);
}

} // namespace platform::win
