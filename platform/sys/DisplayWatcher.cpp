// Display changes from QScreen and QGuiApplication.
#include "platform/sys/DisplayWatcher.h"

#include <QGuiApplication>
#include <QScreen>

namespace sys {

// Funnels the application's screen signals and those of each screen into one callback that does
// not say what changed. The connections hang on a private context object, declared after the
// callback and so destroyed before it, which ends them while the callback still exists.
DisplayWatcher::DisplayWatcher(std::function<void()> onChange)
    : m_onChange(std::move(onChange))
    , m_context(std::make_unique<QObject>())
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr)
        return;
    const auto changed = [this] { m_onChange(); };
    QObject::connect(app, &QGuiApplication::screenAdded, m_context.get(), [this](QScreen* screen) {
        // Hook up the new screen first, so its later changes are reported too.
        Watch(screen);
        m_onChange();
    });
    QObject::connect(app, &QGuiApplication::screenRemoved, m_context.get(), changed);
    QObject::connect(app, &QGuiApplication::primaryScreenChanged, m_context.get(), changed);
    // Screens already present raise no screenAdded, so they are hooked up here.
    for (QScreen* screen : QGuiApplication::screens())
        Watch(screen);
}

DisplayWatcher::~DisplayWatcher() = default;

void DisplayWatcher::Watch(QScreen* screen)
{
    const auto changed = [this] { m_onChange(); };
    QObject::connect(screen, &QScreen::geometryChanged, m_context.get(), changed);
    QObject::connect(screen, &QScreen::availableGeometryChanged, m_context.get(), changed);
    QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, m_context.get(), changed);
}

} // namespace sys
