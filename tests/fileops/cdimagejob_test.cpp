// The CD image and archive export job without windows: the work list, the
// playlist's bytes and the MP3 per entry, section markers, WAV tracks split
// over "Disk" folders, the archive copy with its pause and notes, the MP3
// copy taken as it is, the failures that end a run, and the backup step.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "fileops/cdimage/CdImageJob.h"
#include "fileops/cdimage/DoneEvent.h"
#include "platform/files/SafeFiles.h"
#include "tests/fileops/ExportFixtures.h"

namespace {

using namespace conversionfiles;
using namespace exportfixtures;
namespace fs = std::filesystem;

// A file that cannot be opened gives -1, which no expected length equals, so a missing track shows
// up as a failed comparison.
int64_t FramesOf(const std::string& path)
{
    AudioObject* a = AudioObjectOpenFile(path.c_str());
    const int64_t frames = a ? AudioObjectGetFrames(a) : -1;
    AudioObjectFree(a);
    return frames;
}

std::vector<std::pair<uint32_t, std::string>> Times(const CBookmarks& w)
{
    std::vector<std::pair<uint32_t, std::string>> out;
    for (const auto& n : w.Notes())
        out.emplace_back(n.timeMs, n.title);
    return out;
}

// Each test gets a fresh job and folder. The folder is declared before the job, so it is destroyed
// after it and the job's paths stay valid for the job's whole life.
class CdImageJobTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    CdImageJob job;
    std::string program;

    void SetUp() override
    {
        program = dir.file("program");
        fs::create_directories(program + "/ArchiveAudio");
        // Each program folder holds one file named after the folder, so a test can tell from a
        // file name which folder was copied and where it landed.
        for (const char* f : { "CDTobrin", "TamberlynTobrin", "LanArchiveFlashHome", "LanArchiveFlashTobrin",
                 "LanArchiveTamberlynHome", "LanArchiveTamberlynTobrin", "WebArchiveFlashHome", "WebArchiveFlashTobrin" }) {
            fs::create_directories(program + "/" + f);
            testsupport::WriteText(program + "/" + f + "/" + f + ".txt", f);
        }
        // The MP3 pause is plain text, so finding it unchanged in an export proves a byte copy.
        // The WAV pause is real sound: 11025 frames at 22050 Hz, half a second at 1000 Hz, a pitch
        // the test recordings do not use.
        testsupport::WriteText(program + "/ArchiveAudio/RecordingPaused.mp3", "pause mp3 bytes");
        WriteWav(program + "/ArchiveAudio/RecordingPaused.wav", 22050, 1, 11025,
            [](int64_t f, int) { return Tone(f, 1000, 22050); });
        job.programFolder = program;
        job.exportDir = dir.file("archive") + "/";
        job.folderName = "entry";
        // With boxes off, a failure is read from FailureText instead of being shown.
        job.showBoxes = 0;
    }
    std::string Entry(const std::string& name = "") const { return dir.file("archive/entry/" + name); }
    void Source(int seconds, int rate = 8000)
    {
        job.sourcePath = dir.file("rec.wav");
        // The pitch changes at 10 and 20 seconds, from 300 to 600 to 900 Hz, so the pitch of an
        // exported piece tells which part of the recording it came from.
        WriteMarked(job.sourcePath, rate, 1, seconds * 1000, { { 0, 300 }, { 10000, 600 }, { 20000, 900 } });
        job.recordingLength = seconds;
        job.sampleRate = rate;
    }
};

