// The edited copy without its dialog: the section lines, the start and stop
// lines added at the start, the plan of sections and clips for the dialog's
// choices, and runs on a tone-marked recording whose pieces land under their
// re-timed notes, with clips converted to the output's format.
#include <gtest/gtest.h>

#include <filesystem>

#include "fileops/export/EditedCopyJob.h"
#include "res/ArchiveAudioClips.h"
#include "platform/files/SafeFiles.h"
#include "tests/fileops/ExportFixtures.h"

namespace {

using namespace conversionfiles;
using namespace exportfixtures;
using testsupport::TempDir;

// Notes 0..9 two seconds apart: "Start Recording", "Note 1".."Note 8", "Stop Recording".
void TenNotes(CBookmarks& notes, int stopAt = 9)
{
    for (int i = 0; i < 10; ++i) {
        // The start title goes by index and wins over stopAt. With stopAt 4 the stop stands in the
        // middle and the last note is a plain "Note 9".
        const std::string title
            = i == 0 ? "Start Recording" : i == stopAt ? "Stop Recording" : "Note " + std::to_string(i);
        notes.AppendNote(uint32_t(i) * 2000, title, "");
    }
    notes.ComputeDurations();
}

// Writes a plan as one string so that a whole plan is compared at once: S for a section, E for an
// excerpt clip, P for the remaining kind, each with its note number and a space. The last piece
// has its space too, which the expected strings must repeat.
std::string Describe(const std::vector<EditedPiece>& plan)
{
    std::string s;
    for (const EditedPiece& p : plan)
        s += (p.kind == EditedPiece::Section ? "S" : p.kind == EditedPiece::Excerpt ? "E" : "P") + std::to_string(p.note) + " ";
    return s;
}

// Turns chosen note numbers into the list the job works on: each becomes a line,
// EnsureStartStopNotes completes them, and the numbers are read back. Of ten notes, { 3, 4 } comes
// back as { 0, 3, 4, 9 }.
std::vector<int> Lines(std::vector<int> notes, int originalCount)
{
    std::vector<EditedLine> lines;
    for (int n : notes)
        lines.push_back({ "   line", n });
    EditedCopyJob::EnsureStartStopNotes(lines, originalCount);
    std::vector<int> out;
    for (const EditedLine& l : lines)
        out.push_back(l.note);
    return out;
}

TEST(EditedCopyPlan, ThePartsChoices)
{
    CBookmarks notes;
    TenNotes(notes);
    CBookmarks stopInMiddle;
    TenNotes(stopInMiddle, 4);
    // With { 3, 4 } the lines are 0, 3, 4 and 9. Notes 1 and 2 are skipped, so one excerpt stands
    // for them under the number of the last skipped note, E2; notes 5 to 8 give E8. A chosen stop
    // note in the middle becomes P4 in place of S4. Without clips the gaps leave no piece, and a
    // full list has no gaps.
    struct Case {
        CBookmarks* notes;
        std::vector<int> chosen;
        bool noClips;
        const char* plan;
    } cases[] = {
        { &notes, { 3, 4 }, false, "S0 E2 S3 S4 E8 S9 " },
        { &notes, { 2, 5 }, false, "S0 E1 S2 E4 S5 E8 S9 " },
        { &stopInMiddle, { 3, 4, 5 }, false, "S0 E2 S3 P4 S5 E8 S9 " },
        { &notes, { 3, 4 }, true, "S0 S3 S4 S9 " },
        { &notes, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }, false, "S0 S1 S2 S3 S4 S5 S6 S7 S8 S9 " },
    };
    for (const Case& c : cases) {
        const std::vector<int> lines = Lines(c.chosen, 10);
        EXPECT_EQ(Describe(EditedCopyJob::Plan(*c.notes, lines, c.noClips)), c.plan);
    }
}

TEST(EditedCopyPlan, StartAndStopLinesOnlyWhenFewerLinesThanNotes)
{
    // The start line is there already, so only the stop is appended, with the last note's number:
    // 10 notes give 9.
    std::vector<EditedLine> lines = { { "   00:00:00  Start Recording", 0 }, { "   x", 3 } };
    EditedCopyJob::EnsureStartStopNotes(lines, 10);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].text, "Stop Recording");
    EXPECT_EQ(lines[2].note, 9);
    // Three lines for three notes count as a full list, even though here they all name note 1 and
    // neither start nor stop is among them.
    std::vector<EditedLine> all(3, EditedLine { "   x", 1 });
    EditedCopyJob::EnsureStartStopNotes(all, 3);
    EXPECT_EQ(all.size(), 3u);
}

