// Notes files: the side file, the embedded block, the temporary notes file, the
// upgrade of older files, failures part-way through every write, agenda files.
#include "notes/bookmarks/Bookmarks.h"
#include "platform/archive/MemoryFile.h"
#include "notes/files/NotesFiles.h"

#include "NotesBytes.h"
#include "TestSupport.h"
#include "platform/archive/CArchive.h"
#include "platform/bytes/ByteOrder.h"
#include "platform/files/SafeFiles.h"
#include "platform/notesblock/NotesBlock.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ModalService.h"
#include "base/editions/Editions.h"
#include "base/helpers/ViewMessageBoxes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const kUpgradeQuestion
    = "The notes file for this recording is from a previous version \nof Tamberlyn. Do you want to update "
      "the "
      "file?\n\nClicking YES will prevent older versions of Tamberlyn from \nbeing able to open this file.  "
      "Clicking NO will cause changes \nmade to the notes in this session to be discarded when the file \nis "
      "closed.";

struct FakeHost : NotesFilesHost {
    std::string path;
    int type = 1;
    bool keeps = true;
    int reported = 1;
    std::string shownTitle;
    int reads = 0;
    std::string CurrentFilePath() override { return path; }
    int RecordingTypeSetting() override { return type; }
    bool TypeKeepsNotes(int) override { return keeps; }
    int GetRecordingType() override { return reported; }
    void NotesFileRead(const std::string& agendaTitle) override
    {
        shownTitle = agendaTitle;
        ++reads;
    }
};

// A file's bytes as text, and back.
constexpr auto Bytes = &testsupport::ReadText;
constexpr auto WriteBytes = &testsupport::WriteText;

uint32_t TrailingLength(const std::string& s)
{
    return platform::ReadLE32(reinterpret_cast<const uint8_t*>(s.data() + s.size() - 4));
}

std::string Records(CBookmarks& a, CBookmarks& b)
{
    CMemoryFile file;
    CArchive ar(&file, CArchive::store);
    a.Serialize(ar);
    b.Serialize(ar);
    ar.Close();
    return file.Bytes();
}

// Runs fn with the folder as the working folder (where a bare name would land).
template <typename Fn> void InWorkingFolder(const std::filesystem::path& folder, Fn fn)
{
    auto saved = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    fn();
    std::filesystem::current_path(saved);
}

class NotesFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitTamberlynFeatures(EDITION_NONE);
        InitTamberlynFeatures(EDITION_LISKET);
        host.path = dir.file("rec.wav");
        files.m_tempNotesPath = dir.file("temp.bkm");
    }
    void TearDown() override
    {
        platform::SimulateWriteFault(std::nullopt);
        InitTamberlynFeatures(EDITION_NONE);
        InitTamberlynFeatures(BuildEditionCode);
    }
    void Fill(CBookmarks& list, const std::string& prefix, int count)
    {
        list.ClearEntries();
        for (int i = 0; i < count; ++i)
            list.InsertNote(static_cast<uint32_t>(1000 * i), 0, prefix + std::to_string(i), "details");
    }
    // Makes a conference file of `audio` bytes ending in a block of `count` notes
    // and answers its bytes.
    std::string FileWithBlock(const std::string& path, size_t audio, int count)
    {
        WriteBytes(path, std::string(audio, 'a'));
        Fill(notes, "n", count);
        files.WriteEmbeddedNotesAndAgenda(path);
        return Bytes(path);
    }
    std::vector<std::string> TitlesOf(const CBookmarks& list)
    {
        std::vector<std::string> t;
        for (const auto& n : list.Notes())
            t.push_back(n.title);
        return t;
    }

    testsupport::TempDir dir;
    platform::ModalScript boxes { [](const std::string& m) { ADD_FAILURE() << m; } };
    CViewMessageBoxes viewBoxes;
    FakeHost host;
    CBookmarks notes, agenda;
    CNotesFiles files { notes, agenda, viewBoxes, host };
};

} // namespace

TEST_F(NotesFiles, SideFileWrittenReadOnlyAndReadBack)
{
    Fill(notes, "note ", 3);
    Fill(agenda, "item ", 2);
    agenda.m_title = "Docket 4";
    files.WriteCurrentNotesFile();
    std::string side = dir.file("rec.bkm");
    EXPECT_EQ(Bytes(side), Records(notes, agenda));
    EXPECT_TRUE(platform::IsReadOnly(side));
    EXPECT_EQ(files.m_notesWritePending, 0);

    // Rewritten with fewer notes: the file holds the new records only.
    Fill(notes, "kept ", 1);
    files.WriteNotesFile(side);
    EXPECT_EQ(Bytes(side), Records(notes, agenda));
    EXPECT_TRUE(platform::IsReadOnly(side));

    // Files rewritten in place by earlier versions keep the tail of a longer content
    // after the two records; it is never read.
    platform::SetReadOnlyMark(side, false);
    WriteBytes(side, Bytes(side) + std::string(300, '\x7f'));
    CBookmarks n2, a2;
    FakeHost host2;
    CNotesFiles reader(n2, a2, viewBoxes, host2);
    a2.InsertNote(1, 0, "old agenda", "");
    reader.ReadNotesFile(side);
    EXPECT_EQ(TitlesOf(n2), std::vector<std::string> { "kept 0" });
    EXPECT_EQ(TitlesOf(a2), (std::vector<std::string> { "item 0", "item 1" }));
    EXPECT_EQ(reader.m_notesFromFile, 1);
    EXPECT_EQ(reader.m_notesFilePath, side);
    EXPECT_EQ(host2.shownTitle, "Docket 4");

    // A recording without a notes file is normal: nothing said, nothing read.
    reader.ReadNotesFile(dir.file("none.bkm"));
    EXPECT_EQ(reader.m_notesFromFile, 0);
}

