// The modal service: a script answers expected boxes and reports every surprise.
#include "platform/win/MessageBox.h"
#include "platform/win/ModalFaults.h"
#include "platform/win/ModalService.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(ModalService, ScriptAnswersInOrderAndReportsSurprises)
{
    std::vector<std::string> failures;
    {
        platform::ModalScript script([&](const std::string& m) { failures.push_back(m); });
        platform::MakeLenient(script, "this test provokes the failures it counts");
        script.Expect("Tamberlyn Confirmation", "Go on?", IDYES).Expect("Tamberlyn Error", "Broken", IDOK);
        EXPECT_EQ(platform::MessageBox(nullptr, "Go on?", "Tamberlyn Confirmation", MB_YESNO), IDYES);
        // A box that differs from the next expected one is a failure, even when answered.
        EXPECT_EQ(platform::MessageBox(nullptr, "Other text", "Tamberlyn Error", MB_ICONERROR), IDOK);
        EXPECT_TRUE(failures.size() == 1 && failures[0].find("Other text") != std::string::npos);
        // A box after the script is used up is a failure.
        platform::MessageBox(nullptr, "Extra", "Tamberlyn Warning", 0);
        EXPECT_EQ(failures.size(), 2u);
        script.Expect("Tamberlyn Warning", "Never shown", IDOK);
    }
    // An expectation left over when the script ends is a failure.
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_NE(failures[2].find("Never shown"), std::string::npos);
    // A lenient script's failures stay with its failure function.
    EXPECT_TRUE(platform::TakeModalFaults().empty());
}

// Every failure of a script that is not lenient, and every box with no script
// installed, is kept for the end-of-test check (taken here, so this test passes).
TEST(ModalService, FailuresAndUnscriptedBoxesAreKeptForTheEndOfTheTest)
{
    {
        platform::ModalScript script(nullptr);
        platform::MessageBox(nullptr, "Surprise", "Tamberlyn Error", MB_OK);
        script.Expect("Tamberlyn Warning", "Unused", IDOK);
    }
    EXPECT_EQ(platform::MessageBox(nullptr, "Nobody scripted this", "Tamberlyn Confirmation", MB_YESNO), IDCANCEL);
    const std::vector<std::string> faults = platform::TakeModalFaults();
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_NE(faults[0].find("Surprise"), std::string::npos);
    EXPECT_NE(faults[1].find("Unused"), std::string::npos);
    EXPECT_NE(faults[2].find("no modal script"), std::string::npos);
    EXPECT_TRUE(platform::TakeModalFaults().empty());
}

TEST(ModalService, BoxesFromAnotherThreadGoThroughTheScript)
{
    platform::ModalScript script([](const std::string& m) { ADD_FAILURE() << m; });
    script.Expect("Tamberlyn Warning", "From a worker", IDOK);
    int result = 0;
    std::thread worker(
        [&] { result = platform::MessageBox(nullptr, "From a worker", "Tamberlyn Warning", 0); });
    worker.join();
    EXPECT_EQ(result, IDOK);
}

TEST(ModalService, WithoutWindowSystemQuestionsAnswerTheSafeChoice)
{
    // No script and no QApplication: the box cannot be shown; a question is refused.
    platform::UnscriptedModalsAllowed real("the path without a window system is what is tested");
    EXPECT_EQ(platform::MessageBox(nullptr, "Overwrite?", "Tamberlyn Confirmation", MB_YESNO), IDNO);
    EXPECT_EQ(platform::MessageBox(nullptr, "Note", "Tamberlyn Warning", MB_OK), IDOK);
}
