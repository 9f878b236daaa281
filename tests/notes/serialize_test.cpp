// The stored notes list: version 13 byte for byte, older versions read with their
// defaults and written back as 13, records cut short or inconsistent.
#include "notes/bookmarks/Bookmarks.h"
#include "platform/archive/MemoryFile.h"

#include "NotesBytes.h"
#include "platform/archive/CArchive.h"

#include <gtest/gtest.h>

using notesbytes::Bytes;

namespace {

// The fixed clock makes wall times filled in on load predictable. The value fits in 32 bits, so
// the uint32_t casts further down lose nothing.
constexpr std::time_t kNow = 0x5F000000;

// The list is taken by non-const reference because storing changes it as well as writing it:
// afterwards m_version is 13, and an m_edition set by hand to 999 has become 0. The archive is
// closed before the bytes are taken, so the result is the finished record.
std::string Store(CBookmarks& list)
{
    CMemoryFile file;
    CArchive ar(&file, CArchive::store);
    list.Serialize(ar);
    ar.Close();
    return file.Bytes();
}

// An archive exception leaves this function before Close is reached. The tests of cut and refused
// records catch it and then look at what the list holds.
void Load(CBookmarks& list, const std::string& bytes)
{
    CMemoryFile file(bytes);
    CArchive ar(&file, CArchive::load);
    list.Serialize(ar);
    ar.Close();
}

// NowSeconds is static and so shared by all lists. It is replaced before each test and put back
// after it, or later tests in the same process would keep the fixed time.
class Serialize : public ::testing::Test {
protected:
    void SetUp() override
    {
        CBookmarks::NowSeconds = [] { return kNow; };
    }
    void TearDown() override
    {
        CBookmarks::NowSeconds = [] { return std::time(nullptr); };
    }

    // The first fields of every version: default texts "", "A" .. "I"; two notes.
    static std::vector<std::string> OldDefaultTexts()
    {
        // These texts differ from the "1" that a new list holds in all ten places, so it shows
        // whether they were really read.
        return { "", "A", "B", "C", "D", "E", "F", "G", "H", "I" };
    }
    // Appends to x and returns it, so a caller can chain the parts that later versions added. The
    // order is version, default texts, times, kinds, labels, texts; the five arrays run in
    // parallel only from the times on.
    static Bytes& V1Fields(Bytes& x, uint32_t version)
    {
        return x.W(version)
            .Strings(OldDefaultTexts())
            .DWords({ 1000, 2000 })
            .Words({ 0, 3 })
            .Strings({ "", "L3" })
            .Strings({ "first text", "" });
    }
    // The start of the version 13 record that a list read from those first fields
    // is written back as, up to its wall times.
    static Bytes& V13Head(
        Bytes& x, const std::vector<std::string>& titles, const std::vector<uint32_t>& wallTimes)
    {
        // Titles and wall times are parameters because version 1 has neither: titles came with
        // version 2, wall times with version 3.
        return x.W(13)
            .Strings(OldDefaultTexts())
            .DWords({ 1000, 2000 })
            .Words({ 0, 3 })
            .Strings({ "", "L3" })
            .Strings({ "first text", "" })
            .Strings(titles)
            .DWords(wallTimes);
    }
    // The sound qualities that Dirty leaves in a list.
    static std::vector<uint32_t> HeldQualities()
    {
        // Records before version 5 carry no sound qualities, and loading them leaves the list's
        // own in place. Entry 0 is m_rateIn, so the 8000 set by Dirty must come back in the
        // written record.
        auto v = Bytes::NewSoundQualities();
        v[0] = 8000;
        return v;
    }
    // A list that held other per-list values before the older record is read into it.
    static void Dirty(CBookmarks& list)
    {
        list.SetMarkerLabel(5, "stale");
        // The two tables get the opposite of their defaults, which are 0 here and 1 for
        // m_markerSeparateNote. A default that was not applied on load is therefore visible.
        list.m_markerNoArchive.assign(25, 1);
        list.m_markerSeparateNote.assign(25, 0);
        list.m_soundQualities.m_rateIn = 8000;
        list.m_exportCopy = 1;
        list.m_edition = 16;
        list.ClearEntries();
    }
    // Before version 9 there was no label table, so marker labels are taken from the default text
    // of the same index: 1 gives "A", 9 gives "I". Index 0 and 10 to 24 stay empty.
    static std::vector<std::string> LabelsFromDefaults()
    {
        std::vector<std::string> labels(25);
        for (int i = 1; i <= 9; ++i)
            labels[static_cast<size_t>(i)] = std::string(1, static_cast<char>('A' + i - 1));
        return labels;
    }
};

} // namespace

