// Shared by the note-typing tests: the main view shown and active in the
// Pombrey edition, a silent 8 kHz recording of `Seconds` open and loaded with
// notes enabled, the virtual card, the modal script, and the focus in the
// new-note field. The clock is the test's choice: a hand-moved one for tests
// that drive playback themselves, the virtual one for the view's own threads.
#pragma once

#include "ShellFixture.h"

#include "TestSupport.h"
#include "WavFixture.h"
#include "engine/voiceboost/InlineVoiceBoost.h"
#include "platform/sound/VirtualCard.h"
#include "platform/sys/Clock.h"
#include "platform/win/ModalService.h"
#include "shell/view/CSndEditView.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

// A hand-moved clock that only the test's own thread moves: its sleeps move
// the time, as a ManualClock's do, while the view's ticker and workers, which
// sleep in loops of their own, wait a moment of real time and leave the clock
// alone. Otherwise their loops would run the clock (and the virtual card it
// paces) ahead by however far the machine's load lets them.
class TestThreadClock : public sys::ManualClock {
public:
    void Sleep(uint32_t ms) override
    {
        if (std::this_thread::get_id() == m_owner)
            Advance(ms);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint32_t>(ms, 5)));
    }

private:
    std::thread::id m_owner = std::this_thread::get_id();
};

template <class ClockType, int Seconds>
class NotesViewTest : public ShellTest {
protected:
    testsupport::TempDir card, files;
    ClockType clock;
    sys::ScopedClock useClock { &clock };
    std::vector<std::string> failures;
    platform::ModalScript script { [this](const std::string& m) { failures.push_back(m); } };
    std::unique_ptr<CFrameWnd> frame;
    std::unique_ptr<CSndEditView> view;
    std::string wav;

    void SetUp() override
    {
        ShellTest::SetUp();
        // On the virtual clock no time passes while this (UI) thread runs.
        if constexpr (std::is_same_v<ClockType, sys::VirtualClock>)
            clock.Join();
        // An edition that records and writes the side notes file.
        InitTamberlynFeatures(EDITION_POMBREY);
        setenv(sound::kVirtualCardVariable, card.path().c_str(), 1);
        wav = files.file("hearing.wav");
        wavfixture::Write(wav, 8000, 1, 16, std::vector<uint8_t>(2 * 8000 * Seconds, 0));
        frame = std::make_unique<CFrameWnd>();
        view = std::make_unique<CSndEditView>();
        ASSERT_TRUE(CreateMainWindow(*frame, *view));
        frame->GetMainWindow()->show();
        QApplication::setActiveWindow(frame->GetMainWindow());
        CurrentFilePath = wav.c_str();
        view->m_playFileName = wav.c_str();
        ASSERT_EQ(view->m_audio.OpenFile(wav), 0);
        view->m_fileState = 1;
        view->m_notesEnabled = 1;
        view->m_recordingType = 1;
        view->EnableNoteButtons();
        view->m_editNewNote.SetFocus();
    }
    void TearDown() override
    {
        if (view->m_audio.IsPlaying())
            view->m_audio.StopPlaying();
        view->m_isPlaying = 0;
        CurrentFilePath.Empty();
        unsetenv(sound::kVirtualCardVariable);
        FreeInlineVoiceBoost();
        EXPECT_TRUE(script.AllAnswered());
        for (const std::string& f : failures)
            ADD_FAILURE() << f;
        // The view's workers end by a handshake with a time limit; on a
        // hand-moved clock both sides' waits would use that time up at once.
        if constexpr (std::is_base_of_v<sys::ManualClock, ClockType>)
            sys::SetClock(nullptr);
        view.reset();
        frame.reset();
        ShellTest::TearDown();
    }
};
