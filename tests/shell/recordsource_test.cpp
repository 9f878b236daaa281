// The recording input kept by name in the preferences: selected on the card's
// mixer when the program starts, and still selected after the preferences are
// saved and after a record start (which saves them too).
#include "TransportFixture.h"

#include "engine/mixer/CMixerControls.h"
#include "platform/sound/VirtualMixer.h"
#include "platform/win/UserInput.h"

#include <filesystem>

namespace {

class RecordSource : public TransportTest {
protected:
    // The recording source list of the first input's mixer as its state file
    // has it; empty while the mixer has never been changed (the default
    // topology chooses "Microphone").
    std::string SourceList()
    {
        const std::string text
            = testsupport::ReadText(sound::virtualmixer::StateFile(card.path(), true, 0).string());
        const auto at = text.find("\"Recording Source\"");
        return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
    }
    static constexpr const char* kLineChosen
        = "\"Recording Source\" \"Microphone\" 0 \"Line In\" 1 \"CD Audio\" 0";
};

TEST_F(RecordSource, ASavedLineInSurvivesTheStartASaveAndARecordStart)
{
    // A program that chose "Line In" on the Hardware page and saved it.
    OpenView(EDITION_TESSALY);
    ApplyType(RECTYPE_MEETING);
    ASSERT_TRUE(view->m_pMixer);
    ASSERT_TRUE(view->m_pMixer->SelectRecordSourceByName("Line In"));
    view->m_devices.record.source = "Line In";
    view->SavePreferences();
    view.reset();
    frame.reset();
    // The card's mixer is back at its first source before the next start.
    std::filesystem::remove(sound::virtualmixer::StateFile(card.path(), true, 0));
    ASSERT_EQ(SourceList(), "");

    OpenView(EDITION_TESSALY);
    EXPECT_EQ(view->m_prefsRecordSourceLine.str(), "Line In");
    EXPECT_EQ(SourceList(), kLineChosen) << "at the start";
    view->SavePreferences();
    EXPECT_EQ(SourceList(), kLineChosen) << "after a save";
    EXPECT_EQ(view->m_prefsRecordSourceLine.str(), "Line In");

    ApplyType(RECTYPE_MEETING);
    wavfixture::Write(card.file("input1.wav"), 22050, 1, 16, wavfixture::Bytes(Ramp(22050 * 5)));
    MakeFileAsNew(folder.file("Meeting.wav"));
    platform::win::user::ClickId(*view, 1122);
    ASSERT_EQ(view->m_isRecording.load(), 1);
    EXPECT_EQ(SourceList(), kLineChosen) << "after a record start";
    EXPECT_EQ(view->m_prefsRecordSourceLine.str(), "Line In");
    Run(500);
    script->Expect("Tamberlyn Confirmation", "Do you want to stop recording?", IDYES);
    platform::win::user::ClickId(*view, 1121);
    EXPECT_EQ(view->m_isRecording.load(), 0);
    EXPECT_TRUE(script->AllAnswered());
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

} // namespace
