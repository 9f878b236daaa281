// The main view: a first start's form, window heights by dpi and system
// version, screen metrics, the registered-message ids, the bindings of form 291,
// and a note being typed while the form refreshes 50 times a second.
#include "ShellFixture.h"

#include "platform/win/CmdUI.h"
#include "platform/win/DataExchange.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ModalService.h"
#include "platform/win/UserInput.h"
#include "shell/view/CSndEditView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <thread>
#include <vector>

using namespace platform::win;
namespace user = platform::win::user;

namespace {

using ViewTest = ShellTest;

// A first start in the two editions whose start values differ: no file, an
// empty notes list and empty file fields, and the new-note field holding the
// keyboard, so that typing starts a note at once.
TEST_F(ViewTest, AFirstStartShowsAnEmptyFormWithTheNoteFieldReady)
{
    for (int edition : { EDITION_TOBRIN, EDITION_HALDEN }) {
        SCOPED_TRACE("edition " + std::to_string(edition));
        // The edition is set before the frame and the view are constructed, so both are built
        // under it. They live inside the loop to give the second edition a form of its own.
        InitTamberlynFeatures(edition);
        CFrameWnd frame;
        CSndEditView view;
        // ASSERT leaves the test at once; without a window the lookups below would have no
        // controls to work on.
        ASSERT_TRUE(CreateMainWindow(frame, view));
        // Qt reports a focus widget only for an active window, so the window is shown and
        // activated and the messages are pumped before the focus is checked.
        frame.GetMainWindow()->show();
        frame.GetMainWindow()->activateWindow();
        PumpMessages();
        EXPECT_TRUE(CurrentFilePath.IsEmpty());
        EXPECT_EQ(static_cast<CListBox*>(view.GetDlgItem(1175))->GetCount(), 0);
        // File name, title, new note and agenda item, as the binding test further down pairs them.
        for (int id : { 1101, 1284, 1378, 1389 })
            EXPECT_EQ(view.GetDlgItem(id)->GetWindowText().str(), "") << id;
        EXPECT_EQ(QApplication::focusWidget(), view.GetDlgItem(1378)->GetWidget());
        EXPECT_FALSE(view.m_closeBitmapReleased.isNull());
        EXPECT_FALSE(view.m_closeBitmapPressed.isNull());
    }
}

// A recording type reaches the form's channel combo, the seven recorders and
// the play object; a special file changes no format; a custom recording
// reports the type its record names.
TEST_F(ViewTest, RecordingTypesReachTheComboTheRecordersAndThePlayObject)
{
    InitTamberlynFeatures(EDITION_POMBREY);
    CFrameWnd frame;
    CSndEditView view;
    ASSERT_TRUE(CreateMainWindow(frame, view));
    // Reads one combo entry by its index, so that the texts can be compared directly.
    auto entry = [&](int i) {
        CString text;
        view.m_comboChannel.GetLBText(i, text);
        return text.str();
    };

    // Eight channels are spread over four files. The combo has three fixed entries followed by one
    // for each of six channels: index 2 is "Right", and index 8 is channel 8 - 2 = 6.
    view.SetRecordingType(RECTYPE_8CH);
    EXPECT_EQ(view.m_recordFileCount, 4);
    ASSERT_EQ(view.m_comboChannel.GetCount(), 9);
    EXPECT_EQ(entry(2), "Right");
    EXPECT_EQ(entry(8), "Chan. 6");
    EXPECT_EQ(view.m_comboChannel.GetCurSel(), 0);
    EXPECT_EQ(view.m_channelComboShown, 0);
    EXPECT_EQ(view.GetRecordingType(), RECTYPE_8CH);
    EXPECT_EQ(view.TypeKeepsNotes(), 1);
    EXPECT_EQ(view.IsAgendaRecordingType(), 1);

    // Coming from the long list, this also shows that the combo is refilled and not added to: 9
    // entries shrink to 3.
    view.SetRecordingType(RECTYPE_JAVA_AU);
    EXPECT_EQ(view.m_comboChannel.GetCount(), 3);
    EXPECT_EQ(view.m_fileFormat.fileTypeCode, 4);
    EXPECT_EQ(view.m_recordFormat.fileTypeCode, 4);
    EXPECT_EQ(view.m_mp3Channels, 1); // VoiceBoost while recording
    // The whole array is checked, because a recorder left at an old rate would not show in the
    // first one. 32000 is exact in a float, so comparing for equality is sound.
    for (CAudioObjectRecord* recorder : view.m_recordArray.All())
        EXPECT_EQ(recorder->GetCaptureRateSetting(), 32000.0f);
    EXPECT_EQ(view.m_audio.GetVoiceBoostBitrateClass(), 0);
    EXPECT_EQ(view.TypeKeepsNotes(), 0);

    // Only the reported type and the play object's bitrate class move, the class from 0 to 2. The
    // recording type underneath and the rate of 32000 stay as the previous type set them.
    view.SetRecordingType(RECTYPE_SPECIAL_FILE);
    EXPECT_EQ(view.GetRecordingType(), RECTYPE_SPECIAL_FILE);
    EXPECT_EQ(view.m_recordingType, RECTYPE_JAVA_AU);
    EXPECT_EQ(view.m_fileFormat.rateIn, 32000.0f);
    EXPECT_EQ(view.m_audio.GetVoiceBoostBitrateClass(), 2);

    // Must be set before the custom type is chosen; GetRecordingType then answers with this type
    // and not with RECTYPE_CUSTOM.
    view.m_soundQualities.m_customType = RECTYPE_MEETING;
    view.SetRecordingType(RECTYPE_CUSTOM);
    EXPECT_EQ(view.GetRecordingType(), RECTYPE_MEETING);
    EXPECT_EQ(view.TypeKeepsNotes(), 1);
    // An index that is not accepted gives -1. The record format's type code, 4 until the special
    // file, is 2 by now.
    EXPECT_EQ(view.SetSoundFormat(7), -1);
    EXPECT_EQ(view.m_recordFormat.fileTypeCode, 2);
    // The return value is not the index: format 3 answers 256, and the index itself lands in
    // m_fileFormat.
    EXPECT_EQ(view.SetCopyFormat(3), 256);
    EXPECT_EQ(view.m_fileFormat.soundFormatIndex, 3);
}

// The two settings are opposites: with notes a stop is confirmed and undo is off, without them it
// is the other way round.
TEST_F(ViewTest, StopConfirmationAndUndoFollowTheNotes)
{
    for (int notes : { 1, 0 }) {
        // The view reads this global while it is constructed, so it has to be set first and each
        // value needs a new view.
        NotesEnabled = notes;
        CSndEditView view;
        EXPECT_EQ(view.m_confirmStop, notes ? 1 : 0);
        EXPECT_EQ(view.m_enableUndo, notes ? 0 : 1);
    }
}

TEST_F(ViewTest, WindowHeightsByDpiAndSystemVersion)
{
    // The third case differs from the first in the menu height alone, 19 for 20, and shows that it
    // is measured and not assumed.
    struct Case {
        int dpi;
        int osMajor;
        int menu;
        int frame;
        int height, notes, noNotes, vista, sizeFrame;
    };
    // 36 for the caption, the menu, the form's height, and the sizing frame only
    // on a version-6 system.
    const Case cases[] = {
        { 96, 5, 20, 4, 36 + 20 + 510, 36 + 20 + 512, 36 + 20 + 240, 0, 0 },
        { 120, 5, 20, 4, 36 + 20 + 600, 36 + 20 + 600, 36 + 20 + 280, 0, 0 },
        { 96, 5, 19, 4, 36 + 19 + 510, 36 + 19 + 512, 36 + 19 + 240, 0, 0 },
        { 96, 6, 20, 4, 36 + 20 + 510 + 4, 36 + 20 + 512 + 4, 36 + 20 + 240 + 4, 1, 4 },
        { 120, 6, 20, 8, 36 + 20 + 600 + 8, 36 + 20 + 600 + 8, 36 + 20 + 280 + 8, 1, 8 },
    };
    // At 120 dpi on version 6 the height is 36 + 20 + 600 + 8 = 664, and 36 + 20 + 280 + 8 = 344
    // without notes. At 96 dpi on version 5 it is 36 + 20 + 510 = 566: the frame of 4 is not added
    // and SizeFrameHeight stays 0.
    for (const Case& c : cases) {
        m_metrics.dpi = c.dpi;
        m_metrics.os.major = c.osMajor;
        // Gives the pairs 6.0 and 5.1.
        m_metrics.os.minor = c.osMajor == 6 ? 0 : 1;
        m_metrics.menu = c.menu;
        m_metrics.sizeFrame = c.frame;
        // Constructing the view is what computes the heights, so the metrics must be complete
        // before this line.
        CSndEditView view;
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, version " << c.osMajor);
        EXPECT_EQ(view.m_dpi, c.dpi);
        EXPECT_EQ(WindowHeight, c.height);
        EXPECT_EQ(WindowHeightNotes, c.notes);
        EXPECT_EQ(WindowHeightNoNotes, c.noNotes);
        EXPECT_EQ(OsIsVista, c.vista);
        EXPECT_EQ(SizeFrameHeight, c.sizeFrame);
    }
}

TEST_F(ViewTest, ScreenMetricsTakeTheWorkAreaBottom)
{
    m_metrics.workArea = QRect(0, 0, 1920, 1040);
    GetScreenMetrics();
    EXPECT_EQ(ScreenWidth, 1920);
    EXPECT_EQ(ScreenHeight, 1040);

    // With two monitors the width comes from the virtual screen, while the height remains the work
    // area's bottom: 1040 and not 1200.
    m_metrics.monitors = 2;
    m_metrics.virtualScreen = QRect(0, 0, 3840, 1200);
    GetScreenMetrics();
    EXPECT_EQ(ScreenWidth, 3840);
    EXPECT_EQ(ScreenHeight, 1040);
}

TEST_F(ViewTest, RegisteredMessagesMatchTheNamesFromAnotherThread)
{
    CSndEditView view;
    // Ids and names are compared by position, so a new message must be added at the same place in
    // both lists.
    const std::vector<UINT> ids = { view.m_msgUpdateMeBaby, view.m_msgStopRecording, view.m_msgStopPlayback,
        view.m_msgStopContinue, view.m_msgUpdatePlaybackUI, view.m_msgUpdateRecordingUI, view.m_msgStartPlayback,
        view.m_msgRewindAudio, view.m_msgFastForwardAudio, view.m_msgToggleLR, view.m_msgStopPlaybackFootPedal,
        view.m_msgAddNoteWithEditor, view.m_msgAddNextAgendaItem };
    const char* names[] = { "UPDATE_ME_BABY", "STOP_RECORDING", "STOP_PLAYBACK", "STOP_CONTINUE",
        "UPDATE_PLAYBACKUI", "UPDATE_RECORDINGUI", "START_PLAYBACK", "REWIND_AUDIO", "FASTFORWARD_AUDIO",
        "TOGGLE_LR_MESSAGENAME", "STOP_PLAYBACK_FOOTPEDAL", "ADD_NOTE_WITH_EDITOR", "ADD_NEXT_AGENDA_ITEM" };
    std::vector<UINT> fromWorker;
    // Registering a name again gives the id it already has, on whichever thread it is done. The
    // worker fills the vector and it is read only after the join, so no lock is needed.
    std::thread worker([&] {
        for (const char* name : names)
            fromWorker.push_back(RegisterWindowMessage(name));
    });
    worker.join();
    EXPECT_EQ(fromWorker, ids);
    // A set drops duplicates; equal sizes mean that no two messages share an id.
    EXPECT_EQ(std::set<UINT>(ids.begin(), ids.end()).size(), ids.size());
    // Registered messages get ids from 0xC000 up, which keeps them clear of the system's messages
    // and those a window class defines for itself.
    for (UINT id : ids)
        EXPECT_GE(id, 0xC000u);
    // A second view gets the same ids.
    CSndEditView again;
    EXPECT_EQ(again.m_msgAddNextAgendaItem, view.m_msgAddNextAgendaItem);
}

// Binds every control member to its control, and exchanges the values both ways.
TEST_F(ViewTest, DataExchangeBindsTheFormAndExchangesValues)
{
    CFrameWnd frame;
    CSndEditView view;
    ASSERT_TRUE(CreateMainWindow(frame, view));
    // UpdateData(FALSE) carries the members to the controls, so they are filled first.
    // UpdateData(TRUE) further down goes the other way.
    view.m_strTitle = "Council, 12 May";
    view.m_strStatus = "Ready";
    view.m_bZoom = 1;
    view.m_bSpeakers = 1;
    view.m_strNoteTime = "00:01:02";
    ASSERT_TRUE(view.UpdateData(FALSE));

    // A control added to the form's exchange should get a pair here; a wrong id would tie a member
    // to another control.
    const std::pair<CWnd*, int> bound[] = { { &view.m_meterScaleHighDpi, 1516 }, { &view.m_editAgendaItem, 1389 },
        { &view.m_checkVoiceBoost, 1419 }, { &view.m_checkSpeakers, 1418 }, { &view.m_labelPlaybackLevel, 1412 },
        { &view.m_labelSearchResult, 1416 }, { &view.m_labelTitle, 1400 }, { &view.m_labelNoteTime, 1404 },
        { &view.m_labelSourceTime, 1396 }, { &view.m_labelTime, 1397 }, { &view.m_labelNewNote, 1405 },
        { &view.m_labelPlayLevel, 1399 }, { &view.m_labelFile, 1401 }, { &view.m_labelDate, 1402 },
        { &view.m_labelChannel, 1485 }, { &view.m_sliderSource, 1014 }, { &view.m_comboChannel, 1390 },
        { &view.m_editPosition, 1094 }, { &view.m_editNewNote, 1378 }, { &view.m_checkZoom, 1324 },
        { &view.m_checkPopup, 1325 }, { &view.m_meterScale, 1323 }, { &view.m_editTitle, 1284 },
        { &view.m_listNotes, 1175 }, { &view.m_editStatus, 1107 }, { &view.m_editFileName, 1101 },
        { &view.m_editDate, 1106 }, { &view.m_editSource, 1007 }, { &view.m_editTime, 1093 },
        { &view.m_labelSource, 1109 }, { &view.m_sliderLine, 1096 }, { &view.m_sliderLevel, 1011 },
        { &view.m_meterLeft, 1013 }, { &view.m_meterRight, 1012 } };
    for (auto [control, id] : bound) {
        // Checked first, because two missing widgets would compare as equal on the next line.
        ASSERT_NE(control->GetWidget(), nullptr) << id;
        EXPECT_EQ(control->GetWidget(), view.GetDlgItem(id)->GetWidget()) << id;
        EXPECT_EQ(control->GetDlgCtrlID(), id);
    }
    EXPECT_EQ(view.GetDlgItem(1284)->GetWindowText(), "Council, 12 May");
    EXPECT_EQ(view.GetDlgItem(1107)->GetWindowText(), "Ready");
    // Control 1095 has no member in the table above; here its text alone is exchanged.
    EXPECT_EQ(view.GetDlgItem(1095)->GetWindowText(), "00:01:02");
    EXPECT_EQ(view.IsDlgButtonChecked(1324), 1u);
    EXPECT_EQ(view.IsDlgButtonChecked(1418), 1u);
    // m_bVoiceBoost is not set here, and its box must not pick up the state of its neighbour 1418.
    EXPECT_EQ(view.IsDlgButtonChecked(1419), 0u);

    // Now the controls are changed and not the members, so the new values below can have come only
    // from the exchange. The title was not touched and must survive the round trip.
    view.m_editAgendaItem.SetWindowText("budget");
    view.m_checkZoom.SetCheck(BST_UNCHECKED);
    ASSERT_TRUE(view.UpdateData(TRUE));
    EXPECT_EQ(view.m_strAgendaItem, "budget");
    EXPECT_EQ(view.m_bZoom, 0);
    EXPECT_EQ(view.m_strTitle, "Council, 12 May");
}

// The view as the ticker refreshes it: UPDATE_ME_BABY shows the members. The
// typing handler here only takes the entry's text, as the note entry does.
class RefreshedView : public CSndEditView {
public:
    std::atomic<int> refreshes { 0 };
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The id is assigned at run time, so it cannot be a case label and is compared with an if.
        if (message == m_msgUpdateMeBaby) {
            // The ticker posts 0 in wParam, which means FALSE: members to controls.
            SafeUpdateData(static_cast<BOOL>(wParam));
            ++refreshes;
            return 0;
        }
        // WM_COMMAND packs the control's id in the low word and the notification in the high word.
        // Taking the text into the members at each change matters: otherwise the next refresh
        // would write the old member text over what was just typed.
        if (message == WM_COMMAND && LOWORD(wParam) == 1378 && HIWORD(wParam) == EN_CHANGE) {
            UpdateData(TRUE);
            return 0;
        }
        return CSndEditView::WindowProc(message, wParam, lParam);
    }
};

