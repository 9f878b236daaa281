// Every command a user can give, given the way the user gives it, in every
// edition: each item of menu 129 (its popup opened, the item chosen), each
// accelerator (a key pressed in the note entry) and each button of the main
// form (clicked), in three states: a recording loaded and idle, playing, and
// recording. Whatever the edition shows enabled must leave its handler's mark
// (a flag, a box or dialog asked of the modal script, a file written); an item
// that no handler serves fails.
#include "TransportFixture.h"

#include "engine/records/CVoiceBoost.h"
#include "platform/win/CmdUI.h"
#include "platform/win/ModalFaults.h"
#include "platform/win/UserInput.h"
#include "base/helpers/ExportFolders.h"
#include "shell/app/CKelmAp1App.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

namespace user = platform::win::user;

namespace {

// The three situations RunEdition puts the view in through Prepare. Recording is the one an
// edition may be unable to reach.
enum class State { Idle, Playing, Recording };
const char* Name(State s) { return s == State::Idle ? "idle with a file" : s == State::Playing ? "playing" : "recording"; }

// What a command left behind, with what was there before it.
struct Outcome {
    // The view is held by reference, so a check reads it as the command left it, while the
    // "Before" members are copies taken earlier. Judge fills this struct by position, so the order
    // of the members must match its initializer list.
    CSndEditView& v;
    std::deque<platform::ModalRequest> asked;
    int edition;
    State state;
    size_t notesBefore;
    std::string pathBefore;
    double positionBefore;
    std::string entryBefore;
    int speakersBefore;
    int zoomBefore;
    std::vector<std::string> opened; // pages the program object opened

