// The main view's message boxes: titles, answers, the clean-up after an error, the
// end of the process after a fatal hardware error.
#include "base/helpers/ViewMessageBoxes.h"

#include "platform/win/MessageBox.h"
#include "platform/win/ModalService.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(ViewMessageBoxes, TitlesAnswersAndEffects)
{
    platform::ModalScript script([](const std::string& m) { ADD_FAILURE() << m; });
    CViewMessageBoxes boxes;
    int cleared = 0;
    int exitCode = -1;
    boxes.SetClearStreamErrors([&] { ++cleared; });
    boxes.SetExitProcess([&](int code) { exitCode = code; });

    script.Expect("Tamberlyn Confirmation", "Do you want to stop recording?", IDYES)
        .Expect("Tamberlyn Confirmation", "Again?", IDNO)
        .Expect("Tamberlyn Confirmation", "Closed?", IDCANCEL)
        .Expect("Tamberlyn Error", "Failed to write notes file!", IDOK)
        .Expect("Tamberlyn Warning", "Careful", IDOK)
        .Expect("Tamberlyn Hardware Error", "Tamberlyn has encountered a fatal error and needs to shut down.",
            IDOK);
    EXPECT_EQ(boxes.ConfirmBox("Do you want to stop recording?"), IDYES);
    EXPECT_EQ(boxes.ConfirmBox("Again?"), IDNO);
    EXPECT_EQ(boxes.ConfirmBox("Closed?"), IDNO); // a box closed otherwise is a No
    EXPECT_EQ(cleared, 0);
    boxes.ErrorBox("Failed to write notes file!");
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(boxes.WarningBox("Careful"), IDOK);
    boxes.FatalHardwareError();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(cleared, 1);
}

TEST(ViewMessageBoxesDeathTest, FatalHardwareErrorEndsTheProcess)
{
    EXPECT_EXIT(
        {
            platform::ModalScript script([](const std::string&) {});
            script.Expect("Tamberlyn Hardware Error",
                "Tamberlyn has encountered a fatal error and needs to shut down.", IDOK);
            // Nothing of an orderly exit runs: this handler would change the exit code.
            std::atexit([] { std::_Exit(3); });
            CViewMessageBoxes().FatalHardwareError();
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}
