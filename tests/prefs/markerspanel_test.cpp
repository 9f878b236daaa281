// The markers panel on the main view, floating and docked: its lines, Add Marker
// with and without a line, "Edit Current Markers" reaching both lists and the
// notes file's two records, opening from 32929, closing and toggling at the next
// UI tick, swallowed keys and its picture. Then following a live notes file:
// merging once, the Start and Stop notes, a damaged file, a writer filling the
// file in place, ten thousand rewrites during reads, the ticker's hand-off, and
// the growth test on a sparse file past 4 GiB.
#include "tests/shell/ShellFixture.h"

#include "TestSupport.h"
#include "notes/files/LiveNotesFile.h"
#include "notes/ui/CompanionPanels.h"
#include "notes/ui/MarkersDlg.h"
#include "platform/archive/CArchive.h"
#include "platform/archive/MemoryFile.h"
#include "platform/win/Controls.h"
#include "platform/win/LayoutCheck.h"
#include "platform/win/ModalService.h"
#include "platform/win/PropertySheet.h"
#include "platform/win/UserInput.h"
#include "prefs/markers/OptionSettingsMarkers.h"
#include "shell/view/CSndEditView.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

using namespace platform::win;
namespace user = platform::win::user;
using testsupport::TempDir;

namespace {

// Writes the two records in the order of the notes file, notes and then agenda; a reader must load
// them in the same order. The archive is closed before the bytes are taken so that buffered data
// has reached the memory file.
std::string Records(CBookmarks& notes, CBookmarks& agenda)
{
    CMemoryFile file;
    CArchive ar(&file, CArchive::store);
    notes.Serialize(ar);
    agenda.Serialize(ar);
    ar.Close();
    return file.Bytes();
}

// The edition has to be known before the window is built, so there is no SetUp here: a derived
// fixture or the test itself calls Make once, before it uses view() or script.
class ViewTest : public ShellTest {
protected:
    std::unique_ptr<CFrameWnd> frame;
    std::unique_ptr<CSndEditView> viewOwner;
    std::vector<std::string> failures;
    std::unique_ptr<platform::ModalScript> script;
    TempDir dir;

    void Make(int edition)
    {
        InitTamberlynFeatures(edition);
        frame = std::make_unique<CFrameWnd>();
        viewOwner = std::make_unique<CSndEditView>();
        // A failed ASSERT leaves Make but not its caller, and `script` is then still null.
        // TearDown allows for that.
        ASSERT_TRUE(CreateMainWindow(*frame, *viewOwner));
        script = std::make_unique<platform::ModalScript>([this](const std::string& m) { failures.push_back(m); });
    }
    CSndEditView& view() { return *viewOwner; }
    void TearDown() override
    {
        if (script) {
            EXPECT_TRUE(script->AllAnswered());
            script.reset();
        }
        EXPECT_TRUE(failures.empty()) << failures.front();
        // The view goes first, while its frame window still exists.
        viewOwner.reset();
        if (frame)
            frame->DestroyWindow();
        frame.reset();
        // The path is a global that the live notes tests set; left in place it would point a later
        // test at a deleted temporary folder.
        CurrentFilePath = "";
        ShellTest::TearDown();
    }
};

class MarkersPanelTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        Make(EDITION_HALDEN);
        view().m_fileState = 1;
        view().m_recordingType = 1;
        // The labels are put in the agenda list alone. The panel shows them from there, and the
        // menu test relies on the notes list not having them yet.
        view().m_agenda.SetMarkerLabel(1, "Objection");
        view().m_agenda.SetMarkerLabel(13, "Recess");
        // Marker 1 is no longer a note of its own, so adding it puts its text in the new-note
        // field. Marker 13 keeps the default and is added as a separate note. The two Add tests
        // use one of each.
        view().m_agenda.m_markerSeparateNote[1] = 0;
        view().m_notesListMode = 1;
    }
    // Null while no panel is open. List() and Line() dereference the result, so they may be called
    // only after the panel is known to exist.
    MarkersDlg* Panel() { return static_cast<MarkersDlg*>(view().m_pMarkersDlg); }
    CListBox& List() { return *static_cast<CListBox*>(Panel()->GetDlgItem(1364)); }
    std::string Line(int i)
    {
        CString text;
        List().GetText(i, text);
        return text.str();
    }
};