TEST(CdImageWorkList, CutRunsNoArchiveNotesAndTheEnd)
{
    struct Case {
        const char* name;
        std::vector<CBookmarks::Note> notes;
        double length;
        std::vector<std::pair<uint32_t, std::string>> expected;
        int n;
        double total;
    };
    const auto note = [](uint32_t t, const char* title, int noArchive = 0, int cut = 0) {
        CBookmarks::Note n;
        n.timeMs = t;
        n.title = title;
        n.noArchive = static_cast<uint16_t>(noArchive);
        n.cutAudio = static_cast<uint16_t>(cut);
        return n;
    };
    // In the first case the cuts at 10, 12 and 14 s join into one pause that lasts until B. C is
    // dropped and B runs on to 40 s, but E, which follows a cut, stays as "Recording Resumed". The
    // total counts 3 s for a pause whatever its real length: 10 + 3 + 20 + 3 + 5 = 41, with D and
    // the closing pause not in the sum.
    const std::vector<Case> cases = {
        { "cuts and no-archive notes",
            { note(0, "A"), note(10000, "c1", 0, 1), note(12000, "c2", 0, 1), note(14000, "c3", 0, 1), note(20000, "B"),
                note(30000, "C", 1), note(40000, "c4", 0, 1), note(45000, "E", 1), note(50000, "D"),
                note(60000, "c5", 0, 1), note(61000, "c6", 0, 1) },
            62.0,
            { { 0, "A" }, { 10000, "Recording Paused..." }, { 20000, "B" }, { 40000, "Recording Paused..." },
                { 45000, "Recording Resumed" }, { 50000, "D" }, { 60000, "Recording Paused..." } },
            6, 10 + 3 + 20 + 3 + 5 },
        { "one late note", { note(5000, "X") }, 60.0, {}, 3, 60 },
    };
    for (const Case& c : cases) {
        CBookmarks w;
        // Every note is given some text, so that the empty text of a pause shows it was cleared.
        for (const auto& n : c.notes)
            w.InsertNote(n.timeMs, 0, n.title, "text", n.noArchive, n.cutAudio, 0);
        int n = 0;
        bool saw = false;
        double total = 0;
        CdImageJob::BuildWorkList(w, c.length, &n, &saw, &total);
        // An empty expected list means that only the two ends are checked, in the branch below.
        // The letter "c" at the start of the name marks the case with cuts.
        if (!c.expected.empty())
            EXPECT_EQ(Times(w), c.expected) << c.name;
        EXPECT_EQ(n, c.n) << c.name;
        EXPECT_DOUBLE_EQ(total, c.total) << c.name;
        EXPECT_EQ(saw, c.name[0] == 'c') << c.name;
        if (c.name[0] == 'c') {
            // The dropped note's span went to the one before; a pause has no text.
            EXPECT_EQ(w.Durations()[2], 20000u);
            EXPECT_EQ(w.Notes()[1].text, "");
        } else {
            EXPECT_EQ(w.Notes().front().timeMs, 0u);
            EXPECT_EQ(w.Notes().back().title, "End of Audio");
        }
    }
    // No notes at all: one entry from the start.
    CBookmarks w;
    int n = 0;
    // Starts as true so that the check below proves the call writes false when there are no cuts.
    bool saw = true;
    double total = 0;
    CdImageJob::BuildWorkList(w, 30.0, &n, &saw, &total);
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(saw);
}

TEST(CdImageNames, TracksFilesMinutesAndMarkers)
{
    // Names stay eight characters long: at 1000 the prefix loses a letter to make room for the
    // fourth digit.
    EXPECT_EQ(CdImageJob::TrackName(7), "track007");
    EXPECT_EQ(CdImageJob::TrackName(999), "track999");
    EXPECT_EQ(CdImageJob::TrackName(1000), "trak1000");
    EXPECT_EQ(CdImageJob::Mp3Name(1), "note0001.mp3");
    EXPECT_EQ(CdImageJob::MinutesForTimeLine(3, 22050, 1, 2), 70);
    EXPECT_EQ(CdImageJob::MinutesForTimeLine(7, 22050, 1, 2), 720);
    EXPECT_EQ(CdImageJob::MinutesForTimeLine(8, 22050, 1, 2), 273);
    // The bar separates playlist items and the ampersand ends a field, so both, and the backslash
    // that introduces an escape, are written as a backslash and two hex digits.
    EXPECT_EQ(CdImageJob::EscapePlaylistItem("a\\b|c&d"), "a\\5Cb\\7Cc\\26d");
    // A 12-minute section with a 5-minute limit: each marker 1 ms short of
    // the limit after the one before.
    CBookmarks w;
    w.InsertNote(0, 0, "A", "");
    w.InsertNote(720000, 0, "B", "");
    // A third marker would fall at 899997, past the note at 720000, so only two are added.
    CdImageJob::AddSectionMarkers(w, 300000);
    EXPECT_EQ(Times(w), (std::vector<std::pair<uint32_t, std::string>> {
                            { 0, "A" }, { 299999, "Next Section" }, { 599998, "Next Section" }, { 720000, "B" } }));
}

