// The command words of the command line: splitting, the paths the start-up
// fixes to the caller's folder, a CR LF script with blanks in its names, the
// agenda items and marker keys it sets, "CreateAgenda" writing its file and
// ending the program, and the cases that do nothing (a word without a path, an
// unreadable script, a short line).
#include "HearingScript.h"
#include "TransportFixture.h"

#include "shell/view/AutomationScript.h"
#include "shell/view/StartupArguments.h"

#include <fstream>

namespace {

TEST(SplitCommandLine, PiecesBetweenDelimiters)
{
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        { "abc", { "abc" } },
        { "", { "" } },
        { "a\tb\t", { "a", "b", "" } },
        { "\t\tx", { "", "", "x" } },
    };
    for (const Case& c : cases) {
        std::vector<std::string> pieces { "kept" };
        SplitCommandLine(c.text, '\t', pieces);
        std::vector<std::string> expected { "kept" };
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(pieces, expected) << c.text;
    }
}

TEST(MakeScriptPathsAbsolute, ScriptAndAgendaFollowTheCaller)
{
    struct Case {
        std::vector<std::string> in, out;
    };
    const Case cases[] = {
        { { "CreateRecording", "Hearing 4", "script.txt" }, { "CreateRecording", "Hearing 4", "/home/clerk/script.txt" } },
        { { "StartRecording", "", "Hearing", "sub/../s.txt" }, { "StartRecording", "", "Hearing", "/home/clerk/s.txt" } },
        { { "CreateAgenda", "agenda one.agd", "/abs/s.txt" }, { "CreateAgenda", "/home/clerk/agenda one.agd", "/abs/s.txt" } },
        { { "StopExit", "x.txt", "y.txt" }, { "StopExit", "x.txt", "y.txt" } },
        { { "hearing.wav" }, { "hearing.wav" } },
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.in;
        MakeScriptPathsAbsolute(arguments, "/home/clerk");
        EXPECT_EQ(arguments, c.out) << c.in[0];
    }
}

class Script : public TransportTest {
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        OpenView(EDITION_POMBREY);
        Exiting = 0;
    }
    void TearDown() override
    {
        Exiting = 0;
        TransportTest::TearDown();
    }
    std::string WriteScript(const std::string& name, const std::string& text)
    {
        const std::string path = folder.file(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    CString Line(const std::string& word, const std::string& path, const std::string& script)
    {
        return (word + " \"" + path + "\" \"" + script + "\"").c_str();
    }
};

using testsupport::kHearingScript;

TEST_F(Script, CreateAgendaWritesTheItemsAndMarkersAndExits)
{
    const std::string scriptPath = WriteScript("hearing script.txt", kHearingScript);
    const std::string agenda = folder.file("Hearing agenda.agd");
    view->m_agenda.AppendNote(5000, "Old item", "from before");
    view->RunAutomationScript(Line("CreateAgenda", agenda, scriptPath));

    EXPECT_EQ(view->m_scriptArgs[0].str(), "CreateAgenda");
    EXPECT_EQ(view->m_scriptArgs[1].str(), agenda);
    EXPECT_EQ(view->m_scriptArgs[2].str(), scriptPath);
    EXPECT_EQ(Exiting, 1) << "the program ends after writing";
    EXPECT_TRUE(view->m_scriptAgendaLines.empty());
    EXPECT_TRUE(view->m_scriptMarkerLines.empty());

    CBookmarks written;
    ASSERT_EQ(view->ReadAgendaFile(agenda, written), 1);
    ASSERT_EQ(written.GetCount(), 3) << "nothing of the earlier agenda survives";
    const char* titles[] = { "Call to order", "Witness", "Adjourn" };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(written.Notes()[i].timeMs, static_cast<uint32_t>(2 * i));
        EXPECT_EQ(written.Notes()[i].title, titles[i]);
    }
    EXPECT_EQ(written.Notes()[1].text, "Ms Ray");
    // shift-F3 is marker 15; F13, f3 and " F3" match no name and set the
    // marker of the line before; F2 is marker 2 with "x" read as 0.
    const auto& labels = view->m_agenda.m_markerLabels;
    ASSERT_GE(labels.size(), 16u);
    EXPECT_EQ(labels[15], "Blank");
    EXPECT_EQ(view->m_agenda.m_markerNoArchive[15], 0);
    EXPECT_EQ(labels[2], "Second");
    EXPECT_EQ(view->m_agenda.m_markerNoArchive[2], 7);
    EXPECT_EQ(view->m_agenda.m_markerSeparateNote[2], 0);
    EXPECT_EQ(written.m_markerLabels.at(15), "Blank");
}