TEST_F(Serialize, Version13ByteForByte)
{
    CBookmarks list;
    list.SetDefaultText(1, "Judge");
    list.SetMarkerLabel(2, "Obj");
    // The title is passed before the text, but the record stores all texts ahead of all titles.
    // The last three arguments are the no-archive, cut-audio and new-CD-folder flags.
    list.InsertNoteWithWallTime(1500, 0x11223344, 2, "Hello", "World", 1, 0, 1);
    list.InsertNoteWithWallTime(70000, 0x01020304, 0, "Two", "", 0, 1, 0);
    list.m_title = "Case 7";
    std::vector<std::string> markerLabels(25);
    markerLabels[2] = "Obj";

    Bytes expected;
    // The record is stored by column, not by note. The flags 1, 0, 1 of the first note and 0, 1, 0
    // of the second therefore appear as the three arrays { 1, 0 }, { 0, 1 } and { 1, 0 }. The
    // label "Obj" of the first note is the one set for marker 2, its kind.
    expected.W(13)
        .Strings({ "1", "Judge", "1", "1", "1", "1", "1", "1", "1", "1" })
        .DWords({ 1500, 70000 })
        .Words({ 2, 0 })
        .Strings({ "Obj", "" })
        .Strings({ "World", "" })
        .Strings({ "Hello", "Two" })
        .DWords({ 0x11223344, 0x01020304 })
        .DefaultSoundQualities()
        .S("Case 7")
        .Words({ 1, 0 })
        .Words({ 0, 1 })
        .Words({ 1, 0 });
    notesbytes::V13Tail(expected, markerLabels, 0, 0);
    // Spot-check the builder against literal bytes: the start and the very end.
    ASSERT_EQ(std::vector<uint8_t>(expected.b.begin(), expected.b.begin() + 6),
        (std::vector<uint8_t> { 0x0D, 0x00, 0x0A, 0x00, 0x01, '1' }));
    // Eleven bytes are the four of the edition, one length byte of 6 and the six characters of the
    // program version.
    ASSERT_EQ(std::vector<uint8_t>(expected.b.end() - 11, expected.b.end()),
        (std::vector<uint8_t> { 0, 0, 0, 0, 6, '8', '.', '0', '.', '2', '6' }));

    list.m_edition = 999;
    EXPECT_EQ(Store(list), expected.str());
    EXPECT_EQ(list.m_edition, 0u); // never set: stored as unknown

    CBookmarks back;
    Load(back, expected.str());
    ASSERT_EQ(back.GetCount(), 2);
    // The getters below read the current note, so one has to be selected first.
    back.SetCurrent(0);
    EXPECT_EQ(back.GetTitle(), "Hello");
    EXPECT_EQ(back.GetLabel(), "Obj");
    EXPECT_EQ(back.GetWallTime(), 0x11223344);
    EXPECT_EQ(back.GetNewCdFolder(), 1);
    EXPECT_EQ(back.m_title, "Case 7");
    // Storing the list again also covers the parts that no getter above looks at.
    EXPECT_EQ(Store(back), expected.str());
}

TEST_F(Serialize, EmptyListStoresZeroCounts)
{
    CBookmarks list;
    Bytes expected;
    expected.W(13).Strings(std::vector<std::string>(10, "1"));
    // The six counts belong to times, kinds, labels, texts, titles and wall times. The three flag
    // arrays come later, after the list title.
    for (int i = 0; i < 6; ++i)
        expected.W(0);
    expected.DefaultSoundQualities().S("").W(0).W(0).W(0);
    notesbytes::V13Tail(expected, std::vector<std::string>(25), 0, 0);
    // The sum is 24 for version and default texts, 12 for six counts, 78 for sound qualities (a
    // format word and 19 ints), 1 for the empty title, 6 for three counts, 27 for labels, 4 for
    // export copy, 52 for each marker table, 4 for the edition and 7 for the program version.
    EXPECT_EQ(expected.b.size(), 267u);
    EXPECT_EQ(Store(list), expected.str());
}

