// The form's keys (held back while a recording starts or stops, the title
// field, the Pause key in the note entry) and the live-transcription button
// that starts the companion program on the recording.
#include "NotesViewFixture.h"

#include "TestSupport.h"
#include "WavFixture.h"
#include "engine/voiceboost/InlineVoiceBoost.h"
#include "platform/sound/VirtualCard.h"
#include "platform/sys/Clock.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ModalService.h"
#include "platform/win/UserInput.h"
#include "shell/view/StartupArguments.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <thread>

namespace user = platform::win::user;

namespace {

class Keys : public NotesViewTest<sys::VirtualClock, 10> {
protected:
    // Keys as the keyboard gives them to the focused field.
    void Press(std::initializer_list<Qt::Key> keys)
    {
        for (Qt::Key key : keys)
            user::PressKey(*view, key);
    }
    std::string Entry() { return view->m_editNewNote.GetWindowText().str(); }
};

TEST_F(Keys, PauseAddsTheTypedNoteOnceAndTheNextKeyTypesOnly)
{
    Press({ Qt::Key_R, Qt::Key_E, Qt::Key_C, Qt::Key_E, Qt::Key_S, Qt::Key_S });
    EXPECT_EQ(Entry(), "recess");
    EXPECT_EQ(view->m_notes.GetCount(), 0);
    Press({ Qt::Key_Pause });
    ASSERT_EQ(view->m_notes.GetCount(), 1);
    EXPECT_EQ(view->m_notes.Notes()[0].title, "recess") << "no control character is added";
    EXPECT_EQ(view->m_lastKey, 0x13);
    // The next keystroke is known before the entry changes: it only types.
    Press({ Qt::Key_A });
    EXPECT_EQ(view->m_notes.GetCount(), 1);
    EXPECT_EQ(Entry(), "a");
    EXPECT_EQ(view->m_lastKey, 'A');
}

TEST_F(Keys, BusyFlagsHoldKeysBackAndTheTitleKeepsTheLastKey)
{
    Press({ Qt::Key_X });
    ASSERT_EQ(Entry(), "x");
    for (auto* flag : { &view->m_startingRecord, &view->m_stopping }) {
        *flag = 1;
        Press({ Qt::Key_Y, Qt::Key_Pause });
        *flag = 0;
        EXPECT_EQ(Entry(), "x") << "the form never sees the key";
        EXPECT_EQ(view->m_lastKey, 'X');
        EXPECT_EQ(view->m_notes.GetCount(), 0);
    }
    view->m_editTitle.ShowWindow(SW_SHOW);
    view->m_editTitle.EnableWindow(TRUE);
    view->m_editTitle.SetReadOnly(FALSE);
    view->m_editTitle.SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), &view->m_editTitle);
    Press({ Qt::Key_T, Qt::Key_Pause });
    EXPECT_EQ(view->m_editTitle.GetWindowText().str(), "t");
    EXPECT_EQ(view->m_lastKey, 'X') << "keys in the title field are not remembered";
    EXPECT_EQ(view->m_notes.GetCount(), 0);
}

// With the focus in the note entry, Alt and a letter belong to the menu bar:
// Alt+F opens the File menu, a letter of no menu opens nothing; neither types
// into the note nor takes a note's time.
TEST_F(Keys, AltLettersGoToTheMenuBarAndNeverIntoTheNote)
{
    user::PressKey(*view, Qt::Key_F, Qt::AltModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title().toStdString(), "&File");
    // Escape closes the menu, a second leaves the menu bar: the note entry
    // has the keys again.
    user::PressKey(menu, Qt::Key_Escape);
    if (QWidget* focus = QApplication::focusWidget(); focus && focus != view->m_editNewNote.GetWidget())
        user::PressKey(focus, Qt::Key_Escape);
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    ASSERT_EQ(QApplication::focusWidget(), view->m_editNewNote.GetWidget());
    user::PressKey(*view, Qt::Key_Q, Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(Entry(), "");
    EXPECT_EQ(view->m_noteTimeCaptured, 0);
    Press({ Qt::Key_F });
    EXPECT_EQ(Entry(), "f") << "without Alt the letter is typed";
}

class Transcription : public Keys {
protected:
    void SetUp() override
    {
        Keys::SetUp();
        InitTamberlynFeatures(EDITION_HALDEN);
        m_savedDir = ProgramDirString;
        ProgramDirString = program.path().c_str();
        programPath = program.file("Vantrel8.exe");
    }
    void TearDown() override
    {
        ProgramDirString = m_savedDir;
        Keys::TearDown();
    }
    testsupport::TempDir program;
    std::string programPath;
    CString m_savedDir;
};

TEST_F(Transcription, MissingOrNotExecutableWarns)
{
    script.Expect("Tamberlyn Warning", "Can't find " + programPath, IDOK);
    view->OnTranscriptionButton();
    EXPECT_FALSE(view->IsTimerSet(CSndEditView::TIMER_LIVE_PROGRAM_WAIT));

    std::ofstream(programPath) << "not a program\n";
    std::filesystem::permissions(programPath, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    script.Expect("Tamberlyn Warning", "Couldn't start " + programPath, IDOK);
    view->OnTranscriptionButton();
    EXPECT_EQ(view->TimerPeriod(CSndEditView::TIMER_LIVE_PROGRAM_WAIT), 3000u);

    // The other editions have no such button.
    view->KillTimer(CSndEditView::TIMER_LIVE_PROGRAM_WAIT);
    InitTamberlynFeatures(EDITION_POMBREY);
    view->OnTranscriptionButton();
    EXPECT_FALSE(view->IsTimerSet(CSndEditView::TIMER_LIVE_PROGRAM_WAIT));
}

// The program gets the recording's path as its one argument, blanks and quote
// included; no shell reads it.
TEST_F(Transcription, TheProgramGetsThePathAsOneArgument)
{
    const std::string out = program.file("args.txt");
    std::ofstream(programPath) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << out << ".tmp'\nmv '" << out
                                << ".tmp' '" << out << "'\n";
    std::filesystem::permissions(programPath, std::filesystem::perms::owner_all);
    const std::string recording = files.file("Court \"B\" 2026; rm -rf x.wav");
    CurrentFilePath = recording.c_str();
    view->OnTranscriptionButton();
    EXPECT_EQ(view->TimerPeriod(CSndEditView::TIMER_LIVE_PROGRAM_WAIT), 3000u);
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::string count, argument;
    std::getline(in, count);
    std::getline(in, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, recording);
}

} // namespace
