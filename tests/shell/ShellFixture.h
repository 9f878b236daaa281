// Shared by the shell tests: the application, the resources, the test screen
// (1920 x 1080 at 96 dpi, version 5.1, from the layer's fixture), an edition,
// and failure on misuse.
#pragma once

#include "tests/platform/WinFixture.h"

#include "base/editions/Editions.h"
#include "platform/win/Frame.h"

#include <QAbstractItemView>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <QMainWindow>

#include <string>
#include <vector>
#include "platform/sound/WaveDevice.h"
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

// The view makes folders in the user's documents and reads its preferences from
// the user's configuration: a test process gets folders of its own for both.
inline void UseTestUserFolders()
{
    static QTemporaryDir root;
    static const bool made = [] {
        const std::string path = root.path().toStdString();
        QDir().mkpath(root.filePath("config"));
        QDir().mkpath(root.filePath("Documents"));
        std::ofstream(path + "/config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << path << "/Documents\"\n";
        setenv("XDG_CONFIG_HOME", (path + "/config").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (path + "/etc").c_str(), 1);
        return true;
    }();
    (void)made;
}

class ShellTest : public WinTest {
protected:
    void SetUp() override
    {
        UseTestUserFolders();
        // The view is made only with a playback device: a test that brings no
        // card of its own gets the virtual one.
        static QTemporaryDir card;
        setenv(sound::kVirtualCardVariable, card.path().toStdString().c_str(), 0);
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
