// The recorder's files and positions: opening, seeks and skips at both ends,
// the first block of a new recording, copies that refuse two spellings of one
// file, renames and moves (filters, never replacing, read-only marks), the
// trash, appending and converting through a runner, and OpenAudioObject.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "engine/recorder/CAudioObjectRecord.h"
#include "platform/files/SafeFiles.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ModalService.h"
#include "WavFixture.h"

namespace {

using testsupport::TempDir;

// Most tests here call one recorder operation and then compare its return code, its marks and
// position, and the bytes on disk. The Recorder fixture gives each test its own folder, a recorder
// with no file and a script of dialog answers, which must be queued in the order the dialogs
// appear and before the call that shows them. Appending and converting leave the recorder as a
// ConversionJob, which LibraryRunner carries out with the AudioObject functions or cancels. The
// ChannelChoice tests need no recorder: they tie an index in the channel list to a file name and a
// label.
const char kFileError[] = "File Error";

// Takes a count of samples over all channels, not of frames. The values climb by 37 from -10000
// and wrap below 10000: sample 540 is 9980 and sample 541 is -9983.
std::vector<uint8_t> Pcm16(int64_t samples)
{
    std::vector<int16_t> v(static_cast<size_t>(samples));
    for (int64_t i = 0; i < samples; ++i)
        v[i] = static_cast<int16_t>((i * 37) % 20000 - 10000);
    return wavfixture::Bytes(v);
}

class Recorder : public ::testing::Test {
protected:
    // Declared first so that it is destroyed last, after the recorder that may still have a file
    // in the folder open.
    TempDir dir;
    platform::ModalScript script { [](const std::string& f) { ADD_FAILURE() << f; } };
    CAudioObjectRecord rec;

