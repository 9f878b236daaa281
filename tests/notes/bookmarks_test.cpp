// The notes list: insertion order and return values, wall times, end of audio,
// search, deletion, copies and merges.
#include "notes/bookmarks/Bookmarks.h"

#include "platform/locale/LocaleFormats.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// 1204900200 less 13945 whole days of 86400 seconds leaves 52200 seconds, which is 14:30. The
// titles and wall-time texts expected below contain that time.
constexpr std::time_t kNow = 1204900200; // 7 March 2008 14:30 UTC

// Wall-time texts depend on the clock, the time zone and the locale formats, so the fixture pins
// all three before a test runs. Each test gets its own new list.
class Notes : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        // Changing TZ in the environment is not enough for every time function; tzset makes the C
        // library take up the new zone.
        tzset();
        platform::LocaleFormats f;
        f.shortDate = "dd.MM.yyyy";
        f.dateSeparator = ".";
        f.timeFormat = "HH:mm";
        f.timeSeparator = ":";
        platform::OverrideLocaleFormats(f);
        // The clock is a static hook shared by all lists, so the extra lists that tests create for
        // themselves see the same fixed time.
        CBookmarks::NowSeconds = [] { return kNow; };
    }
    // The formats and the clock belong to the whole process, so both are put back for whatever
    // test runs next.
    void TearDown() override
    {
        platform::OverrideLocaleFormats(std::nullopt);
        CBookmarks::NowSeconds = [] { return std::time(nullptr); };
    }
    std::vector<std::string> Titles(const CBookmarks& list) const
    {
        std::vector<std::string> t;
        for (const auto& n : list.Notes())
            t.push_back(n.title);
        return t;
    }
    CBookmarks list;
};

} // namespace

TEST_F(Notes, NewListHasItsDefaults)
{
    EXPECT_EQ(list.m_version, 13);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCurrentIndex(), CBookmarks::NoCurrent);
    EXPECT_EQ(list.m_defaultTexts, std::vector<std::string>(10, "1"));
    EXPECT_EQ(list.m_markerLabels, std::vector<std::string>(25));
    EXPECT_EQ(list.m_markerNoArchive, std::vector<uint16_t>(25, 0));
    EXPECT_EQ(list.m_markerSeparateNote, std::vector<uint16_t>(25, 1));
    EXPECT_EQ(list.m_edition, 999u);
    EXPECT_EQ(list.m_programVersion, "8.0.26");
    EXPECT_EQ(list.m_recordWallTime, 1);
    // Getters without a current note answer neutral values.
    EXPECT_EQ(list.GetTimeMs(), 0u);
    EXPECT_EQ(list.GetTitle(), "");
    EXPECT_EQ(list.GetWallTimeText(), "0");
    // An empty list has no index 0 to make current, so the call answers 0 for failure.
    EXPECT_EQ(list.SetCurrent(0), 0);
}

TEST_F(Notes, InsertOrderListChangedAndReturnValues)
{
    EXPECT_EQ(list.InsertNote(1000, 0, "first", ""), 0);
    EXPECT_EQ(list.InsertNote(3000, 0, "third", ""), 1);
    // Cleared here so that the check after the next insertion sees that insertion's effect alone.
    list.ClearListChanged();
    // A later note appended at the end leaves the list box as it is.
    EXPECT_EQ(list.InsertNote(4000, 0, "fourth", ""), 2);
    EXPECT_EQ(list.IsListChanged(), 0);
    // An earlier note sorts in and asks for a refill.
    EXPECT_EQ(list.InsertNote(2000, 0, "second", ""), 1);
    EXPECT_EQ(list.IsListChanged(), 1);
    list.ClearListChanged();
    // An equal time goes after the note already there, and also refills.
    EXPECT_EQ(list.InsertNote(3000, 0, "third b", ""), 3);
    EXPECT_EQ(list.IsListChanged(), 1);
    EXPECT_EQ(Titles(list), (std::vector<std::string> { "first", "second", "third", "third b", "fourth" }));
    // An exact duplicate answers the older copy.
    EXPECT_EQ(list.InsertNote(3000, 0, "third", ""), 2);
    // The new copy itself sorts in behind "third" (2) and "third b" (3), at index 4. The answered
    // index 2 is therefore not where the new note was stored.
    EXPECT_EQ(list.Notes()[4].title, "third");
    EXPECT_EQ(list.GetCount(), 6);
    EXPECT_EQ(list.m_modified, 1);

    // Agenda items are appended without asking for a refill, even out of order.
    CBookmarks agenda;
    agenda.ClearListChanged();
    EXPECT_EQ(agenda.AppendNote(2, "second", ""), 0);
    // The answer is the sorted place: number 1 goes ahead of number 2, so the second call also
    // gives 0.
    EXPECT_EQ(agenda.AppendNote(1, "first", ""), 0);
    EXPECT_EQ(agenda.IsListChanged(), 0);
    EXPECT_EQ(Titles(agenda), (std::vector<std::string> { "first", "second" }));
}