    // A box or dialog whose text or title begins with `key` (a dialog's text
    // is its template id, a sheet's "Property sheet: <caption>").
    bool Asked(const std::string& key) const
    {
        // rfind with position 0 can match only at the very start, so this is a prefix test. The
        // key "Tamberlyn" accepts the title "Tamberlyn Confirmation" as well as "Tamberlyn
        // Warning", and "239" accepts a dialog whose template id is 239.
        for (const auto& r : asked)
            if (r.text.rfind(key, 0) == 0 || r.title.rfind(key, 0) == 0)
                return true;
        return false;
    }
    // A file dialog that opens in `folder`.
    bool AskedIn(const std::string& folder) const
    {
        // The prefix "File" takes in both "FileOpen" and "FileSave", while the folder must match
        // exactly. That is how Open and Open Backup are told apart: both ask for a file, but in
        // different folders.
        for (const auto& r : asked)
            if (r.kind.rfind("File", 0) == 0 && r.folder == folder)
                return true;
        return false;
    }
    bool AskedKind(const std::string& kind) const
    {
        // The kind is compared whole, unlike the prefix match on text and title.
        for (const auto& r : asked)
            if (r.kind == kind)
                return true;
        return false;
    }
    size_t Notes() const { return static_cast<size_t>(v.m_notes.GetCount()); }
};

using Check = std::function<bool(const Outcome&)>;
// One command's expected mark. A row that leaves changesState out promises that the next command
// can be given to the same view; a row that wrongly leaves it out would let its after-effects be
// judged as the next command's.
struct Row {
    const char* what;
    Check check;
    // The command leaves the view in another state: the next row starts afresh.
    bool changesState = false;
};

// The key is taken by value and copied into the lambda, because the check is kept in a table long
// after this call has returned.
Check Asks(std::string key) { return [key](const Outcome& o) { return o.Asked(key); }; }
Check AsksKind(std::string kind) { return [kind](const Outcome& o) { return o.AskedKind(kind); }; }
// Holds copies of both checks, and the second runs only when the first fails.
Check Either(Check a, Check b) { return [a, b](const Outcome& o) { return a(o) || b(o); }; }

// The stop question while recording (answered No), else playback stopped.
const Check kStops = [](const Outcome& o) {
    // The observer in Judge answers the stop question with No, so a recording must both have asked
    // and still be running afterwards. A recording that ended despite the No fails here.
    return o.state == State::Recording ? o.Asked("Tamberlyn Confirmation") && o.v.m_isRecording.load()
                                       : o.v.m_isPlaying.load() == 0;
};
// The pause banner (dialog 362) after a quiet stop.
const Check kPauses = Asks("362");
const Check kPlays = [](const Outcome& o) { return o.v.m_isPlaying.load() != 0; };
const Check kRecords = [](const Outcome& o) { return o.v.m_isRecording.load() != 0; };
const Check kPositionMoved = [](const Outcome& o) {
    // While playing, any position is accepted, so a jump is really measured in the other two
    // states only. Prepare and AwayFromStart move an idle view off the start for this reason.
    return o.v.m_position != o.positionBefore || o.state == State::Playing;
};
// Exactly one note more: a command that adds two fails as well as one that adds none.
const Check kNoteAdded = [](const Outcome& o) { return o.Notes() == o.notesBefore + 1; };
// The 1 is added to the new count rather than taken from the old one, because the counts are
// unsigned: with no note before, 0 - 1 would wrap to a huge number.
const Check kNoteGone = [](const Outcome& o) { return o.Notes() + 1 == o.notesBefore; };
// Both the global path and the view's own file state must be cleared; either one left behind fails
// the check.
const Check kClosed = [](const Outcome& o) { return CurrentFilePath.IsEmpty() && o.v.m_fileState == 0; };
const Check kFileDialog = Either(AsksKind("FileOpen"), AsksKind("FileSave"));
const Check kMarkersPanel = [](const Outcome& o) { return o.v.m_pMarkersDlg != nullptr; };
const Check kAgendaPanel = [](const Outcome& o) { return o.v.m_pAgendaDlg != nullptr; };

// Commands of menu 129 and of the accelerators, by id.
std::map<UINT, Row> CommandRows()
{
    // Menu items and keys share this table because both give command ids. RunEdition fails an
    // enabled menu item or key whose id is not in it, so a new command needs a row here.
    std::map<UINT, Row> rows = {
        { 57600, { "New", Either(Asks("Tamberlyn"), AsksKind("Dialog")), true } },
        { 57601, { "Open", [](const Outcome& o) { return o.AskedIn(o.v.m_defaultDir.str()); } } },
        { 32857, { "Open Last File", [](const Outcome& o) { return CurrentFilePath.str() != o.pathBefore; }, true } },
        { 32931, { "Open Backup", [](const Outcome& o) { return o.AskedIn(BackupPath.str()); } } },
        { 32799, { "Append", kFileDialog } },
        { 57602, { "Close", kClosed, true } },
        { 32915, { "Restart", Asks("Tamberlyn Confirmation") } },
        { 32914, { "Delete", Asks("Tamberlyn Confirmation") } },
        { 32921, { "Rename", kFileDialog } },
        { 32824, { "File Properties", AsksKind("Dialog") } },
        { 32794, { "Make Backup", AsksKind("Dialog") } },
        { 32920, { "Auto Archive", Asks("253"), true } },
        { 32877, { "Copy Filename to Clipboard",
                     [](const Outcome& o) { return QGuiApplication::clipboard()->text().toStdString() == o.pathBefore; } } },
        { 32826, { "Convert", AsksKind("Dialog") } },
        { 32870, { "Import from MP3", kFileDialog } },
        { 32853, { "Export to MP3", AsksKind("Dialog") } },
        { 32879, { "Create Edited Copy", AsksKind("Dialog"), true } },
        { 32881, { "Export to Conference File", AsksKind("Dialog"), true } },
        { 32861, { "Export To CD Image", AsksKind("Dialog") } },
        { 32867, { "Manage LAN Archives", AsksKind("Dialog") } },
        { 32872, { "Manage Web Archives", AsksKind("Dialog") } },
        { 32856, { "Export Notes", kFileDialog } },
        { 57665, { "Exit", [](const Outcome&) { return Exiting == 1; }, true } },
        { 32805, { "Preferences", Asks("Property sheet: ") } },
        { 32924, { "Note Copy", [](const Outcome&) { return QGuiApplication::clipboard()->text() == "witness"; } } },
        { 32925, { "Note Paste",
                     [](const Outcome& o) { return o.v.m_editNewNote.GetWindowText().str() != o.entryBefore; }, true } },
        { 32935, { "Undo", AsksKind("MessageBox") } },
        { 32912, { "Markers", kMarkersPanel, true } },
        { 32913, { "Agenda", kAgendaPanel, true } },
        { 32846, { "Copy Agenda From Template", kFileDialog } },
        { 32929, { "Edit Markers", kMarkersPanel, true } },
        { 32847, { "Edit Agenda", AsksKind("Dialog") } },
        { 32848, { "Clear All Agenda Items", AsksKind("MessageBox") } },
        { 32849, { "Create New Template", AsksKind("Dialog") } },
        { 32850, { "Edit Template", kFileDialog } },
        { 32863, { "Save As Template", kFileDialog } },
        { 32938, { "Controls Record", kRecords, true } },
        { 32939, { "Controls Stop", kStops, true } },
        { 32940, { "Controls Play", kPlays, true } },
        { 32941, { "Controls Pause", kPauses, true } },
        { 32942, { "Controls Begin", kPositionMoved, true } },
        { 32943, { "Controls Rewind", kPositionMoved, true } },
        { 32944, { "Controls Forward", kPositionMoved, true } },
        // Halden: the live-transcription program is looked for; elsewhere the
        // real-time VoiceBoost panel opens.
        { 32945, { "Controls Options",
                     [](const Outcome& o) {
                         return o.edition == EDITION_HALDEN ? o.Asked("Tamberlyn Warning")
                                                            : o.v.m_pRealTimeVoiceBoost != nullptr;
                     },
                     true } },
        { 32946, { "Controls Monitor", [](const Outcome& o) { return o.v.m_pMonitorDlg != nullptr; }, true } },
        { 32947, { "Controls New Note", [](const Outcome& o) { return o.v.m_focusField == 1; } } },
        { 32948, { "Controls Edit", Asks("239") } },
        { 32949, { "Controls Delete / Details",
                     [](const Outcome& o) { return o.edition == EDITION_TOBRIN ? o.Asked("289") : kNoteGone(o); }, true } },
        { 32950, { "Controls Find", [](const Outcome& o) { return o.v.m_focusField == 0; } } },
        { 32951, { "Controls Find Up", [](const Outcome& o) { return o.v.m_searchForward == 0; } } },
        { 32952, { "Controls Find Down", [](const Outcome& o) { return o.v.m_searchForward == 1; } } },
        { 32803, { "Help", [](const Outcome& o) { return !o.opened.empty(); } } },
        { 32876, { "Online Support", [](const Outcome& o) { return !o.opened.empty(); } } },
        { 32919, { "Online Sales", [](const Outcome& o) { return !o.opened.empty(); } } },
        { 57664, { "About", Asks("100") } },
        // Keys only (accelerators 129).
        { 32911, { "Enter: the typed note", kNoteAdded, true } },
        { 32916, { "Ctrl+F: to the search field", [](const Outcome& o) { return o.v.m_typingState == 0; } } },
        { 32917, { "Ctrl+Enter: to the note entry", [](const Outcome& o) { return o.v.m_focusField == 1; } } },
        { 32918, { "Insert: a note through the note editor", Asks("239"), true } },
    };
    // These 24 ids are the F1 to F12 keys in Accelerators: 32887 to 32898 plain, then 32899 to
    // 32910 with Shift. Each one must add exactly one note.
    for (UINT id = 32887; id <= 32910; ++id)
        rows[id] = { "marker key", kNoteAdded, true };
    return rows;
}

// Buttons, check boxes and radios of form 291, by control id.
std::map<int, Row> ControlRows()
{
    // Control ids are kept apart from command ids because a button is found and clicked through
    // the form, not through the menu. A button that shows and is enabled in some edition but has
    // no row here is reported as a failure.
    return {
        { 1122, { "Record", kRecords, true } },
        { 1121, { "Stop", kStops, true } },
        { 1120, { "Play", kPlays, true } },
        { 1135, { "Pause", kPauses, true } },
        { 1103, { "Auto Archive", Asks("253"), true } },
        { 1105, { "Backup", AsksKind("Dialog") } },
        { 1100, { "Open", [](const Outcome& o) { return o.AskedIn(o.v.m_defaultDir.str()); } } },
        { 1102, { "Close", kClosed, true } },
        { 1099, { "New", Either(Asks("Tamberlyn"), AsksKind("Dialog")), true } },
        { 1124, { "Beginning", kPositionMoved, true } },
        { 1125, { "Rewind", kPositionMoved, true } },
        { 1126, { "Forward", kPositionMoved, true } },
        { 1325, { "Popup", [](const Outcome& o) { return o.v.IsDlgButtonChecked(1325) != 0; }, true } },
        { 1324, { "Zoom", [](const Outcome& o) { return o.v.m_bZoom != o.zoomBefore; }, true } },
        { 1128, { "Options", [](const Outcome& o) { return o.v.m_pRealTimeVoiceBoost != nullptr; }, true } },
        { 1508, { "Live transcription", Asks("Tamberlyn Warning") } },
        { 1482, { "Monitor", [](const Outcome& o) { return o.v.m_pMonitorDlg != nullptr; }, true } },
        { 1447, { "Normal", [](const Outcome&) { return LiveVoiceBoost.m_speedMode == VB_SPEED_NORMAL; }, true } },
        { 1448, { "Slow", [](const Outcome&) { return LiveVoiceBoost.m_speedMode == VB_SPEED_SLOW; }, true } },
        { 1449, { "Fast", [](const Outcome&) { return LiveVoiceBoost.m_speedMode == VB_SPEED_FAST; }, true } },
        { 1419, { "VoiceBoost",
                    [](const Outcome& o) { return o.v.m_bVoiceBoost != 0 && LiveVoiceBoost.m_processingOn != 0; }, true } },
        { 1418, { "Speakers", [](const Outcome& o) { return o.v.m_bSpeakers != o.speakersBefore; }, true } },
        { 1131, { "Edit Note", Asks("239") } },
        { 1132, { "Delete Note", kNoteGone, true } },
        { 1379, { "Details", kNoteAdded, true } },
        { 1505, { "Find", [](const Outcome& o) { return o.v.m_focusField == 0; } } },
        { 1506, { "Up", [](const Outcome& o) { return o.v.m_searchForward == 0; } } },
        { 1504, { "Down", [](const Outcome& o) { return o.v.m_searchForward == 1; } } },
        { 1377, { "Agenda", kAgendaPanel, true } },
        { 1507, { "Docket", kAgendaPanel, true } },
        { 1376, { "Markers", kMarkersPanel, true } },
        { 1130, { "Add Note", kNoteAdded, true } },
    };
}

// The press itself sends only the key and its modifiers. The command is what the key is expected
// to give, and is used to ask whether it is enabled and to find its row.
struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    UINT command;
};
// The expected key assignments, written out by hand. Changing an accelerator means changing this
// list too, or the key will be judged by the wrong row.
std::vector<Key> Accelerators()
{
    std::vector<Key> keys = {
        { Qt::Key_Z, Qt::ControlModifier, 32935 }, { Qt::Key_Return, Qt::NoModifier, 32911 },
        { Qt::Key_Return, Qt::ControlModifier, 32917 }, { Qt::Key_Insert, Qt::NoModifier, 32918 },
        { Qt::Key_C, Qt::ControlModifier, 32924 }, { Qt::Key_V, Qt::ControlModifier, 32925 },
        { Qt::Key_F, Qt::ControlModifier, 32916 }, { Qt::Key_N, Qt::ControlModifier, 57600 },
        { Qt::Key_O, Qt::ControlModifier, 57601 }, { Qt::Key_W, Qt::ControlModifier, 57602 },
    };
    // Qt numbers the function keys consecutively, so Key_F1 + i reaches F12 at i = 11, which gives
    // 32898 plain and 32910 with Shift.
    for (int i = 0; i < 12; ++i) {
        keys.push_back({ static_cast<Qt::Key>(Qt::Key_F1 + i), Qt::NoModifier, static_cast<UINT>(32887 + i) });
        keys.push_back({ static_cast<Qt::Key>(Qt::Key_F1 + i), Qt::ShiftModifier, static_cast<UINT>(32899 + i) });
    }
    return keys;
}

