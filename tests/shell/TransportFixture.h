// Shared by the transport tests: the main view in its window on the virtual
// sound card, a recording folder, the modal script, the process control, and a
// recording made as New makes one (type and file).
#pragma once

#include "ShellFixture.h"

#include "TestSupport.h"
#include "WavFixture.h"
#include "engine/recordtypes/RecordingTypes.h"
#include "engine/workers/WorkerGlobals.h"
#include "platform/files/FreeSpace.h"
#include "platform/files/SafeFiles.h"
#include "platform/sound/VirtualCard.h"
#include "platform/sound/WaveDevice.h"
#include "platform/sys/Clock.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ModalService.h"
#include "platform/win/System.h"
#include "shell/view/CSndEditView.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TransportTest : public ShellTest {
public:
    void SetUp() override
    {
        ShellTest::SetUp();
        // This thread is the program's UI thread: no time passes while it runs
        // the code under test, only while it sleeps in Run. (A thread joins the
        // clock at its first sleep; until then the workers and the ticker
        // would move the time on by themselves, as fast as the machine lets
        // them, while a command is still half done.)
        clock.Join();
        setenv(sound::kVirtualCardVariable, card.path().c_str(), 1);
        m_previousControl = platform::win::SetProcessControl(&process);
        m_previousManual = platform::win::SetManualTimers(true);
        script = std::make_unique<platform::ModalScript>([this](const std::string& f) { failures.push_back(f); });
    }
    void TearDown() override
    {
        CloseView();
        script.reset();
        platform::SimulateFreeSpace(std::nullopt);
        platform::SimulateReadOnlyMedium(std::nullopt);
        platform::win::SetProcessControl(m_previousControl);
        platform::win::SetManualTimers(m_previousManual);
        unsetenv(sound::kVirtualCardVariable);
        ShellTest::TearDown();
    }

    // The view in the main window, its recorders made, its folder set and the
    // virtual card's first devices named.
    void OpenView(int edition)
    {
        InitTamberlynFeatures(edition);
        view = std::make_unique<CSndEditView>();
        frame = std::make_unique<CFrameWnd>();
        ASSERT_TRUE(CreateMainWindow(*frame, *view));
        view->m_defaultDir = folder.path().string() + "/";
        view->m_devices.record.device = sound::virtualcard::ListInputs().at(0).name;
        view->m_devices.playback.device = sound::virtualcard::ListOutputs().at(0).name;
    }
    // Closes the view; the preferences it wrote on closing go with it, so the
    // next view starts from the defaults again.
    void CloseView()
    {
        view.reset();
        frame.reset();
        CurrentFilePath.Empty();
        if (const char* config = std::getenv("XDG_CONFIG_HOME"))
            std::filesystem::remove_all(std::string(config) + "/Tamberlyn");
    }

    // Applies a recording type to the view, its play object and recorders.
    void ApplyType(int type)
    {
        RecordingTypeState s;
        auto all = view->m_recordArray.All();
        SetRecordingType(s, type, &view->m_audio, all);
        view->m_recordingType = type;
        view->m_recordFormat.fileTypeCode = s.m_fileFormat.fileTypeCode;
        view->m_recordFormat.rateOut = s.m_fileFormat.rateOut;
        view->m_recordFormat.channelsOut = s.m_fileFormat.channelsOut;
        view->m_recordFormat.widthOut = s.m_fileFormat.widthOut;
        view->m_fileFormat.channelsIn = s.m_fileFormat.channelsIn;
        view->m_confirmStop = s.m_confirmStop;
        view->m_enableUndo = s.m_enableUndo;
        view->m_appendToFile = s.m_appendToFile;
        view->m_recordFileCount = 1;
        view->m_recordArray.SetRecordFileCount(1);
    }

    // Makes the recording file as New does: names, the created file with its
    // short first block, the transport that allows only Record, the file loaded.
    void MakeFileAsNew(const std::string& path)
    {
        CSndEditView& v = *view;
        v.m_atEndOfFile = 0;
        CurrentFilePath = path;
        v.m_playFileName = path;
        v.m_recordBaseName = path;
        v.m_recordArray.RecordArraySetFileNames(path);
        v.m_audio.SetFileName(path);
        v.m_recordArray.RecordArraySetMp3Bitrate(v.m_mp3BitRate);
        v.m_audio.SetMp3Bitrate(v.m_mp3BitRate);
        for (int i = 0; i < v.m_recordArray.RecordFileCount(); ++i)
            ASSERT_EQ(v.m_recordArray.At(i)->BeginAppend(), 0);
        v.ShowFileName(path);
        v.m_transport.Set(1, 0, 0, 0);
        v.m_position = 0.0f;
        v.m_appended = 0;
        v.m_newEmptyRecording = 1;
        v.m_undoAvailable = 0;
        v.m_fileWriteProtected = 0;
        v.m_modifyAllowed = 0;
        v.m_fileModified = 0;
        for (int i = 0; i < v.m_recordArray.RecordFileCount(); ++i)
            v.m_recordArray.At(i)->ResetPositions();
        v.m_audio.ResetPositions();
        v.ReloadCurrentFile();
        CurrentTime = 0.0;
        v.UpdateTimeField(0.0);
        v.SetFileLoaded();
    }

    // Opens an existing recording as the open path leaves it: loaded and idle.
    void OpenRecording(const std::string& path)
    {
        CSndEditView& v = *view;
        CurrentFilePath = path;
        v.m_playFileName = path;
        v.m_recordBaseName = path;
        v.m_recordArray.RecordArraySetFileNames(path);
        v.m_audio.SetFileName(path);
        ASSERT_EQ(v.m_audio.OpenFile(path), 0);
        v.m_transport.SetFileOpened();
        v.ReloadCurrentFile();
        v.SetFileLoaded();
    }

    // No recording runs and no busy flag is left after a start that failed.
    void ExpectNothingRecords()
    {
        EXPECT_EQ(view->m_isRecording.load(), 0);
        EXPECT_EQ(view->m_startingRecord.load(), 0);
        EXPECT_EQ(view->m_stopping.load(), 0);
        EXPECT_EQ(view->m_recordArray.At(0)->IsRecording(), 0);
    }

    // Runs the program for ms of the virtual clock: the UI thread handles what
    // was posted, then sleeps with the workers and the ticker.
    void Run(uint64_t ms)
    {
        const uint64_t end = sys::NowMs() + ms;
        while (sys::NowMs() < end) {
            platform::win::PumpMessages();
            sys::Sleep(10);
        }
        platform::win::PumpMessages();
    }
    // Runs until done() holds, at most ms; true when it did.
    bool RunUntil(const std::function<bool()>& done, uint64_t ms)
    {
        const uint64_t end = sys::NowMs() + ms;
        while (!done() && sys::NowMs() < end) {
            platform::win::PumpMessages();
            sys::Sleep(10);
        }
        return done();
    }

    // Every thread of the test keeps to this clock, set before the view starts
    // its workers and ticker.
    sys::VirtualClock clock;
    sys::ScopedClock useClock { &clock };
    testsupport::TempDir card;
    testsupport::TempDir folder;
    platform::win::TestProcessControl process;
    std::vector<std::string> failures;
    std::unique_ptr<platform::ModalScript> script;
    std::unique_ptr<CFrameWnd> frame;
    std::unique_ptr<CSndEditView> view;

private:
    platform::win::ProcessControl* m_previousControl = nullptr;
    bool m_previousManual = false;
};

// Samples that tell their place: a ramp folded into 16 bits.
inline std::vector<int16_t> Ramp(int64_t n)
{
    std::vector<int16_t> v(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = static_cast<int16_t>((i * 53) % 30000 - 15000);
    return v;
}

// A test whose take may still run at its end: the end stops it (answering the
// stop question) and reports what the modal script found wrong.
class RecordingSessionTest : public TransportTest {
protected:
    void TearDown() override
    {
        if (view && view->m_isRecording) {
            script->Expect("Tamberlyn Confirmation", "Do you want to stop recording?", IDYES);
            view->OnStopButton();
        }
        for (const auto& f : failures)
            ADD_FAILURE() << f;
        TransportTest::TearDown();
    }
};