TEST_F(NotesFiles, WhenNoSideFileIsWritten)
{
    Fill(notes, "n", 1);
    InitTamberlynFeatures(EDITION_TOBRIN);
    files.WriteCurrentNotesFile();
    InitTamberlynFeatures(EDITION_LISKET);
    host.keeps = false;
    files.WriteCurrentNotesFile();
    host.keeps = true;
    host.reported = 8;
    files.WriteCurrentNotesFile();
    host.reported = 13;
    files.WriteCurrentNotesFile();
    EXPECT_FALSE(platform::FileExists(dir.file("rec.bkm")));
    // Without a current recording there is no notes file to write.
    host.reported = 1;
    host.path.clear();
    InWorkingFolder(dir.path(), [&] { files.WriteCurrentNotesFile(); });
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_EQ(files.m_notesWritePending, 0);
    host.path = dir.file("rec.wav");
    // A custom type writes even when its own type keeps no notes.
    host.keeps = false;
    host.type = 5;
    files.WriteCurrentNotesFile();
    EXPECT_TRUE(platform::FileExists(dir.file("rec.bkm")));
}

TEST_F(NotesFiles, HaldenWritesBkc)
{
    InitTamberlynFeatures(EDITION_HALDEN);
    Fill(notes, "n", 1);
    files.WriteCurrentNotesFile();
    EXPECT_TRUE(platform::FileExists(dir.file("rec.bkc")));
}

TEST_F(NotesFiles, OlderFileIsUpgradedOnlyAfterYesWithABackup)
{
    // A version 12 file holding one note and an agenda of version 12 too.
    notesbytes::Bytes v12;
    for (int list = 0; list < 2; ++list) {
        v12.W(12)
            .Strings(std::vector<std::string>(10, "1"))
            .DWords({ 500 })
            .Words({ 0 })
            .Strings({ "" })
            .Strings({ "" })
            .Strings({ "old" })
            .DWords({ 0 })
            .DefaultSoundQualities()
            .S("")
            .Words({ 0 })
            .Words({ 0 })
            .Words({ 0 })
            .Strings(std::vector<std::string>(25))
            .D(0)
            .Words(std::vector<uint32_t>(25, 0))
            .Words(std::vector<uint32_t>(25, 1));
    }
    std::string side = dir.file("rec.bkm");
    WriteBytes(side, v12.str());
    files.ReadNotesFile(side);
    ASSERT_EQ(notes.m_version, 12);
    notes.InsertNote(900, 0, "new", "");

    boxes.Expect("Tamberlyn Confirmation", kUpgradeQuestion, IDNO);
    files.WriteNotesFile(side);
    EXPECT_EQ(Bytes(side), v12.str());
    EXPECT_FALSE(platform::FileExists(side + ".bak"));

    boxes.Expect("Tamberlyn Confirmation", kUpgradeQuestion, IDYES);
    files.WriteNotesFile(side);
    EXPECT_EQ(Bytes(side + ".bak"), v12.str());
    EXPECT_EQ(Bytes(side), Records(notes, agenda));
    EXPECT_EQ(notes.m_version, 13);
    files.WriteNotesFile(side); // no second question
    ASSERT_TRUE(boxes.AllAnswered());

    // Notes from an older list with no file on disk yet: nothing to back up, so no backup.
    notes.m_version = 8;
    std::string fresh = dir.file("fresh.bkm");
    boxes.Expect("Tamberlyn Confirmation", kUpgradeQuestion, IDYES);
    files.WriteNotesFile(fresh);
    EXPECT_TRUE(platform::FileExists(fresh));
    EXPECT_FALSE(platform::FileExists(fresh + ".bak"));
}

TEST_F(NotesFiles, BackupThatFailsStopsTheWrite)
{
    std::string side = dir.file("rec.bkm");
    WriteBytes(side, "old bytes");
    std::filesystem::create_directory(side + ".bak"); // a folder in the backup's place
    WriteBytes(side + ".bak/keep", "x");
    notes.m_version = 12;
    boxes.Expect("Tamberlyn Confirmation", kUpgradeQuestion, IDYES);
    boxes.Expect(
        "Tamberlyn Warning", "Can't make a backup copy of this notes file to\n" + side + ".bak", IDOK);
    files.WriteNotesFile(side);
    EXPECT_EQ(Bytes(side), "old bytes");
    EXPECT_EQ(files.m_notesWritePending, 0);
}