TEST_F(MarkersPanelTest, FloatingPanelListsTheMarkersAndAddsTheSelectedOne)
{
    view().OpenMarkersPanel();
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(Panel()->IsWindowVisible());
    ASSERT_EQ(List().GetCount(), 24);
    EXPECT_EQ(Line(0), "       F1 Objection");
    EXPECT_EQ(Line(1), "       F2 ");
    EXPECT_EQ(Line(12), "shift-F1 Recess");
    EXPECT_EQ(Line(23), "shift-F12 ");

    // With no line selected, Add must leave the note field empty and not use a stale or first
    // line.
    user::Select(List(), -1);
    user::ClickId(*Panel(), 1371);
    EXPECT_EQ(view().m_strNewNote.str(), "");
    user::Select(List(), 0);
    user::ClickId(*Panel(), 1371);
    // The text is followed by a space, ready for more typing.
    EXPECT_EQ(view().m_strNewNote.str(), "Objection ");
    EXPECT_EQ(view().m_markersShown.load(), 0); // floating: the panel stays

    const LayoutReport report = CheckLayout(*Panel(), "notes_dialog279");
    for (const std::string& p : report.problems)
        ADD_FAILURE() << "279: " << p;
    EXPECT_FALSE(report.picture.empty());
}

TEST_F(MarkersPanelTest, DockedAddRemembersTheLineAndTheTickClosesThePanel)
{
    view().m_layoutMode = 1;
    view().OpenMarkersPanel();
    ASSERT_NE(Panel(), nullptr);
    user::DoubleClickItem(List(), 12); // a marker of its own: added as a note at once
    EXPECT_EQ(view().m_strNewNote.str(), "");
    ASSERT_EQ(view().m_notes.GetCount(), 1);
    view().m_notes.SetCurrent(0);
    EXPECT_EQ(view().m_notes.GetTitle(), "Recess");
    // The remembered selection is the zero-based line, so 12 is marker 13, Shift+F1.
    EXPECT_EQ(view().m_markerSelection, 12);
    // Despite the name, 1 is a request to close the panel and 0 means it stays. The add sets the
    // request, and the panel object lives on until UiTick removes it and puts the value back to 0.
    EXPECT_EQ(view().m_markersShown.load(), 1);
    view().UiTick();
    EXPECT_EQ(view().m_pMarkersDlg, nullptr);
    EXPECT_EQ(view().m_markersShown.load(), 0);
    view().OpenMarkersPanel(); // opens again on the remembered line
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(List().GetCurSel(), 12);
}

TEST_F(MarkersPanelTest, CloseBoxAndSecondOpenCloseAtTheNextTickAndKeysAreSwallowed)
{
    view().OpenMarkersPanel();
    ASSERT_NE(Panel(), nullptr);
    user::Select(List(), 3);
    List().SetFocus();
    user::PressKey(*Panel(), Qt::Key_Down);
    user::PressKey(*Panel(), Qt::Key_A);
    EXPECT_EQ(List().GetCurSel(), 3);
    user::CloseBox(*Panel());
    EXPECT_NE(Panel(), nullptr); // the panel does not go by itself
    // The close box saves the selected line at once, before the tick destroys the list it is read
    // from.
    EXPECT_EQ(view().m_markerSelection, 3);
    view().UiTick();
    EXPECT_EQ(Panel(), nullptr);

    view().OnCmdMsg(32912, 0, nullptr);
    ASSERT_NE(Panel(), nullptr);
    // The same command opens the panel and, when it is open, asks for it to close. The pointer
    // stays valid until the tick.
    view().OnCmdMsg(32912, 0, nullptr);
    EXPECT_NE(Panel(), nullptr);
    view().UiTick();
    EXPECT_EQ(Panel(), nullptr);
}