TEST(EditedCopyPlan, SectionLinesAreCutAtACharacterBoundary)
{
    CBookmarks notes;
    notes.AppendNote(0, "Start Recording", "");
    // The title is 80 letters and seven two-byte characters, 94 bytes, and the line's three-byte
    // lead alone takes it past 95. The note at 3 ms leaves the first section just 3 ms long.
    notes.AppendNote(3, std::string(80, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "");
    notes.AppendNote(5000, "Cut", "");
    notes.ComputeDurations();
    const std::string zero = EditedCopyJob::FormatSectionLine(notes, 0);
    EXPECT_EQ(zero.substr(0, 3), " - ");
    const std::string line = EditedCopyJob::FormatSectionLine(notes, 1);
    EXPECT_EQ(line.substr(0, 3), "   ");
    // A cut may fall one byte short of 95 to keep a character whole, hence the range of 94 to 95.
    // A line ending in 0xC3 would have lost the second byte of its last character.
    EXPECT_LE(line.size(), 95u);
    EXPECT_GE(line.size(), 94u);
    EXPECT_NE(static_cast<unsigned char>(line.back()), 0xC3);
    // Three bytes would split the two-byte character after "ab", so the whole character goes.
    EXPECT_EQ(EditedCopyJob::CutUtf8("ab\xC3\xA9", 3), "ab");
}

// Gives each test a fresh folder, a recording in which the tone names the section, and a job with
// ten notes on it. Note n starts at 2000 * n ms with a tone of 200 + 100 * n Hz, so 500 Hz in an
// output can only have come from note 3. The tests add the output, the lines and the clip choice.
class EditedCopyRun : public ::testing::Test {
protected:
    TempDir dir;
    EditedCopyJob job;

    void SetUp() override
    {
        // Every two seconds a tone of its own: 200, 300, ... 1100 Hz.
        std::vector<Mark> marks;
        for (int i = 0; i < 10; ++i)
            marks.push_back({ i * 2000, 200.0 + 100 * i });
        WriteMarked(dir.file("rec.wav"), 8000, 1, 20000, marks);
        // WriteWav below puts the clip into this folder, so the folder has to be made first.
        std::filesystem::create_directory(dir.file("ArchiveAudio"));
        // The excerpt clip in another format: 22050 Hz stereo, one second of 1500 Hz.
        WriteWav(dir.file("ArchiveAudio/RecordingExcerpt.wav"), 22050, 2, 22050,
            [](int64_t f, int) { return Tone(f, 1500, 22050); });
        job.sourcePath = dir.file("rec.wav");
        job.clipFolder = dir.file("ArchiveAudio");
        TenNotes(job.sourceNotes);
    }
};

TEST_F(EditedCopyRun, WavCopyOfTwoSectionsWithExcerpts)
{
    job.outputPath = dir.file("rec_edited.wav");
    job.fileType = EDITED_WAV;
    job.lineNotes = Lines({ 3, 4 }, 10);
    ASSERT_EQ(job.Run(), 1) << job.FailureText();
    EXPECT_EQ(job.StatusText(), "Export suceeded.");
    CBookmarks& out = job.ExportNotes();
    ASSERT_EQ(out.GetCount(), 6);
    // Each time is the sum of the pieces before it: 2 s of start, 1 s of clip, 2 s each of notes 3
    // and 4, 1 s of clip. The stop lands at 8000 and adds no audio, although the recording runs on
    // for 2 s after note 9.
    const uint32_t times[] = { 0, 2000, 3000, 5000, 7000, 8000 };
    const char* titles[] = { "Start Recording", "Recording Excerpted...", "Note 3", "Note 4",
        "Recording Excerpted...", "Stop Recording" };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(out.Notes()[size_t(i)].timeMs, times[i]) << i;
        EXPECT_EQ(out.Notes()[size_t(i)].title, titles[i]) << i;
    }
    EXPECT_EQ(out.m_soundQualities.m_qualityType, 7);
    const Sound s = ReadSound(job.outputPath);
    EXPECT_EQ(s.rate, 8000.0f);
    EXPECT_EQ(s.channels, 1);
    // The clip's 22050 frames must come out as 8000 to fit; left at their own rate they would make
    // the file longer than 8 s.
    EXPECT_NEAR(double(s.frames()), 8000.0 * 8, 1.0);
    // Measuring starts 200 ms into a piece and covers 600 ms, which stays inside the one-second
    // clips and clear of the joins. The stop has no audio, so five of the six notes are measured.
    const double pitches[] = { 200, 1500, 500, 600, 1500 };
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(PitchAt(s, times[i] + 200, 600), pitches[i], 20) << i;
    EXPECT_TRUE(platform::FileExists(dir.file("rec_edited.bkm")));
}