TEST_F(CdImageJobTest, WebArchivePlaylistAndOneMp3PerEntry)
{
    Source(40);
    job.kind = CdImageJob::kWeb;
    job.sectionMarkers = 0;
    job.notes.InsertNote(0, 0, "Start", "");
    job.notes.InsertNote(10000, 0, "Witness|sworn", "line1\nline2");
    // One second after the note before it, this one gets no entry of its own: its title and text
    // are appended to that note's details.
    job.notes.InsertNote(11000, 0, "Oath & \\", "given");
    // The text of a cut note must not reach the playlist; the entry keeps its time but gets the
    // pause title and empty details.
    job.notes.InsertNote(20000, 0, "Cut", "secret", 0, 1);
    job.notes.InsertNote(30000, 0, "Last", "");
    ASSERT_EQ(job.Run(), 1) << job.FailureText();
    const std::string titles = "Titles=0:00:00 Start|0:00:10 Witness\\7Csworn|0:00:20 Recording Paused...|0:00:30 Last|0:00:40 End of Audio&";
    // Five entries give four bars. Line feeds inside a note are dropped, and a carriage return
    // ends the note's text, the merged title and the merged text.
    const std::string details = "Details=|line1line2\rOath \\26 \\5C\rgiven\r|||&";
    const std::string files = "Files=note0001.mp3,note0002.mp3,note0003.mp3,note0004.mp3,note0005.mp3&";
    EXPECT_EQ(testsupport::ReadText(Entry("playlist.txt")), titles + details + files);
    EXPECT_EQ(testsupport::ReadText(Entry("playlist.js")), CdImageJob::PlaylistScript(titles, details, files));
    // The merged note's span belongs to the first: 10 s; the cut entry is the pause.
    const Sound witness = ReadSound(Entry("note0002.mp3"));
    EXPECT_NEAR(double(witness.frames()) / witness.rate, 10.0, 0.2);
    // Two seconds into the second entry is 12 s into the recording, in the 600 Hz part.
    EXPECT_NEAR(PitchAt(witness, 2000, 1000), 600, 15);
    EXPECT_EQ(testsupport::ReadText(Entry("note0003.mp3")), "pause mp3 bytes");
    EXPECT_NEAR(PitchAt(ReadSound(Entry("note0004.mp3")), 2000, 1000), 900, 20);
    // The Home folder's contents go beside the entries, and the Tobrin folder's contents go inside
    // the entry.
    EXPECT_TRUE(fs::exists(dir.file("archive/WebArchiveFlashHome.txt")));
    EXPECT_TRUE(fs::exists(Entry("WebArchiveFlashTobrin.txt")));
    EXPECT_EQ(job.style.load(), CdImageJob::kMp3PerEntry);
}

TEST_F(CdImageJobTest, MarkerLimitUnderAMinuteCountsAsOne)
{
    Source(130);
    job.kind = CdImageJob::kWeb;
    job.sectionMarkers = 1;
    // Zero is taken as one minute, so markers fall every 59999 ms: 59999, then 119998. The next,
    // 179997, is past the end at 130 s.
    job.sectionMinutes = 0;
    job.notes.InsertNote(0, 0, "Start", "");
    ASSERT_EQ(job.Run(), 1) << job.FailureText();
    EXPECT_EQ(Times(job.WorkList()), (std::vector<std::pair<uint32_t, std::string>> { { 0, "Start" },
                                         { 59999, "Next Section" }, { 119998, "Next Section" }, { 130000, "End of Audio" } }));
    EXPECT_TRUE(fs::exists(Entry("note0003.mp3")));
}

