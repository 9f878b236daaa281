// Tells the program when the displays change: a screen added or removed, the
// primary screen changed, or a screen's size, work area or resolution changed.
#pragma once

#include <functional>
#include <memory>

class QObject;
class QScreen;

namespace sys {

// Calls onChange on the UI thread for every such change, for as long as the
// watcher lives. Needs a QGuiApplication; without one it never calls.
class DisplayWatcher {
public:
    explicit DisplayWatcher(std::function<void()> onChange);
    ~DisplayWatcher();
    DisplayWatcher(const DisplayWatcher&) = delete;
    DisplayWatcher& operator=(const DisplayWatcher&) = delete;

private:
    void Watch(QScreen* screen);

    std::function<void()> m_onChange;
    std::unique_ptr<QObject> m_context;
};

} // namespace sys