TEST_F(MarkersPanelTest, EditCurrentMarkersFromTheMenuReachesBothListsAndTheNotesFile)
{
    script->ExpectSheet("Edit Current Markers", [](CDialog& d) {
        auto& sheet = static_cast<CPropertySheet&>(d);
        auto& page = *static_cast<OptionSettingsMarkers*>(sheet.GetPage(0));
        user::Select(*page.GetDlgItem(1364), 1);
        user::ClickId(page, 1008);
        user::ClickId(sheet, IDOK);
    });
    script->ExpectDialog(275, [](CDialog& d) {
        user::SetText(*d.GetDlgItem(1008), "Sidebar");
        user::ClickId(d, IDOK);
    });
    view().OnCmdMsg(32929, 0, nullptr);
    // No panel was open before the command, so OK in the sheet also opens it, already showing the
    // new text.
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Line(1), "       F2 Sidebar");
    for (CBookmarks* list : { &view().m_agenda, &view().m_notes }) {
        EXPECT_EQ(list->m_markerLabels[2], "Sidebar");
        // SetUp gave this label to the agenda only. Finding it in the notes list too shows that
        // the whole table is handed over, not just the edited marker.
        EXPECT_EQ(list->m_markerLabels[1], "Objection");
        EXPECT_EQ(list->m_modified, 1);
    }
    const std::string bytes = Records(view().m_notes, view().m_agenda);
    CMemoryFile file(bytes);
    CArchive ar(&file, CArchive::load);
    // Fresh lists are filled from the bytes, so the labels checked below can have come only from
    // the two records.
    CBookmarks notes, agenda;
    notes.Serialize(ar);
    agenda.Serialize(ar);
    EXPECT_EQ(notes.m_markerLabels[2], "Sidebar");
    EXPECT_EQ(agenda.m_markerLabels[2], "Sidebar");
    EXPECT_EQ(agenda.m_markerLabels[13], "Recess");

    script->ExpectSheet("Edit Current Markers", [](CDialog& d) { user::ClickId(d, IDCANCEL); });
    // The flag is still 1 from the edit above, so it is cleared first; otherwise a cancelled sheet
    // that marked the list as changed would go unnoticed.
    view().m_agenda.m_modified = 0;
    view().OnCmdMsg(32929, 0, nullptr);
    EXPECT_EQ(view().m_agenda.m_modified, 0);
}

// The Preferences sheet's Markers page: a marker edited there through the page's
// list and Edit button reaches the view and both lists after OK, and the markers
// panel opened afterwards lists it. Cancel keeps the old text.
TEST_F(ViewTest, PreferencesMarkersPageEditReachesTheMarkersPanel)
{
    Make(EDITION_POMBREY);
    view().m_fileState = 1;
    view().m_recordingType = 1;
    view().m_notesListMode = 1;
    // The view and its two lists each hold a copy of the text. All three start equal, so a copy
    // that misses the update shows up.
    view().m_markerTexts[3] = "Objection";
    view().m_agenda.SetMarkerLabel(3, "Objection");
    view().m_notes.SetMarkerLabel(3, "Objection");
    // Queues the sheet and the editor it opens, and must be called before each run of the command.
    // The editor is confirmed both times; `button` decides whether the sheet keeps the result.
    const auto editF3 = [this](const char* text, int button) {
        script->ExpectSheet("Preferences", [button](CDialog& d) {
            auto& sheet = static_cast<CPropertySheet&>(d);
            ASSERT_EQ(sheet.GetPageCount(), 6);
            user::SelectPage(d, 3);
            CPropertyPage& page = *sheet.GetPage(3);
            EXPECT_EQ(page.GetCaption().str(), "Markers");
            user::Select(*page.GetDlgItem(1364), 2);
            user::ClickId(page, 1008);
            user::ClickId(d, button);
        });
        // Enter in the one-line text presses OK.
        script->ExpectDialog(275, [text](CDialog& d) {
            user::SetText(*d.GetDlgItem(1008), text);
            user::PressKey(d, Qt::Key_Return);
        });
    };
    editF3("Sidebar", IDCANCEL);
    ASSERT_TRUE(frame->RunCommand(32805));
    // The editor was confirmed but the sheet was cancelled, so the edit stayed on the page and was
    // dropped with it.
    EXPECT_EQ(view().m_markerTexts[3].str(), "Objection");

    editF3("Sidebar", IDOK);
    ASSERT_TRUE(frame->RunCommand(32805));
    EXPECT_EQ(view().m_markerTexts[3].str(), "Sidebar");
    for (CBookmarks* list : { &view().m_agenda, &view().m_notes })
        EXPECT_EQ(list->m_markerLabels[3], "Sidebar");
    ASSERT_TRUE(frame->RunCommand(32912));
    MarkersDlg* panel = static_cast<MarkersDlg*>(view().m_pMarkersDlg);
    ASSERT_NE(panel, nullptr);
    CString line;
    static_cast<CListBox*>(panel->GetDlgItem(1364))->GetText(2, line);
    EXPECT_EQ(line.str(), "       F3 Sidebar");
}

