// Shots of the main form in every edition and of the small dialogs as the
// program builds them (1920 x 1080, 96 dpi), checked for what a user would see
// go wrong: a visible control outside its window, two visible controls over
// each other where the template does not put them so, a text cut off, a bitmap
// that does not resolve. The PNGs go to build/screens/.
#include "ShellFixture.h"

#include "engine/soundcard/CMissingSoundCardDlg.h"
#include "notes/ui/CAgendaItemsDlg.h"
#include "notes/ui/CEditAgendaDlg.h"
#include "notes/ui/CEditAgendaItemDlg.h"
#include "notes/ui/CEditBookmark.h"
#include "notes/ui/CShowBookmarkDetails.h"
#include "platform/win/ControlWidgets.h"
#include "platform/win/LayoutCheck.h"
#include "platform/win/ModalService.h"
#include "platform/win/Resources.h"
#include "platform/win/TemplateBuilder.h"
#include "platform/win/UserInput.h"
#include "shell/dialogs/COSWarningDlg.h"
#include "shell/dialogs/CPauseConfirmDlg.h"
#include "shell/dialogs/CTamberlynMessageDlg.h"
#include "shell/view/CSndEditView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <set>
#include <string>
#include <vector>

using namespace platform::win;
namespace user = platform::win::user;

