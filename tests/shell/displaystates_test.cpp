// The main window in every edition and transport state, each state reached
// through the transport itself (the open path, Play, Stop, Record): which
// controls a user sees and can use, which Controls commands are enabled, and a
// shot of each, main-<edition>-<state>.png, that passes the layout check.
#include "TransportFixture.h"

#include "platform/win/Frame.h"
#include "platform/win/LayoutCheck.h"

#include <QMainWindow>

#include <map>
#include <string>
#include <vector>

namespace {

const char* const kEditions[] = { "lisket", "tobrin", "halden", "vantrel", "pombrey", "tessaly" };
const char* const kStates[] = { "nofile", "idle", "playing", "recording" };

// What the user sees of a control: '-' hidden, 'd' shown but disabled, 'e' shown and enabled.
char Seen(CWnd* w)
{
    if (!w || !w->IsWindowVisible())
        return '-';
    return w->IsWindowEnabled() ? 'e' : 'd';
}

// A row: the control, then per edition (Lisket, Tobrin, Halden, Vantrel,
// Pombrey, Tessaly) its look with no file, a file idle, playing and recording.
struct Row {
    int id;
    const char* name;
    const char* looks;
};

// clang-format off
const Row kControls[] = {
    // Transport buttons.
    { 1122, "Record",       "---- ---- eedd ---- eedd eedd" },
    { 1120, "Play",         "dedd dedd dedd dedd dedd dedd" },
    { 1121, "Stop",         "ddee ddee ddee ddee ddee ddee" },
    { 1135, "Pause",        "ddee ddee ddee ddee ddee ddee" },
    { 1124, "Begin",        "deed deed deed deed deed deed" },
    { 1324, "Zoom",         "deed deed deed deed deed deed" },
    // File buttons and fields; Backup is enabled while there is something to
    // keep and nothing plays, records or is followed.
    { 1100, "Open",         "eedd ---- eedd eedd eedd eedd" },
    { 1099, "New",          "---- ---- eedd ---- eedd eedd" },
    { 1102, "Close",        "---- eeee ---- ---- ---- ----" },
    { 1105, "Backup",       "dedd ---- dedd dedd dedd dedd" },
    { 1103, "Auto Archive", "---- ---- ---- ---- ---- ----" },
    { 1284, "Title",        "deee deee deee deee deee deee" },
    // Edition buttons. The mixer button stays in the form's hidden strip;
    // Details is Tobrin's, in Delete Note's place; opening enables the speed
    // controls where the edition shows them; in the Vantrel edition playing
    // enables Speakers, which stays so when it stops, and recording hides it.
    { 1008, "Mixer",        "---- ---- ---- ---- ---- ----" },
    { 1482, "Monitor",      "dddd ---- ---- ---- ddde ddde" },
    { 1129, "PlayMon",      "---- ---- ---- d-d- ---- ----" },
    { 1128, "Options",      "deed dddd dddd deed deed deed" },
    { 1419, "VoiceBoost",   "deed ---- ---- deed deed deed" },
    { 1447, "Normal",       "deed ---- ---- deed deed deed" },
    { 1448, "Slow",         "deed ---- ---- deed deed deed" },
    { 1399, "Play Level",   "eeee eeee eeee eee- eeee eeee" },
    { 1418, "Speakers",     "---- ---- ---- dee- ---- ----" },
    { 1379, "Details",      "---- eeee ---- ---- ---- ----" },
    { 1123, "Undo",         "---- ---- ---- ---- ---- ----" },
    { 1508, "Lisket",       "---- ---- deee ---- ---- ----" },
    // A mono file: no channel choice, no upper bar.
    { 1390, "Channel",      "---- ---- ---- ---- ---- ----" },
    { 1013, "Upper meter",  "---- ---- ---- ---- ---- ----" },
    // Notes.
    { 1376, "Markers",      "deee ---- deee deee deee deee" },
    { 1377, "Agenda",       "deee ---- ---- ---- deee deee" },
    { 1507, "Docket",       "---- ---- deee deee ---- ----" },
    { 1130, "Add Note",     "eeee ---- eeee eeee eeee eeee" },
    { 1131, "Edit Note",    "ddde ---- ddde ddde ddde ddde" },
    { 1505, "Find",         "ddde ddde ddde deee ddde ddde" },
    { 1504, "Down",         "ddde ddde ddde deee ddde ddde" },
    { 1175, "Notes",        "eeee eeee eeee eeee eeee eeee" },
    { 1107, "Status",       "eeee eeee eeee eeee eeee eeee" },
};

// Bound by the form but parked below it: never seen in any edition or state.
const int kParked[] = { 1408, 1409, 1410, 1411, 1094, 1007, 1134, 1123, 1415, 1133, 1008, 1413, 1414, 1014, 1109,
    1396, 1412, 1485, 1516 };

// The form's own texts, as the user reads them where they are shown.
const std::pair<int, const char*> kTexts[] = { { 1447, "Normal" }, { 1448, "Slow" }, { 1449, "Fast" },
    { 1491, "Speed" }, { 1324, "Zoom" }, { 1419, "VoiceBoost" }, { 1418, "Speakers" }, { 1399, "Play\nLevel" },
    { 1410, "Confidence" } };

// The Controls menu's commands: '+' enabled, '.' disabled, same order. The
// note commands need a selected note: only the recording's start note is.
const Row kCommands[] = {
    { 32938, "Record",   "++.. .... ++.. .... ++.. ++.." },
    { 32939, "Stop",     "..++ ..++ ..++ ..++ ..++ ..++" },
    { 32940, "Play",     ".+.. .+.. .+.. .+.. .+.. .+.." },
    { 32941, "Pause",    "..++ ..++ ..++ ..++ ..++ ..++" },
    { 32942, "Begin",    ".++. .++. .++. .++. .++. .++." },
    { 32943, "Rewind",   ".++. .++. .++. .++. .++. .++." },
    { 32944, "Forward",  ".++. .++. .++. .++. .++. .++." },
    { 32945, "Options",  ".++. .... .+++ .++. .++. .++." },
    { 32946, "Monitor",  "...+ .... ...+ .... ...+ ...+" },
    { 32947, "New Note", "...+ ...+ ...+ ...+ ...+ ...+" },
    { 32948, "Edit",     "...+ .... ...+ ...+ ...+ ...+" },
    { 32949, "Delete",   "...+ ...+ ...+ ...+ ...+ ...+" },
    { 32950, "Find",     "...+ ...+ ...+ ...+ ...+ ...+" },
};
// clang-format on

class DisplayStates : public TransportTest {
protected:
    // The look of every control of the table in the current state.
    void Capture(int edition, int state)
    {
        for (const Row& r : kControls)
            seen[r.id][edition * 5 + state] = Seen(view->GetDlgItem(r.id));
        for (const Row& r : kCommands)
            seen[r.id][edition * 5 + state] = frame->CommandEnabled(static_cast<UINT>(r.id)) ? '+' : '.';
        for (int id : kParked)
            EXPECT_EQ(Seen(view->GetDlgItem(id)), '-') << id;
        const std::string name = std::string("main-") + kEditions[edition] + "-" + kStates[state];
        const auto report = platform::win::CheckLayout(*frame, name);
        EXPECT_FALSE(report.picture.empty()) << name;
        for (const std::string& p : report.problems)
            ADD_FAILURE() << name << ": " << p;
    }
    void Settle() { Run(300); }