// ---- Following a live notes file

class LiveNotesTest : public ViewTest {
protected:
    std::string live;
    void SetUp() override
    {
        ViewTest::SetUp();
        Make(EDITION_VANTREL);
        CurrentFilePath = CString(dir.file("hearing.wav"));
        // The notes file is looked for beside the recording, under the same name with the
        // extension bkc.
        live = dir.file("hearing.bkc");
    }
    // A live notes file of `count` notes, then a Start (1), a Stop (2) or a
    // Stop and a Start (3) note when asked, written as the recording instance does (beside and renamed).
    static std::string FileBytes(int count, int last = 0)
    {
        CBookmarks notes, agenda;
        // The Start note at time 0 is one of the `count` notes, so the loop adds count - 1 more.
        // FileBytes(3) has notes at 0, 1000 and 2000.
        notes.AddStartRecordingNote(0);
        for (int i = 1; i < count; ++i)
            notes.InsertNote(static_cast<uint32_t>(i) * 1000u, 0, "Note " + std::to_string(i), "");
        if (last == 1)
            notes.AddStartRecordingNote(static_cast<uint32_t>(count) * 1000u + 500u);
        // The extra notes lie after the last ordinary one. FileBytes(5, 3) ends with a note at
        // 4000, a Stop at 5500 and a Start at 5900.
        if (last >= 2)
            notes.AddStopRecordingNote(static_cast<uint32_t>(count) * 1000u + 500u);
        if (last == 3)
            notes.AddStartRecordingNote(static_cast<uint32_t>(count) * 1000u + 900u);
        agenda.m_title = "Hale v Orrin";
        return Records(notes, agenda);
    }
    void Replace(const std::string& bytes)
    {
        const std::string temp = live + ".tmp";
        // The temporary stream closes at the end of this statement, so the rename moves a finished
        // file. Renaming replaces the old file in one step, and a reader gets either the old
        // contents or the new.
        std::ofstream(temp, std::ios::binary) << bytes;
        std::rename(temp.c_str(), live.c_str());
    }
};

TEST_F(LiveNotesTest, NewNotesAreMergedOnceAndTheLastNoteSetsFollowing)
{
    Replace(FileBytes(3, 1));
    view().UiTick();
    EXPECT_EQ(view().m_notes.GetCount(), 4);
    EXPECT_EQ(view().m_strTitle.str(), "Hale v Orrin");
    EXPECT_EQ(view().m_followLive.load(), 1);
    view().UiTick(); // not grown: not read again
    // Forgetting the last size forces another read of the same file, which must recognise its four
    // notes and not add them twice.
    view().m_lastNotesSize = 0;
    view().UiTick(); // read again: nothing new
    EXPECT_EQ(view().m_notes.GetCount(), 4);

    Replace(FileBytes(5, 2));
    view().UiTick();
    // The file now has notes at 0, 1000, 2000, 3000, 4000 and 5500. The Start at 3500 from the
    // first file is not in it but stays in the view, so the merged list has seven notes, not six.
    EXPECT_EQ(view().m_notes.GetCount(), 7);
    EXPECT_EQ(view().m_followLive.load(), 0);
    EXPECT_EQ(view().LiveNotesStopped(), 1);
    EXPECT_EQ(view().LiveNotesRecording(), 0);
}