namespace {

// What the layer's layout check finds, and bitmap buttons whose faces do not
// resolve; saves the picture as <name>.png in build/screens.
std::vector<std::string> Problems(CWnd& window, const std::string& name)
{
    // An empty result means the window passed. The bitmap checks below add to the layout check's
    // own list, so a caller sees both kinds of problem in one go.
    LayoutReport report = CheckLayout(window, name);
    std::vector<std::string> problems = report.problems;
    if (report.picture.empty())
        problems.push_back("no picture saved");
    // Direct children only, so a bitmap button nested inside another control is not looked at
    // here.
    for (QWidget* w : window.GetWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The cast gives null for every other kind of widget. isVisibleTo asks whether the control
        // would show once its window does, so hidden buttons are left out even when the window
        // itself is not on screen.
        auto* bitmap = dynamic_cast<BitmapButtonWidget*>(w);
        if (!bitmap || !w->isVisibleTo(window.GetWidget()))
            continue;
        // Each face is looked up on its own, so a button without any of them gives three messages,
        // and a fourth if its bitmap size is empty too.
        for (char face : { 'U', 'D', 'X' })
            if (!FindBitmap(bitmap->Name(face)))
                problems.push_back("bitmap " + bitmap->Name(face) + " unknown");
        if (bitmap->BitmapSize().isEmpty())
            problems.push_back(bitmap->text().toStdString() + " has no bitmap");
    }
    return problems;
}

using ScreensTest = ShellTest;

TEST_F(ScreensTest, MainFormInEveryEdition)
{
    // Counts through the edition constants as plain integers, both ends included, so they have to
    // stay consecutive.
    for (int edition = EDITION_LISKET; edition <= EDITION_TESSALY; ++edition) {
        SCOPED_TRACE(edition);
        // Set before the form is created, so that it is built for this edition. Frame and view
        // live inside the loop body, which gives each edition a fresh pair.
        InitTamberlynFeatures(edition);
        CFrameWnd frame;
        CSndEditView view;
    // A failure here leaves the whole test, so the editions after it are not pictured.
    ASSERT_TRUE(CreateMainWindow(frame, view));
        view.m_strStatus = "Ready";
        view.m_strTime = "00:12:34";
        view.m_strDate = "May 12, 2026";
        view.m_strFileName = "Meeting 2026-05-12.wav";
        view.m_strTitle = "Council meeting";
        view.m_strNoteTime = "00:12:30";
        // FALSE carries the members into the controls. Without it the texts set above would be
        // missing from the picture and from the check for cut-off text.
        view.UpdateData(FALSE);
        view.m_listNotes.AddString("00:00:05  Start Recording");
        view.m_listNotes.AddString("00:12:30  Budget, item 4");
        frame.GetMainWindow()->show();
        for (const std::string& p : Problems(view, "shell_form291_edition" + std::to_string(edition)))
            ADD_FAILURE() << p;
    }
}

TEST_F(ScreensTest, SmallDialogs)
{
    // Declared before the script, whose callback holds a reference to it and so must not outlive
    // it.
    std::vector<std::string> failures;
    platform::ModalScript script([&](const std::string& m) { failures.push_back(m); });
    // Builds the handler for one expected dialog. Name and button id are captured by copy because
    // the handler runs long after this call has returned.
    auto check = [&](const std::string& name, int cancelId) {
        return [&, name, cancelId](CDialog& d) {
            for (const std::string& p : Problems(d, name))
                ADD_FAILURE() << name << ": " << p;
            // Comes after the checks, which need the dialog still open. The click ends the modal
            // loop and lets DoModal return.
            user::ClickId(d, cancelId);
        };
    };
    // The expectations stand in the order in which the calls below open the dialogs: 261 first,
    // then the two pauses with the error box between them, the missing sound system, and 258 last.
    // A call moved below needs its expectation moved too.
    script.ExpectDialog(261, check("shell_dialog261", IDOK))
        .ExpectDialog(362, check("shell_dialog362_recording", IDCANCEL))
        // Stopping there rewinds a play object that holds no file.
        .Expect("Tamberlyn Error", "Error rewinding file!", IDOK)
        .ExpectDialog(362, check("shell_dialog362_playback", IDCANCEL))
        .ExpectDialog(249, check("shell_dialog249", IDCANCEL))
        .ExpectDialog(249, check("shell_dialog249_second", IDCANCEL))
        // CONTINUE twice opens the preferences on the Hardware page.
        .ExpectSheet("Preferences", [](CDialog& d) { user::ClickId(d, IDCANCEL); })
        .ExpectDialog(258, check("shell_dialog258", 1279));

    COSWarningDlg().DoModal();
    CFrameWnd frame;
    CSndEditView view;
    ASSERT_TRUE(CreateMainWindow(frame, view));
    frame.GetMainWindow()->show();
    // The flag is set by hand with no recording running, which is enough to make OnPause take its
    // recording branch. Clearing it before the second call gives the playback picture.
    view.m_isRecording = 1;
    view.OnPause();
    view.m_isRecording = 0;
    view.OnPause();
    view.WarnSoundSystemMissing();
    CMissingSoundCardDlg missing;
    // The second name already ends in mid-word, so seeing it end that way in the picture is no
    // sign of a clipped control.
    missing.SetDeviceNames("USB Audio CODEC", "Speakers (High Definition Aud");
    missing.DoModal();
    EXPECT_TRUE(script.AllAnswered());
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(ScreensTest, NoteDialogs)
{
    platform::ModalScript script([](const std::string& m) { ADD_FAILURE() << m; });
    auto check = [&](const std::string& name) {
        return [name](CDialog& d) {
            for (const std::string& p : Problems(d, name))
                ADD_FAILURE() << name << ": " << p;
            // The picture's name picks the button: "notes_dialog289" contains 289 and gets IDOK,
            // "notes_dialog239" gets IDCANCEL. A new name containing 289 would be answered with
            // IDOK as well.
            user::ClickId(d, name.find("289") != std::string::npos ? IDOK : IDCANCEL);
        };
    };
    script.ExpectDialog(239, check("notes_dialog239")).ExpectDialog(289, check("notes_dialog289"));
    CFrameWnd frame;
    CSndEditView view;
    ASSERT_TRUE(CreateMainWindow(frame, view));
    CEditBookmark editor(&view);
    editor.SetPreviewView(&view);
    NoteEditFields fields;
    fields.time = "1:02:05.5";
    fields.timeOfDay = "10:15:00";
    fields.title = "Witness sworn";
    fields.text = "Mr Hale, for the defence, asks for a short adjournment.";
    fields.cutAudio = 1;
    editor.SetNote(fields);
    editor.DoModal();
    CShowBookmarkDetails details(&view);
    details.SetDetails(fields.time, fields.timeOfDay, fields.title, fields.text);
    details.DoModal();
    EXPECT_TRUE(script.AllAnswered());
}

// The agenda editor in both wordings (live agenda; docket template), the item
// editor and the agenda panel as it opens beside the main window.
TEST_F(ScreensTest, AgendaDialogs)
{
    platform::ModalScript script([](const std::string& m) { ADD_FAILURE() << m; });
    auto check = [&](const std::string& name) {
        return [name](CDialog& d) {
            for (const std::string& p : Problems(d, name))
                ADD_FAILURE() << name << ": " << p;
            user::ClickId(d, IDCANCEL);
        };
    };
    // Dialog 241 is expected twice, for docket 0 and then docket 1 in the loop below. Both runs
    // need their own picture name, or the second would overwrite the first.
    script.ExpectDialog(241, check("agenda_dialog241"))
        .ExpectDialog(241, check("agenda_dialog241_docket"))
        .ExpectDialog(243, check("agenda_dialog243"));
    CFrameWnd frame;
    CSndEditView view;
    ASSERT_TRUE(CreateMainWindow(frame, view));
    CBookmarks agenda;
    // Four items at times 1 to 4 with long titles and no text; the first reads "Item 1: report of
    // the planning committee".
    for (uint32_t i = 1; i <= 4; ++i)
        agenda.AppendNote(i, "Item " + std::to_string(i) + ": report of the planning committee", "");
    for (int docket : { 0, 1 }) {
        // A global, so it is set before the editor is constructed. The live flag is its opposite:
        // docket 0 gives live mode 1, docket 1 gives 0.
        DocketMode = docket;
        CEditAgendaDlg editor(&view);
        editor.m_view = &view;
        editor.m_liveMode = docket ? 0 : 1;
        editor.m_templateName = "/home/clerk/Recordings/court.agd";
        editor.SetAgendaSource(&agenda);
        editor.DoModal();
    }
    // The loop leaves this at 1, which would otherwise carry over into the item editor and into
    // later tests of the process.
    DocketMode = 0;
    CEditAgendaItemDlg item(&view);
    item.m_title = "Put your own title text here.";
    item.DoModal();
    EXPECT_TRUE(script.AllAnswered());

    // The panel works on the view it is given, so the view's own agenda is filled before the panel
    // is created.
    view.m_agenda.CopyFrom(agenda);
    CAgendaItemsDlg panel(&view);
    panel.SetView(&view);
    // Create returns at once instead of running a modal loop, so the panel needs no script entry
    // and is checked directly below.
    ASSERT_TRUE(panel.Create(CAgendaItemsDlg::IDD, &view));
    // Checked at its minimum size, where overlapping controls and cut texts are likeliest to
    // appear.
    panel.GetWidget()->resize(CAgendaItemsDlg::kMinWidth, CAgendaItemsDlg::kMinHeight);
    for (const std::string& p : Problems(panel, "agenda_dialog278"))
        ADD_FAILURE() << "278: " << p;
    // The window is closed explicitly while the view, its parent, still exists.
    panel.DestroyWindow();
}

} // namespace