TEST_F(Serialize, OlderVersionsReadWithDefaultsAndStoreAs13)
{
    struct Case {
        uint32_t version;
        Bytes fixture;
        std::vector<std::string> titles;
        std::vector<uint32_t> wallTimes;
        std::vector<uint32_t> flags; // no-archive, cut-audio, new-CD-folder of note 2
        std::string title;
        std::vector<uint32_t> qualities; // written back in format 3
        uint32_t exportCopy;
        std::vector<std::string> markerLabels;
        uint32_t v4Value;
    };
    std::vector<Case> cases;
    {
        // Version 1 has no titles and no wall times, so the titles become empty and both notes get
        // the current time.
        Case c { 1, {}, { "", "" }, { uint32_t(kNow), uint32_t(kNow) }, { 0, 0, 0 }, "", HeldQualities(), 1,
            LabelsFromDefaults(), 0 };
        V1Fields(c.fixture, 1);
        cases.push_back(c);
    }
    {
        Case c { 4, {}, { "One", "Two" }, { 100, 200 }, { 0, 0, 0 }, "", HeldQualities(), 1,
            LabelsFromDefaults(), 7 };
        // The trailing 7 is a value that version 4 alone has. It lands in m_v4Value and is not
        // part of the version 13 record.
        V1Fields(c.fixture, 4).Strings({ "One", "Two" }).DWords({ 100, 200 }).D(7);
        cases.push_back(c);
    }
    {
        // Format 2 has 18 ints, so the nineteenth, the MP3 bit rate, takes its default of 48000.
        // Written back, the block is in format 3 with all 19.
        std::vector<uint32_t> qualities(19, 1); // format 2 read: no MP3 bit rate
        qualities[0] = 22050;
        qualities[18] = 48000;
        Case c { 8, {}, { "One", "Two" }, { 100, 200 }, { 1, 0, 1 }, "Hearing", qualities, 1,
            LabelsFromDefaults(), 0 };
        V1Fields(c.fixture, 8).Strings({ "One", "Two" }).DWords({ 100, 200 });
        c.fixture.W(2); // sound qualities in format 2: 18 ints
        for (int i = 0; i < 18; ++i)
            c.fixture.D(i == 0 ? 22050 : 1);
        c.fixture.S("Hearing").Words({ 0, 1 }).Words({ 0, 0 }).Words({ 0, 1 });
        cases.push_back(c);
    }
    {
        std::vector<std::string> labels(25, "");
        labels[1] = "Objection";
        Case c { 12, {}, { "One", "Two" }, { 100, 200 }, { 1, 1, 0 }, "Hearing", Bytes::NewSoundQualities(),
            0, labels, 0 };
        V1Fields(c.fixture, 12).Strings({ "One", "Two" }).DWords({ 100, 200 }).DefaultSoundQualities();
        c.fixture.S("Hearing").Words({ 0, 1 }).Words({ 0, 1 }).Words({ 0, 0 }).Strings(labels).D(0);
        // These tables equal the defaults but differ from what Dirty left, so keeping the held
        // values would fail the checks.
        c.fixture.Words(std::vector<uint32_t>(25, 0)).Words(std::vector<uint32_t>(25, 1));
        cases.push_back(c);
    }

    for (Case& c : cases) {
        SCOPED_TRACE(c.version);
        CBookmarks list;
        Dirty(list);
        ASSERT_NO_THROW(Load(list, c.fixture.str()));
        // Loading keeps the version of the file in m_version; it turns into 13 when the list is
        // stored.
        EXPECT_EQ(list.m_version, c.version);
        ASSERT_EQ(list.GetCount(), 2);
        EXPECT_EQ(list.m_defaultTexts, OldDefaultTexts());
        EXPECT_EQ(list.m_markerLabels, c.markerLabels);
        EXPECT_EQ(list.m_markerNoArchive, std::vector<uint16_t>(25, 0));
        EXPECT_EQ(list.m_markerSeparateNote, std::vector<uint16_t>(25, 1));
        EXPECT_EQ(list.m_soundQualities.m_rateIn, static_cast<int>(c.qualities[0]));
        EXPECT_EQ(list.m_soundQualities.m_mp3Bitrate, static_cast<int>(c.qualities[18]));
        EXPECT_EQ(list.m_exportCopy, c.exportCopy);
        EXPECT_EQ(list.m_v4Value, c.v4Value);
        EXPECT_EQ(list.m_edition, 0u);
        EXPECT_EQ(list.m_programVersion, "8.0.26");
        EXPECT_EQ(list.IsListChanged(), 1);

        // Written back, it is a version 13 record of exactly these values.
        Bytes expected;
        V13Head(expected, c.titles, c.wallTimes).SoundQualities(c.qualities);
        // The first note has 0 for all three flags in every case, so only the second note's flags
        // vary.
        expected.S(c.title).Words({ 0, c.flags[0] }).Words({ 0, c.flags[1] }).Words({ 0, c.flags[2] });
        notesbytes::V13Tail(expected, c.markerLabels, c.exportCopy, 0);
        EXPECT_EQ(Store(list), expected.str());
        EXPECT_EQ(list.m_version, 13);
    }
}