TEST_F(CdImageJobTest, SeventyFiveMinutesOverThirtyMinuteDiskFolders)
{
    // 75 minutes of silence, 4 kHz mono, without notes; tracks in the source format.
    job.sourcePath = dir.file("long.wav");
    const uint64_t frames = 4000ull * 4500;
    // Writes a header with no samples; the sizes are patched below, which avoids building
    // 36,000,000 bytes of sound in memory.
    wavfixture::Write(job.sourcePath, 4000, 1, 16, {});
    {
        std::vector<uint8_t> header = testsupport::ReadFileBytes(job.sourcePath);
        const uint64_t data = frames * 2;
        // Both sizes are little-endian: the RIFF size at offset 4 is the data plus 36, and the
        // data size at offset 40 is the samples alone. This relies on the plain 44-byte header.
        for (int i = 0; i < 4; ++i) {
            header[4 + i] = uint8_t((36 + data) >> (8 * i));
            header[40 + i] = uint8_t(data >> (8 * i));
        }
        testsupport::WriteFileBytes(job.sourcePath, header);
        // Growing the file fills the new part with zeros, which is silence in 16-bit samples.
        ASSERT_EQ(::truncate(job.sourcePath.c_str(), off_t(44 + data)), 0);
    }
    job.recordingLength = 4500.0;
    job.sampleRate = 4000;
    job.kind = CdImageJob::kCdImage;
    job.formatLine = CdImageJob::kDataCd;
    job.maxMinutes = 30;
    job.preRoll = 1;
    ASSERT_EQ(job.Run(), 1) << job.FailureText();
    EXPECT_EQ(job.style.load(), CdImageJob::kWavTracks);
    // The first track ends 10 ms after 30 minutes; each new disk starts 5 s early.
    EXPECT_EQ(FramesOf(Entry("Disk1/track001.wav")), 1800010 * 4);
    EXPECT_EQ(FramesOf(Entry("Disk2/track002.wav")), (3595020 - 1795010) * 4);
    EXPECT_EQ(FramesOf(Entry("Disk3/track003.wav")), (4500000 - 3590020) * 4);
    EXPECT_FALSE(fs::exists(Entry("Disk4")));
    EXPECT_TRUE(fs::exists(Entry("CDTobrin.txt")));
    EXPECT_FALSE(fs::exists(Entry("TamberlynTobrin.txt")));
    EXPECT_EQ(Times(job.WorkList()).size(), 3u);
    EXPECT_EQ(job.WorkList().Notes()[1].title, "Change CD or Tape");
}

TEST_F(CdImageJobTest, LanArchiveCopyWithPauseNotesAndProgramFolders)
{
    Source(20);
    job.kind = CdImageJob::kLan;
    // This mode makes one continuous copy of the recording with its notes, in place of a playlist
    // with one MP3 per entry.
    job.playMode = 1;
    job.notes.InsertNote(0, 0, "A", "first");
    job.notes.InsertNote(5000, 0, "X", "", 0, 1);
    job.notes.InsertNote(10000, 0, "B", "second");
    job.notes.InsertNote(12000, 0, "C", "");
    ASSERT_EQ(job.Run(), 1) << job.FailureText();
    const Sound s = ReadSound(Entry("rec.mp3"));
    // The cut takes out 5 to 10 s and half a second of pause goes in, so 40000 + 4000 + 80000 =
    // 124000 frames. Everything after the cut moves 4.5 s earlier: C goes from 12000 to 7500 ms
    // and the end from 20000 to 15500.
    EXPECT_EQ(s.frames(), 8000 * 5 + 4000 + 8000 * 10);
    EXPECT_NEAR(PitchAt(s, 5100, 300), 1000, 25);
    EXPECT_NEAR(PitchAt(s, 6000, 1000), 600, 15);
    // The notes re-timed to the copy: the pause lasts half a second.
    EXPECT_EQ(Times(job.WorkList()), (std::vector<std::pair<uint32_t, std::string>> {
                                         { 0, "A" }, { 5000, "Recording Paused..." }, { 5500, "B" }, { 7500, "C" },
                                         { 15500, "End of Audio" } }));
    EXPECT_TRUE(fs::exists(Entry("rec.bkm")));
    EXPECT_NE(testsupport::ReadText(Entry("rec.txt")).find("second"), std::string::npos);
    for (const char* f : { "TamberlynTobrin", "LanArchiveTamberlynHome" })
        EXPECT_TRUE(fs::exists(dir.file("archive/") + f + ".txt")) << f;
    for (const char* f : { "TamberlynTobrin", "LanArchiveTamberlynTobrin" })
        EXPECT_TRUE(fs::exists(Entry(f) + ".txt")) << f;
    EXPECT_FALSE(fs::exists(Entry("playlist.txt")));
}