TEST_F(LiveNotesTest, DamagedFileGivesOneBoxAndAnInPlaceWriterNone)
{
    const std::string whole = FileBytes(6);
    // No box is expected for this half. The writer gets a single tick before the file grows to its
    // full length, and nothing may be merged in between.
    Replace(whole.substr(0, whole.size() / 2)); // the writer is half way
    view().UiTick();
    EXPECT_EQ(view().m_notes.GetCount(), 0);
    std::ofstream(live, std::ios::binary | std::ios::app) << whole.substr(whole.size() / 2);
    view().UiTick();
    EXPECT_EQ(view().m_notes.GetCount(), 6);

    std::string damaged = FileBytes(9);
    damaged.resize(damaged.size() - 3);
    Replace(damaged);
    // One answer is queued for three ticks. A second box would have no answer and fail the test,
    // so the damaged file must be reported once and then left alone while it stays the same.
    script->Expect("Tamberlyn Error", "Failed to read BKC notes file!", IDOK);
    view().UiTick();
    view().UiTick();
    view().UiTick();
    // The six notes from the earlier file remain, and none of the damaged file's notes were taken
    // over.
    EXPECT_EQ(view().m_notes.GetCount(), 6);
}

TEST_F(LiveNotesTest, TenThousandRewritesDuringReadsNeverGiveAPartialMerge)
{
    const std::string small = FileBytes(4), large = FileBytes(40);
    Replace(small);
    std::atomic<bool> done { false };
    // The thread uses locals of this test by reference, so it must be joined before they go out of
    // scope.
    std::thread writer([&] {
        for (int i = 0; i < 10000; ++i)
            Replace(i % 2 ? large : small);
        done = true;
    });
    int reads = 0;
    while (!done) {
        // Clearing the entries and the remembered size makes every pass a full read into an empty
        // list, so the count below belongs to that read alone.
        view().m_notes.ClearEntries();
        view().m_lastNotesSize = 0;
        view().RefreshLiveNotesIfChanged();
        const int n = view().m_notes.GetCount();
        // Either file is acceptable, but nothing between or outside, and 0 would mean a read that
        // failed. EXPECT is used because leaving the test early with the thread unjoined would end
        // the program.
        EXPECT_TRUE(n == 4 || n == 40) << n;
        ++reads;
    }
    writer.join();
    EXPECT_GT(reads, 0);
}

TEST_F(LiveNotesTest, TheTickerHandsTheStepOverOnlyWhileFollowing)
{
    Replace(FileBytes(2));
    // Not following yet, so the ticker must not leave a request.
    view().m_workerHost.HandLiveNotesRefresh();
    EXPECT_EQ(view().m_liveNotesHandOff.load(), 0);
    view().m_followLive = 1;
    // The ticker sets a flag and nothing more. The notes are read when UiTick picks the flag up
    // and clears it.
    view().m_workerHost.HandLiveNotesRefresh();
    EXPECT_EQ(view().m_liveNotesHandOff.load(), 1);
    view().UiTick();
    EXPECT_EQ(view().m_liveNotesHandOff.load(), 0);
    EXPECT_EQ(view().m_notes.GetCount(), 2);
}

// Writes the whole of `bytes` with system calls only (the child of a fork).
bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    // write may accept fewer bytes than it was given, so the loop goes on from where it stopped.
    // An error or a zero result ends it as a failure.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