    std::map<int, std::string> seen;
};

TEST_F(DisplayStates, ControlsAndCommandsOfEveryEditionInEveryState)
{
    const int seconds = 20;
    wavfixture::Write(card.file("input1.wav"), 22050, 1, 16, wavfixture::Bytes(Ramp(22050 * seconds)));
    for (const Row& r : kControls)
        seen[r.id] = std::string("---- ---- ---- ---- ---- ----");
    for (const Row& r : kCommands)
        seen[r.id] = std::string("---- ---- ---- ---- ---- ----");

    for (int e = 0; e < 6; ++e) {
        const int edition = EDITION_LISKET + e;
        SCOPED_TRACE(kEditions[e]);
        OpenView(edition);
        ApplyType(RECTYPE_MEETING);
        view->m_layoutMode = 0;
        frame->GetMainWindow()->show();
        view->ArrangeWindows();
        view->UpdateAllControls();
        Settle();
        Capture(e, 0);
        for (const auto& [id, text] : kTexts)
            EXPECT_EQ(view->GetDlgItem(id)->GetWindowText().str(), text) << id;

        // The open path: the file plays at once; Stop leaves it idle.
        const std::string path = folder.file("Meeting " + std::string(kEditions[e]) + ".wav");
        wavfixture::Write(path, 22050, 1, 16, wavfixture::Bytes(Ramp(22050 * seconds)));
        ASSERT_EQ(view->OpenAudioFile(CString(path), 1, 1), 1);
        Settle();
        if (view->m_isPlaying.load())
            view->OnStopButton();
        Settle();
        ASSERT_EQ(view->m_isPlaying.load(), 0);
        Capture(e, 1);

        view->OnPlayButton();
        Settle();
        ASSERT_EQ(view->m_isPlaying.load(), 1);
        Capture(e, 2);
        view->OnStopButton();
        Settle();
        ASSERT_EQ(view->m_isPlaying.load(), 0);

        view->OnRecordButton();
        Settle();
        EXPECT_EQ(view->m_isRecording.load(), 1);
        Capture(e, 3);
        if (view->m_isRecording.load()) {
            script->Expect("Tamberlyn Confirmation", "Do you want to stop recording?", IDYES);
            view->OnStopButton();
        }
        Settle();
        CloseView();
    }

    std::string actual;
    for (const Row& r : kControls)
        actual += "    { " + std::to_string(r.id) + ", \"" + r.name + "\", \"" + seen[r.id] + "\" },\n";
    for (const Row& r : kCommands)
        actual += "    { " + std::to_string(r.id) + ", \"" + r.name + "\", \"" + seen[r.id] + "\" },\n";
    bool same = true;
    for (const Row& r : kControls)
        same = same && seen[r.id] == r.looks;
    for (const Row& r : kCommands)
        same = same && seen[r.id] == r.looks;
    EXPECT_TRUE(same) << actual;
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

} // namespace