    // A 16-bit WAV of `frames` frames at 8000 Hz.
    std::string Wav(const std::string& name, int64_t frames = 8000, int channels = 1)
    {
        const std::string path = dir.file(name);
        // Frames are multiplied by channels because Pcm16 counts samples: 8000 stereo frames need
        // 16000.
        wavfixture::Write(path, 8000, channels, 16, Pcm16(frames * channels));
        return path;
    }
};

TEST_F(Recorder, OpenFileCases)
{
    // An empty name is refused with 1 and no message, so no dialog is queued for it.
    EXPECT_EQ(rec.OpenFile(""), 1);

    const std::string missing = dir.file("missing.wav");
    script.Expect(kFileError, "File not found: " + missing + ".\nPlease verify correct file name given.", IDOK);
    EXPECT_EQ(rec.OpenFile(missing), 1);
    EXPECT_EQ(rec.GetFile(), nullptr);

    const std::string junk = dir.file("junk.wav");
    // The file exists but its bytes are no sound header, which leads to the second message, "not
    // opened" instead of "not found".
    testsupport::WriteFileBytes(junk, std::vector<uint8_t>(100, 'x'));
    script.Expect(kFileError, "File not opened: " + junk + ".\nPlease verify correct file name given.", IDOK);
    EXPECT_EQ(rec.OpenFile(junk), 1);
    EXPECT_EQ(rec.GetFile(), nullptr); // the failed stream is not kept

    // With positions kept, opening puts both marks at the end of the file, here frame 8000.
    rec.SetKeepPositions(1);
    EXPECT_EQ(rec.OpenFile(Wav("a.wav", 8000)), 0);
    EXPECT_EQ(rec.GetStartMark(), 8000);
    EXPECT_EQ(rec.GetEndMark(), 8000);
    EXPECT_EQ(rec.GetFileType(), QL_FORMAT_WAV);
}

TEST_F(Recorder, SeeksAndSkipsAtBothEnds)
{
    EXPECT_EQ(rec.SeekToTime(1.0), 1); // no file
    EXPECT_EQ(rec.SkipForward(1.0), 1);
    ASSERT_EQ(rec.OpenFile(Wav("a.wav", 8000)), 0);
    struct Case {
        const char* name;
        // The actions share one recorder and run in order, so each skip starts from where the case
        // before it ended. Reordering the table changes the expected frames.
        std::function<int()> act;
        int64_t frame;
    };
    // Time seeks stop a little inside the file: 8 frames after the start (1 ms) and 40 before the
    // end (5 ms). Skips go to the exact ends: 7500 plus 8000 frames is cut to 8000, then 0.25 s
    // takes off 2000 and leaves 6000, and 5 s back stops at 0.
    const Case cases[] = {
        { "before the start", [&] { return rec.SeekToTime(-1); }, 8 },
        { "beyond the end", [&] { return rec.SeekToTime(5); }, 7960 },
        { "frame", [&] { return rec.SeekToFrame(7500); }, 7500 },
        { "skip past the end", [&] { return rec.SkipForward(1.0); }, 8000 },
        { "skip back inside", [&] { return rec.SkipBack(0.25); }, 6000 },
        { "skip back past the start", [&] { return rec.SkipBack(5.0); }, 0 },
        { "skip back at the start", [&] { return rec.SkipBack(1.0); }, 0 },
        { "end", [&] { return rec.SeekToEnd(); }, 8000 },
    };
    for (const Case& c : cases) {
        // A move that had to be cut short still returns 0; failure is kept for having no file.
        EXPECT_EQ(c.act(), 0) << c.name;
        EXPECT_EQ(rec.UpdateCurrentFrame(), c.frame) << c.name;
    }
    // A mark beyond the 8000 frames is refused with 1.
    EXPECT_EQ(rec.SetStartMark(9000), 1);
    EXPECT_EQ(rec.SetStartMark(100), 0);
    EXPECT_EQ(rec.SeekToStartMark(), 0);
    // Frame 100 of 16-bit mono is 200 bytes into the sample data; the header is not counted.
    EXPECT_EQ(rec.GetPositionBytes(), 200);
}

TEST_F(Recorder, BeginAppendWritesAShortZeroedBlock)
{
    EXPECT_EQ(rec.BeginAppend(), 1); // no name
    const std::string path = dir.file("new.wav");
    rec.SetFileName(path);
    rec.SetOutputSampleRate(8000);
    rec.SetOutputEncoding(2);
    rec.SetOutputChannels(2);
    rec.SetFileType(QL_FORMAT_WAV);
    ASSERT_EQ(rec.BeginAppend(), 0);
    // The end mark is 1 although 256 bytes of samples are written, so it does not measure the
    // length of this first block.
    EXPECT_EQ(rec.GetEndMark(), 1);
    // The file is closed before its bytes are read, so that the size and contents are final.
    rec.CloseFile();
    const std::vector<uint8_t> bytes = testsupport::ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), 44u + 128 * 2);
    EXPECT_TRUE(std::all_of(bytes.begin() + 44, bytes.end(), [](uint8_t b) { return b == 0; }));

    // The file cannot be put at its end after the header: the new recording
    // is refused, not begun where the header was written.
    platform::WriteFault fault;
    fault.failSeek = true;
    // The fault stays in force until it is cleared with nullopt, so a repeated seek would fail as
    // well.
    fault.once = false;
    platform::SimulateWriteFault(fault);
    const int failed = rec.BeginAppend();
    // Cleared before any check, so the close and later tests run with normal seeks. The return
    // code was saved for this reason.
    platform::SimulateWriteFault(std::nullopt);
    EXPECT_NE(failed, 0);
    // The failure also shows in the stream's own error code, which has to be read before
    // CloseFile.
    EXPECT_NE(AudioObjectGetError(rec.GetFile()), 0);
    rec.CloseFile();
}

