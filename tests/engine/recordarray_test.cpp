// The record array: seven recorders with their indexes, per-device file names
// of a fourteen-channel recording, and the forms that apply one recorder
// operation to all recorders, the ones in use or the main one.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "TestSupport.h"
#include "WavFixture.h"
#include "platform/files/SafeFiles.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ModalService.h"

#include "base/editions/Editions.h"
#include "engine/recordarray/RecordArray.h"
#include "engine/recordtypes/RecordingTypes.h"

// Checks the array from outside: a form is called on a CRecordArray, and the effect is read back
// from single recorders through At(i), from files on disk or from the return code. The order of
// set-up matters: InitRecordArrayObjects creates the recorders, SetRecordFileCount says how many
// are in use, and RecordArraySetFileNames gives them their paths before files are opened or made.
// The ArrayForms fixture does the first two steps with three recorders in use, so indexes 3 to 6
// show what a form must leave alone. Arrays without the first step stand for the empty case, and
// their return values are pinned as well.
TEST(RecordArray, FourteenChannelFileNamesInEdition16)
{
    // The edition in force on entry is kept so that the last line of the test can put it back for
    // the tests that follow.
    const int saved = EditionCode;
    InitTamberlynFeatures(16);
    CRecordArray array;
    array.InitRecordArrayObjects(80000);
    RecordingTypeState s;
    // Fills s for the fourteen-channel type and sets up the recorders it is handed. The file count
    // for the next call comes out of s, so the two lines cannot be swapped.
    SetRecordingType(s, RECTYPE_14CH, nullptr, array.All());
    array.SetRecordFileCount(s.m_recordFileCount);
    array.RecordArraySetFileNames("/rec/Court.wav");
    // Recorder 0 keeps the plain name. Recorder i from 1 up gets its channel pair, 2i-1 and 2i, in
    // front of the extension: i = 3 gives (5-6) and i = 6 gives (11-12).
    const char* expected[] = { "/rec/Court.wav", "/rec/Court(1-2).wav", "/rec/Court(3-4).wav", "/rec/Court(5-6).wav",
        "/rec/Court(7-8).wav", "/rec/Court(9-10).wav", "/rec/Court(11-12).wav" };
    ASSERT_EQ(array.RecordFileCount(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(array.At(i)->GetFileName(), expected[i]);
        EXPECT_EQ(array.At(i)->GetArrayIndex(), i);
        // Seven recorders at two channels each make the fourteen.
        EXPECT_EQ(array.At(i)->GetCaptureChannelsSetting(), 2);
    }
    InitTamberlynFeatures(saved);
}

TEST(RecordArray, EmptyArrayForms)
{
    // InitRecordArrayObjects is left out on purpose, so the array holds no recorders. Opening and
    // preparing then report failure with 1, while stopping has nothing to do and returns 0.
    CRecordArray array;
    EXPECT_EQ(array.RecordArrayOpenOutputFiles(), 1);
    EXPECT_EQ(array.RecordArrayPrepareRecording(0), 1);
    EXPECT_EQ(array.RecordArrayStopRecording(), 0);
    EXPECT_EQ(array.RecordArrayGetCurrentTime(), 0.0f);
    // The base name belongs to the array and not to a recorder, so it is kept even when there is
    // no recorder to pass it on to.
    array.RecordArraySetFileNames("a.wav");
    EXPECT_EQ(array.RecordBaseName(), "a.wav");
}

// ---- The forms that apply a recorder operation to the array

class ArrayForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        array.InitRecordArrayObjects(80000);
        // Seven recorders exist and three are in use: index 0 for the base name, 1 for (1-2) and 2
        // for (3-4).
        array.SetRecordFileCount(3);
    }

    // A 16-bit mono WAV of `frames` frames at 8000 Hz.
    std::string Wav(const std::string& name, int64_t frames)
    {
        std::vector<int16_t> v(static_cast<size_t>(frames));
        // A rising ramp from -10000 in steps of 41 that wraps below 10000, so every value fits 16
        // bits. Frame 487 is 9967 and frame 488 wraps to -9992.
        for (int64_t i = 0; i < frames; ++i)
            v[i] = static_cast<int16_t>((i * 41) % 20000 - 10000);
        const std::string path = dir.file(name);
        wavfixture::Write(path, 8000, 1, 16, wavfixture::Bytes(v));
        return path;
    }
    // Names the three recorders in use after "take.wav" and writes their files.
    void ThreeFiles(int64_t frames)
    {
        array.RecordArraySetFileNames(dir.file("take.wav"));
        // The array works out the names and the files are then written under whatever it chose.
        // Only the last path component is passed on, because Wav puts the folder in front again.
        for (int i = 0; i < 3; ++i)
            Wav(std::filesystem::path(array.At(i)->GetFileName()).filename().string(), frames);
    }

    // Members are destroyed in reverse order, so the array and its recorders go first and the
    // folder object goes last. Keep dir at the top.
    testsupport::TempDir dir;
    // What the script reports as wrong becomes a test failure. A test that leads to a dialog must
    // therefore queue it with Expect before the call.
    platform::ModalScript script { [](const std::string& f) { ADD_FAILURE() << f; } };
    CRecordArray array;
};