TEST_F(ViewTest, TypingKeepsTextCaretAndSelectionWhileTheFormRefreshes)
{
    CFrameWnd frame;
    RefreshedView view;
    ASSERT_TRUE(CreateMainWindow(frame, view));
    frame.GetMainWindow()->show();
    frame.GetMainWindow()->activateWindow();
    view.m_editNewNote.SetFocus();
    user::Type(view.m_editNewNote, "hello world");
    // Selects positions 3 to 6 of "hello world", the four characters "lo w". Typing X over them
    // gives "hel" + "X" + "orld".
    view.m_editNewNote.SetSel(3, 7);

    constexpr int kPosts = 50;
    // Handle and message id are copied before the thread starts, so the ticker touches no member
    // of the view and does nothing but post.
    const HWND target = view.GetSafeHwnd();
    const UINT message = view.m_msgUpdateMeBaby;
    std::atomic<bool> done { false };
    std::thread ticker([&] {
        for (int i = 0; i < kPosts; ++i) {
            PostMessage(target, message, 0, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        done = true;
    });

    bool typed = false;
    bool statusChanged = false;
    QElapsedTimer clock;
    clock.start();
    // Ends when every message is both posted and handled. The limit of 20 seconds turns a lost
    // message into a failed count below instead of a test that hangs.
    while ((!done || view.refreshes < kPosts) && clock.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        int start = 0, end = 0;
        view.m_editNewNote.GetSel(start, end);
        // Until the X is typed, every pass checks that the refreshes so far have moved neither
        // text nor selection.
        if (!typed) {
            EXPECT_EQ(view.m_editNewNote.GetWindowText(), "hello world");
            EXPECT_EQ(start, 3);
            EXPECT_EQ(end, 7);
        }
        // 50 / 3 is 16 in whole numbers, so at least 16 refreshes have passed over the selection
        // before it is replaced, and the rest run over the new text.
        if (!typed && view.refreshes >= kPosts / 3) {
            // The user types over the selection mid-text.
            user::Type(view.m_editNewNote, "X");
            typed = true;
        }
        // Changes the member without an exchange; only a later refresh can bring the text to the
        // control. This proves that the refreshes do write to the form while leaving the note
        // alone.
        if (!statusChanged && view.refreshes >= kPosts / 2) {
            view.m_strStatus = "Recording";
            statusChanged = true;
        }
    }
    // Needed after a timeout as well, because destroying a thread that was not joined ends the
    // program.
    ticker.join();
    PumpMessages();

    EXPECT_EQ(view.refreshes, kPosts);
    EXPECT_EQ(view.m_editNewNote.GetWindowText(), "helXorld");
    EXPECT_EQ(view.m_strNewNote, "helXorld");
    // Starts at -1, so values that GetSel did not fill in cannot pass for a caret position.
    int start = -1, end = -1;
    view.m_editNewNote.GetSel(start, end);
    // The X went in at 3, so the caret stands behind it at 4 with nothing selected.
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 4);
    EXPECT_EQ(view.m_editStatus.GetWindowText(), "Recording");
    EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&view.m_editNewNote));
}