TEST_F(NotesFiles, FailurePartWayThroughASideFileWriteKeepsThePreviousNotes)
{
    std::string side = dir.file("rec.bkm");
    Fill(notes, "previous ", 4);
    files.WriteNotesFile(side);
    const std::string previous = Bytes(side);

    Fill(notes, "replacement ", 6);
    platform::SimulateWriteFault(platform::WriteFault { 100, EIO });
    boxes.Expect("Tamberlyn Error", "Failed to write notes file!", IDOK);
    files.WriteNotesFile(side);
    EXPECT_EQ(Bytes(side), previous);
    EXPECT_EQ(files.m_notesWritePending, 1);
    EXPECT_EQ(files.m_notesWriteBusy, 0);

    platform::SimulateWriteFault(platform::WriteFault { 0, ENOSPC, true });
    boxes.Expect("Tamberlyn Error", "Error attempting to create notes file -- disk full!", IDOK);
    files.WriteNotesFile(side);
    platform::SimulateWriteFault(platform::WriteFault { 0, EACCES, true });
    files.WriteNotesFile(side); // other causes are retried without a word
    EXPECT_EQ(Bytes(side), previous);
    EXPECT_EQ(files.m_notesWritePending, 1);

    CBookmarks n2, a2;
    CNotesFiles reader(n2, a2, viewBoxes, host);
    reader.ReadNotesFile(side);
    EXPECT_EQ(n2.GetCount(), 4);

    files.WriteNotesFile(side); // the retry succeeds
    EXPECT_EQ(files.m_notesWritePending, 0);
    reader.ReadNotesFile(side);
    EXPECT_EQ(n2.GetCount(), 6);
}

TEST_F(NotesFiles, UnreadableNotesFileIsReported)
{
    Fill(notes, "n", 3);
    std::string side = dir.file("rec.bkm");
    files.WriteNotesFile(side);
    std::string bytes = Bytes(side);
    platform::SetReadOnlyMark(side, false);
    WriteBytes(side, bytes.substr(0, bytes.size() / 3));
    boxes.Expect("Tamberlyn Error", "Failed to read notes file!", IDOK);
    files.ReadNotesFile(side);
    EXPECT_EQ(files.m_notesFromFile, 0);
    EXPECT_EQ(host.reads, 0);
}

TEST_F(NotesFiles, EmbeddedBlockWrittenFoundExtractedAndReplaced)
{
    std::string cf3 = dir.file("meeting.cf3");
    const std::string audio(5000, 'a');
    WriteBytes(cf3, audio);
    EXPECT_EQ(files.HasEmbeddedNotes(cf3), 0);

    Fill(notes, "note ", 3);
    Fill(agenda, "item ", 1);
    files.WriteEmbeddedNotesAndAgenda(cf3);
    std::string records = Records(notes, agenda);
    std::string file = Bytes(cf3);
    EXPECT_EQ(file, audio + "***TAMBERLYN BKM***" + records + file.substr(file.size() - 4));
    EXPECT_EQ(TrailingLength(file), records.size() + 23);
    EXPECT_EQ(files.HasEmbeddedNotes(cf3), 1);
    EXPECT_TRUE(platform::IsReadOnly(cf3));

    // Extraction copies exactly L - 23 bytes, laid out as a side notes file.
    ASSERT_EQ(files.ExtractEmbeddedNotes(cf3, false), 1);
    EXPECT_EQ(Bytes(files.m_tempNotesPath), records);
    CBookmarks n2, a2;
    CNotesFiles reader(n2, a2, viewBoxes, host);
    reader.ReadNotesFile(files.m_tempNotesPath);
    EXPECT_EQ(TitlesOf(n2), TitlesOf(notes));

    // A block two bytes shorter replaces the old one and the file shrinks by two.
    uint32_t before = TrailingLength(Bytes(cf3));
    notes.SetCurrent(0);
    notes.ReplaceEntry(0, 0, 0, "note", "details", 0, 0, 0); // "note 0" less two characters
    files.WriteEmbeddedNotesAndAgenda(cf3);
    file = Bytes(cf3);
    EXPECT_EQ(TrailingLength(file), before - 2);
    EXPECT_EQ(file.size(), audio.size() + before - 2);
    EXPECT_EQ(file.substr(0, audio.size()), audio);
    EXPECT_TRUE(platform::IsReadOnly(cf3)); // the mark is cleared for the rewrite and set again

    // A longer one grows it.
    Fill(notes, "a longer note ", 5);
    files.WriteEmbeddedNotesAndAgenda(cf3);
    file = Bytes(cf3);
    EXPECT_EQ(file.size(), audio.size() + TrailingLength(file));
    EXPECT_EQ(file.substr(audio.size() + 19, file.size() - audio.size() - 23), Records(notes, agenda));

    // Stripping cuts the file back to its audio.
    ASSERT_EQ(files.ExtractEmbeddedNotes(cf3, true), 1);
    EXPECT_EQ(Bytes(cf3), audio);
    EXPECT_EQ(files.HasEmbeddedNotes(cf3), 0);
}