// Each form, and whether a recorder shows that it was applied. Settings reach
// all seven recorders; the per-take forms only the three in use.
TEST_F(ArrayForms, EachFormReachesItsRecorders)
{
    struct Case {
        const char* form;
        // True expects the effect on indexes 0 to 6. False expects it on 0 to 2 and requires that
        // 3 to 6 do not show it, so such a case needs a value that an untouched recorder does not
        // already have.
        bool all;
        std::function<void(CRecordArray&)> apply;
        std::function<bool(const CAudioObjectRecord&)> applied;
    };
    const Case cases[] = {
        { "SetMp3Bitrate", true, [](CRecordArray& a) { a.RecordArraySetMp3Bitrate(96000); },
            [](const CAudioObjectRecord& r) { return r.GetMp3Bitrate() == 96000; } },
        { "SetOutputSampleRate", true, [](CRecordArray& a) { a.RecordArraySetOutputSampleRate(11025.0f); },
            [](const CAudioObjectRecord& r) { return r.GetOutputRateSetting() == 11025.0f; } },
        { "SetOutputChannels", true, [](CRecordArray& a) { a.RecordArraySetOutputChannels(2); },
            [](const CAudioObjectRecord& r) { return r.GetOutputChannelsSetting() == 2; } },
        { "SetCaptureRate", true, [](CRecordArray& a) { a.RecordArraySetCaptureRate(44100.0f); },
            [](const CAudioObjectRecord& r) { return r.GetCaptureRateSetting() == 44100.0f; } },
        { "SetRecordChannels", true, [](CRecordArray& a) { a.RecordArraySetRecordChannels(2); },
            [](const CAudioObjectRecord& r) { return r.GetCaptureChannelsSetting() == 2; } },
        { "SetVoiceBoostBitrateClass", true, [](CRecordArray& a) { a.RecordArraySetVoiceBoostBitrateClass(1); },
            [](const CAudioObjectRecord& r) { return r.GetVoiceBoostBitrateClass() == 1; } },
        { "SetAgcLinkChannels", true, [](CRecordArray& a) { a.RecordArraySetAgcLinkChannels(0); },
            [](const CAudioObjectRecord& r) { return r.GetAgcLinkChannels() == 0; } },
        { "SetFileType", false, [](CRecordArray& a) { a.RecordArraySetFileType(QL_FORMAT_AIFF); },
            [](const CAudioObjectRecord& r) { return r.GetFileType() == QL_FORMAT_AIFF; } },
        { "SetRecordingDir", false, [](CRecordArray& a) { a.RecordArraySetRecordingDir("/rec/"); },
            [](const CAudioObjectRecord& r) { return r.GetRecordingDir() == "/rec/"; } },
        { "SetStartMark", false, [](CRecordArray& a) { a.RecordArraySetStartMark(77); },
            [](const CAudioObjectRecord& r) { return r.GetStartMark() == 77; } },
        { "ResetPositions", false,
            [](CRecordArray& a) {
                // All seven marks are moved off zero first; otherwise a recorder that was never
                // reset would look the same as one that was. The Empty() test keeps At from being
                // called when the same lambda runs on the empty array.
                for (int i = 0; i < CRecordArray::kRecorders && !a.Empty(); ++i)
                    a.At(i)->SetStartMark(5);
                a.RecordArrayResetPositions();
            },
            [](const CAudioObjectRecord& r) { return r.GetStartMark() == 0; } },
    };
    for (const Case& c : cases) {
        // A new array for each case, so a setting from one form cannot make the next one look
        // applied.
        CRecordArray a;
        a.InitRecordArrayObjects(80000);
        a.SetRecordFileCount(3);
        c.apply(a);
        // The loop runs over all seven, not just those in use. For SetStartMark at i = 3 the
        // expected value is false || false, so a mark of 77 there would fail the test.
        for (int i = 0; i < CRecordArray::kRecorders; ++i)
            EXPECT_EQ(c.applied(*a.At(i)), c.all || i < 3) << c.form << " recorder " << i;
        CRecordArray empty;
        c.apply(empty); // nothing to apply to, and no crash
    }
}

