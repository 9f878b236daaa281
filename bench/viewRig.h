// The main view in its window for the benchmarks that measure it on Qt's
// offscreen platform: preferences and documents in a folder of the bench's
// own (removed afterwards), and the run of the registered benchmarks inside
// the application object.
#pragma once

#include <benchmark/benchmark.h>

#include "base/editions/Editions.h"
#include "benchSpread.h"
#include "platform/win/Frame.h"
#include "res/Resources.h"
#include "shell/view/CSndEditView.h"

#include <QApplication>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace bench {

struct ViewRig {
    std::filesystem::path dir;
    std::unique_ptr<CFrameWnd> frame;
    std::unique_ptr<CSndEditView> view;

    // `name` names the folder; the view is made in `edition`.
    ViewRig(const std::string& name, int edition)
    {
        dir = std::filesystem::temp_directory_path() / ("tamberlyn-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "config");
        std::filesystem::create_directories(dir / "Documents");
        std::ofstream(dir / "config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << (dir / "Documents").string() << "\"\n";
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        // The virtual sound card in a folder of its own, so that a machine
        // without a card does not stop the view's creation at the box that
        // asks for one.
        std::filesystem::create_directories(dir / "card");
        setenv("TAMBERLYN_VIRTUAL_SOUND", (dir / "card").c_str(), 1);
        res::RegisterAll();
        InitTamberlynFeatures(edition);
        CSndEditView::s_openAtStart = false;
        frame = std::make_unique<CFrameWnd>();
        view = std::make_unique<CSndEditView>();
        if (!frame->Create("Tamberlyn", CRect(100, 50, 100 + 788, 50 + 566), 129, 129) || !view->Create(frame.get()))
            std::abort();
    }
    ~ViewRig()
    {
        view.reset();
        frame->DestroyWindow();
        frame.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

// Runs the registered benchmarks in an application on the offscreen platform;
// `make` builds what they share once the application exists, `destroy` takes
// it down before the application goes.
inline void RunOffscreen(int argc, char** argv, const std::function<void()>& make, const std::function<void()>& destroy)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    if (!InitializeRepeated(argc, argv))
        std::exit(1);
    make();
    RunWithSpread();
    destroy();
    benchmark::Shutdown();
}

} // namespace bench