TEST_F(Notes, TabsLabelsAndWallTimes)
{
    list.SetMarkerLabel(3, "Objection");
    // The tabs in both strings come back from the getters as eight spaces each.
    int i = list.InsertNote(500, 3, "A\tB", "x\ty", 1, 0, 1);
    ASSERT_EQ(list.SetCurrent(i), 1);
    EXPECT_EQ(list.GetTitle(), "A        B");
    EXPECT_EQ(list.GetText(), "x        y");
    EXPECT_EQ(list.GetLabel(), "Objection");
    EXPECT_EQ(list.GetNoArchive(), 1);
    EXPECT_EQ(list.GetNewCdFolder(), 1);
    EXPECT_EQ(list.GetWallTime(), kNow);
    EXPECT_EQ(list.GetWallTimeText(), "14:30");
    // The label is taken when the note is made; a later label change leaves it.
    list.SetMarkerLabel(3, "Sustained");
    EXPECT_EQ(list.GetLabel(), "Objection");
    // Marker 30 lies beyond the 25 labels a list holds; the note is still made, with an empty
    // label.
    list.SetCurrent(list.InsertNote(600, 30, "no label", ""));
    EXPECT_EQ(list.GetLabel(), "");
    // With recording of wall times switched off, the note is made without one, and its text is the
    // same "0" that a list without a current note answers.
    list.m_recordWallTime = 0;
    list.SetCurrent(list.InsertNote(700, 0, "no wall time", ""));
    EXPECT_EQ(list.GetWallTimeText(), "0");
}

TEST_F(Notes, AutomaticNotes)
{
    list.SetCurrent(list.AddStartRecordingNote(19));
    // A start at 19 ms is stored as 0, while the one at 20 ms below keeps its time: the two values
    // sit on either side of the limit.
    EXPECT_EQ(list.GetTimeMs(), 0u);
    EXPECT_EQ(list.GetTitle(), "Start Recording [14:30]");
    EXPECT_TRUE(list.IsStartRecordingNote());
    EXPECT_EQ(list.GetCurrentIndex(), list.AddStartRecordingNote(20));
    EXPECT_EQ(list.GetTimeMs(), 20u);
    // No SetCurrent is needed here: the stop note becomes current by itself, which the title check
    // relies on.
    list.AddPausedStopNote(5000);
    EXPECT_EQ(list.GetTitle(), "Stop Recording [14:30] Paused");
    EXPECT_TRUE(list.IsStopRecordingNote() && list.IsReservedNote());
    list.SetCurrent(list.AddReadbackStartedNote(6000, 3725.4, "to the end"));
    // 3725.4 s is 3600 + 120 + 5 s, giving 1:02:05; the fraction is dropped.
    EXPECT_EQ(list.GetTitle(), "Readback started from 1:02:05, to the end");
    list.SetCurrent(list.AddLowAudioLevelNote(7000));
    EXPECT_EQ(list.GetTitle(), "Low Audio Level");
    EXPECT_FALSE(list.IsReservedNote());
}

TEST_F(Notes, WallTimeOfAnAudioTime)
{
    const uint32_t w0 = 1000000, w1 = 2000000;
    list.InsertNoteWithWallTime(0, w0, 0, "Start Recording [x]", "");
    // The start note ties audio time 0 to w0, so 90000 ms in is 90 s later.
    EXPECT_EQ(list.WallTimeAt(90000), w0 + 90);
    list.InsertNoteWithWallTime(3600000, w1, 0, "Start Recording [y]", "");
    EXPECT_EQ(list.WallTimeAt(90000), w0 + 90);
    // Counting restarts at the latest start note: 3610000 - 3600000 ms is 10 s after w1.
    EXPECT_EQ(list.WallTimeAt(3610000), w1 + 10);
    EXPECT_EQ(list.GetCurrentIndex(), 1); // the walk leaves the last note current
    // A note given no wall time takes it from the recording it lies in.
    list.SetCurrent(list.InsertNoteWithWallTime(3700000, 0, 0, "typed later", ""));
    EXPECT_EQ(list.GetWallTime(), static_cast<std::time_t>(w1 + 100));
    CBookmarks empty;
    // With no recording to count from, the answer is the audio time in whole seconds: 42999 ms
    // gives 42.
    EXPECT_EQ(empty.WallTimeAt(42999), 42u);
}

