// Shared by the shell tests: the application, the resources, the test screen
// (1920 x 1080 at 96 dpi, version 5.1, from the layer's fixture), an edition,
// and failure on misuse.
#pragma once

#include "tests/platform/WinFixture.h"

#include "base/editions/Editions.h"
#include "platform/win/Frame.h"

#include <QAbstractItemView>
#include <QMainWindow>

#include <string>
#include <vector>
#include "platform/win/System.h"
#include "platform/win/ModalService.h"
#include "res/Resources.h"
#include "shell/view/CSndEditView.h"

// Makes the main window with menu and accelerators 129 and puts the view in it.
inline bool CreateMainWindow(CFrameWnd& frame, CFormView& view)
{
    if (!frame.Create("Tamberlyn", CRect(100, 50, 100 + 788, 50 + 566), 129, 129))
        return false;
    return view.Create(&frame) != FALSE;
}

class ShellTest : public WinTest {
protected:
    void SetUp() override
    {
        WinTest::SetUp();
        res::RegisterAll();
        InitTamberlynFeatures(EDITION_TOBRIN);
        // A view made here does not open the archive beside the program.
        CSndEditView::s_openAtStart = false;
    }
    void TearDown() override
    {
        WinTest::TearDown();
        CSndEditView::s_openAtStart = true;
        InitTamberlynFeatures(BuildEditionCode);
    }
};

// A shell test whose modal script reports its failures into the test.
class ScriptedShellTest : public ShellTest {
protected:
    std::vector<std::string> failures;
    platform::ModalScript::FailureFn Fail()
    {
        return [this](const std::string& m) { failures.push_back(m); };
    }
    void TearDown() override
    {
        EXPECT_TRUE(failures.empty()) << failures.front();
        ShellTest::TearDown();
    }
};