// RunEdition drives the walk: Prepare builds a view in a known state, Judge gives one command and
// compares what is left with the state before it, and the failures gather in `misses`. The view is
// rebuilt many times within one test, so pointers to its controls or menu actions must not be kept
// across a Prepare.
class Routing : public TransportTest {
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        // Addresses the program object wants opened are written down here, which gives the help
        // and online rows something to look for.
        app.m_openUrl = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        // Two files are needed: Prepare opens the first and names the second as the last file, so
        // Open Last File has to change the current path to pass.
        recording = folder.file("Hearing 1.wav");
        other = folder.file("Hearing 2.wav");
        for (const std::string& p : { recording, other })
            wavfixture::Write(p, 22050, 1, 16, wavfixture::Bytes(Ramp(22050 * 60)));
        wavfixture::Write(card.file("input1.wav"), 22050, 1, 16, wavfixture::Bytes(Ramp(22050 * 60)));
    }
    void TearDown() override
    {
        // BackupPath and Exiting are globals that outlive the fixture, so they are put back before
        // the next test can see them.
        BackupPath = m_savedBackupPath;
        Exiting = 0;
        TransportTest::TearDown();
    }

    // The view in `edition` and `state`, the accessibility menu on, one note
    // selected and the focus in the note entry. False when the edition cannot
    // reach the state (it does not record).
    bool Prepare(int edition, State state)
    {
        // Prepare also runs in the middle of a test, so the view of the previous command is closed
        // before anything is reset or opened.
        CloseView();
        // The Exit row looks for Exiting == 1, and a value left by an earlier Exit would satisfy
        // it without the command doing anything.
        Exiting = 0;
        opened.clear();
        OpenView(edition);
        if (!view)
            return false;
        view->m_accessibility = 1;
        view->UpdateControlsMenu();
        // Qt gives a widget keyboard focus only when its window is active, so the window is shown
        // and activated before the focus is set further down.
        frame->GetMainWindow()->show();
        QApplication::setActiveWindow(frame->GetMainWindow());
        ApplyType(RECTYPE_MEETING);
        if (state == State::Recording) {
            // The counter gives each recording its own file ("New 1.wav", "New 2.wav"), so a
            // rebuilt view does not start on the take of the one before.
            MakeFileAsNew(folder.file("New " + std::to_string(++m_made) + ".wav"));
            // As the user starts it: an edition that shows Record disabled
            // never records.
            view->UpdateAllControls();
            CWnd* record = view->GetDlgItem(1122);
            // isVisibleTo asks whether the button itself is hidden relative to the form, whatever
            // the state of the windows above it. A hidden or disabled button makes Prepare return
            // false, and RunEdition decides whether that is allowed for the edition.
            if (!record->GetWidget()->isVisibleTo(view->GetWidget()) || !record->IsWindowEnabled())
                return false;
            user::Click(*record);
            if (!view->m_isRecording.load())
                return false;
        } else {
            OpenRecording(recording);
        }
        // The last file and the backup folder are chosen to differ from the open recording and the
        // default folder, so that the rows for Open Last File and Open Backup can tell their
        // result from what was already there.
        view->m_lastFile = other.c_str();
        BackupPath = folder.file("Backups").c_str();
        // The title matters: Note Copy passes only if the clipboard ends up holding "witness". The
        // note also gives the edit and delete commands something to work on.
        view->m_notes.InsertNote(2000, 0, "witness", "");
        view->RefreshNotesList(0);
        // The note is looked up by title, since its place among the notes is not assumed. Its
        // index is then used as the row of the list box, which relies on the list having just been
        // refreshed and showing the notes in the same order.
        for (int i = 0; i < view->m_notes.GetCount(); ++i)
            if (view->m_notes.Notes()[static_cast<size_t>(i)].title == "witness")
                view->m_listNotes.SetCurSel(i);
        // Somewhere in the middle, so that every jump moves.
        if (state == State::Idle) {
            view->JumpForward();
            view->JumpForward();
        }
        if (state == State::Playing) {
            // Playback starts after the note is in place and before the controls are updated, so
            // the buttons are enabled or greyed for the playing state.
            view->OnPlayButton();
            if (!view->m_isPlaying.load())
                return false;
        }
        view->UpdateAllControls();
        view->m_editNewNote.SetFocus();
        // A text that is neither the note's title nor a file path, so both copy commands must
        // replace it, and one that Note Paste can bring into the entry.
        QGuiApplication::clipboard()->setText("clipboard text");
        return true;
    }

    // Gives one command `give` and judges what it left with `row`.
    void Judge(const std::string& label, const Row& row, int edition, State state, const std::function<void()>& give)
    {
        std::vector<std::string> unexpected;
        // The snapshot has to be taken before `give` runs. The two empty braces stand for the
        // boxes asked and the pages opened, which are filled in afterwards.
        Outcome o { *view, {}, edition, state, static_cast<size_t>(view->m_notes.GetCount()), CurrentFilePath.str(),
            view->m_position, view->m_editNewNote.GetWindowText().str(), view->m_bSpeakers, view->m_bZoom, {} };
        {
            // Every box and dialog is seen and closed (No, Cancel); which ones
            // count is the row's business.
            platform::ModalScript observe([&](const std::string& m) { unexpected.push_back(m); });
            platform::MakeLenient(observe, "every box and dialog is answered No or Cancel; the row judges which count");
            give();
            // Runs on for a moment before the boxes are collected, so that one raised shortly
            // after the command still counts.
            Run(50);
            o.asked = observe.Seen();
        }
        o.opened = opened;
        if (!row.check(o)) {
            std::ostringstream what;
            what << label << " (" << row.what << ") in edition " << edition << ", " << Name(state)
                 << ", left no trace; asked:";
            for (const auto& r : o.asked)
                what << " [" << r.kind << " \"" << r.title << "\" " << r.text << "]";
            // A miss is stored rather than reported at once, so one run lists all silent commands
            // of the edition together with the boxes they did raise.
            misses.push_back(what.str());
        }
    }

    // A menu item as a user chooses it: its popup opens (the update handlers
    // run), then the item is clicked. False when it is not enabled.
    bool ChooseMenuItem(UINT id)
    {
        QAction* action = frame->GetMenu() ? frame->GetMenu()->FindAction(id) : nullptr;
        auto* popup = action ? qobject_cast<QMenu*>(action->parent()) : nullptr;
        if (!popup)
            return false;
        // The enabled state is brought up to date when the popup opens, so isEnabled is read only
        // after this signal. Read earlier, it could still describe the state before the last
        // command.
        emit popup->aboutToShow();
        if (!action->isEnabled())
            return false;
        action->trigger();
        return true;
    }

    // The command ids of the menu bar as the edition leaves it.
    std::vector<UINT> MenuCommands()
    {
        std::vector<UINT> ids;
        // Goes through the popups of the bar one level deep, leaving out separators, submenu
        // headings and actions without a command id. Ids are returned because the actions
        // themselves go away when the view is rebuilt.
        for (QAction* top : frame->GetMainWindow()->menuBar()->actions())
            if (QMenu* popup = top->menu())
                for (QAction* a : popup->actions())
                    if (!a->isSeparator() && !a->menu() && platform::win::ActionId(a) != 0)
                        ids.push_back(platform::win::ActionId(a));
        return ids;
    }

    // Update handler, else command handler: the framework would grey the item
    // of a command with neither.
    bool Served(UINT id, QAction* action)
    {
        CCmdUI ui(id, nullptr, action);
        ui.DoUpdate(frame.get());
        // An update handler that greys the item still counts as serving it; whether the item is
        // enabled is a separate question. Without one, a command handler in the frame, the view or
        // the program object is enough.
        return ui.m_handled || frame->HandlesCommand(id) || view->HandlesCommand(id) || app.HandlesCommand(id);
    }
    bool KeyEnabled(UINT id)
    {
        // A key press opens no popup, so the update handler is run by hand. Its verdict decides if
        // there is one; otherwise a command handler makes the key count as enabled.
        CCmdUI ui(id, nullptr, frame->GetMenu()->FindAction(id));
        ui.DoUpdate(frame.get());
        return ui.m_handled ? ui.m_enabled : (view->HandlesCommand(id) || app.HandlesCommand(id));
    }

    // Buttons of the form a user can click now.
    std::vector<int> ClickableControls()
    {
        std::vector<int> ids;
        QWidget* form = view->GetWidget();
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
            // A Qt button with no CWnd behind it, or one without a positive control id, cannot be
            // matched to a row and is left out.
            CWnd* w = CWnd::FromWidget(b);
            if (w && w->GetDlgCtrlID() > 0 && b->isVisibleTo(form) && b->isEnabled())
                ids.push_back(w->GetDlgCtrlID());
        }
        return ids;
    }

    // Takes one edition through the three states, and in each one through menu items, then keys,
    // then buttons. Disabled commands are passed over; enabled ones are judged by their row.
    void RunEdition(int edition)
    {
        const auto commands = CommandRows();
        const auto controls = ControlRows();
        for (State state : { State::Idle, State::Playing, State::Recording }) {
            // Only a failure to reach Recording, and only in the three editions named here, is
            // accepted. It skips that state; any other failure ends the test.
            if (!Prepare(edition, state)) {
                // The playback editions show no Record button a user could press.
                ASSERT_TRUE(state == State::Recording
                    && (edition == EDITION_LISKET || edition == EDITION_TOBRIN || edition == EDITION_VANTREL))
                    << "edition " << edition << " cannot reach " << Name(state);
                continue;
            }
            // True while the view is still as Prepare left it. Rebuilding is slow, so again() does
            // it only after a row that changes state: About leaves `fresh` true and the next item
            // reuses the view, while Record sets it false.
            bool fresh = true;
            auto again = [&] {
                if (!fresh) {
                    ASSERT_TRUE(Prepare(edition, state));
                }
                fresh = true;
            };
            // Menu items.
            for (UINT id : MenuCommands()) {
                again();
                // Looked up after again(), because a rebuilt view brings a new menu and an action
                // found earlier may be gone.
                QAction* action = frame->GetMenu()->FindAction(id);
                // Asked before the enabled test, so an item that is greyed in this state must
                // still have a handler.
                EXPECT_TRUE(Served(id, action)) << "no handler serves menu item " << id << " in edition " << edition;
                const auto row = commands.find(id);
                if (!ChooseMenuItemWillRun(id))
                    continue;
                // An enabled item without a row is a failure rather than a skip, so a command
                // added to the menu cannot go untested unnoticed.
                if (row == commands.end()) {
                    ADD_FAILURE() << "menu item " << id << " is enabled and has no row";
                    continue;
                }
                // These two ids are Begin and Rewind. The move has to come before Judge, which
                // records the starting position; 1124 and 1125 are the same pair among the
                // buttons.
                AwayFromStart(state, id == 32942 || id == 32943);
                Judge("menu item " + std::to_string(id), row->second, edition, state, [&] { ChooseMenuItem(id); });
                fresh = !row->second.changesState;
            }
            // Accelerators, pressed in the note entry.
            for (const Key& k : Accelerators()) {
                again();
                if (!KeyEnabled(k.command))
                    continue;
                const auto row = commands.find(k.command);
                ASSERT_NE(row, commands.end()) << "accelerator of " << k.command;
                // An earlier key may have moved the focus without asking for a rebuild, as Ctrl+F
                // does, so it is returned to the note entry each time.
                view->m_editNewNote.SetFocus();
                // Enter adds a note from what is typed, so the entry is given some text first.
                if (k.command == 32911)
                    user::Type(view->m_editNewNote, "recess");
                // Ctrl+Enter is meant to bring the user to the note entry, so it starts from the
                // notes list, where there is a move to make.
                if (k.command == 32917)
                    view->m_listNotes.SetFocus();
                Judge("key of " + std::to_string(k.command), row->second, edition, state,
                    [&] { user::PressKey(*view, k.key, k.modifiers); });
                fresh = k.command != 32911 && !row->second.changesState;
            }
            // Buttons of the form.
            again();
            // The ids are gathered once, from a view just made fresh, and stay valid while the
            // views behind them are replaced.
            for (int id : ClickableControls()) {
                again();
                CWnd* control = view->GetDlgItem(id);
                // The list describes the fresh view. A row that asks for no rebuild may still have
                // changed which buttons are enabled, so the control is checked again just before
                // its click.
                if (!control || !control->GetWidget()->isEnabled())
                    continue;
                const auto row = controls.find(id);
                if (row == controls.end()) {
                    ADD_FAILURE() << "control " << id << " is enabled in edition " << edition << ", " << Name(state)
                                  << ", and has no row";
                    continue;
                }
                AwayFromStart(state, id == 1124 || id == 1125);
                Judge("button " + std::to_string(id), row->second, edition, state, [&] { user::Click(*control); });
                fresh = !row->second.changesState;
            }
        }
        for (const std::string& m : misses)
            ADD_FAILURE() << m;
    }

    // A jump back can only show when the position is not at the start.
    void AwayFromStart(State state, bool backwards)
    {
        // Only the idle state needs this: a position under 1.0 would leave a backward jump little
        // or no room to show.
        if (backwards && state == State::Idle && view->m_position < 1.0f)
            view->JumpForward();
    }

    // Opens the popup as ChooseMenuItem does but triggers nothing, so RunEdition can pass over a
    // disabled item without judging it.
    bool ChooseMenuItemWillRun(UINT id)
    {
        QAction* action = frame->GetMenu()->FindAction(id);
        auto* popup = action ? qobject_cast<QMenu*>(action->parent()) : nullptr;
        if (!popup)
            return false;
        emit popup->aboutToShow();
        return action->isEnabled();
    }

    CKelmAp1App app;
    std::vector<std::string> opened;
    std::string recording, other;
    // Filled by Judge over all three states and reported at the end of RunEdition.
    std::vector<std::string> misses;

