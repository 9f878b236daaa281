// The MP3 export run without its dialogs, decoded back: the encoder's rate
// for slow sources, the channel choices, the VBR header, the bit-rate list,
// cancelling on its thread, failures that keep the old target, outputs that
// are files of the recording, and the copy of an MP3 recording.
#include <gtest/gtest.h>

#include <filesystem>

#include "fileops/export/Mp3ExportJob.h"
#include "platform/files/SafeFiles.h"
#include "platform/notesblock/NotesBlock.h"
#include "tests/fileops/ExportFixtures.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace conversionfiles;
using namespace exportfixtures;
using testsupport::TempDir;

// One job serves all exports of a test, so a setting such as applyVoiceBoost or vbrQuality stays
// in force for later Export calls until the test changes it.
class Mp3Export : public ::testing::Test {
protected:
    TempDir dir;
    Mp3ExportJob job;

    // The simulated fault is set outside the fixture's own members. Clearing it here covers a test
    // that an ASSERT leaves early, which would otherwise pass the fault on to the next one.
    void TearDown() override { platform::SimulateWriteFault(std::nullopt); }

    // Runs the job directly, without Start and Join, and hands back its result: 0 for a finished
    // export, 1 for the failures tested below.
    int Export(const std::string& in, const std::string& out, int choice)
    {
        job.inputPath = in;
        job.outputPath = out;
        job.channelChoice = choice;
        return job.Run();
    }

    // Only the named files lie in the folder (no temporary left behind).
    std::vector<std::string> Files() { return FolderNames(dir.path()); }
};

TEST_F(Mp3Export, SlowMonoSourceIsEncodedAt22050WithItsPitchAndLength)
{
    const std::string in = dir.file("slow.wav"), out = dir.file("slow.mp3");
    // Three seconds with the pitch changing from 400 to 700 Hz at 1500 ms. Samples passed on at
    // 22050 Hz without resampling would last about 1.09 s and sound at 400 * 22050 / 8000 = 1102.5
    // Hz.
    WriteMarked(in, 8000, 1, 3000, { { 0, 400 }, { 1500, 700 } });
    // Also through the VoiceBoost stages, which run a block ahead of the encoder.
    for (int boost : { 0, 1 }) {
        SCOPED_TRACE(boost);
        job.applyVoiceBoost = boost;
        job.voiceBoost = ExportVoiceBoost.Snapshot();
        ASSERT_EQ(Export(in, out, MP3_MONO), 0) << job.FailureText();
        const Sound s = ReadSound(out);
        EXPECT_EQ(s.rate, 22050.0f);
        EXPECT_EQ(s.channels, 1);
        // MP3 coding adds delay and padding, so the length may be off by 2304 samples, about a
        // tenth of a second at this rate.
        EXPECT_NEAR(double(s.frames()), 3.0 * 22050, 2 * 1152);
        // The two readings start at 500 and 1900, one on each side of the change at 1500, so the
        // position of the sound is checked along with its pitch.
        EXPECT_NEAR(PitchAt(s, 500, 800), 400, 10);
        EXPECT_NEAR(PitchAt(s, 1900, 800), 700, 15);
        // The position is back at 0 once a run is over, ready for the next round with the same
        // job.
        EXPECT_EQ(job.ProgressPosition(), 0);
    }
}

