// Shared by the windowing-layer tests: one QApplication for the test process,
// the dialog font check, and a misuse recorder.
#pragma once

#include "platform/win/Messages.h"
#include "platform/win/System.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

// fontconfig keeps its configuration for the life of the process; LeakSanitizer
// is told so here (include this header in one file per test program).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// Qt is not built with ThreadSanitizer: its own locking (around the posted-event
// queue) is invisible to it, so the memory calls Qt makes itself are not judged.
// Our code's accesses stay checked.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libQt6Core.so.6\ncalled_from_lib:libQt6Gui.so.6\ncalled_from_lib:libQt6Widgets.so.6\n";
}

inline QApplication& TestApp()
{
    static int argc = 1;
    static char name[] = "tamberlyn-test";
    static char* argv[] = { name, nullptr };
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Records misuse reports (calls off the UI thread, missing controls) while it lives.
class MisuseRecorder {
public:
    MisuseRecorder()
    {
        m_previous = platform::win::SetMisuseHandler([this](const std::string& what) {
            std::lock_guard<std::mutex> hold(m_lock);
            m_reports.push_back(what);
        });
    }
    ~MisuseRecorder() { platform::win::SetMisuseHandler(m_previous); }
    std::vector<std::string> Reports()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_reports;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_reports;
    platform::win::MisuseHandler m_previous;
};

// Every layer test runs with the test screen (1920 x 1080, 96 dpi, no window
// frame) and fails on a misuse it did not expect.
class WinTest : public ::testing::Test {
protected:
    platform::win::TestScreenMetrics m_metrics;
    platform::win::ScopedMetrics m_useMetrics { &m_metrics };

    void SetUp() override
    {
        TestApp();
        m_previous = platform::win::SetMisuseHandler([](const std::string& what) { ADD_FAILURE() << "misuse: " << what; });
        m_previousControl = platform::win::SetProcessControl(&m_unexpectedEnd);
        m_unexpectedEnd.quit = m_previousControl;
    }
    void TearDown() override
    {
        platform::win::PumpMessages();
        platform::win::SetProcessControl(m_previousControl);
        platform::win::SetMisuseHandler(m_previous);
    }

private:
    // A fatal path that would end the process fails the test instead: ended
    // with 0, the test would otherwise be counted as passed. A test that
    // expects the end installs a control of its own.
    struct UnexpectedEnd : platform::win::ProcessControl {
        platform::win::ProcessControl* quit = nullptr;
        void Terminate(int code) override { ADD_FAILURE() << "the process was ended with " << code; }
        void Quit(int code) override
        {
            static platform::win::SystemProcessControl system;
            (quit ? quit : &system)->Quit(code);
        }
    };
    platform::win::MisuseHandler m_previous;
    UnexpectedEnd m_unexpectedEnd;
    platform::win::ProcessControl* m_previousControl = nullptr;
};
