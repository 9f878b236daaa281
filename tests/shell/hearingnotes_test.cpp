// A hearing's notes on the virtual card and the virtual clock, with the real
// workers and ticker, typed as the clerk types them: keys into the note field,
// Enter, a marker key and the agenda panel's Add Item while recording (the
// time display running with the recording), while following another
// instance's live recording, and while playing. Every note carries the time
// of its first keystroke, and the notes file read back holds the same times.
#include "TransportFixture.h"
#include "SideNotes.h"

#include "notes/files/NotesFiles.h"
#include "notes/ui/CAgendaItemsDlg.h"
#include "base/helpers/TimeFormat.h"
#include "base/helpers/ViewMessageBoxes.h"
#include "platform/archive/CArchive.h"
#include "platform/archive/MemoryFile.h"
#include "platform/win/UserInput.h"
#include "tests/fuzz/NotesHost.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

namespace user = platform::win::user;

class HearingNotes : public RecordingSessionTest {
protected:
    // The window shown and in front, as the clerk has it.
    void Show()
    {
        frame->GetMainWindow()->show();
        QApplication::setActiveWindow(frame->GetMainWindow());
        view->m_editNewNote.SetFocus();
    }
    // Types one character after another, each a keystroke of its own, with
    // the program running for `gapMs` between them (the ticker's refreshes
    // and timer 9 come in between, as they do for a typist).
    void TypeChars(const std::string& text, uint64_t gapMs = 0)
    {
        for (char c : text) {
            user::Type(view->m_editNewNote, CString(std::string(1, c)));
            if (gapMs) {
                Run(gapMs);
                view->FireTimer(CSndEditView::TIMER_UI_TICK);
            }
        }
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        user::PressKey(view->m_editNewNote.GetWidget(), key, modifiers);
    }
    // The notes the side notes file of `recording` holds.
    std::vector<CBookmarks::Note> SideNotes(const std::string& recording) { return SideNotesOf(recording); }
    const CBookmarks::Note* Find(const std::vector<CBookmarks::Note>& notes, const std::string& title)
    {
        for (const CBookmarks::Note& n : notes)
            if (n.title == title)
                return &n;
        return nullptr;
    }
    // The stored time of a note made at `seconds`: nudged, then truncated to
    // milliseconds.
    static uint32_t Stamp(double seconds) { return static_cast<uint32_t>((seconds + 0.0005) * 1000.0); }
    // The seconds the recorder has written.
    double Recorded() { return view->m_recordArray.At(0)->GetRecordedTime(); }

    const std::string path = folder.file("Hearing 121726.wav");
};