TEST_F(Mp3Export, ChannelChoicesOfAStereoSource)
{
    // Left carries 500 Hz, right 1200 Hz.
    const std::string in = dir.file("st.wav");
    WriteWav(in, 44100, 2, 44100 * 2, [](int64_t f, int c) { return Tone(f, c == 0 ? 500 : 1200, 44100); });
    struct Case {
        int choice;
        int channels;
        double pitch0; // of the first output channel
    } cases[] = {
        { MP3_LEFT, 1, 500 },
        { MP3_RIGHT, 1, 1200 },
        { MP3_ALL, 2, 500 },
        { MP3_STEREO, 2, 500 },
    };
    // MP3_LEFT and MP3_RIGHT must each give a mono file with the pitch of that side alone, while
    // MP3_ALL and MP3_STEREO must keep both sides apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        const std::string out = dir.file("out" + std::to_string(c.choice) + ".mp3");
        ASSERT_EQ(Export(in, out, c.choice), 0) << job.FailureText();
        const Sound s = ReadSound(out);
        EXPECT_EQ(s.rate, 44100.0f);
        ASSERT_EQ(s.channels, c.channels);
        EXPECT_NEAR(PitchAt(s, 500, 1000, 0), c.pitch0, 15);
        // The second channel exists in the two-channel outputs only; its 1200 Hz shows that the
        // sides were neither swapped nor replaced by one another.
        if (c.channels == 2) {
            EXPECT_NEAR(PitchAt(s, 500, 1000, 1), 1200, 25);
        }
    }
}

TEST_F(Mp3Export, VbrFileStartsWithTheHeaderWrittenAfterEncoding)
{
    const std::string in = dir.file("v.wav"), out = dir.file("v.mp3");
    WriteMarked(in, 22050, 1, 2000, { { 0, 300 } });
    job.vbrQuality = 100;
    ASSERT_EQ(Export(in, out, MP3_MONO), 0) << job.FailureText();
    const std::string bytes = testsupport::ReadText(out);
    // npos is the largest size_t, so the minimum is the position of whichever name was found, and
    // npos remains when neither was.
    const size_t tag = std::min(bytes.find("Xing"), bytes.find("Info"));
    ASSERT_NE(tag, std::string::npos);
    // The tag has to lie within the first frame; one appended where encoding ended would be found
    // far behind this.
    EXPECT_LT(tag, 64u);
    EXPECT_NEAR(double(ReadSound(out).frames()), 2.0 * 22050, 2 * 1152);
}

TEST_F(Mp3Export, BitRateListPreselectsByChannelChoice)
{
    std::vector<std::string> lines;
    // Starts at an index that is not valid, so a call that left it unset would not pass for a
    // choice of the first line.
    int pre = -1;
    ASSERT_TRUE(Mp3ExportJob::BitRateLines(8000, MP3_MONO, &lines, &pre));
    ASSERT_FALSE(lines.empty());
    // rfind with position 0 looks at the start of the line alone, so a result of 0 means that the
    // line begins with this text.
    EXPECT_EQ(lines[size_t(pre)].rfind("48 kbps", 0), 0u) << lines[size_t(pre)];
    EXPECT_NE(lines[0].find("22050 Hz Mono"), std::string::npos) << lines[0];
    ASSERT_TRUE(Mp3ExportJob::BitRateLines(44100, MP3_STEREO, &lines, &pre));
    EXPECT_EQ(lines[size_t(pre)].rfind("80 kbps", 0), 0u);
    // 96000 Hz has no list at all, in line with the export of a 96 kHz source, which fails below.
    EXPECT_FALSE(Mp3ExportJob::BitRateLines(96000, MP3_MONO, &lines, &pre));
}

TEST_F(Mp3Export, CancelOnItsThreadLeavesNoFile)
{
    const std::string in = dir.file("long.wav"), out = dir.file("long.mp3");
    // A minute of stereo gives the cancel time to arrive while the encoder is still at work.
    WriteMarked(in, 44100, 2, 60000, { { 0, 300 } });
    for (int boost : { 0, 1 }) {
        SCOPED_TRACE(boost);
        // A new job for each round, so the result and the position of the cancelled run cannot
        // carry over.
        Mp3ExportJob run;
        run.inputPath = in;
        run.outputPath = out;
        run.applyVoiceBoost = boost;
        run.Start();
        EXPECT_TRUE(run.Running());
        // Some blocks in, the VoiceBoost stages a block ahead.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return run.ProgressPosition() > 0 || !run.Running(); }));
        EXPECT_TRUE(run.Running()) << "a minute of audio is still being encoded";
        run.RequestCancel();
        // The thread has to be joined before its result and the folder are looked at; until then
        // it may still be removing its output.
        run.Join();
        EXPECT_FALSE(run.Running());
        EXPECT_EQ(run.Result(), 1);
        // Just the source is left: neither a partial MP3 nor a temporary file may remain after the
        // cancel.
        EXPECT_EQ(Files(), std::vector<std::string> { "long.wav" });
    }
}