TEST_F(NotesFiles, DetectionRule)
{
    const std::string sig = "***TAMBERLYN BKM***";
    auto withTail = [](std::string s, int32_t l) {
        uint8_t tail[4];
        platform::WriteLE32(tail, static_cast<uint32_t>(l));
        return s + std::string(reinterpret_cast<const char*>(tail), 4);
    };
    const std::string body = std::string(100, 'a') + sig + std::string(30, 'r'); // block of 53 bytes
    struct Case {
        const char* name;
        std::string bytes;
        int expected;
        int extractable; // extraction looks at the length and signature, not the name
    };
    const Case cases[] = {
        { "good.cf3", withTail(body, 53), 1, 1 },
        { "good.af3", withTail(body, 53), 1, 1 },
        { "upper.CF3", withTail(body, 53), 0, 1 },
        { "block.wav", withTail(body, 53), 0, 1 },
        { "zero.cf3", withTail(body, 0), 0, 0 },
        { "negative.cf3", withTail(body, -5), 0, 0 },
        { "whole.cf3", withTail(body, 134), 0, 0 },
        { "beyond.cf3", withTail(body, 500), 0, 0 },
        { "tiny.cf3", withTail(body, 10), 0, 0 },
        { "wrongsig.cf3", withTail(std::string(100, 'a') + "***TAMBERLYN BKX***" + std::string(30, 'r'), 53),
            0, 0 },
        { "short.cf3", "ab", 0, 0 },
        { "empty.cf3", "", 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file(c.name);
        WriteBytes(path, c.bytes);
        EXPECT_EQ(files.HasEmbeddedNotes(path), c.expected);
        // Extraction refuses a wrong length or signature, and strips nothing then.
        EXPECT_EQ(files.ExtractEmbeddedNotes(path, true), c.extractable);
        if (!c.extractable) {
            EXPECT_EQ(Bytes(path), c.bytes);
        }
    }
    EXPECT_EQ(files.HasEmbeddedNotes(""), 0);
    EXPECT_EQ(files.ExtractEmbeddedNotes("", false), 0);
    EXPECT_EQ(IsConferenceOrArchiveFile(""), 0);
    EXPECT_EQ(IsArchiveFile(dir.file("x.af3")), 1);
    EXPECT_EQ(IsArchiveFile(dir.file("x.cf3")), 0);
}

namespace {

// The titles of the notes in the block a file ends in; nothing when it has none.
std::vector<std::string> BlockTitles(CNotesFiles& files, const std::string& path, CViewMessageBoxes& boxes)
{
    std::vector<std::string> titles;
    if (!files.HasEmbeddedNotes(path) || !files.ExtractEmbeddedNotes(path, false))
        return titles;
    CBookmarks n, a;
    FakeHost host;
    CNotesFiles reader(n, a, boxes, host);
    reader.ReadNotesFile(files.m_tempNotesPath);
    for (const auto& note : n.Notes())
        titles.push_back(note.title);
    return titles;
}

using platform::notesblock::Step;
Step failAt = Step::Cut;
int failError = 0;
int FailAtStep(Step step)
{
    return step == failAt ? failError : 0;
}

int KillAtStep(Step step)
{
    if (step == failAt)
        raise(SIGKILL);
    return 0;
}

// Bytes this process has handed to write calls so far.
uint64_t BytesWritten()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "wchar:")
            return value;
    return 0;
}

} // namespace

TEST_F(NotesFiles, FailurePartWayThroughABlockWriteKeepsACompleteBlock)
{
    std::string cf3 = dir.file("meeting.cf3");
    const std::string audio(3000, 'a');
    WriteBytes(cf3, audio);
    Fill(notes, "previous ", 3);
    files.WriteEmbeddedNotesAndAgenda(cf3);
    const std::string previous = Bytes(cf3);
    const std::vector<std::string> previousTitles { "previous 0", "previous 1", "previous 2" };

    // Shorter and longer replacements, failing at every step. Until the new copy is
    // complete the file is exactly as it was; after that it ends in the new block.
    platform::notesblock::SetStepHook(FailAtStep);
    failError = ENOSPC;
    for (int count : { 1, 8 }) {
        for (Step step : { Step::PointerTrailer, Step::CopyBody, Step::CopyLength, Step::Final, Step::Trim }) {
            SCOPED_TRACE(count * 100 + static_cast<int>(step));
            platform::SetReadOnlyMark(cf3, false);
            WriteBytes(cf3, previous);
            Fill(notes, "replacement ", count);
            failAt = step;
            boxes.Expect("Tamberlyn Error", "Failed to write notes file!", IDOK);
            files.WriteEmbeddedNotesAndAgenda(cf3);
            std::string file = Bytes(cf3);
            EXPECT_EQ(file.substr(0, audio.size()), audio);
            if (step == Step::Final || step == Step::Trim) {
                EXPECT_EQ(BlockTitles(files, cf3, viewBoxes), TitlesOf(notes));
            } else {
                EXPECT_EQ(file, previous);
                EXPECT_EQ(BlockTitles(files, cf3, viewBoxes), previousTitles);
            }
        }
    }
    platform::notesblock::SetStepHook(nullptr);

    // A write cut short part-way (a full disk) is taken back.
    platform::SetReadOnlyMark(cf3, false);
    WriteBytes(cf3, previous);
    for (int64_t after : { int64_t(2), int64_t(10), int64_t(200) }) {
        SCOPED_TRACE(after);
        Fill(notes, "replacement ", 8);
        platform::SimulateWriteFault(platform::WriteFault { after, ENOSPC });
        boxes.Expect("Tamberlyn Error", "Failed to write notes file!", IDOK);
        files.WriteEmbeddedNotesAndAgenda(cf3);
        EXPECT_EQ(Bytes(cf3), previous);
    }

    // A first block that fails leaves the audio without any block.
    std::string plain = dir.file("plain.af3");
    WriteBytes(plain, audio);
    platform::SimulateWriteFault(platform::WriteFault { 50, EIO });
    boxes.Expect("Tamberlyn Error", "Failed to write notes file!", IDOK);
    files.WriteEmbeddedNotes(plain, notes);
    EXPECT_EQ(Bytes(plain), audio);
}