TEST_F(Recorder, CopyAudioFileRefusesTwoSpellingsOfOneFile)
{
    const std::string src = Wav("src.wav", 4000);
    const std::vector<uint8_t> before = testsupport::ReadFileBytes(src);
    std::filesystem::create_symlink(src, dir.file("link.wav"));
    const std::string dotted = (dir.path() / "." / "src.wav").string();
    // The same text, a symbolic link and a path with a "." step all name one file. Comparing the
    // strings would catch just the first.
    for (const std::string& dst : { src, dir.file("link.wav"), dotted }) {
        script.Expect("Tamberlyn Error", "Can't backup up to the same filename.", IDOK);
        EXPECT_EQ(rec.CopyAudioFile(src, dst, 0, 0), 1) << dst;
        // The refusal has to come before the destination is created, since creating it would empty
        // the source.
        EXPECT_EQ(testsupport::ReadFileBytes(src), before) << dst;
    }
    // The last argument is the length: 500 of the 4000 frames arrive in the copy.
    EXPECT_EQ(rec.CopyAudioFile(src, dir.file("copy.wav"), 1000, 500), 0);
    CAudioObjectRecord check;
    ASSERT_EQ(check.OpenFile(dir.file("copy.wav")), 0);
    EXPECT_EQ(check.GetTotalSamples(), 500);
}

TEST_F(Recorder, RenameOffersTheFilterOfTheOpenFormat)
{
    struct Case {
        int code;
        const char* name;
        const char* filter;
    };
    const Case cases[] = {
        { QL_FORMAT_WAV, "a.wav", "Wave Files (*.wav)" },
        { QL_FORMAT_AU, "a.au", "AU Files (*.au)" },
        { QL_FORMAT_AIFF, "a.aiff", "Aiff Files (*.aiff)" },
    };
    for (const Case& c : cases) {
        // One recorder serves all three formats, and OpenFile is called while the renamed file of
        // the case before is still open.
        const std::string path = dir.file(c.name);
        {
            // The inner block makes a real file of the wanted format and frees its stream before
            // the recorder opens the path.
            AudioObjectFormat f {};
            AudioObjectFormatSet(&f, 8000, 2, QL_STYLE_SIGNED, 1);
            AudioObject* s = AudioObjectCreateFile(&f, path.c_str(), static_cast<AudioObjectFormatCode>(c.code));
            std::vector<int32_t> samples(100, 1 << 20);
            AudioObjectWrite(s, samples.data(), 100, nullptr);
            AudioObjectFree(s);
        }
        ASSERT_EQ(rec.OpenFile(path), 0) << c.name;
        script.Expect("Rename File To...", c.filter, IDCANCEL, "", "FileSave");
        // Cancelling gives 12, apart from the 1 of a refused rename, and leaves the file in place
        // so that the second attempt can use the same path.
        EXPECT_EQ(rec.RenameFile(path), 12);
        EXPECT_EQ(rec.WasDialogCancelled(), 1);
        const std::string renamed = dir.file(std::string("renamed-") + c.name);
        script.Expect("Rename File To...", c.filter, IDOK, renamed, "FileSave");
        EXPECT_EQ(rec.RenameFile(path), 0);
        EXPECT_FALSE(platform::FileExists(path));
        // After a rename the recorder has taken over the new name and holds the file open under
        // it.
        EXPECT_EQ(rec.GetFileName(), renamed);
        EXPECT_NE(rec.GetFile(), nullptr);
    }
}

TEST_F(Recorder, RenameOrMoveOntoAnExistingFileIsRefused)
{
    const std::string old = Wav("old.wav", 1000);
    const std::string taken = Wav("taken.wav", 2000);
    const std::vector<uint8_t> takenBytes = testsupport::ReadFileBytes(taken);
    // The mark is set before the attempts, so the checks can tell whether a refused rename left it
    // in place and whether a completed move carried it along.
    platform::SetReadOnlyMark(old, true);
    ASSERT_EQ(rec.OpenFile(old), 0);
    script.Expect("Rename File To...", "Wave Files (*.wav)", IDOK, taken, "FileSave");
    EXPECT_EQ(rec.RenameFile(old), 1);
    // MoveFileTo gets its target from the caller and shows no dialog, but it refuses a taken name
    // in the same way.
    EXPECT_EQ(rec.MoveFileTo(taken), 1);
    // Both files as they were, the old one open again and still read-only.
    EXPECT_EQ(testsupport::ReadFileBytes(taken), takenBytes);
    EXPECT_TRUE(platform::IsReadOnly(old));
    EXPECT_NE(rec.GetFile(), nullptr);
    EXPECT_EQ(rec.GetFileName(), old);
    // 1000 frames shows that the old file is the one open; the file at the taken name has 2000.
    EXPECT_EQ(rec.GetTotalSamples(), 1000);

    const std::string moved = dir.file("moved.wav");
    EXPECT_EQ(rec.MoveFileTo(moved), 0);
    EXPECT_TRUE(platform::IsReadOnly(moved));
    EXPECT_FALSE(platform::FileExists(old));
    EXPECT_EQ(rec.GetFileName(), moved);
}