// Runs the same job twice with different settings. The second run must build its notes anew and
// not add to those of the first.
TEST_F(EditedCopyRun, EditionWithoutClipsAndAMissingClip)
{
    job.outputPath = dir.file("a.mp3");
    job.lineNotes = Lines({ 3, 4 }, 10);
    job.noClips = true;
    ASSERT_EQ(job.Run(), 1) << job.FailureText();
    EXPECT_EQ(job.ExportNotes().GetCount(), 4);
    EXPECT_EQ(job.ExportNotes().m_soundQualities.m_qualityType, 14);
    // Three sections of 2 s are left, the start and notes 3 and 4, so 6 s; the stop again adds
    // none.
    EXPECT_NEAR(double(ReadSound(job.outputPath).frames()), 8000.0 * 6, 1.0);

    // The clip is taken away while clips are asked for: the run still succeeds and keeps the
    // excerpt's note.
    std::filesystem::remove(dir.file("ArchiveAudio/RecordingExcerpt.wav"));
    job.noClips = false;
    job.outputPath = dir.file("b.wav");
    job.fileType = EDITED_WAV;
    ASSERT_EQ(job.Run(), 1) << job.FailureText();
    EXPECT_EQ(job.ExportNotes().Notes()[1].title, "Recording Excerpted...");
    EXPECT_EQ(job.ExportNotes().Notes()[2].timeMs, 2000u); // the missing clip lasts 0
}

TEST_F(EditedCopyRun, CancelAndRefusalKeepTheOldTarget)
{
    const std::string out = dir.file("old.wav");
    testsupport::WriteText(out, "old target");
    job.outputPath = out;
    job.fileType = EDITED_WAV;
    job.lineNotes = Lines({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }, 10);
    // The recording's notes file is protected by name only; no such file exists in this folder.
    job.protectedFiles = { dir.file("rec.bkm") };
    // Writing over the source itself is refused, though protectedFiles doesn't list it.
    job.outputPath = dir.file("rec.wav");
    EXPECT_EQ(job.Run(), 0);
    EXPECT_EQ(job.FailureText(), "Output and input file names must not be the same!");
    job.outputPath = dir.file("rec.mp3"); // its notes would be the recording's
    EXPECT_EQ(job.Run(), 0);
    EXPECT_EQ(job.FailureText(), "Output and input file names must not be the same!");
    job.outputPath = out;
    job.Start();
    // The request follows the start at once. Join waits for the thread to end, so the result and
    // the files are read only when nothing writes to them any more.
    job.RequestCancel();
    job.Join();
    EXPECT_EQ(job.Result(), 0);
    EXPECT_EQ(testsupport::ReadText(out), "old target");
    // A cancelled run must not leave notes beside audio they don't belong to.
    EXPECT_FALSE(platform::FileExists(dir.file("old.bkm")));
}

} // namespace

namespace {

// Three of the clips are absent and must be made; the fourth is there already, as plain text that
// is no WAV file, so any rewrite of it would show.
TEST(ArchiveAudioClips, MadeWhereAbsentAndLeftAloneWhereThere)
{
    TempDir dir;
    const std::string folder = dir.file("ArchiveAudio");
    std::filesystem::create_directory(folder);
    testsupport::WriteText(folder + "/RecordingPaused.wav", "ours");
    ASSERT_TRUE(res::EnsureArchiveAudioClips(folder));
    EXPECT_EQ(testsupport::ReadText(folder + "/RecordingPaused.wav"), "ours");
    // The first element is spelled as a pair because the list's type is deduced from it; the
    // braces after it could not give one. RecordingPaused.wav is left out, since it still holds
    // the text.
    for (auto [name, channels] : { std::pair { "RecordingExcerpt.wav", 1 }, { "RecordingExcerptStereo.wav", 2 },
             { "RecordingPausedStereo.wav", 2 } }) {
        const Sound s = ReadSound(folder + "/" + name);
        EXPECT_EQ(s.rate, 22050.0f) << name;
        EXPECT_EQ(s.channels, channels) << name;
        EXPECT_GT(s.frames(), 22050 / 2) << name;
        EXPECT_GT(PitchAt(s, 50, 150), 300) << name; // the cue is heard from its start
    }
}

} // namespace