TEST_F(NotesFiles, ExtractionThatCannotWriteTheCopyStripsNothing)
{
    std::string cf3 = dir.file("meeting.cf3");
    const std::string withBlock = FileWithBlock(cf3, 1000, 2);
    platform::SimulateWriteFault(platform::WriteFault { 5, EIO });
    boxes.Expect("Tamberlyn Error", platform::FileErrorMessage(EIO, files.m_tempNotesPath), IDOK);
    EXPECT_EQ(files.ExtractEmbeddedNotes(cf3, true), 0);
    EXPECT_EQ(Bytes(cf3), withBlock);

    std::string missing = dir.file("gone.cf3");
    boxes.Expect("Tamberlyn Error", platform::FileErrorMessage(ENOENT, missing), IDOK);
    EXPECT_EQ(files.ExtractEmbeddedNotes(missing, false), 0);
    files.WriteEmbeddedNotesAndAgenda(missing); // no file: nothing to do
    EXPECT_FALSE(platform::FileExists(missing));
}

TEST_F(NotesFiles, ExportCopiesAreMarkedInTheLaterEditions)
{
    for (int edition : { 12, 13, 14, 15, 16, 17 }) {
        SCOPED_TRACE(edition);
        InitTamberlynFeatures(edition);
        std::string cf3 = dir.file("export" + std::to_string(edition) + ".cf3");
        WriteBytes(cf3, std::string(100, 'a'));
        CBookmarks copy;
        copy.InsertNote(10, 0, "n", "");
        files.WriteEmbeddedNotes(cf3, copy);
        EXPECT_EQ(copy.m_exportCopy, 0u);
        ASSERT_EQ(files.ExtractEmbeddedNotes(cf3, false), 1);
        CBookmarks n2, a2;
        CNotesFiles reader(n2, a2, viewBoxes, host);
        reader.ReadNotesFile(files.m_tempNotesPath);
        EXPECT_EQ(n2.m_exportCopy, edition >= 14 ? 1u : 0u);
        EXPECT_EQ(a2.m_exportCopy, edition >= 14 ? 1u : 0u);
        EXPECT_EQ(TitlesOf(a2), std::vector<std::string> { "n" });
    }
}