TEST_F(Serialize, NewerVersionsReadAs13)
{
    CBookmarks list;
    list.InsertNote(5, 0, "x", "");
    std::string bytes = Store(list);
    // The version is a little-endian word, so changing its first byte from 13 to 14 alters nothing
    // else. It is set back to 13 further down because the list is written as 13 whatever it was
    // read from.
    bytes[0] = 14;
    CBookmarks back;
    Load(back, bytes);
    EXPECT_EQ(back.m_version, 14);
    EXPECT_EQ(back.GetCount(), 1);
    bytes[0] = 13;
    EXPECT_EQ(Store(back), bytes);
}

TEST_F(Serialize, CutShortAnywhereRaisesEndOfFileAndKeepsWhatWasRead)
{
    CBookmarks list;
    list.SetMarkerLabel(4, "F4");
    for (uint32_t t : { 10u, 20u, 30u })
        list.InsertNote(t, 4, "title " + std::to_string(t), "text");
    std::string bytes = Store(list);
    // The bound leaves out the full length, so each prefix lacks at least one byte. A cut of 0 is
    // an empty file, where even the version cannot be read.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        CBookmarks back;
        // This note must be gone after every cut, even the empty file, so the old notes have to be
        // dropped before the first read. Its time of 5 is not among those accepted below.
        back.InsertNote(5, 0, "held before", "");
        try {
            Load(back, bytes.substr(0, cut));
            ADD_FAILURE() << "no exception";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        }
        // The tables keep their full size even when the cut falls inside one of them, so code that
        // indexes them by marker still finds every entry.
        EXPECT_EQ(back.m_defaultTexts.size(), 10u);
        EXPECT_EQ(back.m_markerLabels.size(), 25u);
        EXPECT_EQ(back.m_markerNoArchive.size(), 25u);
        EXPECT_EQ(back.m_markerSeparateNote.size(), 25u);
        // A note for each time read; none once the times were cut.
        EXPECT_TRUE(back.GetCount() == 0 || back.GetCount() == 3) << back.GetCount();
        for (const CBookmarks::Note& n : back.Notes())
            EXPECT_TRUE(n.timeMs == 10 || n.timeMs == 20 || n.timeMs == 30);
        EXPECT_EQ(back.GetCurrentIndex(), CBookmarks::NoCurrent);
    }
}

