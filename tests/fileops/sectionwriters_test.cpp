// The section writers of the CD image and archive exporter: WAV tracks in the
// CD format and far into a long recording, sections too short for a track,
// MP3 sections by recording type, the archive copy with its pause sound, the
// notes file, injected errors and the time-left estimate.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "fileops/export/SectionWriters.h"
#include "notes/bookmarks/Bookmarks.h"
#include "platform/files/SafeFiles.h"
#include "tests/fileops/ExportFixtures.h"

namespace {

using namespace conversionfiles;
using namespace exportfixtures;
using testsupport::TempDir;

// The fixture object is built anew for every test, so settings such as formatLine or recordingType
// made in one test don't carry over to the next.
class Writers : public ::testing::Test {
protected:
    TempDir dir;
    CExportSectionWriters w;
    std::string folder;

    void SetUp() override
    {
        // The trailing slash matters: the tests form paths as folder + "Track01.wav", with no
        // separator of their own.
        folder = dir.path().string() + "/";
        w.programFolder = dir.path().string();
    }
    // The fault is set through a free function, outside the fixture, so it would outlive the test
    // object. Clearing it here keeps it from the next test even when an ASSERT ends this one
    // early.
    void TearDown() override { platform::SimulateWriteFault(std::nullopt); }
};

TEST_F(Writers, AudioCdTrackOfASlowMonoSource)
{
    w.sourcePath = dir.file("rec.wav");
    // Four seconds of sound at 300 Hz that change to 600 Hz at 2000 ms. The section from 1000 to
    // 3000 ms straddles the change, so the pitches below show that it was cut at the right place.
    WriteMarked(w.sourcePath, 22050, 1, 4000, { { 0, 300 }, { 2000, 600 } });
    ASSERT_EQ(w.ConvertSectionToWav(folder, "Track01", 1000, 3000), 1) << w.failureText;
    const Sound s = ReadSound(folder + "Track01.wav");
    EXPECT_EQ(s.rate, 44100.0f);
    EXPECT_EQ(s.channels, 2);
    // Two seconds at 44100 Hz are 88200 frames; the margin of two leaves room for rounding in the
    // rate conversion.
    EXPECT_NEAR(double(s.frames()), 2.0 * 44100, 2.0);
    EXPECT_NEAR(PitchAt(s, 200, 600), 300, 10);
    // 1200 ms into the track is 2200 ms in the source, past the change of pitch.
    EXPECT_NEAR(PitchAt(s, 1200, 600), 600, 10);
    EXPECT_EQ(w.msDone.load(), 2000);
    // To the end of the recording.
    ASSERT_EQ(w.ConvertSectionToWav(folder, "Track02", 3000, CExportSectionWriters::kToEnd), 1);
    EXPECT_NEAR(double(ReadSound(folder + "Track02.wav").frames()), 44100.0, 2.0);
    // 5 ms of 22050 Hz mono 16-bit is under 512 bytes: no track.
    EXPECT_EQ(w.ConvertSectionToWav(folder, "Short", 1000, 1005), 1);
    EXPECT_FALSE(platform::FileExists(folder + "Short.wav"));
}

TEST_F(Writers, SectionTwoHoursIntoA48kStereoRecording)
{
    // A sparse WAV of two hours and ten seconds of silence, 48 kHz 16-bit stereo.
    const std::string path = dir.file("long.wav");
    const uint64_t frames = 48000ull * 7210;
    wavfixture::Write(path, 48000, 2, 16, {});
    {
        std::vector<uint8_t> header = testsupport::ReadFileBytes(path);
        const uint64_t data = frames * 4;
        // Both RIFF sizes are little-endian: the one at byte 4 covers all that follows it, hence
        // 36 more than the data, and the one at byte 40 the samples alone. They must agree with
        // the length that truncate gives the file next.
        for (int i = 0; i < 4; ++i) {
            header[4 + i] = uint8_t((36 + data) >> (8 * i));
            header[40 + i] = uint8_t(data >> (8 * i));
        }
        testsupport::WriteFileBytes(path, header);
        ASSERT_EQ(::truncate(path.c_str(), off_t(44 + data)), 0);
    }
    w.sourcePath = path;
    w.formatLine = 1;
    // 7200000 ms times 48000 is 345,600,000,000, which doesn't fit in 32 bits, so a start position
    // multiplied out that way in 32-bit arithmetic would land elsewhere.
    ASSERT_EQ(w.ConvertSectionToWav(folder, "Late", 7200000, 7205000), 1) << w.failureText;
    const Sound s = ReadSound(folder + "Late.wav");
    EXPECT_EQ(s.rate, 48000.0f);
    // The rate stays at 48000, so the frame count is exact and needs no margin.
    EXPECT_EQ(s.frames(), 5 * 48000);
}

TEST_F(Writers, InjectedErrorsFailTheSection)
{
    w.sourcePath = dir.file("rec.wav");
    WriteMarked(w.sourcePath, 22050, 1, 2000, { { 0, 300 } });
    w.formatLine = 1;
    platform::SimulateWriteFault(platform::WriteFault { 0, 28, true });
    EXPECT_EQ(w.ConvertSectionToWav(folder, "T", 0, 2000), 0);
    // Set anew before each call, so that this section meets the same fault whatever the previous
    // call did with it.
    platform::SimulateWriteFault(platform::WriteFault { 0, 28, true });
    EXPECT_EQ(w.EncodeSectionToMp3(folder, "T.mp3", 0, 2000), 0);
    EXPECT_EQ(w.failureText, "Trouble creating MP3 file!");
    // A write that fails part-way.
    platform::SimulateWriteFault(platform::WriteFault { 1000, 28 });
    EXPECT_EQ(w.EncodeSectionToMp3(folder, "T.mp3", 0, 2000), 0);
    // With the fault cleared, the missing source is what makes the next two calls fail.
    platform::SimulateWriteFault(std::nullopt);
    w.sourcePath = dir.file("missing.wav");
    EXPECT_EQ(w.ConvertSectionToWav(folder, "T", 0, 2000), 0);
    EXPECT_EQ(w.OpenArchiveStreams(w.sourcePath, folder + "a.af3"), 0);
    // A failed section must leave no partial file behind under its final name.
    EXPECT_FALSE(platform::FileExists(folder + "T.wav"));
    EXPECT_FALSE(platform::FileExists(folder + "T.mp3"));
}

TEST_F(Writers, Mp3SectionsByRecordingType)
{
    w.sourcePath = dir.file("st.wav");
    // The channels carry different pitches, so a result taken from the right channel would show
    // 700 Hz instead of 300.
    WriteWav(w.sourcePath, 11025, 2, 11025 * 4, [](int64_t f, int c) { return Tone(f, c == 0 ? 300 : 700, 11025); });
    struct Case {
        int type;
        int channels;
        double pitch;
    } cases[] = { { 7, 1, 300 }, { 6, 2, 300 }, { 0, 1, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        w.recordingType = c.type;
        const std::string a = "a" + std::to_string(c.type) + ".mp3", b = "b" + std::to_string(c.type) + ".mp3";
        ASSERT_EQ(w.EncodeSectionToMp3(folder, a, 0, 1500), 1) << w.failureText;
        ASSERT_EQ(w.EncodeSectionToMp3(folder, b, 1500, 4000), 1) << w.failureText;
        EXPECT_EQ(w.EncodeSectionToMp3(folder, "", 0, 0), 1);
        const Sound sa = ReadSound(folder + a), sb = ReadSound(folder + b);
        EXPECT_EQ(sa.rate, 22050.0f);
        EXPECT_EQ(sa.channels, c.channels);
        // The sections' own lengths, not halved by the rate change.
        EXPECT_NEAR(double(sa.frames()), 1.5 * 22050, 2 * 1152);
        EXPECT_NEAR(double(sb.frames()), 2.5 * 22050, 2 * 1152);
        if (c.pitch > 0) {
            EXPECT_NEAR(PitchAt(sb, 500, 1000), c.pitch, 15);
        }
        AudioObject* s = AudioObjectOpenFile((folder + a).c_str());
        int bitRate = 0;
        AudioObjectGetBitrate(s, &bitRate);
        AudioObjectFree(s);
        EXPECT_EQ(bitRate, c.channels == 2 ? 64000 : 48000);
    }
}

TEST_F(Writers, ArchiveCopyWithPauseSound)
{
    w.sourcePath = dir.file("rec.wav");
    WriteMarked(w.sourcePath, 8000, 1, 6000, { { 0, 300 }, { 3000, 600 } });
    std::filesystem::create_directory(dir.file("ArchiveAudio"));
    // Half a second at 22050 Hz, unlike the 8000 Hz recording, so appending it requires a rate
    // conversion. AppendPauseSound gets no path; the file lies under the folder that SetUp made
    // programFolder.
    WriteWav(dir.file("ArchiveAudio/RecordingPaused.wav"), 22050, 1, 11025,
        [](int64_t f, int) { return Tone(f, 1000, 22050); });
    const std::string target = folder + "archive.af3";
    ASSERT_EQ(w.OpenArchiveStreams(w.sourcePath, target), 1);
    // Here 0 means success, whereas OpenArchiveStreams returns 1 for it.
    EXPECT_EQ(w.CopySpanToArchive(0, 1000), 0);
    uint32_t pause = 0;
    EXPECT_EQ(w.AppendPauseSound(&pause), 0);
    EXPECT_EQ(pause, 500u);
    EXPECT_EQ(w.CopySpanToArchive(3000, CExportSectionWriters::kToEnd), 0);
    // The streams are released before the archive is opened for reading, so that the checks see a
    // finished file.
    EXPECT_EQ(w.FreeStreams(), 0);
    const Sound s = ReadSound(target);
    EXPECT_EQ(s.rate, 8000.0f);
    // Spans of 1 s and 3 s give 32000 frames, and the 500 ms pause adds 4000 at the recording's
    // rate.
    EXPECT_EQ(s.frames(), 8000 * 4 + 4000);
    EXPECT_NEAR(PitchAt(s, 1100, 300), 1000, 20);
    // The pause ends at 1500 ms, so 2000 ms lies in the second span, which starts at 3000 ms of
    // the source.
    EXPECT_NEAR(PitchAt(s, 2000, 1000), 600, 12);
    AudioObject* a = AudioObjectOpenFile(target.c_str());
    int bitRate = 0;
    AudioObjectGetBitrate(a, &bitRate);
    AudioObjectFree(a);
    EXPECT_EQ(bitRate, 48000);
}

TEST_F(Writers, NotesFileAndFolderCopies)
{
    CBookmarks notes;
    notes.AppendNote(0, "Start Recording", "");
    notes.AppendNote(1500, "Witness", "sworn in");
    const std::string path = folder + "rec.bkm";
    ASSERT_EQ(CExportSectionWriters::WriteNotesFile(path, notes), 1);
    EXPECT_GT(std::filesystem::file_size(path), 20u);
    // The folder "none" doesn't exist, and the writer reports failure instead of creating it.
    EXPECT_EQ(CExportSectionWriters::WriteNotesFile(folder + "none/rec.bkm", notes), 0);

    std::filesystem::create_directories(dir.file("Player/sub"));
    testsupport::WriteText(dir.file("Player/a.txt"), "a");
    std::filesystem::create_directory(dir.file("out"));
    EXPECT_EQ(CExportSectionWriters::CopyFolderFiles(dir.file("Player"), folder + "out/"), 1);
    EXPECT_EQ(testsupport::ReadText(dir.file("out/a.txt")), "a");
    // The copy takes the files directly in the folder and doesn't descend into subfolders.
    EXPECT_FALSE(std::filesystem::exists(dir.file("out/sub")));
}

TEST_F(Writers, TimeLeftEstimate)
{
    w.totalSeconds = 100;
    w.startTicks = 5000;
    struct Case {
        int64_t done;
        int64_t now;
        int64_t left;
    } cases[] = { { 10000, 5500, -1 }, { 0, 20000, -1 }, { 50000, 15000, 10 }, { 100000, 9000, 0 } };
    for (const Case& c : cases) {
        w.EstimateTimeLeft(c.done, c.now);
        EXPECT_EQ(w.secondsLeft.load(), c.left) << c.done << " " << c.now;
    }
}

} // namespace