TEST_F(LiveNotesTest, AnotherProcessRecordingIsFollowedNoteByNote)
{
    constexpr int kNotes = 12;
    const std::string wav = dir.file("hearing.wav");
    std::ofstream(wav, std::ios::binary) << std::string(4096, '\0');
    // Everything the child writes is made before the fork: it only makes calls.
    std::vector<std::string> files;
    // files[k - 1] is the notes file after k notes.
    for (int k = 1; k <= kNotes; ++k)
        files.push_back(FileBytes(k));
    const std::string stopped = FileBytes(kNotes, 2), restarted = FileBytes(kNotes, 3);
    const std::string temp = live + ".tmp", block(4096, '\1');
    // Same method as Replace, but with plain system calls and strings built beforehand. After a
    // fork the child has only the calling thread, and a lock that another thread held, such as the
    // allocator's, would stay locked.
    auto rewrite = [&](const std::string& bytes) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const bool ok = fd >= 0 && WriteAll(fd, bytes);
        if (fd >= 0)
            ::close(fd);
        return ok && ::rename(temp.c_str(), live.c_str()) == 0;
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The recording instance: the recording grows, the notes file is
        // rewritten after every note.
        const int audio = ::open(wav.c_str(), O_WRONLY | O_APPEND);
        bool ok = audio >= 0;
        for (int k = 0; k < kNotes && ok; ++k) {
            ok = WriteAll(audio, block) && rewrite(files[static_cast<size_t>(k)]);
            ::usleep(60000);
        }
        // The pause after the Stop note is 400 ms while the parent polls about every 20 ms, so the
        // stopped state can be seen before the restart replaces it. The child then leaves through
        // _exit, which skips the test framework's own exit work.
        ok = ok && rewrite(stopped);
        ::usleep(400000);
        ok = ok && rewrite(restarted);
        ::_exit(ok ? 0 : 1);
    }
    // The child appends a block about every 60 ms, so 200 ms is enough to see the recording grow.
    // The wait is a static shared by all views and is put back right after the check.
    CSndEditView::s_growthWaitMs = 200;
    EXPECT_EQ(view().CheckNotesFileGrowing(CString(wav)), 1);
    CSndEditView::s_growthWaitMs = 1500;
    bool sawStopped = false;
    int lastCount = 0, exited = 0, status = 0;
    while (!exited) {
        // WNOHANG returns at once while the child is running. The rest of the pass still runs
        // after the child has ended, and then the loop stops, so the child is waited for only
        // once.
        exited = ::waitpid(child, &status, WNOHANG) == child;
        view().m_workerHost.HandLiveNotesRefresh(); // the ticker's playback poll
        // After the Stop note the ticker hands nothing over, so it is this tick that has to notice
        // the file with the new Start note.
        view().UiTick();                             // timer 9
        const int count = view().m_notes.GetCount();
        // A rewrite of the file may add notes but must not lose any already merged.
        EXPECT_GE(count, lastCount);
        lastCount = count;
        sawStopped = sawStopped || view().m_followLive.load() == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // One more tick, in case the last rewrite came after the final pass had read the file.
    view().UiTick();
    EXPECT_TRUE(sawStopped);
    EXPECT_EQ(view().m_followLive.load(), 1);
    EXPECT_EQ(view().m_notes.GetCount(), kNotes + 2); // every note once, and the Stop and Start notes
}

TEST_F(LiveNotesTest, GrowthIsMeasuredPastFourGigabytes)
{
    const std::string wav = dir.file("big.wav");
    // The shift is done in 64 bits; in a 32-bit int it would overflow.
    const int64_t fiveGiB = int64_t(5) << 30;
    {
        std::ofstream(wav, std::ios::binary).flush();
    }
    // truncate needs an existing file, hence the empty one made above. It extends the file without
    // writing data, so where sparse files are supported the 5 GiB take almost no disk space.
    ASSERT_EQ(::truncate(wav.c_str(), fiveGiB), 0);
    CSndEditView::s_growthWaitMs = 300;
    // The recording grows by a block every few milliseconds until the check
    // has measured it, so its two sizes differ however the threads are timed.
    std::atomic<bool> measured { false };
    std::thread grower([&] {
        for (int64_t size = fiveGiB + 4096; !measured.load(); size += 4096) {
            (void)::truncate(wav.c_str(), size);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    EXPECT_EQ(view().CheckNotesFileGrowing(CString(wav)), 1);
    // Must come before the join, since the thread leaves its loop only when this is set. The check
    // above is an EXPECT for the same reason: the test has to get here even when it fails.
    measured = true;
    grower.join();
    // Cut to 32 bits, 5 GiB would be remembered as 1 GiB and fail here.
    EXPECT_GE(view().m_lastFileSize, fiveGiB);
    // The thread has ended and the size no longer changes, so the same file is now reported as not
    // growing and is not followed.
    EXPECT_EQ(view().CheckNotesFileGrowing(CString(wav)), 0);
    EXPECT_EQ(view().m_followLive.load(), 0);
    CSndEditView::s_growthWaitMs = 1500;
}

} // namespace