private:
    // Not reset by Prepare, so file names stay unique through the whole test.
    int m_made = 0;
    // Initialized when the fixture is constructed, which is before SetUp and Prepare, so it holds
    // the value from before the test changed the global.
    CString m_savedBackupPath = BackupPath;
};

// Each edition is a test of its own with a new fixture, so the misses of one do not mix with
// another's.
class RoutingByEdition : public Routing, public ::testing::WithParamInterface<int> { };

TEST_P(RoutingByEdition, EveryEnabledCommandKeyAndButtonDoesItsWork)
{
#if defined(__SANITIZE_THREAD__)
    // What this checks is the wiring, the same in every build; under the
    // thread checker the hundreds of views it builds take too long for one
    // test, and each command's threads are checked by that command's own tests.
    GTEST_SKIP() << "run in the other builds";
#endif
    RunEdition(GetParam());
}

// The number goes into the test name. GoogleTest wants these names unique and made of letters,
// digits and underscores, so two editions must not share a value and none may be negative.
INSTANTIATE_TEST_SUITE_P(Editions, RoutingByEdition,
    ::testing::Values(EDITION_LISKET, EDITION_TOBRIN, EDITION_HALDEN, EDITION_VANTREL, EDITION_POMBREY, EDITION_TESSALY),
    [](const ::testing::TestParamInfo<int>& info) { return "Edition" + std::to_string(info.param); });

} // namespace