// Edition 16 records a hearing: the time display runs with the recording,
// and typed notes, a marker key and an agenda item take the recording's time
// at their first keystroke, on screen and in the notes file.
TEST_F(HearingNotes, NotesTypedWhileRecordingTakeTheRecordingTime)
{
    wavfixture::Write(card.file("input1.wav"), 22050, 1, 16, wavfixture::Bytes(Ramp(22050 * 50)));
    OpenView(EDITION_POMBREY);
    ApplyType(RECTYPE_MEETING);
    MakeFileAsNew(path);
    view->m_agenda.InsertNote(1, 0, "Call to order", "");
    view->m_agenda.InsertNote(2, 0, "Witness", "");
    view->m_agenda.m_markerLabels[3] = "Objection";
    view->m_agenda.m_markerSeparateNote[3] = 1;
    Show();
    user::ClickId(*view, 1122);
    ASSERT_EQ(view->m_isRecording.load(), 1);

    struct Expected {
        std::string title;
        double at;
    };
    std::vector<Expected> expected;
    auto waitFor = [&](double seconds) { ASSERT_TRUE(RunUntil([&] { return Recorded() >= seconds; }, 60000)); };

    ASSERT_NO_FATAL_FAILURE(waitFor(7.0));
    Run(30); // the recording display's refresh is handled
    EXPECT_EQ(view->m_editTime.GetWindowText(), "0:00:07.0");
    EXPECT_EQ(view->m_strTime, "0:00:07.0");
    expected.push_back({ "Call to order", Recorded() });
    TypeChars("Call to order", 40);
    Key(Qt::Key_Return);

    ASSERT_NO_FATAL_FAILURE(waitFor(20.0));
    expected.push_back({ "Witness sworn", Recorded() });
    TypeChars("Witness sworn", 80); // the Enter comes a second later
    Key(Qt::Key_Return);
    EXPECT_GT(Recorded(), expected.back().at + 1.0);

    ASSERT_NO_FATAL_FAILURE(waitFor(30.0));
    expected.push_back({ "Objection", Recorded() });
    Key(Qt::Key_F3);

    // The agenda panel, opened from the menu, adds its item at the
    // recording's time.
    ASSERT_TRUE(frame->RunCommand(32913));
    ASSERT_TRUE(view->m_pAgendaDlg);
    ASSERT_NO_FATAL_FAILURE(waitFor(35.0));
    const double itemAt = Recorded();
    user::ClickId(*view->m_pAgendaDlg, 1008);

    ASSERT_NO_FATAL_FAILURE(waitFor(41.5));
    expected.push_back({ "Adjourned", Recorded() });
    TypeChars("Adjourned", 20);
    Key(Qt::Key_Return);
    EXPECT_EQ(view->m_editTime.GetWindowText(), CString(FormatTimeTenths(CurrentTime.load() + 0.0005)));

    script->Expect("Tamberlyn Confirmation", "Do you want to stop recording?", IDYES);
    user::ClickId(*view, 1121);
    ASSERT_EQ(view->m_isRecording.load(), 0);

    const std::vector<CBookmarks::Note> onDisk = SideNotes(path);
    for (const auto* notes : { &view->m_notes.Notes(), &onDisk }) {
        for (const Expected& e : expected) {
            SCOPED_TRACE(e.title);
            const CBookmarks::Note* n = Find(*notes, e.title);
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(n->timeMs, Stamp(e.at));
        }
        const CBookmarks::Note* item = Find(*notes, "Call to order");
        ASSERT_NE(item, nullptr);
        // Both the typed note and the agenda item carry the title; the item
        // is the later one.
        EXPECT_EQ(std::count_if(notes->begin(), notes->end(),
                      [&](const CBookmarks::Note& n) {
                          return n.title == "Call to order" && n.timeMs == static_cast<uint32_t>(itemAt * 1000.0);
                      }),
            1);
    }
    for (const Expected& e : expected)
        EXPECT_LT(std::fabs(e.at - std::round(e.at * 2.0) / 2.0), 0.1) << e.title << " near its moment";
}

