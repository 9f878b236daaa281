// Shared by the tests that drive file dialogs through the modal script: a
// temporary folder, the script whose mismatches fail the test, a pump that
// waits for a worker-driven dialog, and the dialog's texts and layout shots.
#pragma once

#include "tests/shell/ShellFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <functional>
#include <thread>

#include "TestSupport.h"
#include "platform/win/Dialog.h"
#include "platform/win/LayoutCheck.h"
#include "platform/win/ModalService.h"

class ScriptedDialogTest : public ShellTest {
protected:
    testsupport::TempDir dir;
    std::vector<std::string> failures;
    platform::ModalScript script { [this](const std::string& m) { failures.push_back(m); } };

    void TearDown() override
    {
        EXPECT_TRUE(script.AllAnswered());
        for (const std::string& f : failures)
            ADD_FAILURE() << f;
        ShellTest::TearDown();
    }

    static bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < timeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    static bool Ended(CDialog& d) { return d.GetModalResult() != -1; }
    static CString Text(CDialog& d, int id)
    {
        CString t;
        d.GetDlgItemText(id, t);
        return t;
    }
    static void Shot(CDialog& d, const std::string& name)
    {
        for (const std::string& p : platform::win::CheckLayout(d, name).problems)
            ADD_FAILURE() << name << ": " << p;
    }
};