TEST_F(CdImageJobTest, Mp3RecordingIsCopiedAsItIsAndNotesFailuresFailTheRun)
{
    job.sourcePath = dir.file("rec.mp3");
    // These bytes are not sound, so the run can succeed only by copying them without decoding.
    testsupport::WriteText(job.sourcePath, std::string(5000, 'm'));
    job.fileType = CdImageJob::kMp3FileType;
    job.recordingLength = 10.0;
    job.kind = CdImageJob::kCdImage;
    job.formatLine = CdImageJob::kArchiveCd;
    job.notes.InsertNote(0, 0, "A", "");
    ASSERT_EQ(job.Run(), 1) << job.FailureText();
    EXPECT_EQ(job.encoding.load(), 0);
    EXPECT_EQ(testsupport::ReadText(Entry("rec.mp3")), std::string(5000, 'm'));
    EXPECT_TRUE(fs::exists(Entry("TamberlynTobrin.txt")));

    // The notes file cannot be written: the run fails.
    fs::remove(Entry("rec.bkm"));
    // A folder with the notes file's name makes writing that file fail. The file from the first
    // run has to go first, or the folder could not be created.
    fs::create_directory(Entry("rec.bkm"));
    EXPECT_EQ(job.Run(), 0);
    EXPECT_TRUE(job.cancelFlag().load());
    EXPECT_EQ(job.FailureText(), "Can't make an archive copy of this bookmark file to\n" + Entry("rec.bkm"));
}

TEST_F(CdImageJobTest, BothPlayModesAndTooLittleSpaceFail)
{
    Source(5);
    job.kind = CdImageJob::kLan;
    job.playMode = 2;
    EXPECT_EQ(job.Run(), 0);
    EXPECT_EQ(job.FailureText(), "Error in export operation. Export is incomplete.");
    // The entry folder is made before the mode is refused, so it exists but holds nothing.
    EXPECT_TRUE(fs::is_empty(Entry()));

    // Free space is asked of the export folder in 64 bits.
    std::string asked;
    job.playMode = 0;
    job.folderName = "second";
    job.freeBytes = [&](const std::string& path) {
        // The path is asked for without the slash that exportDir ends with.
        asked = path;
        return uint64_t(4) << 20;
    };
    EXPECT_EQ(job.Run(), 0);
    EXPECT_EQ(job.FailureText(), "You don't have enough disk space to perform this export.");
    EXPECT_EQ(asked, dir.file("archive"));
    // The low 32 bits of this number are all zero, so a count cut down to 32 bits would read as no
    // space and the run would be refused.
    job.freeBytes = [](const std::string&) { return uint64_t(5) << 40; };
    EXPECT_EQ(job.Run(), 1) << job.FailureText();
}

TEST_F(CdImageJobTest, BackupStepComesFirstAndItsCancelEndsTheRun)
{
    Source(5);
    job.kind = CdImageJob::kWeb;
    job.backupFirst = 1;
    CDoneEvent done;
    job.doneEvent = &done;
    bool backedUp = false;
    // The step cancels and still returns 1, so the result of 0 comes from the cancel flag. The
    // done event must be signalled for a cancelled run too, or a waiting caller would hang.
    job.backupStep = [&](CdImageJob& j) {
        EXPECT_EQ(j.inBackup.load(), 1);
        EXPECT_EQ(j.StatusText(), "Backing up to: entry Backup...");
        j.Cancel();
        return 1;
    };
    job.Start();
    job.Join();
    EXPECT_EQ(job.Result(), 0);
    EXPECT_TRUE(job.cancelFlag().load());
    EXPECT_TRUE(done.TryWait());
    EXPECT_FALSE(fs::exists(Entry()));

    // Here the step itself reports failure with 0, and that alone stops the run before the entry
    // folder is made.
    job.backupStep = [&](CdImageJob&) { return 0; };
    EXPECT_EQ(job.Run(), 0);
    EXPECT_FALSE(fs::exists(Entry()));

    // The assignment yields true, which converts to 1 for success. The same job object is used
    // again, so this run also shows that the earlier cancel does not carry over.
    job.backupStep = [&](CdImageJob&) { return backedUp = true; };
    job.Start();
    job.Join();
    EXPECT_EQ(job.Result(), 1) << job.FailureText();
    EXPECT_TRUE(backedUp);
    // No notes were added, so the whole recording becomes a single entry from the start.
    EXPECT_TRUE(fs::exists(Entry("note0001.mp3")));
}

} // namespace