// The recorder's box from its worker is posted to the UI thread, never waited
// for: the worker goes on at once and the box shows when the UI thread runs.
TEST_F(ViewTest, RecorderBoxFromAWorkerIsPosted)
{
    CFrameWnd frame;
    CSndEditView view;
    ASSERT_TRUE(CreateMainWindow(frame, view));
    std::vector<std::string> failures;
    platform::ModalScript script([&](const std::string& m) { failures.push_back(m); });
    script.Expect("Tamberlyn Error", "Recording stopped: the disk is full.", IDOK);
    // The call goes through the interface, the way a recorder sees the view.
    IRecorderHost& host = view;
    std::thread worker([&] { host.PostBox("Tamberlyn Error", "Recording stopped: the disk is full.", MB_OK | MB_ICONERROR); });
    // The UI thread is blocked here and handles no messages. A PostBox that waited for its box
    // would never return, and the join would hang.
    worker.join();
    // Nothing was shown yet; the box appears with the pump on the next line.
    EXPECT_TRUE(script.Seen().empty());
    PumpMessages();
    EXPECT_TRUE(script.AllAnswered());
    EXPECT_TRUE(failures.empty());
}

// A fatal hardware error ends the program through the process control, so a
// test sees the exit code instead of losing the process.
TEST_F(ViewTest, FatalHardwareErrorEndsTheProgramWithZero)
{
    CSndEditView view;
    TestProcessControl exits;
    // The previous control is kept so that it can be put back; the installed one is a local of
    // this test.
    ProcessControl* previous = SetProcessControl(&exits);
    std::vector<std::string> failures;
    {
        platform::ModalScript script([&](const std::string& m) { failures.push_back(m); });
        script.Expect("Tamberlyn Hardware Error", "Tamberlyn has encountered a fatal error and needs to shut down.", IDOK);
        // Returns here, because the test's control records the exit and does not carry it out.
        view.FatalHardwareError();
        EXPECT_TRUE(script.AllAnswered());
    }
    // Put back before exits goes out of scope, or the program would keep a pointer to a destroyed
    // object.
    SetProcessControl(previous);
    EXPECT_EQ(exits.calls, 1);
    EXPECT_EQ(exits.lastCode, 0);
    EXPECT_TRUE(failures.empty());
}