// No list ever held more than 65535 notes (its count and index are 16 bits):
// an array claiming more is refused at its count, before anything is read.
TEST_F(Serialize, ArrayCountsAboveTheMostAListCanHoldAreRefused)
{
    // Builds a version 1 record with the long form of the count: the word 0xFFFF, then the real
    // count in 32 bits. Even 65535 needs it, since as a plain word it would be the escape itself.
    // An empty string is a single zero byte, a kind two.
    auto record = [](uint32_t notes, uint32_t defaultTexts) {
        Bytes x;
        x.W(1).W(0xFFFF).D(defaultTexts);
        x.b.insert(x.b.end(), defaultTexts, 0); // empty strings
        x.W(0xFFFF).D(notes);
        for (uint32_t i = 0; i < notes; ++i)
            x.D(i);
        x.W(0xFFFF).D(notes);
        x.b.insert(x.b.end(), 2 * size_t(notes), 0);
        for (int strings = 0; strings < 2; ++strings) {
            x.W(0xFFFF).D(notes);
            x.b.insert(x.b.end(), notes, 0);
        }
        return x.str();
    };
    CBookmarks list;
    Load(list, record(65535, 65535));
    EXPECT_EQ(list.GetCount(), 65535);
    // Each time equals its index, so 65534 in the last note shows that the array was read to its
    // end.
    list.SetCurrent(65534);
    EXPECT_EQ(list.GetTimeMs(), 65534u);

    // Each pair puts one count a single step above the limit and keeps the other small, so the
    // array of times and that of default texts are tested separately.
    for (auto [notes, texts] : { std::pair { 65536u, 10u }, std::pair { 10u, 65536u } }) {
        SCOPED_TRACE(notes);
        CBookmarks refused;
        try {
            Load(refused, record(notes, texts));
            ADD_FAILURE() << "no exception";
        } catch (const CArchiveException& e) {
            // The record holds all the elements it claims, so the cause must be the refused count
            // and not the end of the file.
            EXPECT_EQ(e.m_cause, CArchiveException::genericException);
        }
        EXPECT_EQ(refused.GetCount(), 0);
    }
}

TEST_F(Serialize, ArraysOfDifferentLengthsAreFittedToTheNotes)
{
    Bytes x;
    x.W(13)
        .Strings({ "only" }) // 1 default text
        .DWords({ 1, 2, 3 }) // 3 notes
        .Words({ 5 }) // 1 kind
        .Strings({}) // no labels
        .Strings({ "a", "b", "c", "d" }) // 4 texts
        .Strings({ "t" })
        .DWords({})
        .DefaultSoundQualities()
        .S("")
        .Words({})
        .Words({ 1, 1, 1, 1, 1 })
        .Words({})
        .Strings({ "x", "y" }) // 2 marker labels
        .D(0)
        .Words({ 1 })
        .Words(std::vector<uint32_t>(30, 0))
        .D(15)
        .S("8.0.26");
    CBookmarks list;
    Load(list, x.str());
    // The number of times decides the number of notes. The other per-note arrays are padded or cut
    // to three: the missing third kind becomes 0, and the fourth text "d" is dropped.
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.m_defaultTexts.size(), 10u);
    EXPECT_EQ(list.m_markerLabels.size(), 25u);
    EXPECT_EQ(list.m_markerNoArchive, [] {
        std::vector<uint16_t> v(25, 0);
        v[0] = 1;
        return v;
    }());
    // The 30 entries are cut to 25 and keep their zeros, although the default for this table is 1.
    EXPECT_EQ(list.m_markerSeparateNote, std::vector<uint16_t>(25, 0));
    list.SetCurrent(2);
    EXPECT_EQ(list.GetKind(), 0);
    EXPECT_EQ(list.GetText(), "c");
    EXPECT_EQ(list.GetTitle(), "");
    EXPECT_EQ(list.GetCutAudio(), 1);
    // A missing wall time is filled from the clock, not with zero.
    EXPECT_EQ(list.GetWallTime(), kNow);
}

