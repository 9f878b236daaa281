// Linked into every test program: at the end of each test, every modal fault of
// that test (a box or dialog no script expected, a scripted answer never used, a
// box with no script installed) fails it. A test that means otherwise says so with
// MakeLenient or UnscriptedModalsAllowed.
#include "platform/win/ModalFaults.h"

#include <gtest/gtest.h>

namespace {

class ModalFaultCheck : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        // A fault left by an earlier test's worker belongs to no test.
        platform::TakeModalFaults();
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        for (const std::string& fault : platform::TakeModalFaults())
            ADD_FAILURE() << "modal script: " << fault;
    }
};

const bool installed = [] {
    platform::SetUnscriptedModalsAreFaults(true);
    // Appended after the result printer, so its end-of-test call comes first and
    // the test is printed as failed.
    testing::UnitTest::GetInstance()->listeners().Append(new ModalFaultCheck);
    return true;
}();

} // namespace
