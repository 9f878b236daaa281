// The live notes file at the UI tick: re-reading a ".bkc" of 5000 notes, merging
// it into a notes list that holds them already and refilling the notes list 1175
// (target under 20 ms, one period of a 50 Hz refresh), and apart from that the
// write of the notes file that the refill asks for. Runs on Qt's offscreen
// platform with a view of its own (preferences in a folder of the bench's own).
#include <benchmark/benchmark.h>

#include "notes/bookmarks/Bookmarks.h"
#include "platform/archive/CArchive.h"
#include "platform/archive/MemoryFile.h"
#include "viewRig.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

constexpr int kNotes = 5000;

struct Rig : bench::ViewRig {
    std::string live;

    Rig() : bench::ViewRig("livenotes", EDITION_VANTREL)
    {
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
    bench::RunOffscreen(argc, argv, [] { TheRig = new Rig(); }, [] { delete TheRig; });
    return 0;
}