TEST_F(ArrayForms, QueriesReadTheMainRecorder)
{
    // Recorders 0 and 1 get different values throughout, so a query that read the wrong one would
    // give a visibly wrong answer.
    array.At(0)->SetRecordingDir("/main/");
    array.At(1)->SetRecordingDir("/other/");
    // 4000 frames at 8000 Hz last 0.5 seconds, the duration expected below; the other file would
    // give 2 seconds.
    ASSERT_EQ(array.At(0)->OpenFile(Wav("main.wav", 4000)), 0);
    ASSERT_EQ(array.At(1)->OpenFile(Wav("other.wav", 16000)), 0);
    array.At(0)->SetMp3Bitrate(64000);
    array.At(1)->SetMp3Bitrate(32000);
    array.At(0)->SetStartMark(1234);
    EXPECT_EQ(array.RecordArrayGetRecordingDir(), "/main/");
    EXPECT_EQ(array.RecordArrayGetMp3Bitrate(), 64000);
    EXPECT_FLOAT_EQ(array.RecordArrayGetDuration(), 0.5f);
    EXPECT_FLOAT_EQ(array.RecordArrayGetSampleRate(), 8000.0f);
    EXPECT_EQ(array.RecordArrayGetChannels(), 1);
    EXPECT_EQ(array.RecordArrayGetSampleWidth(), 2);
    EXPECT_EQ(array.RecordArrayGetStartMark(), 1234);
    // The seek goes to recorder 0 directly, so the array has to fetch the position from it.
    ASSERT_EQ(array.At(0)->SeekToFrame(1000), 0);
    EXPECT_EQ(array.RecordArrayUpdateCurrentFrame(), 1000);

    // Without a main recorder each query answers zero or an empty string, which a caller cannot
    // tell from a real zero.
    CRecordArray empty;
    EXPECT_EQ(empty.RecordArrayGetRecordingDir(), "");
    EXPECT_EQ(empty.RecordArrayGetMp3Bitrate(), 0);
    EXPECT_EQ(empty.RecordArrayGetDuration(), 0.0f);
    EXPECT_EQ(empty.RecordArrayGetSampleRate(), 0.0f);
    EXPECT_EQ(empty.RecordArrayGetChannels(), 0);
    EXPECT_EQ(empty.RecordArrayGetRecordChannels(), 0);
    EXPECT_EQ(empty.RecordArrayUpdateCurrentFrame(), 0);
    EXPECT_EQ(empty.RecordArrayGetStartMark(), 0);
}