TEST_F(NotesFiles, RemovingNotesFiles)
{
    std::string bkm = dir.file("rec.bkm"), bkc = dir.file("rec.bkc");
    WriteBytes(bkm, "m");
    WriteBytes(bkc, "c");
    platform::SetReadOnlyMark(bkm, true);
    // The trash of this test stays inside its folder.
    std::string data = dir.file("data");
    std::filesystem::create_directories(data);
    const char* old = getenv("XDG_DATA_HOME");
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    EXPECT_EQ(files.RemoveNotesFiles(), 1);
    EXPECT_FALSE(platform::FileExists(bkm));
    EXPECT_FALSE(platform::FileExists(bkc));
    EXPECT_EQ(files.RemoveNotesFiles(), 1); // nothing left to remove
    // Without a current recording nothing is removed, whatever lies in the working folder.
    WriteBytes(dir.file(".bkm"), "stray");
    host.path.clear();
    InWorkingFolder(dir.path(), [&] { EXPECT_EQ(files.RemoveNotesFiles(), 1); });
    EXPECT_TRUE(platform::FileExists(dir.file(".bkm")));
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST_F(NotesFiles, VantrelLeavesWavAndMp3NotesWritable)
{
    InitTamberlynFeatures(EDITION_VANTREL);
    Fill(notes, "n", 1);
    files.WriteCurrentNotesFile();
    EXPECT_FALSE(platform::IsReadOnly(dir.file("rec.bkm")));
    host.path = dir.file("rec.cf3");
    WriteBytes(host.path, "audio");
    files.WriteEmbeddedNotesAndAgenda(host.path);
    EXPECT_TRUE(platform::IsReadOnly(host.path));
}

TEST_F(NotesFiles, AgendaFiles)
{
    std::string agd = dir.file("docket.agd");
    Fill(agenda, "item ", 3);
    agenda.m_title = "Docket";
    files.WriteAgendaFile(agd, agenda);
    CMemoryFile one;
    {
        CArchive ar(&one, CArchive::store);
        agenda.Serialize(ar);
        ar.Close();
    }
    EXPECT_EQ(Bytes(agd), one.Bytes());

    CBookmarks back;
    back.InsertNote(1, 0, "gone", "");
    files.ReadAgendaFile(agd, back);
    EXPECT_EQ(TitlesOf(back), TitlesOf(agenda));
    EXPECT_EQ(back.m_title, "Docket");
    EXPECT_EQ(back.m_modified, 1);

    WriteBytes(agd, one.Bytes().substr(0, 20));
    boxes.Expect("Tamberlyn Error", "Failed to read agenda file!", IDOK);
    files.ReadAgendaFile(agd, back);
    EXPECT_EQ(back.m_modified, 1);

    platform::SimulateWriteFault(platform::WriteFault { 0, ENOSPC, true });
    boxes.Expect("Tamberlyn Error", "Error attempting to create agenda file -- disk full!", IDOK);
    files.WriteAgendaFile(agd, agenda);
    boxes.Expect("Tamberlyn Error", "Error attempting to create agenda file!", IDOK);
    files.WriteAgendaFile(dir.file("no/such/folder.agd"), agenda);
    // A template marked read-only is kept as it is.
    std::string locked = dir.file("locked.agd");
    WriteBytes(locked, "template");
    platform::SetReadOnlyMark(locked, true);
    boxes.Expect("Tamberlyn Error", "Error attempting to create agenda file!", IDOK);
    files.WriteAgendaFile(locked, agenda);
    EXPECT_EQ(Bytes(locked), "template");
    platform::SimulateWriteFault(platform::WriteFault { 30, EIO });
    boxes.Expect("Tamberlyn Error", "Failed to write agenda file!", IDOK);
    files.WriteAgendaFile(agd, agenda);
    EXPECT_EQ(Bytes(agd), one.Bytes().substr(0, 20)); // the old file stays whole
}

// A crafted notes file: a version 13 record whose default texts claim 20 million
// entries, each an empty string (one byte), 20 MB in all. The load must fail at
// once, without setting aside memory for what the count claims.
TEST_F(NotesFiles, CraftedHugeArrayFailsFastInLittleMemory)
{
    constexpr uint32_t kEntries = 20'000'000;
    std::string side = dir.file("crafted.bkm");
    {
        notesbytes::Bytes head;
        head.W(13).W(0xFFFF).D(kEntries);
        std::string bytes = head.str();
        bytes.append(kEntries, '\0');
        WriteBytes(side, bytes);
    }
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rusage before { }, after { };
        getrusage(RUSAGE_SELF, &before);
        auto start = std::chrono::steady_clock::now();
        CBookmarks n2, a2;
        FakeHost host2;
        platform::ModalScript quiet { [](const std::string&) { } };
        quiet.Expect("Tamberlyn Error", "Failed to read notes file!", IDOK);
        CViewMessageBoxes boxes2;
        CNotesFiles reader(n2, a2, boxes2, host2);
        reader.ReadNotesFile(side);
        long ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start)
                                        .count());
        getrusage(RUSAGE_SELF, &after);
        long values[4] = { ms, after.ru_maxrss - before.ru_maxrss, n2.GetCount() + a2.GetCount(),
            static_cast<long>(reader.m_notesFromFile) };
        [[maybe_unused]] ssize_t w = write(report[1], values, sizeof values);
        _exit(0);
    }
    close(report[1]);
    long values[4] = { -1, -1, -1, -1 };
    // Today's loader would take many seconds; give it a fair limit, then stop it.
    bool done = false;
    for (int i = 0; i < 300 && !done; ++i) {
        int status = 0;
        done = waitpid(child, &status, WNOHANG) == child;
        if (!done)
            usleep(100'000);
    }
    if (!done) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    ssize_t got = read(report[0], values, sizeof values);
    close(report[0]);
    ASSERT_TRUE(done) << "the load did not end within 30 s";
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof values));
    RecordProperty("load_ms", std::to_string(values[0]));
    RecordProperty("peak_rss_growth_kb", std::to_string(values[1]));
    std::printf("crafted 20 MB notes file: load %ld ms, peak RSS growth %ld kB\n", values[0], values[1]);
    EXPECT_LT(values[0], 500);
    EXPECT_LT(values[1], 100 * 1024);
    EXPECT_EQ(values[2], 0);
    EXPECT_EQ(values[3], 0);
}

// A notes file whose notes list is whole but whose agenda is cut short keeps
// every note and what was read of the agenda; a record cut in its notes' texts
// keeps a note for each time read, its later parts empty.
TEST_F(NotesFiles, FailedLoadKeepsWhatWasRead)
{
    Fill(notes, "note ", 4);
    Fill(agenda, "item ", 3);
    std::string records = Records(notes, agenda);
    std::string side = dir.file("cut.bkm");
    WriteBytes(side, records.substr(0, records.size() - 30));
    CBookmarks n2, a2;
    a2.InsertNote(5, 0, "agenda before", "");
    CNotesFiles reader(n2, a2, viewBoxes, host);
    boxes.Expect("Tamberlyn Error", "Failed to read notes file!", IDOK);
    EXPECT_EQ(reader.ReadNotesFile(side), 0);
    EXPECT_EQ(reader.m_notesFromFile, 0);
    EXPECT_EQ(TitlesOf(n2), TitlesOf(notes));
    EXPECT_EQ(TitlesOf(a2), TitlesOf(agenda));
    EXPECT_TRUE(host.IsDamaged(side));

    std::string agd = dir.file("cut.agd");
    WriteBytes(agd, records.substr(0, records.size() / 3)); // cut part-way through the notes' record
    boxes.Expect("Tamberlyn Error", "Failed to read agenda file!", IDOK);
    files.ReadAgendaFile(agd, a2);
    ASSERT_EQ(a2.GetCount(), 4);
    EXPECT_EQ(a2.Notes()[3].timeMs, 3000u);
    EXPECT_EQ(a2.Notes()[3].text, "details");
}