TEST_F(Recorder, DeleteToRecycleBinMovesTheFileToTheTrash)
{
    const std::string data = dir.file("home/.local/share");
    std::filesystem::create_directories(data);
    const char* oldData = getenv("XDG_DATA_HOME");
    const std::string saved = oldData ? oldData : "";
    // The trash is looked up through this variable, so the deleted file lands in the test's folder
    // and can be found below.
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    const std::string path = Wav("gone.wav", 100);
    // The file is open when it is deleted, so the recorder also has to let go of it; GetFile is
    // null afterwards.
    ASSERT_EQ(rec.OpenFile(path), 0);
    const int result = rec.DeleteToRecycleBin();
    if (oldData)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(platform::FileExists(path));
    EXPECT_EQ(rec.GetFile(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(data + "/Trash/files/gone.wav"));
}

// Runs the job with the library, or answers Cancel.
struct LibraryRunner : IConversionRunner {
    bool cancel = false;
    std::vector<ConversionJob> jobs;
    int RunConversion(const ConversionJob& job) override
    {
        // Jobs are recorded before the cancel test, so a cancelled job can be inspected too.
        jobs.push_back(job);
        if (cancel)
            return IDCANCEL;
        AudioObject* in = AudioObjectOpenFile(job.input.c_str());
        // An append opens the existing output for update. Any other job creates a new WAV file in
        // the format of its input.
        AudioObject* out = job.operation == ConversionJob::Append ? AudioObjectOpenUpdate(job.output.c_str())
                                                                  : AudioObjectCreateFile(AudioObjectGetFormat(in), job.output.c_str(), QL_FORMAT_WAV);
        const int code = job.operation == ConversionJob::Append ? AudioObjectAppend(in, out) : AudioObjectCopy(in, out);
        // Both streams are freed before returning, so the recorder can open the finished file
        // again.
        AudioObjectFree(in);
        AudioObjectFree(out);
        // A failed copy is reported as IDCANCEL, so the recorder sees failure and cancel as the
        // same answer.
        return code == 0 ? IDOK : IDCANCEL;
    }
};

TEST_F(Recorder, AppendAndConvertHandTheirJobToTheRunner)
{
    LibraryRunner runner;
    rec.SetConversionRunner(&runner);
    const std::string main = Wav("main.wav", 1000);
    const std::string more = Wav("more.wav", 500);
    ASSERT_EQ(rec.OpenFile(main), 0);

    script.Expect("Open", "AU Files (*.au);;Wave Files (*.wav);;AIFF Files (*.aiff);;All Sound Files (*.wav *.au *.aiff)", IDCANCEL, "", "FileOpen");
    // Cancelling the dialog returns 0, just like a finished append. WasDialogCancelled is what
    // tells them apart.
    EXPECT_EQ(rec.AppendFile(), 0);
    EXPECT_EQ(rec.WasDialogCancelled(), 1);

    const std::string filter = "AU Files (*.au);;Wave Files (*.wav);;AIFF Files (*.aiff);;All Sound Files (*.wav *.au *.aiff)";
    script.Expect("Open", filter, IDOK, main, "FileOpen");
    script.Expect(kFileError, "File not opened: " + main + ".\nPlease select different file.", IDOK);
    // Choosing the file that is already open gets its own code, 53, and its own message; a missing
    // file gives 1.
    EXPECT_EQ(rec.AppendFile(), 53);
    script.Expect("Open", filter, IDOK, dir.file("none.wav"), "FileOpen");
    script.Expect(kFileError, "File not opened: " + dir.file("none.wav") + ".\nPlease verify correct file name given.", IDOK);
    EXPECT_EQ(rec.AppendFile(), 1);

    script.Expect("Open", filter, IDOK, more, "FileOpen");
    EXPECT_EQ(rec.AppendFile(), 0);
    // One job in total: the cancelled, the self-chosen and the missing file were all turned away
    // before the runner was called.
    ASSERT_EQ(runner.jobs.size(), 1u);
    EXPECT_EQ(runner.jobs[0].input, more);
    EXPECT_EQ(runner.jobs[0].output, main);
    // The marks enclose the appended part: it starts at the old length, 1000, and ends at 1000 +
    // 500.
    EXPECT_EQ(rec.GetStartMark(), 1000);
    EXPECT_EQ(rec.GetEndMark(), 1500);

    // An append that does not finish is reported as nothing appended; the
    // last take's marks stay.
    runner.cancel = true;
    script.Expect("Open", filter, IDOK, more, "FileOpen");
    script.Expect("Tamberlyn Warning", "Append was stopped before completing.", IDOK);
    EXPECT_EQ(rec.AppendFile(), CAudioObjectRecord::kAppendRefused);
    EXPECT_EQ(rec.GetStartMark(), 1000);
    EXPECT_EQ(rec.GetEndMark(), 1500);
    script.Expect("Tamberlyn Warning", "WAV conversion was stopped before completing.", IDOK);
    // The runner is still cancelling. The job is recorded all the same, and the lines below check
    // that each argument reached its field.
    EXPECT_EQ(rec.ConvertToWav(dir.file("out.wav"), 3, 1, 2), 1);
    const ConversionJob& job = runner.jobs.back();
    EXPECT_EQ(job.operation, ConversionJob::Wav);
    EXPECT_EQ(job.codecIndex, 3);
    EXPECT_EQ(job.applyVoiceBoost, 1);
    EXPECT_EQ(job.micPlacement, 2);
    // This value is not an argument of ConvertToWav and the test never sets it, so the recorder
    // supplies it.
    EXPECT_EQ(job.agcLink, 1);

    runner.cancel = false;
    EXPECT_EQ(rec.ConvertToWav(dir.file("out.wav"), 0, 0, 0), 0);
    EXPECT_TRUE(platform::FileExists(dir.file("out.wav")));
    rec.CloseFile();
    // Without an open file the conversion is refused with a message before a job is made.
    script.Expect("Tamberlyn error", "No file to convert!", IDOK);
    EXPECT_EQ(rec.ConvertToWav(dir.file("out2.wav"), 0, 0, 0), 1);
}

TEST_F(Recorder, OpenAudioObjectReportsAndFrees)
{
    const std::string junk = dir.file("junk.wav");
    testsupport::WriteFileBytes(junk, std::vector<uint8_t>(100, 'x'));
    script.Expect("Tamberlyn error", "Error opening " + junk + ".", IDOK);
    EXPECT_EQ(OpenAudioObject(junk), nullptr);
    // The caller owns the returned stream and has to free it. After a failure there is only a null
    // pointer and nothing to free.
    AudioObject* s = OpenAudioObject(Wav("ok.wav", 10));
    ASSERT_NE(s, nullptr);
    AudioObjectFree(s);
}

} // namespace

