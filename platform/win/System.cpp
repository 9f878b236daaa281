// Screen metrics, the OS version and process termination.
#include "platform/win/System.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform::win {
namespace {

// Answers metric queries and ends the process through two replaceable objects, each with a system
// default used while none is installed. GetSystemMetrics asks whatever Metrics returns, and
// TerminateProcess and PostQuitMessage go to the process control in force. The lock guards the
// installed pointers and the measured margins. It is not recursive, so it is released before
// either object is called.
std::mutex lock;
SystemScreenMetrics systemMetrics;
ScreenMetrics* installedMetrics = nullptr;
// All zero until NoteFrameMargins reports a real window's frame.
QMargins measuredMargins;
SystemProcessControl systemProcess;
ProcessControl* installedProcess = nullptr;

// Null when there is no application object or just a QCoreApplication; the metrics then fall back
// to fixed values such as a 1024x768 screen.
QScreen* Primary()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
}

// Styles need a full QApplication, so this can be null even where Primary finds a screen.
QStyle* Style()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::style() : nullptr;
}

} // namespace

QRect SystemScreenMetrics::PrimaryScreen()
{
    QScreen* s = Primary();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

QRect SystemScreenMetrics::VirtualScreen()
{
    QScreen* s = Primary();
    return s ? s->virtualGeometry() : PrimaryScreen();
}

QRect SystemScreenMetrics::WorkArea()
{
    QScreen* s = Primary();
    return s ? s->availableGeometry() : PrimaryScreen();
}

int SystemScreenMetrics::MonitorCount()
{
    return Primary() ? static_cast<int>(QGuiApplication::screens().size()) : 1;
}

int SystemScreenMetrics::Dpi()
{
    QScreen* s = Primary();
    // Adding 0.5 before the cut rounds to the nearest whole number: 95.6 becomes 96.
    return s ? static_cast<int>(s->logicalDotsPerInch() + 0.5) : 96;
}

int SystemScreenMetrics::CaptionHeight()
{
    QStyle* style = Style();
    return style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 18;
}

int SystemScreenMetrics::MenuHeight()
{
    if (!Style())
        return 19;
    // Measures a menu bar that is never shown; it gets one entry so that the size hint reflects a
    // real row.
    QMenuBar probe;
    probe.addMenu(QStringLiteral("&File"));
    return probe.sizeHint().height();
}

int SystemScreenMetrics::BorderWidth() { return 1; }

int SystemScreenMetrics::SizeFrameHeight() { return FrameMargins().bottom(); }

QMargins SystemScreenMetrics::FrameMargins()
{
    std::lock_guard<std::mutex> hold(lock);
    return measuredMargins;
}

void SystemScreenMetrics::NoteFrameMargins(const QMargins& margins)
{
    std::lock_guard<std::mutex> hold(lock);
    measuredMargins = margins;
}

// The reference is used after the lock is released, so an installed object must outlive its
// callers' use of it.
ScreenMetrics& Metrics()
{
    std::lock_guard<std::mutex> hold(lock);
    return installedMetrics ? *installedMetrics : systemMetrics;
}

void SetMetrics(ScreenMetrics* metrics)
{
    std::lock_guard<std::mutex> hold(lock);
    installedMetrics = metrics;
}

// Reads the old pointer and sets the new one under a single lock. Nested scopes must end in
// reverse order, since each puts back what it found.
ScopedMetrics::ScopedMetrics(ScreenMetrics* metrics)
{
    std::lock_guard<std::mutex> hold(lock);
    m_previous = installedMetrics;
    installedMetrics = metrics;
}

ScopedMetrics::~ScopedMetrics() { SetMetrics(m_previous); }

void SystemProcessControl::Terminate(int code)
{
    // _Exit runs no exit handlers or static destructors and need not flush streams, so buffered
    // output is written out first.
    std::fflush(nullptr);
    std::_Exit(code);
}

void SystemProcessControl::Quit(int code)
{
    // Posted, so that it takes effect once the loop runs again.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

ProcessControl* SetProcessControl(ProcessControl* control)
{
    std::lock_guard<std::mutex> hold(lock);
    ProcessControl* previous = installedProcess;
    installedProcess = control;
    return previous;
}

void TerminateProcess(int code)
{
    ProcessControl* control = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock);
        // Just the choice is made under the lock; the control may call back into functions here
        // that take it.
        control = installedProcess ? installedProcess : &systemProcess;
    }
    control->Terminate(code);
}

void PostQuitMessage(int code)
{
    ProcessControl* control = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock);
        control = installedProcess ? installedProcess : &systemProcess;
    }
    control->Quit(code);
}

} // namespace platform::win

int GetSystemMetrics(int index)
{
    platform::win::ScreenMetrics& m = platform::win::Metrics();
    switch (index) {
    case SM_CXSCREEN:
        return m.PrimaryScreen().width();
    case SM_CYSCREEN:
        return m.PrimaryScreen().height();
    case SM_CXBORDER:
    case SM_CYBORDER:
        return m.BorderWidth();
    case SM_CYCAPTION:
        return m.CaptionHeight();
    case SM_CYMENU:
        return m.MenuHeight();
    case SM_CXFULLSCREEN:
        return m.WorkArea().width();
    case SM_CYFULLSCREEN:
        // The height left for a maximised window's content: a work area 1040 high with an 18 pixel
        // caption gives 1022.
        return m.WorkArea().height() - m.CaptionHeight();
    case SM_CXSIZEFRAME:
    case SM_CYSIZEFRAME:
        return m.SizeFrameHeight();
    case SM_XVIRTUALSCREEN:
        // Negative when a monitor lies to the left of the primary one, for example -1920.
        return m.VirtualScreen().left();
    case SM_YVIRTUALSCREEN:
        return m.VirtualScreen().top();
    case SM_CXVIRTUALSCREEN:
        return m.VirtualScreen().width();
    case SM_CYVIRTUALSCREEN:
        return m.VirtualScreen().height();
    case SM_CMONITORS:
        return m.MonitorCount();
    default:
        // An index not listed above gives 0, which a caller cannot tell from a metric that is
        // really 0.
        return 0;
    }
}