TEST_F(Mp3Export, FailuresKeepTheOldTarget)
{
    const std::string in = dir.file("a.wav"), fast = dir.file("fast.wav"), out = dir.file("a.mp3");
    WriteMarked(in, 22050, 1, 3000, { { 0, 300 } });
    WriteMarked(fast, 96000, 1, 500, { { 0, 300 } });
    struct Case {
        const char* what;
        std::string input;
        bool writeFault;
        int boost; // the VoiceBoost stages run a block ahead on a thread of their own
    } cases[] = { { "write fault", in, true, 0 }, { "write fault, VoiceBoost", in, true, 1 },
        { "96 kHz source", fast, false, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, so that a target damaged by one failure cannot affect the
        // next.
        testsupport::WriteText(out, "old target");
        // Set after the old target is in place, so that the fault is left for the export to meet.
        if (c.writeFault)
            platform::SimulateWriteFault(platform::WriteFault { 2000, 28 });
        job.applyVoiceBoost = c.boost;
        EXPECT_EQ(Export(c.input, out, MP3_MONO), 1);
        platform::SimulateWriteFault(std::nullopt);
        EXPECT_FALSE(job.FailureText().empty());
        EXPECT_EQ(testsupport::ReadText(out), "old target");
        // The list would also show a temporary file that the failed export had left behind.
        EXPECT_EQ(Files(), (std::vector<std::string> { "a.mp3", "a.wav", "fast.wav" }));
    }
}

TEST_F(Mp3Export, AFileOfTheRecordingIsNeverTheOutput)
{
    const std::string in = dir.file("rec.wav"), notes = dir.file("rec.bkm"), link = dir.file("link.mp3");
    WriteMarked(in, 22050, 1, 500, { { 0, 300 } });
    testsupport::WriteText(notes, "notes");
    // The link has a name of its own but leads to the notes file. Comparing names alone would let
    // the export write through it.
    std::filesystem::create_symlink(notes, link);
    job.protectedFiles = { in, notes };
    // The first output is the source itself, the second reaches a protected file through the link;
    // both must be refused with the same text.
    for (const std::string& out : { in, link }) {
        EXPECT_EQ(Export(in, out, MP3_MONO), 1);
        EXPECT_EQ(job.FailureText(), "Output and input file names must not be the same!");
    }
    EXPECT_EQ(testsupport::ReadText(notes), "notes");
}

TEST_F(Mp3Export, CopyOfAnMp3RecordingLeavesItsNotesBlockBehind)
{
    const std::string src = dir.file("rec.cf3"), out = dir.file("copy.mp3");
    const std::string audio(5000, 'A');
    const std::string block = *platform::notesblock::Frame("records");
    // The source is 5000 bytes of audio followed by the framed notes, and the copy has to stop
    // exactly where the frame begins. The audio is no real MP3, so the copy cannot depend on
    // decoding it.
    testsupport::WriteText(src, audio + block);
    ASSERT_EQ(Mp3ExportJob::CopyMp3Audio(src, out), 0);
    EXPECT_EQ(testsupport::ReadText(out), audio);
    EXPECT_EQ(testsupport::ReadText(src), audio + block);
    // Source and target are the same file here, which must be refused.
    EXPECT_NE(Mp3ExportJob::CopyMp3Audio(src, src), 0);
}

TEST(Mp3ExportStatus, StatusLine)
{
    // 3725 s are 1 h, 2 min and 5 s, and 3725 / 2 gives the factor 1862.5.
    EXPECT_EQ(Mp3ExportJob::FormatStatus(3725, 2),
        "Playing time: 01:02:05  Encoding time: 00:00:02  Factor: 1862.5");
}

} // namespace