#include "engine/recordarray/ChannelChoice.h"
#include "engine/recordarray/RecordArray.h"

namespace {

// Each entry of the combo reaches one side of one file, and that file is the
// one its recorder writes.
TEST(ChannelChoice, EntriesSelectPairSideRecorderFileAndLabel)
{
    struct Case {
        // Index 0 is the whole mix with side 0. From index 1 up the pair is (index - 1) / 2 and
        // the side alternates 1, 2: index 7 gives pair 3, side 1, and index 14 gives pair 6, side
        // 2.
        int index, pair, side;
        const char* file;
        const char* label;
    };
    const Case cases[] = {
        { 0, 0, 0, "Court.wav", "(Stereo Mix)" },
        { 1, 0, 1, "Court.wav", "(Left Mix Channel)" },
        { 2, 0, 2, "Court.wav", "(Right Mix Channel)" },
        { 3, 1, 1, "Court(1-2).wav", "(Channel 1)" },
        { 4, 1, 2, "Court(1-2).wav", "(Channel 2)" },
        { 7, 3, 1, "Court(5-6).wav", "(Channel 5)" },
        { 14, 6, 2, "Court(11-12).wav", "(Channel 12)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const PlaybackChannelChoice choice = ChannelChoiceForIndex(c.index);
        EXPECT_EQ(choice.pair, c.pair);
        EXPECT_EQ(choice.side, c.side);
        EXPECT_EQ(choice.recorder, c.pair);
        // The name is worked out twice, from the pair and from the recorder index, and both must
        // agree or playback would open a file other than the one recorded.
        EXPECT_EQ(ChannelPairFile("/r/Court.wav", choice.pair), std::string("/r/") + c.file);
        EXPECT_EQ(CRecordArray::DeviceFileName("/r/Court.wav", choice.recorder), std::string("/r/") + c.file);
        EXPECT_STREQ(ChannelLabelForIndex(c.index), c.label);
    }
    // An index past the last entry, 14, falls back to the label of the whole mix.
    EXPECT_STREQ(ChannelLabelForIndex(15), "(Stereo Mix)");
    EXPECT_EQ(ToggledChannelSide(1), 2);
    EXPECT_EQ(ToggledChannelSide(2), 1);
    // Switching sides from the whole mix goes to side 1; after that the two sides alternate.
    EXPECT_EQ(ToggledChannelSide(0), 1);
}

// The mix has its own three entries; the array devices one pair each.
TEST(ChannelChoice, ARecordingOfNFilesOffersNMinusOnePairs)
{
    const std::vector<std::string> mix = { "Stereo", "Left", "Right" };
    EXPECT_EQ(ChannelComboEntries(1), mix);
    std::vector<std::string> two = mix;
    two.insert(two.end(), { "Chan. 1", "Chan. 2" });
    EXPECT_EQ(ChannelComboEntries(2), two);
    const std::vector<std::string> four = ChannelComboEntries(4);
    // Three mix entries plus two for each further file: 3 + 2 * 3 = 9 for four files and 3 + 2 * 6
    // = 15 for seven. The last channel number is 2 * (files - 1).
    ASSERT_EQ(four.size(), 9u);
    EXPECT_EQ(four.back(), "Chan. 6");
    const std::vector<std::string> seven = ChannelComboEntries(7);
    ASSERT_EQ(seven.size(), 15u);
    EXPECT_EQ(seven.back(), "Chan. 12");
    // More than seven files add nothing: the list stops at channel 12.
    EXPECT_EQ(ChannelComboEntries(9), seven);
}

} // namespace

namespace {

TEST_F(Recorder, LengthFromTheFileSizeCountsTheHeaderAndReadsEndAtTheBytesOnDisk)
{
    const std::string path = Wav("growing.wav", 2000);
    ASSERT_EQ(rec.OpenFile(path), 0);
    rec.SetLengthFromFileSize(path);
    // The whole file size is divided by the frame size: 2000 frames * 2 bytes + 44 header bytes =
    // 4044, and 4044 / 2 = 2022, which is 22 frames more than there are.
    EXPECT_EQ(rec.GetTotalSamples(), 2022);
    std::vector<int32_t> samples(4000);
    int64_t got = 0;
    ASSERT_EQ(rec.SeekToFrame(0), 0);
    // The buffer has room for more than either length, so the count shows where the data ends. A
    // short read of 2000 still returns success.
    EXPECT_EQ(AudioObjectRead(rec.GetFile(), samples.data(), 4000, &got), QL_SUCCESS);
    EXPECT_EQ(got, 2000);
    // Past the bytes on disk, short of the length: nothing more, no error
    // (the end of data for the playback device).
    const int code = AudioObjectRead(rec.GetFile(), samples.data(), 4000, &got);
    EXPECT_TRUE(code == QL_SUCCESS || code == QL_END_OF_FILE) << code;
    EXPECT_EQ(got, 0);
}

} // namespace
