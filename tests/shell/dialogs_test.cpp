// The small dialogs through the modal script, so their own code runs: the
// operating-system warning, the two-button message, the pause banner through
// the view's pause command, the sound-system message; the coloured controls, the
// document, the silent traces and the delete to the trash.
#include "ShellFixture.h"

#include "platform/archive/CArchive.h"
#include "platform/archive/CFile.h"
#include "platform/sound/VirtualCard.h"
#include "platform/sound/WaveDevice.h"
#include "platform/win/ModalService.h"
#include "platform/win/PropertySheet.h"
#include "platform/win/System.h"
#include "platform/win/UserInput.h"
#include "platform/win/WaitCursor.h"
#include "shell/dialogs/COSWarningDlg.h"
#include "shell/dialogs/CKelmAp1Doc.h"
#include "shell/dialogs/CPauseConfirmDlg.h"
#include "shell/dialogs/CTamberlynMessageDlg.h"
#include "shell/dialogs/DebugTrace.h"
#include "shell/view/CSndEditView.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace platform::win;
namespace user = platform::win::user;
namespace fs = std::filesystem;

namespace {

using DialogsTest = ScriptedShellTest;

// One script answers three runs of dialog 261 in the order queued. OK gives 1 while the box is
// clear and 0 once it is checked, so the result tells whether the warning is kept; the close box
// gives IDCANCEL.
TEST_F(DialogsTest, OsWarningKeepsOrDropsTheWarning)
{
    // Filled inside the first answer, while the dialog is up, and compared after the runs. The
    // answers hold references to it, so it is declared before the script.
    std::vector<std::string> shown;
    platform::ModalScript script(Fail());
    script
        .ExpectDialog(261,
            [&](CDialog& d) {
                shown = { d.GetWindowText().str(), d.GetDlgItem(1291)->GetWindowText().str(),
                    d.GetDlgItem(IDOK)->GetWindowText().str() };
                user::PressKey(d, Qt::Key_Return);
            })
        .ExpectDialog(261,
            [](CDialog& d) {
                user::SetCheck(*d.GetDlgItem(1291), true);
                user::ClickId(d, IDOK);
            })
        .ExpectDialog(261, [](CDialog& d) { user::CloseBox(d); });
    EXPECT_EQ(COSWarningDlg().DoModal(), 1);
    // A named object, unlike the two temporaries around it, because m_dontShowAgain is read after
    // DoModal has returned.
    COSWarningDlg checked;
    EXPECT_EQ(checked.DoModal(), 0);
    EXPECT_EQ(checked.m_dontShowAgain, 1);
    EXPECT_EQ(COSWarningDlg().DoModal(), IDCANCEL);
    EXPECT_EQ(shown,
        (std::vector<std::string> { "Operating System Warning!", "Don't Show This Message Again", "OK" }));
    EXPECT_TRUE(script.AllAnswered());
}

// Five ways out of dialog 249 end in two results. The buttons have the ids 1 and 2, yet DoModal
// gives IDYES (6) or IDNO (7), so a caller must not compare the result with IDOK or IDCANCEL.
TEST_F(DialogsTest, MessageDialogExitIsSixContinueIsSeven)
{
    struct Case {
        const char* how;
        std::function<void(CDialog&)> act;
        int result;
    };
    // Enter counts as EXIT; Escape and the close box count as CONTINUE, so dismissing the message
    // does not end the program.
    const Case cases[] = {
        { "Enter", [](CDialog& d) { user::PressKey(d, Qt::Key_Return); }, IDYES },
        { "EXIT", [](CDialog& d) { user::ClickId(d, 1); }, IDYES },
        { "Escape", [](CDialog& d) { user::PressKey(d, Qt::Key_Escape); }, IDNO },
        { "close box", [](CDialog& d) { user::CloseBox(d); }, IDNO },
        { "CONTINUE", [](CDialog& d) { user::ClickId(d, 2); }, IDNO },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        std::vector<std::string> shown;
        platform::ModalScript script(Fail());
        script.ExpectDialog(249, [&](CDialog& d) {
            shown.push_back(d.GetWindowText().str());
            // The order of these ids is the order of the expected texts below, after the title:
            // problem, advice, EXIT, CONTINUE.
            for (int id : { 1135, 1451, 1, 2 })
                shown.push_back(d.GetDlgItem(id)->GetWindowText().str());
            c.act(d);
        });
        CTamberlynMessageDlg dlg;
        // Both texts are set before DoModal, and the answer reads them back from controls 1135 and
        // 1451 while the dialog is up.
        dlg.m_problemText = "The problem.";
        dlg.m_adviceText = "The advice.";
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(shown, (std::vector<std::string> { "Quendal Error - No Sound System Detected", "The problem.",
                             "The advice.", "EXIT", "CONTINUE" }));
    }
}

// Reads the colour from the widget's palette rather than from drawn pixels, so the answer does not
// depend on a paint having taken place.
QColor Background(CWnd& window)
{
    return window.GetWidget()->palette().color(QPalette::Window);
}

// Pausing shows the banner below the pause button, red with "Recording Paused"
// for a recording and green with "Playback Paused" for playback, and no stop in
// the sequence asks to confirm.
TEST_F(DialogsTest, PauseBannerTextColourAndPlace)
{
    CFrameWnd frame;
    CSndEditView view;
    ASSERT_TRUE(CreateMainWindow(frame, view));
    // at(0) throws if the virtual card lists no device, which fails the test here rather than
    // later in the pause command.
    view.m_devices.record.device = sound::virtualcard::ListInputs().at(0).name;
    view.m_devices.playback.device = sound::virtualcard::ListOutputs().at(0).name;
    frame.GetMainWindow()->move(200, 150);
    frame.GetMainWindow()->show();
    // Taken after the window has been moved and shown, since the banner's place is compared with
    // it in screen coordinates. 1135 is the view's pause button here; dialog 249 uses the same
    // number for its problem text.
    CRect pause;
    view.GetDlgItem(1135)->GetWindowRect(&pause);
    // A folder that does not exist, so that the Record started by the first case ends in the
    // warning expected below.
    view.m_defaultDir = "/nonexistent-recording-folder/";
    // Takes the place of the process exit for this test. It is a local object, so the previous
    // control has to be put back before the function ends.
    TestProcessControl exits;
    ProcessControl* previous = SetProcessControl(&exits);

    struct Case {
        int recording;
        const char* text;
        QColor colour;
        bool resume;
    };
    // A recording is both resumed and stopped, playback is stopped. The three cases share one
    // view, so each starts from what the one before left, apart from m_isRecording, which is set
    // anew.
    const Case cases[] = {
        { 1, "Recording Paused", QColor(202, 2, 2), true },
        { 0, "Playback Paused", QColor(9, 179, 10), false },
        { 1, "Recording Paused", QColor(202, 2, 2), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        view.m_isRecording = c.recording;
        std::string text, caption, buttons;
        QColor face, textColour;
        CRect place;
        // -1 is neither of the flag's expected values, so a banner that did not come up cannot
        // pass for one that had the flag at 0.
        int confirmDuring = -1;
        int fontPixels = 0;
        QString family;
        platform::ModalScript script(Fail());
        script.ExpectDialog(362, [&](CDialog& d) {
            text = d.GetDlgItem(1544)->GetWindowText().str();
            caption = d.GetWindowText().str();
            buttons = d.GetDlgItem(IDOK)->GetWindowText().str() + "|" + d.GetDlgItem(IDCANCEL)->GetWindowText().str();
            face = Background(d);
            textColour = d.GetDlgItem(1544)->GetWidget()->palette().color(QPalette::WindowText);
            d.GetWindowRect(&place);
            // The flag has to be 0 while the banner is up and 1 again once OnPause has returned;
            // both halves are checked below.
            confirmDuring = view.m_stopConfirmAllowed;
            const QFont font = d.GetDlgItem(1544)->GetWidget()->font();
            fontPixels = QFontMetrics(font).height();
            // QFontInfo gives the family in use after font matching, where QFont would give the
            // one asked for.
            family = QFontInfo(font).family();
            user::ClickId(d, c.resume ? IDOK : IDCANCEL);
        });
        // Resuming a recording starts Record, which stops at once at its
        // folder check (the exit hook returns).
        if (c.resume && c.recording)
            script.Expect("Tamberlyn Warning",
                "Recording failed,because the Default Recording Directory is incorrect. \n Restart Tamberlyn and "
                "select Edit/Preferences from the menu, and then set the Default Recording Directory to a valid "
                "location",
                IDOK);
        // Stopping the take goes back to the start of a recording there is
        // none of.
        if (!c.resume && c.recording)
            script.Expect("Tamberlyn Error", "Error rewinding file!", IDOK);
        // Returns after the banner and any message that follows it have been answered, so all
        // answers are queued before this call.
        view.OnPause();
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(caption, "Tamberlyn confirmation");
        EXPECT_EQ(buttons, "Resume|Stop");
        EXPECT_EQ(face, c.colour);
        EXPECT_EQ(textColour, QColor(Qt::white));
        // The banner shares the button's left edge, and its top equals the button's bottom: the
        // two touch without a gap.
        EXPECT_EQ(place.left, pause.left);
        EXPECT_EQ(place.top, pause.bottom);
        EXPECT_EQ(confirmDuring, 0);
        EXPECT_EQ(view.m_stopConfirmAllowed, 1);
        EXPECT_LE(fontPixels, 27);
        EXPECT_GE(fontPixels, 24);
        EXPECT_EQ(family, "Liberation Sans");
        EXPECT_TRUE(script.AllAnswered());
    }
    SetProcessControl(previous);
}

// EXIT on either message ends the program at once with 0; CONTINUE twice goes
// on to the preferences.
TEST_F(DialogsTest, SoundSystemMessageExitsOrContinues)
{
    TestProcessControl exits;
    ProcessControl* previous = SetProcessControl(&exits);
    CSndEditView view;
    std::vector<std::string> problems;
    // Makes an answer that notes the message's text and then clicks the given button. The button
    // is captured by value because the parameter is gone by the time the script runs the answer;
    // problems is shared by reference across the three runs.
    auto answer = [&](int button) {
        return [&, button](CDialog& d) {
            problems.push_back(d.GetDlgItem(1135)->GetWindowText().str());
            user::ClickId(d, button);
        };
    };
    {
        platform::ModalScript script(Fail());
        // One answer is queued: after EXIT the hook returns, and the view must still not go on to
        // the second message.
        script.ExpectDialog(249, answer(IDOK));
        view.WarnSoundSystemMissing();
        EXPECT_EQ(exits.calls, 1);
        EXPECT_EQ(exits.lastCode, 0);
    }
    {
        platform::ModalScript script(Fail());
        script.ExpectDialog(249, answer(IDCANCEL)).ExpectDialog(249, answer(IDOK));
        // The first run left 0 here, which would satisfy the check below even without a new exit.
        exits.lastCode = -1;
        view.WarnSoundSystemMissing();
        EXPECT_EQ(exits.calls, 2);
        EXPECT_EQ(exits.lastCode, 0);
    }
    {
        platform::ModalScript script(Fail());
        script.ExpectDialog(249, answer(IDCANCEL))
            .ExpectDialog(249, answer(IDCANCEL))
            .ExpectSheet("Preferences", [](CDialog& d) {
                // The preferences open on the Hardware page.
                EXPECT_EQ(static_cast<CPropertySheet&>(d).GetActivePage()->GetCaption().str(), "Hardware");
                user::ClickId(d, IDCANCEL);
            });
        view.WarnSoundSystemMissing();
        // Still 2 from the runs before: continuing twice adds no exit.
        EXPECT_EQ(exits.calls, 2);
        EXPECT_TRUE(script.AllAnswered());
    }
    SetProcessControl(previous);
    // Checked after the hook is put back, since a failed ASSERT leaves the test at once. The runs
    // note 1 + 2 + 2 = 5 texts: index 0 is a first message, index 2 the second message of the
    // second run. rfind from position 0 compares the beginning of the text.
    ASSERT_EQ(problems.size(), 5u);
    EXPECT_EQ(problems[0].rfind("The Quendal sound system is not detected", 0), 0u);
    EXPECT_EQ(problems[2].rfind("Selecting Continue will display", 0), 0u);
}

// A view made in an edition that records, with no capture device at all, asks
// about the missing sound system (EXIT ends the program); a playback edition
// goes on without asking.
TEST_F(DialogsTest, AViewWithoutCaptureDevicesAsksAboutTheSoundSystem)
{
    // No devices kept from an earlier view's preferences: none is missing.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"))
        std::filesystem::remove_all(std::string(config) + "/Tamberlyn");
    testsupport::TempDir card;
    const std::string previousCard = std::getenv(sound::kVirtualCardVariable);
    setenv(sound::kVirtualCardVariable, card.path().c_str(), 1);
    {
        // The inner scope closes the stream, so the names are in the file before the inputs are
        // listed again.
        std::ofstream unplugged(card.file("unplugged"));
        for (const sound::DeviceInfo& d : sound::virtualcard::ListInputs())
            unplugged << d.name << "\n";
    }
    // The rest means nothing unless the card now lists no input.
    ASSERT_TRUE(sound::virtualcard::ListInputs().empty());
    TestProcessControl exits;
    ProcessControl* previous = SetProcessControl(&exits);
    // The order matters because the exit count runs on: the recording edition brings it to 1, and
    // the playback edition has to leave it at 1.
    for (int edition : { EDITION_POMBREY, EDITION_TOBRIN }) {
        SCOPED_TRACE(edition);
        InitTamberlynFeatures(edition);
        platform::ModalScript script(Fail());
        if (edition == EDITION_POMBREY)
            script.ExpectDialog(249, [](CDialog& d) { user::ClickId(d, IDOK); });
        CFrameWnd frame;
        CSndEditView view;
        CreateMainWindow(frame, view);
        EXPECT_TRUE(script.AllAnswered());
        EXPECT_EQ(exits.calls, 1);
        EXPECT_EQ(exits.lastCode, 0);
    }
    SetProcessControl(previous);
    setenv(sound::kVirtualCardVariable, previousCard.c_str(), 1);
    // Removes the settings again, so that nothing these views may have saved reaches a later test.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"))
        std::filesystem::remove_all(std::string(config) + "/Tamberlyn");
}

TEST_F(DialogsTest, ColouredControls)
{
    CFrameWnd frame;
    CSndEditView view;
    ASSERT_TRUE(CreateMainWindow(frame, view));
    view.UpdateData(FALSE);
    // The form's own text colour serves as the reference, so the check on the status display holds
    // under any theme.
    const QColor formText = view.GetWidget()->palette().color(QPalette::Active, QPalette::Text);

    // The status display is read-only: it keeps the form's colours.
    EXPECT_EQ(view.m_editStatus.GetWidget()->palette().color(QPalette::Active, QPalette::Text), formText);
    // An editable one is blue on green.
    CColorEditText editable;
    ASSERT_TRUE(editable.SubclassDlgItem(1284, &view));
    EXPECT_EQ(editable.GetWidget()->palette().color(QPalette::Active, QPalette::Text), QColor(0, 0, 255));
    EXPECT_EQ(editable.GetWidget()->palette().color(QPalette::Active, QPalette::Base), QColor(0, 128, 0));

    // The channel combo's edit and list parts: white text, attached, and let go
    // when the combo goes.
    auto* combo = qobject_cast<QComboBox*>(view.m_comboChannel.GetWidget());
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(view.m_comboChannel.m_edit.GetWidget(), nullptr);
    // lineEdit() is null for a combo that is not editable, so this also shows that the combo has
    // an edit part.
    EXPECT_EQ(view.m_comboChannel.m_edit.GetWidget(), combo->lineEdit());
    EXPECT_EQ(combo->lineEdit()->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(combo->view()->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::white));
    // The combo pointer is not used past this line, as its widget goes with the window. The view's
    // members are C++ objects that outlast it and can still be asked what they are attached to.
    view.DestroyWindow();
    EXPECT_EQ(view.m_comboChannel.m_edit.GetWidget(), nullptr);
    EXPECT_EQ(view.m_comboChannel.m_listBox.GetWidget(), nullptr);
}

TEST_F(DialogsTest, DocumentStoresNothing)
{
    testsupport::TempDir dir;
    CKelmAp1Doc doc;
    EXPECT_EQ(doc.OnNewDocument(), 1);
    CFile file;
    ASSERT_TRUE(file.Open(dir.file("doc.bin").c_str(), CFile::modeCreate | CFile::modeWrite));
    {
        CArchive ar(&file, CArchive::store);
        doc.Serialize(ar);
        // Closing the archive flushes its buffer into the file, and it must come before the file
        // is closed. A size of 0 then means that Serialize wrote nothing, not that data was left
        // in the buffer.
        ar.Close();
    }
    file.Close();
    EXPECT_EQ(fs::file_size(dir.file("doc.bin")), 0u);
}

TEST_F(DialogsTest, TracesWriteNothing)
{
    testsupport::TempDir dir;
    const fs::path before = fs::current_path();
    // The working directory becomes an empty folder, so a trace file opened by a relative name
    // would show up there. The setting belongs to the whole process and is put back before the
    // folder is removed.
    fs::current_path(dir.path());
    WriteDebugTrace("start");
    WriteDebugTraceString(CString(std::string(1000, 'x')));
    TraceMessage("message");
    fs::current_path(before);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// The whole path goes to the trash, however long: a file whose path is the
// first 259 characters of it is left alone.
TEST_F(DialogsTest, DeleteToRecycleBinTrashesTheWholePath)
{
    testsupport::TempDir dir;
    const std::string oldData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    // The desktop trash lies under XDG_DATA_HOME. Pointing it into the temporary folder keeps the
    // user's own trash out of the test and gives a known place to search.
    setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    fs::create_directories(dir.file("data"));

    // The folder name has 120 characters and the file name 204, both within the usual limit of 255
    // for one name, while the whole path passes 260.
    fs::path folder = dir.path() / std::string(120, 'f');
    fs::create_directories(folder);
    const std::string longPath = (folder / (std::string(200, 'n') + ".wav")).string();
    ASSERT_GT(longPath.size(), 260u);
    const std::string cutPath = longPath.substr(0, 259);
    // The cut has to fall within the file name. With a temporary path of 20 characters the name
    // starts at offset 142, so 259 characters keep 117 of its 200 n's; a much longer temporary
    // path would cut inside the folder name and fail here.
    ASSERT_EQ(fs::path(cutPath).parent_path(), folder);
    std::ofstream(longPath) << "take";
    std::ofstream(cutPath) << "other";

    CSndEditView view;
    EXPECT_EQ(view.DeleteToRecycleBin(longPath.c_str()), 0);
    EXPECT_FALSE(fs::exists(longPath));
    EXPECT_TRUE(fs::exists(cutPath));
    // No wait cursor may be left once the delete has returned.
    EXPECT_EQ(CWaitCursor::Depth(), 0);
    bool inTrash = false;
    // The search goes into subfolders and compares the beginning of the name, so a suffix added by
    // the trash does no harm. The shorter file has fewer than 200 n's and cannot match.
    for (const auto& entry : fs::recursive_directory_iterator(dir.file("data")))
        inTrash = inTrash || entry.path().filename().string().rfind(std::string(200, 'n'), 0) == 0;
    EXPECT_TRUE(inTrash);

    // A missing file and an empty path both have to report failure with a result other than 0.
    EXPECT_NE(view.DeleteToRecycleBin((folder / "missing.wav").c_str()), 0);
    EXPECT_NE(view.DeleteToRecycleBin(""), 0);

    if (oldData.empty())
        unsetenv("XDG_DATA_HOME");
    else
        setenv("XDG_DATA_HOME", oldData.c_str(), 1);
}

} // namespace
