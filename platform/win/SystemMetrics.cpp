// Screen metrics from Qt's primary screen, or the injected test metrics.
#include "platform/win/SystemMetrics.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

#include <mutex>
#include <optional>

namespace platform::win {

namespace {
// Guards g_injected, so a thread reading the metrics never meets a half-written set.
std::mutex g_lock;
std::optional<SystemMetrics> g_injected;
} // namespace

SystemMetrics CurrentSystemMetrics()
{
    {
        std::lock_guard<std::mutex> hold(g_lock);
        if (g_injected)
            return *g_injected;
    }
    // Fields not assigned below keep their defaults (border 1, sizing frame 4, version 5.1); with
    // no screen, all of them do.
    SystemMetrics m;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return m;
    const QRect full = screen->geometry();
    const QRect virt = screen->virtualGeometry();
    m.screenWidth = full.width();
    m.screenHeight = full.height();
    m.virtualWidth = virt.width();
    m.virtualHeight = virt.height();
    m.monitorCount = static_cast<int>(QGuiApplication::screens().size());
    // bottom() is the last row inside the rectangle: a work area of rows 0 to 1039 gives 1039, and
    // the edge 1040.
    m.workAreaBottom = screen->availableGeometry().bottom() + 1;
    m.dpi = static_cast<int>(screen->logicalDotsPerInch() + 0.5);
    QMenuBar bar;
    bar.addMenu("&File");
    m.menuHeight = bar.sizeHint().height();
    return m;
}

void SetSystemMetrics(const SystemMetrics& metrics)
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_injected = metrics;
}

void ResetSystemMetrics()
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_injected.reset();
}

} // namespace platform::win

int GetVersionExA(platform::win::OSVERSIONINFOA* info)
{
    // Compared with 148 and not sizeof: where unsigned long has 8 bytes, the record takes 168.
    if (!info || info->dwOSVersionInfoSize != 148)
        return 0;
    const platform::win::SystemMetrics m = platform::win::CurrentSystemMetrics();
    // Only the two version numbers are written; the other fields keep what the caller put there.
    info->dwMajorVersion = static_cast<unsigned long>(m.osMajor);
    info->dwMinorVersion = static_cast<unsigned long>(m.osMinor);
    return 1;
}