// The first write over a notes file whose read failed keeps its damaged bytes
// beside it under a name of their own, never over an earlier copy; later
// writes keep nothing more.
TEST_F(NotesFiles, FirstWriteOverADamagedFileKeepsItsOriginal)
{
    Fill(notes, "note ", 3);
    Fill(agenda, "item ", 2);
    const std::string records = Records(notes, agenda);
    const std::string side = dir.file("rec.bkm");
    const std::string damaged = records.substr(0, records.size() - 40);
    WriteBytes(side, damaged);
    WriteBytes(side + ".bak", "an older copy");
    boxes.Expect("Tamberlyn Error", "Failed to read notes file!", IDOK);
    files.ReadNotesFile(side);
    ASSERT_EQ(notes.GetCount(), 3);
    notes.InsertNote(9000, 0, "note 3", "");
    files.WriteNotesFile(side);
    EXPECT_EQ(Bytes(side + ".bak"), "an older copy");
    EXPECT_EQ(Bytes(dir.file("rec.bkm (2).bak")), damaged);
    CBookmarks n2, a2;
    CNotesFiles reader(n2, a2, viewBoxes, host);
    EXPECT_EQ(reader.ReadNotesFile(side), 1);
    EXPECT_EQ(TitlesOf(n2), (std::vector<std::string> { "note 0", "note 1", "note 2", "note 3" }));
    files.WriteNotesFile(side);
    EXPECT_FALSE(platform::FileExists(dir.file("rec.bkm (3).bak")));

    // The same for a conference file's block: its records are kept as a notes
    // file beside it before the new block replaces them.
    const std::string cf3 = dir.file("conf.cf3");
    const std::string file = FileWithBlock(cf3, 100, 3);
    const std::string block = file.substr(100 + 19, file.size() - 100 - 23);
    host.NotesReadDamaged(cf3);
    Fill(notes, "m", 1);
    files.WriteEmbeddedNotesAndAgenda(cf3);
    EXPECT_EQ(Bytes(dir.file("conf.bkm.bak")), block);
    EXPECT_FALSE(host.IsDamaged(cf3));
    EXPECT_NE(Bytes(cf3), file);

    // A copy that cannot be made stops the write: the damaged file stays.
    WriteBytes(side, damaged);
    host.NotesReadDamaged(side);
    platform::SimulateWriteFault(platform::WriteFault { 0, ENOSPC, true });
    boxes.Expect("Tamberlyn Warning", "Can't make a backup copy of this notes file to\n" + side + ".bak", IDOK);
    files.WriteNotesFile(side);
    platform::SimulateWriteFault(std::nullopt);
    EXPECT_EQ(Bytes(side), damaged);
    EXPECT_TRUE(host.IsDamaged(side));
}

// A protected (read-only) recording or notes file stays protected when a notes
// write to it fails.
TEST_F(NotesFiles, ReadOnlyMarkIsPutBackWhenAWriteFails)
{
    std::string side = dir.file("rec.bkm");
    Fill(notes, "note ", 2);
    files.WriteNotesFile(side);
    ASSERT_TRUE(platform::IsReadOnly(side));
    Fill(notes, "more ", 5);
    platform::SimulateWriteFault(platform::WriteFault { 40, EIO });
    boxes.Expect("Tamberlyn Error", "Failed to write notes file!", IDOK);
    files.WriteNotesFile(side);
    EXPECT_TRUE(platform::IsReadOnly(side));
    platform::SimulateWriteFault(platform::WriteFault { 0, ENOSPC, true });
    boxes.Expect("Tamberlyn Error", "Error attempting to create notes file -- disk full!", IDOK);
    files.WriteNotesFile(side);
    EXPECT_TRUE(platform::IsReadOnly(side));
    platform::SimulateWriteFault(std::nullopt);

    // A finished conference file with its block: the file may not grow (a full
    // disk as far as the writer can tell), so the block cannot be rewritten.
    std::string cf3 = dir.file("meeting.cf3");
    WriteBytes(cf3, std::string(64 * 1024, 'a'));
    files.WriteEmbeddedNotesAndAgenda(cf3);
    ASSERT_TRUE(platform::IsReadOnly(cf3));
    const std::string before = Bytes(cf3);
    Fill(notes, "a longer note ", 8);
    {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved { };
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        small.rlim_cur = before.size();
        setrlimit(RLIMIT_FSIZE, &small);
        boxes.Expect("Tamberlyn Error", "Failed to write notes file!", IDOK);
        files.WriteEmbeddedNotesAndAgenda(cf3);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, SIG_DFL);
    }
    EXPECT_TRUE(platform::IsReadOnly(cf3));
    EXPECT_EQ(Bytes(cf3), before);
}