TEST_F(ArrayForms, ResultsAreTheLastFailureAndEmptyArraysFail)
{
    ThreeFiles(8000);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(array.At(i)->OpenFile(array.At(i)->GetFileName()), 0);
    EXPECT_EQ(array.RecordArraySeekToFrame(4000), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(array.At(i)->GetCurrentFrame(), 4000);
    EXPECT_EQ(array.RecordArraySeekToEnd(), 0);
    // The end is position 8000, one past the last frame, 7999.
    EXPECT_EQ(array.At(2)->GetCurrentFrame(), 8000);
    // A recorder without a file fails its seek; the others still move.
    array.At(1)->CloseFile();
    // The failure sits in the middle: recorder 1 returns 1 and recorder 2 then succeeds. A result
    // of 1 shows that a later success does not overwrite an earlier failure.
    EXPECT_EQ(array.RecordArraySeekToFrame(10), 1);
    EXPECT_EQ(array.At(2)->GetCurrentFrame(), 10);
    // Recorder 1 is already closed at this point, so closing twice has to be accepted.
    array.RecordArrayCloseFiles();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(array.At(i)->GetFile(), nullptr);

    CRecordArray empty;
    // Empty arrays fail with two different codes: -1 from SeekToEnd and OpenRaw, 1 from the
    // others. Compare with 0 rather than with one of them.
    EXPECT_EQ(empty.RecordArraySeekToEnd(), -1);
    EXPECT_EQ(empty.RecordArraySeekToFrame(0), 1);
    EXPECT_EQ(empty.RecordArrayBeginAppend(), 1);
    EXPECT_EQ(empty.RecordArrayCopyAudioFiles("x.wav", 1), 1);
    EXPECT_EQ(empty.RecordArrayAppendFiles(), 1);
    EXPECT_EQ(empty.RecordArrayDeleteFiles(), 1);
    EXPECT_EQ(empty.RecordArrayMoveFiles("x.wav"), 1);
    EXPECT_EQ(empty.RecordArraySetReadOnly("x.wav", false), 1);
    EXPECT_EQ(empty.RecordArrayOpenRaw(), -1);
}

TEST_F(ArrayForms, BeginAppendCreatesEveryFileInUse)
{
    // Rate, encoding, channels and type are set before BeginAppend, which creates the files from
    // these settings.
    array.RecordArraySetOutputSampleRate(8000.0f);
    array.RecordArraySetOutputEncoding(2);
    array.RecordArraySetOutputChannels(1);
    array.RecordArraySetFileType(QL_FORMAT_WAV);
    array.RecordArraySetFileNames(dir.file("new.wav"));
    EXPECT_EQ(array.RecordArrayBeginAppend(), 0);
    EXPECT_TRUE(platform::FileExists(dir.file("new.wav")));
    EXPECT_TRUE(platform::FileExists(dir.file("new(1-2).wav")));
    EXPECT_TRUE(platform::FileExists(dir.file("new(3-4).wav")));
    // The fourth recorder exists but is not in use, so it must not leave a file behind.
    EXPECT_FALSE(platform::FileExists(dir.file("new(5-6).wav")));
    // Files that cannot be made: each recorder says so, and the result is a failure.
    array.RecordArrayCloseFiles();
    array.RecordArraySetFileNames(dir.file("no/such/folder/new.wav"));
    // Three messages are queued because the first failure does not stop the loop: each recorder in
    // use tries and reports for itself.
    for (int i = 0; i < 3; ++i)
        script.Expect("Tamberlyn error", "Cannot create output file!", IDOK);
    EXPECT_NE(array.RecordArrayBeginAppend(), 0);
}

TEST_F(ArrayForms, OpenRawStopsAtTheFirstMissingFile)
{
    array.RecordArraySetFileNames(dir.file("raw.wav"));
    // Files are made for recorders 0 and 2 only. The gap at raw(1-2).wav is what ends the opening
    // early, and the result is still 0.
    Wav("raw.wav", 800);
    Wav("raw(3-4).wav", 800);
    EXPECT_EQ(array.RecordArrayOpenRaw(), 0);
    // The third was not opened: its file is made anew, not continued.
    array.At(2)->SetOutputSampleRate(8000.0f);
    array.At(2)->SetOutputEncoding(2);
    array.At(2)->SetOutputChannels(1);
    array.At(2)->SetFileType(QL_FORMAT_WAV);
    ASSERT_EQ(array.At(2)->OpenOutputFile(), 0);
    array.At(2)->CloseFile();
    // 44 bytes is a WAV header with no samples. The 800 frames written above made the file 1644
    // bytes, so a recorder that had continued it could not end up this small.
    EXPECT_EQ(std::filesystem::file_size(dir.file("raw(3-4).wav")), 44u);

    // With the gap filled every recorder in use finds its file, and the result changes from 0 to
    // 1.
    Wav("raw(1-2).wav", 800);
    EXPECT_EQ(array.RecordArrayOpenRaw(), 1);
    // The first recorder has no name, and its name dialog is cancelled.
    array.At(0)->SetFileName("");
    script.Expect("Save As", "AU Files (*.au);;Wave Files (*.wav);;AIFF Files (*.aiff);;All Files (*.*)", IDCANCEL, "", "FileSave");
    EXPECT_EQ(array.RecordArrayOpenRaw(), -1);
}

TEST_F(ArrayForms, CopyMoveAndReadOnlyTreatEachDeviceFile)
{
    ThreeFiles(8000);
    // The base name is expanded for each recorder and keeps its .tmp extension. The 2000 limits
    // each copy to that many of the 8000 frames.
    EXPECT_EQ(array.RecordArrayCopyAudioFiles(dir.file("backup.tmp"), 2000), 0);
    for (const char* name : { "backup.tmp", "backup(1-2).tmp", "backup(3-4).tmp" }) {
        CAudioObjectRecord r;
        ASSERT_EQ(r.OpenFile(dir.file(name)), 0) << name;
        EXPECT_EQ(r.GetTotalSamples(), 2000) << name;
    }

    // Element 0's file is the caller's to move.
    EXPECT_EQ(array.RecordArrayMoveFiles(dir.file("moved.wav")), 0);
    EXPECT_TRUE(platform::FileExists(dir.file("take.wav")));
    EXPECT_FALSE(platform::FileExists(dir.file("moved.wav")));
    for (const char* name : { "moved(1-2).wav", "moved(3-4).wav" }) {
        EXPECT_TRUE(platform::FileExists(dir.file(name))) << name;
        // The moved files carry the read-only mark although the takes were written without one.
        EXPECT_TRUE(platform::IsReadOnly(dir.file(name))) << name;
    }
    EXPECT_FALSE(platform::FileExists(dir.file("take(1-2).wav")));
    array.RecordArrayCloseFiles();

    // Read-only marks: never the main file, never while following a live recording.
    EXPECT_EQ(array.RecordArraySetReadOnly(dir.file("take.wav"), true), 0);
    // Copies, unlike moved files, start without the mark, so the checks below show what
    // RecordArraySetReadOnly itself does.
    EXPECT_FALSE(platform::IsReadOnly(dir.file("backup(1-2).tmp")));
    // With true nothing is marked, yet the result is 0: skipping the marks counts as success.
    EXPECT_EQ(array.RecordArraySetReadOnly(dir.file("backup.tmp"), true), 0);
    EXPECT_FALSE(platform::IsReadOnly(dir.file("backup(1-2).tmp")));
    EXPECT_EQ(array.RecordArraySetReadOnly(dir.file("backup.tmp"), false), 0);
    EXPECT_FALSE(platform::IsReadOnly(dir.file("backup.tmp")));
    EXPECT_TRUE(platform::IsReadOnly(dir.file("backup(1-2).tmp")));
    EXPECT_TRUE(platform::IsReadOnly(dir.file("backup(3-4).tmp")));
}

TEST_F(ArrayForms, DeleteFilesSendsEveryFileInUseToTheTrash)
{
    const std::string data = dir.file("home/.local/share");
    std::filesystem::create_directories(data);
    const char* oldData = getenv("XDG_DATA_HOME");
    // The value is copied into a string because the pointer from getenv may no longer hold it
    // after setenv.
    const std::string saved = oldData ? oldData : "";
    // Points the trash at the test's own folder, so the user's real trash is not touched.
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    ThreeFiles(100);
    const int result = array.RecordArrayDeleteFiles();
    // A variable that was unset must be unset again, not set to an empty string. The result is
    // held back until the environment is restored.
    if (oldData)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(result, 0);
    for (const char* name : { "take.wav", "take(1-2).wav", "take(3-4).wav" }) {
        EXPECT_FALSE(platform::FileExists(dir.file(name))) << name;
        EXPECT_TRUE(std::filesystem::exists(data + "/Trash/files/" + name)) << name;
    }
}