TEST_F(Script, FirstMarkerLineWithoutAKnownNameSetsMarkerOne)
{
    view->AddScriptMarkers({ "Alpha", "F25", "1", "1" });
    EXPECT_EQ(view->m_agenda.m_markerLabels.at(1), "Alpha");
    EXPECT_EQ(view->AddScriptMarkers({}), 0);
    EXPECT_EQ(view->AddScriptAgendaItems({}), 0);
}

// A word without a path, an unreadable script and a short line do nothing;
// nothing of an earlier command is used again.
TEST_F(Script, NothingRunsOnAStaleWordOrABadScript)
{
    const std::string agenda = folder.file("agenda.agd");
    const std::string good = WriteScript("good.txt", "A\tOne\tText\n");
    view->m_scriptArgs[1] = agenda.c_str();
    view->RunAutomationScript("CreateAgenda");
    EXPECT_TRUE(view->m_scriptArgs[1].IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(agenda));
    EXPECT_EQ(Exiting, 0);

    const std::string missing = folder.file("missing script.txt");
    script->Expect("Tamberlyn Error", "Could not read the script file:\n" + missing, IDOK);
    view->RunAutomationScript(Line("CreateAgenda", agenda, missing));
    const std::string shortLine = WriteScript("short.txt", "A\tOne\tText\r\nM\tLabel\tF1\t1\r\n");
    script->Expect("Tamberlyn Error", "The script file:\n" + shortLine + "\nhas too few columns in line 2.", IDOK);
    view->RunAutomationScript(Line("CreateAgenda", agenda, shortLine));
    EXPECT_FALSE(std::filesystem::exists(agenda));
    EXPECT_EQ(Exiting, 0);
    EXPECT_EQ(view->m_agenda.GetCount(), 0);
    EXPECT_TRUE(view->m_scriptAgendaLines.empty());

    // A directory is not read as a script.
    script->Expect("Tamberlyn Error", "Could not read the script file:\n" + folder.path().string(), IDOK);
    view->RunAutomationScript(Line("CreateAgenda", agenda, folder.path().string()));
    EXPECT_TRUE(script->AllAnswered());
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

// The recording commands keep the recording name bare and New names the
// recording with it, and an unknown word does nothing.
TEST_F(Script, RecordingCommandsHandNewTheName)
{
    const std::string s = WriteScript("s.txt", "A\tOne\tText\n");
    // As a command word reaching the view sets it.
    ArgumentIsCommand = 1;
    view->RunAutomationScript(Line("CreateRecording", "Hearing 4", s));
    EXPECT_EQ(view->m_scriptArgs[1].str(), "Hearing 4");
    const std::filesystem::path made = CurrentFilePath.str();
    EXPECT_EQ(made.filename(), "Hearing 4.wav");
    EXPECT_TRUE(std::filesystem::exists(made));
    EXPECT_EQ(view->m_isRecording.load(), 0);
    view->RunAutomationScript(Line("Createrecording", "Hearing 5", s));
    EXPECT_EQ(view->m_scriptArgs[0].str(), "Createrecording");
    EXPECT_EQ(Exiting, 0);
}

} // namespace
