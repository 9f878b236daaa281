// The compact window as an X server sees it: on top (_NET_WM_STATE_ABOVE) and
// held at 400 x 200 (minimum = maximum) only while compact. The test runs
// itself again on a private Xvfb display (xvfb-run -a) with the xcb platform,
// since the test process itself is offscreen; without xvfb-run or xprop it is
// skipped.
#include "ShellFixture.h"

#include "TestSupport.h"

#include <QMainWindow>
#include <QWindow>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* kOnX = "TAMBERLYN_COMPACT_ON_X";

// The window's properties as the server holds them. A window made again by a
// change of flags reaches the server with the next flush: until then xprop
// does not find it, and is asked again.
std::string Xprop(QWidget* window)
{
    std::string out;
    for (int attempt = 0; attempt < 50; ++attempt) {
        // The native window as it is now: a change of flags makes a new one.
        const WId id = window->windowHandle() ? window->windowHandle()->winId() : window->winId();
        platform::win::PumpMessages();
        if (testsupport::RunTool({ "xprop", "-id", std::to_string(id), "_NET_WM_STATE", "WM_NORMAL_HINTS" }, &out)
            == 0)
            return out;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return out;
}

bool HeldAt400x200(const std::string& xprop)
{
    return xprop.find("program specified minimum size: 400 by 200") != std::string::npos
        && xprop.find("program specified maximum size: 400 by 200") != std::string::npos;
}

class CompactOnX : public ShellTest { };

// Run by the test below on the X server; skipped anywhere else.
TEST_F(CompactOnX, Child)
{
    if (!std::getenv(kOnX))
        GTEST_SKIP() << "runs only on the X server the next test starts";
    for (int edition : { EDITION_TOBRIN, EDITION_POMBREY }) {
        SCOPED_TRACE(edition);
        InitTamberlynFeatures(edition);
        auto frame = std::make_unique<CFrameWnd>();
        auto view = std::make_unique<CSndEditView>();
        ASSERT_TRUE(CreateMainWindow(*frame, *view));
        view->m_smallWindow = 1;
        view->m_popupEnabled = 1;
        view->m_windowPos = CPoint(100, 50);
        view->m_compactWindowPos = CPoint(-1, -1);
        QMainWindow* window = frame->GetMainWindow();
        window->show();
        platform::win::PumpMessages();

        // On top and held at 400 x 200 exactly while compact.
        auto expectCompact = [&](bool compact) {
            const std::string x = Xprop(window);
            EXPECT_EQ(x.find("_NET_WM_STATE_ABOVE") != std::string::npos, compact) << x;
            EXPECT_EQ(HeldAt400x200(x), compact) << x;
        };
        expectCompact(false);
        for (const bool compact : { true, false }) {
            view->m_checkPopup.SetCheck(compact ? 1 : 0);
            view->OnPopupCheck();
            platform::win::PumpMessages();
            ASSERT_EQ(view->IsCompact(), compact);
            expectCompact(compact);
        }
        view.reset();
        frame.reset();
    }
}

TEST(CompactOnXServer, OnTopAndHeldAt400x200OnlyWhileCompact)
{
    if (std::getenv(kOnX))
        GTEST_SKIP() << "the child's own run";
    if (!testsupport::HaveTool("xvfb-run") || !testsupport::HaveTool("xprop"))
        GTEST_SKIP() << "xvfb-run or xprop is not installed";
    char self[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    const std::string previous = std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    // The xcb platform's D-Bus library keeps a buffer to the end of the
    // process: not this program's leak.
    testsupport::TempDir dir;
    const std::string suppressions = dir.file("lsan.supp");
    testsupport::WriteText(suppressions, "leak:libdbus-1.so\nleak:libfontconfig.so\n");
    setenv("LSAN_OPTIONS", ("suppressions=" + suppressions).c_str(), 1);
    // The X keyboard library hands strndup a bounded buffer without an end
    // mark, which strict string checks take for an overflow.
    const std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    setenv("ASAN_OPTIONS", (asan + ":strict_string_checks=0").c_str(), 1);
    setenv(kOnX, "1", 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    std::string out;
    // -a: a display number of its own, never one another run uses.
    const int rc = testsupport::RunTool({ "xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", self,
                                            "--gtest_filter=CompactOnX.Child" },
        &out);
    unsetenv(kOnX);
    unsetenv("LSAN_OPTIONS");
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
    setenv("QT_QPA_PLATFORM", previous.c_str(), 1);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

} // namespace