// Every version from 1 to 13, each fixture holding exactly the parts its version
// has, in the order the versions added them. Every part read differs from what the
// list held before, so a part read from the wrong version, or a default not taken,
// shows in the list and again in the version 13 record written back.
TEST_F(Serialize, EveryVersionReadsItsOwnPartsAndDefaultsTheRest)
{
    // A sound-quality record with a different value in every field.
    std::vector<uint32_t> fileQualities;
    // The values run from 100 to 118, so two swapped fields would show.
    for (uint32_t i = 0; i < 19; ++i)
        fileQualities.push_back(100 + i);
    std::vector<std::string> fileLabels(25);
    fileLabels[1] = "Objection";
    fileLabels[24] = "Recess";
    // One entry differs from the default of 0, and the others differ from the 1 that Dirty left.
    // The next table mirrors this with a single 0 among ones.
    std::vector<uint32_t> fileNoArchive(25, 0);
    fileNoArchive[2] = 1;
    std::vector<uint32_t> fileSeparate(25, 1);
    fileSeparate[3] = 0;

    for (uint32_t v = 1; v <= 13; ++v) {
        SCOPED_TRACE("version " + std::to_string(v));
        Bytes fixture;
        V1Fields(fixture, v);
        if (v >= 2)
            fixture.Strings({ "One", "Two" });
        if (v >= 3)
            fixture.DWords({ 100, 200 });
        // Version 4 is tested with equality because version 5 no longer has this value; all other
        // parts stay once added.
        if (v == 4)
            fixture.D(7);
        if (v >= 5)
            fixture.SoundQualities(fileQualities);
        if (v >= 6)
            fixture.S("Hearing");
        // No-archive and cut-audio flags arrived together in version 7, the new-CD-folder flags
        // one version later.
        if (v >= 7)
            fixture.Words({ 0, 1 }).Words({ 1, 0 });
        if (v >= 8)
            fixture.Words({ 1, 1 });
        if (v >= 9)
            fixture.Strings(fileLabels);
        if (v >= 10)
            fixture.D(0);
        if (v >= 11)
            fixture.Words(fileNoArchive);
        if (v >= 12)
            fixture.Words(fileSeparate);
        if (v >= 13)
            fixture.D(15).S("7.1.1");

        CBookmarks list;
        Dirty(list); // marker tables 1 / 0, sample rate 8000, export copy 1, edition 16
        list.m_title = "held";
        list.m_v4Value = 5;
        Load(list, fixture.str());

        EXPECT_EQ(list.m_version, v);
        ASSERT_EQ(list.GetCount(), 2);
        // Unlike the title, which is emptied when the record has none, m_v4Value keeps what the
        // list held.
        EXPECT_EQ(list.m_v4Value, v == 4 ? 7u : 5u);
        EXPECT_EQ(list.m_title, v >= 6 ? "Hearing" : "");
        EXPECT_EQ(list.m_edition, v >= 13 ? 15u : 0u);
        EXPECT_EQ(list.m_programVersion, v >= 13 ? "7.1.1" : "8.0.26");

        // Written back: version 13 with what was read and the defaults of the rest.
        Bytes expected;
        V13Head(expected, v >= 2 ? std::vector<std::string> { "One", "Two" } : std::vector<std::string>(2),
            v >= 3 ? std::vector<uint32_t> { 100, 200 } : std::vector<uint32_t>(2, uint32_t(kNow)));
        // Below version 5 the held qualities are expected, not the built-in ones, because loading
        // does not reset them.
        expected.SoundQualities(v >= 5 ? fileQualities : HeldQualities());
        expected.S(v >= 6 ? "Hearing" : "")
            .Words(v >= 7 ? std::vector<uint32_t> { 0, 1 } : std::vector<uint32_t> { 0, 0 })
            .Words(v >= 7 ? std::vector<uint32_t> { 1, 0 } : std::vector<uint32_t> { 0, 0 })
            .Words(v >= 8 ? std::vector<uint32_t> { 1, 1 } : std::vector<uint32_t> { 0, 0 })
            .Strings(v >= 9 ? fileLabels : LabelsFromDefaults())
            .D(v >= 10 ? 0 : 1)
            .Words(v >= 11 ? fileNoArchive : std::vector<uint32_t>(25, 0))
            .Words(v >= 12 ? fileSeparate : std::vector<uint32_t>(25, 1))
            .D(v >= 13 ? 15 : 0)
            .S("8.0.26");
        EXPECT_EQ(Store(list), expected.str());
    }
}