// The view with the note-entry commands the accelerators send; Undo's update
// handler keeps it disabled until allowed.
class KeyedView : public CSndEditView {
public:
    // Kept in the order of arrival, so the test can check the sequence of keys as well as the ids.
    std::vector<UINT> ran;
    bool undoAllowed = false;
    // A range entry passes the id along, so one handler serves all the commands from 32886 to
    // 32935.
    void OnKeyCommand(UINT id) { ran.push_back(id); }
    void OnUpdateUndo(CCmdUI* ui) { ui->Enable(undoAllowed); }
    DECLARE_MESSAGE_MAP()
};

// Naming the base class sends everything not listed here on to CSndEditView's own map. Undo,
// 32935, is the last id of the range and so has a handler; its update entry decides whether a key
// may reach it.
BEGIN_MESSAGE_MAP(KeyedView, CSndEditView)
    ON_COMMAND_RANGE(32886, 32935, &KeyedView::OnKeyCommand)
    ON_UPDATE_COMMAND_UI(32935, &KeyedView::OnUpdateUndo)
END_MESSAGE_MAP()

TEST_F(ViewTest, NoteEntryKeysReachTheViewsCommands)
{
    CFrameWnd frame;
    KeyedView view;
    ASSERT_TRUE(CreateMainWindow(frame, view));
    frame.GetMainWindow()->show();
    // Note Copy is enabled with a recording and a selected note.
    CurrentFilePath = "hearing.wav";
    view.m_listNotes.AddString("00:00:01  motion");
    view.m_listNotes.SetCurSel(0);
    view.m_editNewNote.SetFocus();
    user::SetText(view.m_editNewNote, "motion carried");
    // Puts the caret in mid-text, right behind "motion". An Enter or Insert that reached the field
    // itself would act there and not on the commands.
    view.m_editNewNote.SetSel(6, 6);
    QWidget* edit = view.m_editNewNote.GetWidget();
    // The F keys count up from 32886: F5 is 32886 + 5 = 32891, and with Shift it is marker 17,
    // 32886 + 17 = 32903.
    user::PressKey(edit, Qt::Key_Return);
    user::PressKey(edit, Qt::Key_C, Qt::ControlModifier);
    user::PressKey(edit, Qt::Key_Insert);
    user::PressKey(edit, Qt::Key_F5);
    user::PressKey(edit, Qt::Key_F5, Qt::ShiftModifier);
    // Pressed while Undo is disabled, so no command may be added to the list.
    user::PressKey(edit, Qt::Key_Z, Qt::ControlModifier);
    // Enter, Ctrl+C, Insert, F5 (marker 5), Shift+F5 (marker 17); not Undo.
    EXPECT_EQ(view.ran, (std::vector<UINT> { 32911, 32924, 32918, 32891, 32903 }));
    // None of the keys changed the text, not even the Ctrl+Z whose command was refused.
    EXPECT_EQ(view.m_editNewNote.GetWindowText(), "motion carried");
    view.undoAllowed = true;
    // The same key as before with nothing changed but the flag, so the update handler is asked
    // anew at each press.
    user::PressKey(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view.ran.back(), 32935u);
    // The path is global and outlives the view; the first-start test, for one, expects it to be
    // empty.
    CurrentFilePath.Empty();
}

} // namespace
