// The live notes file at the UI tick: re-reading a ".bkc" of 5000 notes, merging
// it into a notes list that holds them already and refilling the notes list 1175
// (target under 20 ms, one period of a 50 Hz refresh), and apart from that the
// write of the notes file that the refill asks for. Runs on Qt's offscreen
// platform with a view of its own (preferences in a folder of the bench's own).
#include <benchmark/benchmark.h>

#include "base/editions/Editions.h"
#include "notes/bookmarks/Bookmarks.h"
#include "platform/archive/CArchive.h"
#include "platform/archive/MemoryFile.h"
#include "platform/win/Frame.h"
#include "res/Resources.h"
#include "shell/view/CSndEditView.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

constexpr int kNotes = 5000;

struct Rig {
    std::filesystem::path dir;
    std::string live;
    std::unique_ptr<CFrameWnd> frame;
    std::unique_ptr<CSndEditView> view;

    Rig()
    {
        dir = std::filesystem::temp_directory_path() / ("tamberlyn-livenotes-" + std::to_string(::getpid()));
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
        InitTamberlynFeatures(EDITION_VANTREL);
        CSndEditView::s_openAtStart = false;
        frame = std::make_unique<CFrameWnd>();
        view = std::make_unique<CSndEditView>();
        if (!frame->Create("Tamberlyn", CRect(100, 50, 100 + 788, 50 + 566), 129, 129) || !view->Create(frame.get()))
            std::abort();
        CurrentFilePath = CString((dir / "hearing.wav").string());
        live = (dir / "hearing.bkc").string();

        CBookmarks notes, agenda;
        notes.AddStartRecordingNote(0);
        for (int i = 1; i < kNotes; ++i)
            notes.InsertNote(static_cast<uint32_t>(i) * 1000u, 0, "Witness answers question " + std::to_string(i), "");
        agenda.m_title = "Hale v Orrin";
        CMemoryFile file;
        CArchive ar(&file, CArchive::store);
        notes.Serialize(ar);
        agenda.Serialize(ar);
        ar.Close();
        std::ofstream(live, std::ios::binary) << file.Bytes();
        view->ReadLiveNotesFile(CString(live)); // the list holds the 5000 notes
    }
    ~Rig()
    {
        view.reset();
        frame->DestroyWindow();
        frame.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

Rig* TheRig = nullptr;

void BM_ReReadMergeAndRefill(benchmark::State& state)
{
    for (auto _ : state) {
        TheRig->view->m_lastNotesSize = 0;
        TheRig->view->ReadLiveNotesFile(CString(TheRig->live));
    }
    state.counters["notes"] = TheRig->view->m_notes.GetCount();
}
BENCHMARK(BM_ReReadMergeAndRefill)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_NotesWrite(benchmark::State& state)
{
    for (auto _ : state)
        TheRig->view->WriteCurrentNotesFile();
}
BENCHMARK(BM_NotesWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    TheRig = new Rig();
    benchmark::RunSpecifiedBenchmarks();
    delete TheRig;
    benchmark::Shutdown();
    return 0;
}