// Stripping that cannot cut the file reports it, and leaves the block and the
// file's read-only mark.
TEST_F(NotesFiles, StripThatFailsIsReported)
{
    std::string cf3 = dir.file("meeting.cf3");
    const std::string withBlock = FileWithBlock(cf3, 4000, 2);
    platform::notesblock::SetStepHook(FailAtStep);
    failAt = Step::Cut;
    failError = EIO;
    boxes.Expect("Tamberlyn Error", platform::FileErrorMessage(EIO, cf3), IDOK);
    EXPECT_EQ(files.ExtractEmbeddedNotes(cf3, true), 0);
    platform::notesblock::SetStepHook(nullptr);
    EXPECT_EQ(Bytes(cf3), withBlock);
    EXPECT_TRUE(platform::IsReadOnly(cf3));

    // A strip that succeeds leaves the audio writable, for the recording to go on.
    EXPECT_EQ(files.ExtractEmbeddedNotes(cf3, true), 1);
    EXPECT_EQ(Bytes(cf3), std::string(4000, 'a'));
    EXPECT_FALSE(platform::IsReadOnly(cf3));
}

// A 500 MB conference file (sparse, so the test is quick) whose notes change by one
// note. The save writes the new block twice (a copy further out, then in its place)
// and a few bytes more, never the audio; a writer killed before any step leaves the
// audio whole and a complete block, the old one or the new one.
TEST_F(NotesFiles, ANoteChangedInALargeFileWritesOnlyTheBlockAndSurvivesAKillAtEveryStep)
{
    constexpr uint64_t kAudio = 500ull << 20;
    std::string cf3 = dir.file("conference.cf3");
    const std::string mark = "audio mark";
    const uint64_t marks[] = { 0, kAudio / 2, kAudio - mark.size() };
    {
        platform::File file;
        WriteBytes(cf3, "");
        ASSERT_TRUE(file.Open(cf3, platform::File::ReadWriteExisting).ok());
        ASSERT_TRUE(file.SetLength(kAudio).ok());
        for (uint64_t at : marks)
            ASSERT_TRUE(file.WriteAt(at, mark).ok());
    }
    Fill(notes, "note ", 200);
    Fill(agenda, "item ", 20);
    CBookmarks oldNotes;
    oldNotes.CopyFrom(notes);
    CNotesFiles oldWriter(oldNotes, agenda, viewBoxes, host);
    const std::vector<std::string> oldTitles = TitlesOf(notes);
    // The file as it stood before the change: the audio and the old block.
    auto resetToOld = [&] {
        platform::SetReadOnlyMark(cf3, false);
        platform::File file;
        ASSERT_TRUE(file.Open(cf3, platform::File::ReadWriteExisting).ok());
        ASSERT_TRUE(file.SetLength(kAudio).ok());
        file.Close();
        oldWriter.WriteEmbeddedNotesAndAgenda(cf3);
        ASSERT_EQ(BlockTitles(files, cf3, viewBoxes), oldTitles);
    };
    auto audioWhole = [&] {
        platform::File file;
        if (!file.Open(cf3, platform::File::ReadOnly).ok())
            return false;
        for (uint64_t at : marks) {
            std::string got(mark.size(), '\0');
            if (!file.ReadAt(at, got.data(), got.size()) || got != mark)
                return false;
        }
        return true;
    };

    notes.ReplaceEntry(100, 100000, 0, "note 100, changed", "details", 0, 0, 0);
    const std::vector<std::string> newTitles = TitlesOf(notes);
    const uint64_t newBlock = Records(notes, agenda).size() + 23;

    for (Step step : { Step::PointerTrailer, Step::CopyBody, Step::CopyLength, Step::Final, Step::Trim }) {
        SCOPED_TRACE(static_cast<int>(step));
        resetToOld();
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            failAt = step;
            platform::notesblock::SetStepHook(KillAtStep);
            files.WriteEmbeddedNotesAndAgenda(cf3);
            _exit(3); // not reached: every step of this save runs
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        EXPECT_TRUE(audioWhole());
        std::vector<std::string> titles = BlockTitles(files, cf3, viewBoxes);
        EXPECT_TRUE(titles == oldTitles || titles == newTitles) << titles.size();
        // The block found never starts inside the audio.
        platform::File file;
        ASSERT_TRUE(file.Open(cf3, platform::File::ReadOnly).ok());
        auto length = file.Length();
        ASSERT_TRUE(length);
        EXPECT_GE(*length - platform::notesblock::Find(file.Handle(), *length), kAudio);
    }

    // The save itself, from a file ending in the old block.
    resetToOld();
    const uint64_t start = BytesWritten();
    files.WriteEmbeddedNotesAndAgenda(cf3);
    const uint64_t written = BytesWritten() - start;
    std::printf("one note changed in a 500 MB file: block %llu bytes, %llu bytes written\n",
        static_cast<unsigned long long>(newBlock), static_cast<unsigned long long>(written));
    RecordProperty("block_bytes", std::to_string(newBlock));
    RecordProperty("bytes_written", std::to_string(written));
    EXPECT_LE(written, 2 * newBlock + 64);
    EXPECT_EQ(platform::FileLength(cf3), kAudio + newBlock);
    EXPECT_TRUE(audioWhole());
    EXPECT_EQ(BlockTitles(files, cf3, viewBoxes), newTitles);
}