TEST_F(Notes, EndOfAudioIndexAtSecondsAndDurations)
{
    list.InsertNote(9000, 0, "last", "");
    list.AddEndOfAudio(10.0);
    // The last note is 1000 ms before the end at 10000 ms, too close for an end note. Moved to
    // 8900 it is 1100 ms away, and one is added.
    EXPECT_EQ(list.GetCount(), 1);
    list.SetTimeMs(0, 8900);
    list.AddEndOfAudio(10.0);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.Notes()[1].timeMs, 10000u);
    EXPECT_EQ(list.Notes()[1].title, "End of Audio");
    list.RemoveEndOfAudio();
    EXPECT_EQ(list.GetCount(), 1);
    // A second removal finds an ordinary note last and must leave it alone.
    list.RemoveEndOfAudio();
    EXPECT_EQ(list.GetCount(), 1);

    CBookmarks timed;
    for (uint32_t t : { 0u, 4999u, 6000u })
        timed.InsertNote(t, 0, "n" + std::to_string(t), "");
    // The answer is the last note at or before the time: 5000 ms falls after 4999, and 6000 ms
    // matches its note exactly.
    EXPECT_EQ(timed.IndexAtSeconds(5), 1);
    EXPECT_EQ(timed.IndexAtSeconds(6), 2);
    CBookmarks late;
    late.InsertNote(7000, 0, "late", "");
    // A time before the first note still answers that note; only an empty list gives -1.
    EXPECT_EQ(late.IndexAtSeconds(2), 0);
    EXPECT_EQ(CBookmarks().IndexAtSeconds(2), -1);

    timed.ComputeDurations();
    // A duration is the gap to the next note: 4999 - 0, then 6000 - 4999. The last note has no
    // successor and gets 0.
    EXPECT_EQ(timed.Durations(), (std::vector<uint32_t> { 4999, 1001, 0 }));
    timed.SetCurrent(1);
    EXPECT_EQ(timed.GetDurationMs(), 1001u);
    timed.SetDurationMs(0, 100);
    // Start times are rebuilt by adding up durations: 0 + 100 = 100, then 100 + 1001 = 1101.
    timed.StartTimesFromDurations();
    EXPECT_EQ(timed.Notes()[1].timeMs, 100u);
    EXPECT_EQ(timed.Notes()[2].timeMs, 1101u);
}

TEST_F(Notes, FindTextSearchesTitlesWithoutWrapping)
{
    list.AddStartRecordingNote(0);
    list.InsertNote(1000, 0, "Witness sworn", "recess details");
    list.InsertNote(2000, 0, "Recess", "");
    int index = -1;
    // Case is ignored, so "rec" matches inside "Start Recording". The index is also written back,
    // one past the match, which lets the next call continue from there.
    EXPECT_EQ(list.FindText("rec", true, index), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(list.FindText("rec", true, index), 2); // texts are not searched
    EXPECT_EQ(index, 3);
    EXPECT_EQ(list.FindText("rec", true, index), -1);
    index = 2;
    EXPECT_EQ(list.FindText("recess", true, index), -1); // on the last note, forward
    index = 2;
    EXPECT_EQ(list.SearchNotes("START", false, index), 0);
}

TEST_F(Notes, DeleteAndReplace)
{
    list.InsertNote(1000, 0, "only", "");
    EXPECT_EQ(list.DeleteEntry(0), 0); // nothing current yet
    list.SetCurrent(0);
    // An index past the end is refused even when a note is current.
    EXPECT_EQ(list.DeleteEntry(5), 0);
    EXPECT_EQ(list.DeleteCurrent(), 1);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCurrentIndex(), CBookmarks::NoCurrent);

    for (uint32_t t : { 1000u, 2000u, 3000u })
        list.InsertNote(t, 0, "n" + std::to_string(t), "");
    list.SetCurrent(2);
    EXPECT_EQ(list.DeleteEntry(2), 1);
    // The deleted note was both current and last, so the current index steps back to the new last
    // note.
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    list.ClearListChanged();
    // The new time 5000 moves the note behind n2000, so a replacement can change the order and
    // must ask for a refill.
    EXPECT_EQ(list.ReplaceEntry(0, 5000, 0, "moved\tlater", "", 0, 1, 0), 1);
    EXPECT_EQ(Titles(list), (std::vector<std::string> { "n2000", "moved        later" }));
    EXPECT_EQ(list.IsListChanged(), 1);
    EXPECT_EQ(list.ReplaceEntry(2, 0, 0, "", "", 0, 0, 0), 0);
    EXPECT_EQ(list.SetTimeMs(-1, 0), 0);
    list.SetSequenceNumber(1);
    // The argument 1 is stored as 2 in the time field, one above the number passed.
    EXPECT_EQ(list.Notes()[1].timeMs, 2u);
}

