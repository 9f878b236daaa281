// The record start's boxes, each provoked the way a user meets it, and after
// every failed start: no recording runs and no busy flag is left set. Also the
// questions before a finished file is changed, and a failed rewind to the last
// take.
#include "TransportFixture.h"

#include "platform/files/SafeFiles.h"

#include <cerrno>

namespace {

using Boxes = TransportTest;

// Some boxes scripted below carry other titles, such as "Tamberlyn error" with a small e or "
// error" with a leading blank. They are spelled out where they are expected and must not be folded
// into these constants.
constexpr const char* kError = "Tamberlyn Error";
constexpr const char* kWarning = "Tamberlyn Warning";
constexpr const char* kConfirm = "Tamberlyn Confirmation";

// The exit goes to the fixture's process object, which counts the calls and keeps the code. The
// test therefore runs on after it and can still check that no recording was left behind.
TEST_F(Boxes, ABadDefaultFolderEndsTheProgramWithZero)
{
    OpenView(EDITION_POMBREY);
    // Nothing in this test creates the folder, so the view points at a directory that does not
    // exist.
    view->m_defaultDir = folder.file("gone/");
    script->Expect(kWarning,
        "Recording failed,because the Default Recording Directory is incorrect. \n Restart Tamberlyn and select "
        "Edit/Preferences from the menu, and then set the Default Recording Directory to a valid location",
        IDOK);
    view->OnRecordButton();
    EXPECT_EQ(process.calls.load(), 1);
    EXPECT_EQ(process.lastCode.load(), 0);
    ExpectNothingRecords();
    EXPECT_TRUE(script->AllAnswered());
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// The cases share one path: open the view, make a new meeting file, disturb one thing, press
// Record, then run the same checks. A new refusal needs just another entry in the table, plus an
// undo step at the end of the loop if it changes something outside the view.
TEST_F(Boxes, EachRefusedStartSaysWhyAndLeavesNothingRunning)
{
    // arrange gets the fixture once the view is open and the file is made. The boxes are listed in
    // the order they must appear.
    struct Case {
        const char* what;
        std::function<void(TransportTest&)> arrange;
        std::vector<std::pair<const char*, const char*>> boxes; // title, text
        int answer; // of the last box
    };
    // Only the write-protected case asks a question, so it alone is answered with IDNO. In the
    // disk case the free space is (300000 + 20) * 1024 = 307,220,480 bytes, which must still count
    // as too little.
    const Case cases[] = {
        { "write-protected, No",
            [](TransportTest& t) { t.view->m_fileWriteProtected = 1; },
            { { kConfirm, "This file is 'write-protected'.  Would you like to append recording to the end?" } }, IDNO },
        { "too few array devices",
            [](TransportTest& t) {
                // Two devices, the second not known.
                t.view->m_recordingType = RECTYPE_4CH;
                // The count is held by the view and by the record array, so both are set to keep
                // them in agreement.
                t.view->m_recordFileCount = 2;
                t.view->m_recordArray.SetRecordFileCount(2);
            },
            { { kWarning,
                "You don't have enough recording devices\nafter your starting device number. \nPlease change this "
                "from the Preferences Dialog." } },
            IDOK },
        { "array repeats the default card",
            [](TransportTest& t) {
                // Two devices, the second the default card again.
                t.view->m_recordingType = RECTYPE_4CH;
                t.view->m_recordFileCount = 2;
                t.view->m_recordArray.SetRecordFileCount(2);
                // The device names stay as the fixture left them except for this one, which makes
                // the clash with the default card the thing that is refused.
                t.view->m_devices.record.arrayNames[0] = t.view->m_devices.record.device;
            },
            { { kWarning,
                "One of your Recording Array sound cards\nis the same as your Default Recording card.\nPlease change "
                "this from the Preferences Dialog." } },
            IDOK },
        { "mono at 44.1 kHz",
            [](TransportTest& t) { t.view->m_devices.record.force44k = 1; },
            { { kError,
                "Cannot record mono files at this sample rate (44.1K).  Check your Hardware Settings or Recording "
                "Options." } },
            IDOK },
        { "no room on the disk",
            [](TransportTest&) { platform::SimulateFreeSpace(uint64_t(300000 + 20) * 1024); },
            { { kWarning, "You don't have enough room on your hard disk to record!" } }, IDOK },
        { "existing name that is a folder",
            [](TransportTest&) {
                // The file has to go first, because a directory cannot be created over an existing
                // file. The path then still exists but cannot be opened for recording.
                std::filesystem::remove(CurrentFilePath.str());
                std::filesystem::create_directory(CurrentFilePath.str());
            },
            { { kError,
                "Cannot record specified file! \nMaybe another application is using it,\nor it is on a read-only "
                "disk?" } },
            IDOK },
        { "on a disc",
            [](TransportTest& t) {
                // The same flag as in the first case, but on a read-only medium there is nothing
                // to ask: a plain warning replaces the append question.
                t.view->m_fileWriteProtected = 1;
                platform::SimulateReadOnlyMedium(t.folder.path().string());
            },
            { { kWarning, "This file is on a CD-ROM and can't be modified." } }, IDOK },
        { "capture that cannot take the quality",
            [](TransportTest& t) {
                // 8000 Hz, mono, 16 bit; 800 samples last a tenth of a second. With this file in
                // the card's folder the start gets as far as the device and is refused there,
                // hence three boxes instead of one.
                wavfixture::Write(t.card.file("input1.wav"), 8000, 1, 16, wavfixture::Bytes(Ramp(800)));
            },
            { { "Tamberlyn error", "Failed attempting to start recording (3), soundcard number: 0!" },
                { " error", "Specified format not supported by sound device" },
                { kError, "Error opening recording device.  Check your hardware settings." } },
            IDOK },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenView(EDITION_POMBREY);
        ApplyType(RECTYPE_MEETING);
        // The case's name is part of the file name, so no case meets a file or folder that an
        // earlier one left behind.
        const std::string path = folder.file(std::string("take ") + c.what + ".wav");
        MakeFileAsNew(path);
        c.arrange(*this);
        // Without the reset the new script would be built while the old one still existed, and the
        // old one's teardown would run after the new one's setup.
        script.reset();
        script = std::make_unique<platform::ModalScript>([this](const std::string& f) { failures.push_back(f); });
        // Only the last box gets the case's own answer. With three boxes, i = 0 and i = 1 are
        // closed with OK and i = 2 takes c.answer; with a single box, i = 0 is already the last.
        for (size_t i = 0; i < c.boxes.size(); ++i)
            script->Expect(c.boxes[i].first, c.boxes[i].second, i + 1 == c.boxes.size() ? c.answer : IDOK);
        view->OnRecordButton();
        EXPECT_TRUE(script->AllAnswered());
        ExpectNothingRecords();
        // A refused start keeps the file: state and path are as before the click, so the user can
        // correct the cause and press Record again.
        EXPECT_EQ(view->m_fileState, 1);
        EXPECT_EQ(CurrentFilePath.str(), path);
        for (const auto& f : failures)
            ADD_FAILURE() << f;
        // The list outlives the iteration; uncleared, one case's failures would be reported again
        // under the next case's name.
        failures.clear();
        // These two settings belong to the platform layer and not to the view, so closing the view
        // is not enough to end them. Left on, the full disk would also stop the cases that follow.
        platform::SimulateFreeSpace(std::nullopt);
        platform::SimulateReadOnlyMedium(std::nullopt);
        // Removing a file that is not there is no error, so this line also serves the cases that
        // wrote none.
        std::filesystem::remove(card.file("input1.wav"));
        CloseView();
    }
}

// In contrast to the refused starts above, the start gives up the file here: the names are emptied
// and the transport flags cleared.
TEST_F(Boxes, AFileThatCannotBeMadeIsClosed)
{
    OpenView(EDITION_POMBREY);
    ApplyType(RECTYPE_MEETING);
    // The recording's folder went away before the first take.
    const std::string path = folder.file("gone/take.wav");
    // The names and the state are set by hand, so the record start itself is the first to try to
    // create the file.
    CurrentFilePath = path;
    view->m_playFileName = path;
    view->m_recordBaseName = path;
    view->m_transport.Set(1, 0, 0, 0);
    view->m_fileState = 1;
    // The failed creation is reported first, then the closing of the file.
    script->Expect("Tamberlyn error", "Cannot create output file!", IDOK)
        .Expect(kError,
            "Cannot record specified file -- closing it! \nMaybe another application is using it, or it is on a "
            "read-only disk?",
            IDOK);
    view->OnRecordButton();
    EXPECT_TRUE(script->AllAnswered());
    ExpectNothingRecords();
    EXPECT_TRUE(CurrentFilePath.IsEmpty());
    EXPECT_TRUE(view->m_playFileName.IsEmpty());
    EXPECT_EQ(view->m_strFileName, "");
    // The sum stands for four checks: flags of 0 and 1 add up to 0 only when none is set.
    EXPECT_EQ(view->m_transport.m_canRecord.load() + view->m_transport.m_canPlay.load()
            + view->m_transport.m_canStop.load() + view->m_transport.m_canPause.load(),
        0);
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

// The recording file went away between New and Record: the recorders make it
// again, but its empty header cannot be read for playback, which is said and
// the start goes on. Then a stereo capture into that mono file at 44.1 kHz on a
// device that refuses the format: the start fails, saying why.
TEST_F(Boxes, ARemadeFileThatCannotBePlayedAndAMonoFileTheDeviceRefuses)
{
    OpenView(EDITION_POMBREY);
    ApplyType(RECTYPE_MEETING);
    const std::string path = folder.file("take.wav");
    MakeFileAsNew(path);
    // Closed before the removal, so that no recorder still holds the old file and the start has to
    // open it again by name.
    view->RecordArrayCloseFiles();
    std::filesystem::remove(path);
    view->m_devices.record.force44k = 1;
    // With mono capture the 44.1 kHz setting is refused before the device is tried, as in the
    // table above. Two channels take the start on to the device, whose refusal then leads to the
    // mono-file text.
    view->m_recordArray.At(0)->SetRecordChannels(2);
    wavfixture::Write(card.file("input1.wav"), 8000, 1, 16, wavfixture::Bytes(Ramp(800)));
    // Expected twice: before the playback warning and once more after it.
    const std::string notOpened = "File not opened: " + path + ".\nPlease verify correct file name given.";
    script->Expect("File Error", notOpened, IDOK)
        .Expect(kWarning, "Can't open recording file for playback.", IDOK)
        .Expect("File Error", notOpened, IDOK)
        .Expect("Tamberlyn error", "Failed attempting to start recording (3), soundcard number: 0!", IDOK)
        .Expect(" error", "Specified format not supported by sound device", IDOK)
        .Expect(kError, "Cannot record mono files with MME drivers.  Check your hardware settings.", IDOK);
    view->OnRecordButton();
    EXPECT_TRUE(script->AllAnswered());
    ExpectNothingRecords();
    EXPECT_EQ(view->m_fileState, 1);
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

TEST_F(Boxes, FinishedFilesOnReadOnlyMediaOrArchivesAreNotChanged)
{
    OpenView(EDITION_POMBREY);
    ApplyType(RECTYPE_MEETING);
    // The content is a single letter, so the name is what marks this file as an archive.
    const std::string archive = folder.file("hearing.af3");
    testsupport::WriteText(archive, "x");
    CurrentFilePath = archive;
    script->Expect(kWarning, "This file is an Archive file and cannot be modified.", IDOK);
    EXPECT_EQ(view->AllowFileModification("Append?"), ModifyAnswer::No);
    // Without a question nothing is said.
    EXPECT_EQ(view->AllowFileModification(""), ModifyAnswer::No);

    // Yes clears the read-only marks of the recording and its notes.
    const std::string wav = folder.file("meeting.wav");
    // The notes file shares the recording's base name and folder; that is how it is found from the
    // recording's path.
    const std::string notes = folder.file(std::string("meeting") + NotesExtension);
    wavfixture::Write(wav, 22050, 1, 16, wavfixture::Bytes(Ramp(100)));
    testsupport::WriteText(notes, "n");
    platform::SetReadOnlyMark(wav, true);
    platform::SetReadOnlyMark(notes, true);
    // AllowFileModification is given only the question; the file it judges is the one in
    // CurrentFilePath.
    CurrentFilePath = wav;
    script->Expect(kConfirm, "Append?", IDYES);
    EXPECT_EQ(view->AllowFileModification("Append?"), ModifyAnswer::Yes);
    EXPECT_FALSE(platform::IsReadOnly(wav));
    EXPECT_FALSE(platform::IsReadOnly(notes));
    // The Yes is also stored in the view, for the append that follows.
    EXPECT_EQ(view->m_modifyAllowed, 1);
    EXPECT_EQ(view->m_appendToFile, 1);
    EXPECT_TRUE(script->AllAnswered());
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

// A jump with no recording open, and a recording the playback device cannot
// take: each says what failed, and nothing plays.
TEST_F(Boxes, JumpsAndPlayStartsThatFailSayWhy)
{
    struct Case {
        const char* what;
        std::function<void(TransportTest&)> act;
        const char* title;
        const char* text;
    };
    // All cases run on one view, so their order counts: the last one opens a recording and must
    // stay behind those that need nothing open.
    const Case cases[] = {
        { "rewind, nothing open", [](TransportTest& t) { t.view->JumpBack(); }, kError, "Error rewinding!" },
        { "forward, nothing open", [](TransportTest& t) { t.view->JumpForward(); }, kError, "Error forwarding!" },
        { "pedal stop with auto-rewind, nothing open",
            [](TransportTest& t) {
                t.view->m_pedalPrefs.autoRewindSeconds = 3;
                t.view->StopAndAutoRewind();
            },
            kError, "Error rewinding!" },
        { "a format the device refuses",
            [](TransportTest& t) {
                const std::string wav = t.folder.file("meeting.wav");
                // 22050 * 5 samples are five seconds, so a start at 1.0 lies well inside the
                // recording and the refusal can come only from the format.
                wavfixture::Write(wav, 22050, 1, 16, wavfixture::Bytes(Ramp(22050 * 5)));
                t.OpenRecording(wav);
                // Takes whatever arguments it is given, so one lambda can fill both probes
                // although their parameters may differ.
                auto refuse = [](auto&&...) { return sound::Result::BadFormat; };
                CMixerControls::SetOutputProbe({ refuse, refuse });
                t.view->PlayFrom(1.0);
                // The probe is static and would go on refusing formats in later tests if it were
                // left set.
                CMixerControls::SetOutputProbe({});
            },
            kWarning, "Your currently selected sound card does not support playback of this type of audio file." },
    };
    OpenView(EDITION_POMBREY);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script->Expect(c.title, c.text, IDOK);
        c.act(*this);
        EXPECT_TRUE(script->AllAnswered());
        EXPECT_EQ(view->m_isPlaying.load(), 0);
        EXPECT_EQ(view->m_startingPlay.load(), 0);
    }
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

// Less than a second left after a take rewinds to the take's start; a seek
// the disk refuses says so, and the play start goes on from where it was.
TEST_F(Boxes, ARewindToTheLastTakeThatFailsSaysSo)
{
    OpenView(EDITION_POMBREY);
    ApplyType(RECTYPE_MEETING);
    const std::string wav = folder.file("meeting.wav");
    // 22050 * 5.5 = 121,275 samples, so the start at 4.5 seconds lies within the recording.
    wavfixture::Write(wav, 22050, 1, 16, wavfixture::Bytes(Ramp(static_cast<int64_t>(22050 * 5.5))));
    OpenRecording(wav);
    // These three values and the start mark below put the view in the state in which a play start
    // tries the rewind.
    view->m_enableUndo = 1;
    view->m_undoAvailable = 1;
    view->m_positionMoved = 0;
    // The mark counts samples: 44,100 of them put the take's start at 2.0 seconds.
    view->m_audio.SetStartMark(22050 * 2);
    // The device check is the play start's last step before the rewind: the
    // fault is armed there, so the seeks to the start position succeed.
    auto armAndAccept = [](int, const sound::WaveFormat&, bool) {
        // The probe has to answer Ok after arming the fault; a refused format would end the start
        // before it reached the rewind.
        platform::SimulateWriteFault(platform::WriteFault { 0, EIO, false, true, true });
        return sound::Result::Ok;
    };
    CMixerControls::SetOutputProbe({ armAndAccept, {} });
    script->Expect(kError, "Error rewinding to last take!", IDOK);
    view->PlayFrom(4.5);
    // Probe and fault are taken back before the checks, so that stopping and later tests work on a
    // healthy disk.
    CMixerControls::SetOutputProbe({});
    platform::SimulateWriteFault(std::nullopt);
    EXPECT_TRUE(script->AllAnswered());
    // The start was at 4.5 and the take begins at 2.0, so a limit of 4.0 tells a position that
    // stayed from one that was rewound.
    EXPECT_GE(view->m_position, 4.0) << "not moved to the take's start";
    // Playback did begin despite the box, so it must be stopped before the flags can be expected
    // to be 0.
    view->StopPlaybackOnly();
    ExpectNothingRecords();
    EXPECT_EQ(view->m_isPlaying.load(), 0);
    EXPECT_EQ(view->m_startingPlay.load(), 0);
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

} // namespace
