// The program object's commands: the About box and the pages the shell opens,
// reached through the main window's command route; and the command line of a
// command word.
#include "ShellFixture.h"

#include "platform/win/Dialog.h"
#include "platform/win/LayoutCheck.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ModalService.h"
#include "platform/win/UserInput.h"
#include "shell/app/CKelmAp1App.h"
#include "shell/view/CSndEditView.h"
#include "shell/view/StartupArguments.h"

#include <string>
#include <vector>

using namespace platform::win;

namespace {

using AppCommandsTest = ShellTest;

// Checks which pages and dialog the program object's commands lead to, and how a command word
// becomes a command line. The first test builds the main window, replaces the page opener with a
// recorder, and runs the commands through the frame, so that neither a browser nor a user is
// needed. Script complaints are collected and checked at the end, together with the order of the
// opened pages. The second test needs no window and calls the two command line functions directly.
TEST_F(AppCommandsTest, AboutAndThePagesTheShellOpens)
{
    CKelmAp1App app;
    std::vector<std::string> opened;
    app.m_openUrl = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    app.m_webSite = "https://maker.example";
    ProgramDirString = "/opt/tamberlyn";
    CFrameWnd frame;
    CSndEditView view;
    ASSERT_TRUE(CreateMainWindow(frame, view));

    std::vector<std::string> failures;
    platform::ModalScript script([&](const std::string& m) { failures.push_back(m); });
    script.ExpectDialog(100, [&](CDialog& d) {
        EXPECT_EQ(d.GetWindowText().str(), "About Tamberlyn Tobrin 8");
        CString text;
        d.GetDlgItemText(1226, text);
        EXPECT_EQ(text.str(), AboutText);
        d.GetDlgItemText(1453, text);
        EXPECT_EQ(text.str(), "");
        const LayoutReport report = CheckLayout(d, "shell_dialog100");
        for (const std::string& p : report.problems)
            ADD_FAILURE() << p;
        user::ClickId(d, IDOK);
    });
    // The menu's commands reach the program object after the view and the frame.
    EXPECT_TRUE(frame.RunCommand(ID_APP_ABOUT));
    EXPECT_TRUE(frame.RunCommand(ID_HELP_PAGE));
    EXPECT_TRUE(frame.RunCommand(ID_ONLINE_SUPPORT));
    EXPECT_TRUE(frame.RunCommand(ID_ONLINE_SALES));
    EXPECT_TRUE(script.AllAnswered());
    EXPECT_TRUE(failures.empty());
    // The help page is found under the program directory, the other two under the web site set
    // above. The list is in the order the commands were run.
    EXPECT_EQ(opened, (std::vector<std::string> { "/opt/tamberlyn/TamberlynDVhelp.html",
                                                  "https://maker.example/CheckUpdate8.0.26.html",
                                                  "https://maker.example/onlinesales.html" }));
}

TEST(CommandLineTest, CommandWordsAndTheirCommandLine)
{
    // A word must match exactly: another case, a trailing blank or a path that ends in the word is
    // refused.
    for (const char* word : { "CreateRecording", "StartRecording", "CreateAgenda", "StopExit", "StopArchiveExit" })
        EXPECT_EQ(IsCommandWord(word), 1) << word;
    for (const char* other : { "createagenda", "StopExit ", "", "/home/me/StopExit" })
        EXPECT_EQ(IsCommandWord(other), 0) << other;

    // The word itself stays bare, and the arguments after it are put in double quotes, which keeps
    // a path such as "court 1.agd" in one piece.
    EXPECT_EQ(MakeCommandLine({ "CreateAgenda" }), "CreateAgenda");
    EXPECT_EQ(MakeCommandLine({ "CreateAgenda", "/home/me/court 1.agd", "/tmp/script.txt" }),
              "CreateAgenda \"/home/me/court 1.agd\" \"/tmp/script.txt\"");
    // A backquote or a blank travels inside its quotes; a double quote cannot.
    EXPECT_EQ(MakeCommandLine({ "StartRecording", "/a`b" }), "StartRecording \"/a`b\"");
    // A double quote inside an argument would end its quotes early, so no command line is made at
    // all.
    EXPECT_EQ(MakeCommandLine({ "StartRecording", "/a\"b" }), std::nullopt);
}

} // namespace