TEST_F(Notes, ListLinesAndTitlesAreClippedByCharacters)
{
    list.InsertNote(65000, 0, "Zeuge Müller", "");
    EXPECT_EQ(list.FormatListLine(0, 200), "0:01:05  Zeuge Müller");
    // Formatting a line also makes its note current.
    EXPECT_EQ(list.GetCurrentIndex(), 0);
    // The limit covers the whole line: seven characters of time and two spaces use up all nine.
    EXPECT_EQ(list.FormatListLine(0, 9), "0:01:05  ");
    EXPECT_EQ(list.GetTitleAt(0, 5), "Zeuge");
    EXPECT_EQ(list.GetTitleAt(0, 7), "Zeuge M");
    // In UTF-8 these eight characters take nine bytes; a limit counted in bytes would split the ü.
    EXPECT_EQ(list.GetTitleAt(0, 8), "Zeuge Mü"); // characters, not bytes
    EXPECT_EQ(list.GetTitleAt(0, 0), "");
}

TEST_F(Notes, CopyAndMerge)
{
    CBookmarks other;
    other.SetDefaultText(3, "Judge");
    // Written straight to the field, past SetDefaultText; after the copy GetDefaultText(0) answers
    // an empty string.
    other.m_defaultTexts[0] = "stray";
    other.m_title = "Hearing 12";
    other.m_edition = 14;
    other.SetMarkerLabel(1, "F1 label");
    other.InsertNote(1000, 1, "a", "");
    other.InsertNote(3000, 0, "b", "");
    list.InsertNote(500, 0, "will go", "");
    list.CopyFrom(other);
    EXPECT_EQ(Titles(list), (std::vector<std::string> { "a", "b" }));
    // The copy has its durations ready without a call to ComputeDurations: 3000 - 1000, then 0 for
    // the last.
    EXPECT_EQ(list.Durations(), (std::vector<uint32_t> { 2000, 0 }));
    EXPECT_EQ(list.GetDefaultText(0), "");
    EXPECT_EQ(list.GetDefaultText(3), "Judge");
    EXPECT_EQ(list.m_title, "Hearing 12");
    EXPECT_EQ(list.m_edition, 14u);
    EXPECT_EQ(list.m_markerLabels[1], "F1 label");
    EXPECT_EQ(list.m_modified, 1);

    CBookmarks more;
    more.InsertNote(1000, 1, "a", ""); // already there
    more.InsertNote(2000, 0, "between", "");
    // Unlike InsertNote, which keeps a duplicate, the merge skips a note already there. The rest
    // sort in and the durations are worked out anew.
    list.MergeFrom(more);
    EXPECT_EQ(Titles(list), (std::vector<std::string> { "a", "between", "b" }));
    EXPECT_EQ(list.Durations(), (std::vector<uint32_t> { 1000, 1000, 0 }));

    CBookmarks appended;
    appended.AppendEntryFrom(list, 2);
    appended.AppendEntryFrom(list, 0);
    EXPECT_EQ(Titles(appended), (std::vector<std::string> { "b", "a" })); // unsorted
    // Each entry brings its duration from the source list; nothing is recomputed from the new
    // neighbours.
    EXPECT_EQ(appended.Durations(), (std::vector<uint32_t> { 0, 1000 }));
}
