// The notes of an MP3 import: a 90.5 s file gets its Start and Stop notes at
// 0 and 90500 ms; one with a notes file beside it keeps those notes.
#include <gtest/gtest.h>

#include "fileops/export/Mp3Import.h"
#include "notes/bookmarks/Bookmarks.h"
#include "tests/fileops/ExportFixtures.h"

namespace {

using testsupport::TempDir;

TEST(Mp3Import, NinetyAndAHalfSecondsAndNotesKept)
{
    TempDir dir;
    const std::string path = dir.file("hearing.mp3");
    {
        AudioObjectFormat* format = AudioObjectFormatNew();
        AudioObjectFormatSet(format, 8000.0f, 2, QL_STYLE_SIGNED, 1);
        AudioObject* out = AudioObjectCreateFile(format, path.c_str(), QL_FORMAT_MP3);
        // Freed before the check on the new object, so a failed creation does not leak the format.
        AudioObjectFormatFree(format);
        ASSERT_NE(out, nullptr);
        // 724000 samples at 8000 Hz last 90.5 s, which is where the 90500 ms of the Stop note come
        // from.
        const std::vector<int32_t> samples = testsupport::Sine(300, 8000, 724000, 1, 0.3);
        EXPECT_EQ(AudioObjectWrite(out, samples.data(), int64_t(samples.size()), nullptr), 0);
        AudioObjectFree(out);
    }
    Mp3ImportPlan plan = PlanMp3Import(path, ".bkm");
    ASSERT_TRUE(plan.opened);
    // No notes file lies beside the MP3 yet, so the import has to make its own notes.
    EXPECT_FALSE(plan.keepNotes);
    EXPECT_EQ(plan.stopMs, 90500u);
    CBookmarks notes;
    AddImportNotes(notes, plan.stopMs);
    // Stops the test here if a note is missing, because the next lines index both of them.
    ASSERT_EQ(notes.GetCount(), 2);
    EXPECT_EQ(notes.Notes()[0].title.rfind("Start Recording", 0), 0u);
    EXPECT_EQ(notes.Notes()[1].timeMs, 90500u);
    EXPECT_EQ(notes.Notes()[1].title.rfind("Stop Recording", 0), 0u);

    testsupport::WriteText(dir.file("hearing.bkm"), "notes");
    // The same MP3 is planned again; the new file beside it is all that has changed, and it alone
    // must turn keepNotes on.
    plan = PlanMp3Import(path, ".bkm");
    EXPECT_TRUE(plan.keepNotes);
    EXPECT_EQ(plan.notesPath, dir.file("hearing.bkm"));
    // An MP3 that does not exist yields a plan that is not opened.
    EXPECT_FALSE(PlanMp3Import(dir.file("missing.mp3"), ".bkm").opened);
}

} // namespace