// Edition 16 plays a hearing back: each note takes the play position at its
// first keystroke, and a note typed a few seconds after the Enter of the one
// before keeps every character and its own time.
TEST_F(HearingNotes, NotesTypedWhilePlayingTakeThePlayTime)
{
    wavfixture::Write(path, 22050, 1, 16, wavfixture::Bytes(Ramp(22050 * 50)));
    OpenView(EDITION_POMBREY);
    ApplyType(RECTYPE_MEETING);
    OpenRecording(path);
    view->m_agenda.m_markerLabels[3] = "Objection";
    view->m_agenda.m_markerSeparateNote[3] = 1;
    Show();
    user::ClickId(*view, 1120);
    ASSERT_EQ(view->m_isPlaying.load(), 1);
    auto played = [&] { return static_cast<double>(view->m_audio.GetPlayedTime()); };
    auto waitFor = [&](double seconds) { ASSERT_TRUE(RunUntil([&] { return played() >= seconds; }, 60000)); };

    std::vector<std::pair<std::string, double>> expected;
    ASSERT_NO_FATAL_FAILURE(waitFor(2.0));
    expected.emplace_back("Alpha one", played());
    TypeChars("Alpha one", 20);
    ASSERT_NO_FATAL_FAILURE(waitFor(4.0));
    Key(Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(waitFor(7.0));
    expected.emplace_back("Bravo note two", played());
    TypeChars("Bravo note two", 60);
    Key(Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(waitFor(20.0));
    expected.emplace_back("Witness sworn", played());
    TypeChars("Witness sworn", 80);
    Key(Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(waitFor(30.0));
    expected.emplace_back("Objection", played());
    Key(Qt::Key_F3);
    ASSERT_NO_FATAL_FAILURE(waitFor(41.5));
    expected.emplace_back("Adjourned", played());
    TypeChars("Adjourned", 20);
    Key(Qt::Key_Return);
    EXPECT_EQ(view->m_editNewNote.GetWindowText(), "");

    const std::vector<CBookmarks::Note> onDisk = SideNotes(path);
    for (const auto* notes : { &view->m_notes.Notes(), &onDisk }) {
        ASSERT_EQ(notes->size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ((*notes)[i].title, expected[i].first);
            EXPECT_EQ((*notes)[i].timeMs, Stamp(expected[i].second)) << expected[i].first;
        }
    }
}

// Edition 15 follows a recording another instance makes: a note takes the
// length the growing file has reached (and the lead for the typist), or the
// play position while monitoring.
TEST_F(HearingNotes, NotesWhileFollowingALiveRecording)
{
    wavfixture::Write(path, 22050, 1, 16, wavfixture::Bytes(Ramp(22050 * 10)));
    {
        // The recording instance's live notes: it records.
        CBookmarks live, agenda;
        live.AddStartRecordingNote(0);
        CMemoryFile bytes;
        CArchive ar(&bytes, CArchive::store);
        live.Serialize(ar);
        agenda.Serialize(ar);
        ar.Close();
        testsupport::WriteText(folder.file("Hearing 121726.bkc"), bytes.Bytes());
    }
    OpenView(EDITION_VANTREL);
    Show();
    ASSERT_EQ(view->OpenAudioFile(CString(path)), 1);
    ASSERT_EQ(view->m_followLive.load(), 1);
    Run(500);

    // Five seconds more reach the file.
    {
        std::ofstream grow(path, std::ios::binary | std::ios::app);
        const std::vector<uint8_t> more = wavfixture::Bytes(Ramp(22050 * 5));
        grow.write(reinterpret_cast<const char*>(more.data()), static_cast<std::streamsize>(more.size()));
    }
    TypeChars("Counsel arrives", 20);
    Key(Qt::Key_Return);
    const double lead = 1.5;
    ASSERT_NE(Find(view->m_notes.Notes(), "Counsel arrives"), nullptr);
    EXPECT_EQ(Find(view->m_notes.Notes(), "Counsel arrives")->timeMs, Stamp(15.0 + lead));
    EXPECT_EQ(view->m_editTime.GetWindowText(), "0:00:16.5") << "the position display shows the note's time";

    view->m_monitoring = 1;
    Run(300);
    const double at = view->m_audio.GetPlayedTime();
    TypeChars("Monitoring", 20);
    Key(Qt::Key_Return);
    ASSERT_NE(Find(view->m_notes.Notes(), "Monitoring"), nullptr);
    EXPECT_EQ(Find(view->m_notes.Notes(), "Monitoring")->timeMs, Stamp(at + lead));

    const std::vector<CBookmarks::Note> onDisk = SideNotes(path);
    ASSERT_NE(Find(onDisk, "Counsel arrives"), nullptr);
    EXPECT_EQ(Find(onDisk, "Counsel arrives")->timeMs, Stamp(15.0 + lead));
    ASSERT_NE(Find(onDisk, "Monitoring"), nullptr);
    EXPECT_EQ(Find(onDisk, "Monitoring")->timeMs, Stamp(at + lead));
}

// A notes file whose agenda record is cut short: its three notes are shown
// after the error box, a new note makes a file of four notes, and the damaged
// file is kept beside it byte for byte.
TEST_F(HearingNotes, DamagedNotesFileKeepsItsNotesAndItsOriginal)
{
    wavfixture::Write(path, 22050, 1, 16, wavfixture::Bytes(Ramp(22050 * 10)));
    CBookmarks notes, agenda;
    for (int i = 0; i < 3; ++i)
        notes.InsertNote(static_cast<uint32_t>(1000 * (i + 1)), 0, "note " + std::to_string(i + 1), "");
    agenda.AppendNote(1, "Call to order", "");
    CMemoryFile bytes;
    CArchive ar(&bytes, CArchive::store);
    notes.Serialize(ar);
    agenda.Serialize(ar);
    ar.Close();
    const std::string damaged = bytes.Bytes().substr(0, bytes.Bytes().size() - 20);
    const std::string side = folder.file("Hearing 121726.bkm");
    testsupport::WriteText(side, damaged);

    OpenView(EDITION_POMBREY);
    Show();
    script->Expect("Tamberlyn Error", "Failed to read notes file!", IDOK);
    ASSERT_EQ(view->OpenAudioFile(CString(path)), 1);
    EXPECT_EQ(view->m_listNotes.GetCount(), 3);
    ASSERT_TRUE(RunUntil([&] { return view->m_audio.GetPlayedTime() >= 4.0f; }, 10000));
    TypeChars("note 4", 20);
    Key(Qt::Key_Return);

    const std::vector<CBookmarks::Note> onDisk = SideNotes(path);
    ASSERT_EQ(onDisk.size(), 4u);
    EXPECT_EQ(onDisk[3].title, "note 4");
    EXPECT_EQ(testsupport::ReadText(side + ".bak"), damaged);
}

} // namespace
