// The preferences file: a file of values other than the defaults against bytes
// built here from the field table, read back and written again; a table of
// files built byte by byte (older names, cut files, arrays of other sizes,
// versions); the folder rules with temporary XDG folders; write faults.
#include "tests/shell/ShellFixture.h"

#include "engine/recorder/CAudioObjectRecord.h"
#include "engine/records/CVoiceBoost.h"
#include "platform/archive/MemoryFile.h"
#include "platform/files/SafeFiles.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ModalService.h"
#include "prefs/file/PrefsRecord.h"
#include "shell/view/CSndEditView.h"
#include "TestSupport.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// ---- Bytes of the stored primitives, written out here from the encoding.
struct Builder {
    // bytes grows front to back and is the whole file so far. A test may cut it or overwrite bytes
    // of equal length, as the offsets in fieldAt then still hold.
    std::string bytes;
    std::map<int, size_t> fieldAt; // where each field begins
    // Called just before the first byte of a field. Where several fields follow one Mark, only the
    // first has an entry, so the others are reached by adding their distance in bytes; at() throws
    // for a number that was not marked.
    void Mark(int field) { fieldAt[field] = bytes.size(); }
    void Raw(const std::string& s) { bytes += s; }
    // Keeps the low eight bits, so U16 can pass v >> 8 as it is.
    void U8(unsigned v) { bytes += static_cast<char>(v & 0xFF); }
    void U16(unsigned v) { U8(v); U8(v >> 8); }
    // Low half first, and U16 puts the low byte first: 70000 is 0x00011170 and is stored as 70 11
    // 01 00.
    void U32(uint32_t v) { U16(v & 0xFFFF); U16(v >> 16); }
    void Int(int v) { U32(static_cast<uint32_t>(v)); }
    // memcpy takes the bit pattern as it is, so a NaN or a fraction such as 4.5 goes into the file
    // unconverted.
    void Float(float f) { uint32_t u; std::memcpy(&u, &f, 4); U32(u); }
    void Double(double d) { uint64_t u; std::memcpy(&u, &d, 8); U32(u & 0xFFFFFFFF); U32(u >> 32); }
    // The newline is the end mark and no length is stored, so a text with '\n' in it would end
    // early and shift every field behind it. A carriage return passes through.
    void Line(const std::string& s) { Raw(s); U8('\n'); }
    // A string of ASCII or of UTF-16 units behind the wide marker.
    void Str(const std::string& ascii) { U8(static_cast<unsigned>(ascii.size())); Raw(ascii); }
    void Wide(const std::u16string& units)
    {
        // The first byte 0xFF stands where Str has its length, so a short string must stay below
        // 255 characters. The length here counts UTF-16 units, not bytes: the 11 units of
        // kWideName give FF FE FF 0B and then 22 bytes.
        U8(0xFF); U16(0xFFFE); U8(static_cast<unsigned>(units.size()));
        for (char16_t u : units)
            U16(u);
    }
    void Count(uint32_t n)
    {
        // 0xFFFF is the sign that a 32-bit count follows, so 65535 itself takes the long form too.
        // 6 becomes 06 00, and 70000 becomes FF FF 70 11 01 00.
        if (n < 0xFFFF) { U16(n); } else { U16(0xFFFF); U32(n); }
    }
    void Record(CObject& record)
    {
        // The bytes of a record come from its own Serialize and are not spelled out here, so a
        // change in that method changes the expected file as well. The archive is closed before
        // Bytes is read so that nothing is left in its buffer.
        CMemoryFile file;
        CArchive ar(&file, CArchive::store);
        record.Serialize(ar);
        ar.Close();
        Raw(file.Bytes());
    }
};

// The values the full file holds: none of them a default.
struct Values {
    // Build also decides by this text whether field 118 is written.
    std::string version = "8.0.26";
    // 25 marker texts and 6 array names are the sizes the program keeps; other counts make files
    // whose arrays do not fit.
    uint32_t markerCount = 25;
    uint32_t arrayNameCount = 6;
};

const std::u16string kWideName = u"\u03a3\u03cd\u03c3\u03ba\u03b5\u03c8\u03b7.wav"; // Greek: no Windows-1252 form
// The same name as kWideName in UTF-8, the form the view's strings give back. Change both
// together.
const std::string kWideNameUtf8 = "\xCE\xA3\xCF\x8D\xCF\x83\xCE\xBA\xCE\xB5\xCF\x88\xCE\xB7.wav";

// The whole record, field by field as the table lists them.
Builder Build(const Values& v, const std::string& docs)
{
    // The order of the calls is the file format: a reader has no tags to find a field by, so one
    // value too many or too few shifts all that follow. Numbers skipped by Mark belong to the
    // group before them, so Mark(4) covers fields 4 and 5.
    Builder b;
    b.Mark(1); b.Line(""); b.Line(""); b.Line("");
    b.Mark(4); b.Int(0); b.Int(1);                 // MicInput, LineInput
    b.Mark(6); b.Line(docs + "/Rec");              // recording folder as entered
    b.Mark(7); b.Line("Court_A");
    // Fields 8 to 13, four bytes each: the input rate is at offset 0 and the output rate at offset
    // 12, which the rate test overwrites.
    b.Mark(8); b.Float(44100); b.Int(2); b.Int(3); b.Float(16000); b.Int(2); b.Int(2);
    b.Mark(14); b.Int(2); b.Int(1); b.Int(1);
    // Fields 17 to 22. The recording type is the second of them, field 18, at offset 4.
    b.Mark(17); b.Int(0); b.Int(3); b.Int(1); b.Int(1); b.Int(0); b.Int(1);
    b.Mark(23); b.Int(1); b.Int(1);
    // Field 26, the double, has no mark of its own and starts 4 bytes behind field 25.
    b.Mark(25); b.Int(1); b.Double(12.5);
    b.Mark(27); b.Wide(kWideName);
    b.Mark(28); b.Int(1); b.Int(1);
    b.Mark(30);
    // Fields 30 to 39. A file that ends before field 86 gets its first ten marker texts from
    // these.
    for (int i = 0; i < 10; ++i)
        b.Str("Cat" + std::to_string(i));
    b.Mark(40); b.Int(2); b.Int(2500); b.Str("/b/backup/");
    b.Mark(43);
    CSoundQualities q;
    // One setting moved off its default, so that a reader which leaves the record alone is noticed
    // when the file is written again.
    q.m_mp3Bitrate = 64000;
    b.Record(q);
    b.Mark(44); b.Int(0); b.Int(0); b.Int(1); b.Int(7); b.Int(8); b.Int(0); b.Int(9);
    // A text ended by a newline in the midst of length-prefixed strings; the two forms cannot be
    // exchanged.
    b.Mark(51); b.Line("Line In");
    // Fields 52 to 59, with one number, field 53, among the strings. "Mic A" is field 56 and "Spk
    // B" field 57.
    b.Mark(52); b.Str("/b/lan/"); b.Int(1); b.Str("USB Rec"); b.Str("USB Play"); b.Str("Mic A"); b.Str("Spk B");
    b.Str("Rem Src"); b.Str("Src");
    b.Mark(60); b.Int(1); b.Int(1); b.Int(1); b.Int(6); b.Int(1); b.Int(0);
    // Three pedal keys, the centre one at offset 4, and then six switches as fields 69 to 74.
    b.Mark(66); b.Int(40); b.Int(16); b.Int(41);
    for (int m : { 0, 1, 0, 1, 0, 1 })
        b.Int(m);
    b.Mark(75); b.Int(0); b.Int(4); b.Int(5); b.Int(6); b.Int(0); b.Int(1);
    b.Mark(81); b.Str("/b/backup/"); b.Str("/b/web/"); b.Int(0); b.Int(40); b.Int(20);
    // The count stands before the texts. Entries past the 25th are "x", so one that strays into
    // the kept part would show.
    b.Mark(86); b.Count(v.markerCount);
    for (uint32_t i = 0; i < v.markerCount; ++i)
        b.Str(i < 25 ? "M" + std::to_string(i) : "x");
    // Fields 87 to 92: the corners of the markers and agenda windows, then the main window at
    // offsets 16 and 20. The sizes that belong to the two corners come much later, in fields 107
    // to 110.
    b.Mark(87); b.Int(5); b.Int(6); b.Int(7); b.Int(300); b.Int(200); b.Int(150);
    // The playback buffer length, field 95, lies 12 bytes behind the mark: 4 for the number, 1 for
    // the length of "Unknown" and 7 for its letters.
    b.Mark(93); b.Int(3); b.Str("Unknown"); b.Int(250);
    b.Mark(96); b.Str("Phones"); b.Float(4.5f); b.Int(1); b.Int(1); b.Int(0); b.Int(0); b.Int(1); b.Int(2);
    b.Mark(104); b.Count(v.arrayNameCount);
    for (uint32_t i = 0; i < v.arrayNameCount; ++i)
        b.Str(i < 6 ? "Dev" + std::to_string(i) : "y");
    b.Mark(105); b.Count(25);
    // Field 105 runs 0, 1, 0 and field 106 the opposite, so a reader or writer that swaps the two
    // arrays fails the byte comparison.
    for (int i = 0; i < 25; ++i)
        b.U16(i % 2);
    b.Mark(106); b.Count(25);
    for (int i = 0; i < 25; ++i)
        b.U16((i + 1) % 2);
    b.Mark(107); b.Int(260); b.Int(270); b.Int(280); b.Int(290);
    b.Mark(111);
    CVoiceBoost record, exportVb, playback;
    // Each of the three records differs from the factory settings in another member, so a record
    // read into the wrong object changes the rewritten bytes.
    record.SetMicMode(1);
    exportVb.m_enabled = 1;
    playback.m_speedMode = 2;
    b.Record(record);
    b.Mark(112); b.Record(exportVb);
    b.Mark(113); b.Record(playback);
    b.Mark(114); b.Int(4); b.Int(1); b.Int(1);
    b.Mark(117); b.Str(v.version);
    b.Mark(118);
    // A comparison as text, character by character: "8.0.26" and "7.0.34" get the field, while "",
    // "7.0.33" and "10.0.0" do not, the last because '1' sorts before '7'. The four bytes are then
    // absent and field 119 follows the version directly.
    if (v.version >= std::string("7.0.34"))
        b.Int(1);
    b.Mark(119); b.Int(0); b.Int(0); b.Int(11); b.Int(12);
    b.Mark(123); b.Int(1);
    b.Mark(124); b.Int(2); b.Int(1); b.Int(13); b.Int(14); b.Int(1); b.Int(0); b.Int(0); b.Int(1);
    // No field 132 is written; the mark gives the end of the file.
    b.Mark(132);
    return b;
}

// Gives each test its own configuration and documents folders and known globals. Preferences go
// through Read and PrefsPath, and unexpected message boxes are gathered in failures and reported
// at the end of the test.
class PrefsFileTest : public ShellTest {
protected:
    testsupport::TempDir dir;
    std::vector<std::string> failures;
    std::string config, docs, prefsFolder;

    void SetUp() override
    {
        // The base class goes first, so that the folders and values set below are the ones in
        // force when the test body starts.
        ShellTest::SetUp();
        config = dir.file("config");
        docs = dir.file("Documents");
        fs::create_directories(config);
        fs::create_directories(docs + "/Rec");
        // The documents folder is looked up in this file of the XDG user folders, so it has to be
        // written before a view asks for it.
        testsupport::WriteText(config + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + docs + "\"\n");
        // From here on the preferences are looked for below the temporary folder and not in the
        // home of whoever runs the tests.
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        // The folder is only named here, not made, so there is no system-wide configuration until
        // a test writes one.
        setenv("XDG_CONFIG_DIRS", dir.file("etc").c_str(), 1);
        // Ends in a slash because PrefsPath and the tests append file names directly. The folder
        // itself is not created here.
        prefsFolder = config + "/Tamberlyn/";
        ResetGlobals();
    }
    void TearDown() override
    {
        ResetGlobals();
        // The text behind << is evaluated only if the check fails, so front() is not called on an
        // empty vector.
        EXPECT_TRUE(failures.empty()) << failures.front();
        ShellTest::TearDown();
    }
    static void ResetGlobals()
    {
        // These values live outside the view and would carry over from one view or table row to
        // the next. The tests compare against them: PlayBufferCount is 2 here and 4 in the full
        // file, so 2 after a read means that the field was not taken.
        MicInput = 1; LineInput = 0; RecordPriority = 0; PrefsSpare = 0; DontShowAgain = 0;
        RecordBufferIndex = 0; PlayBufferMs = 500; PlayBufferCount = 2;
        for (CVoiceBoost* vb : { &RecordVoiceBoost, &ExportVoiceBoost, &PlaybackVoiceBoost, &LiveVoiceBoost })
            vb->SetFactoryDefaults();
    }
    platform::ModalScript::FailureFn Fail()
    {
        // The function holds a pointer to the fixture, so a script made with it must not outlive
        // the test body.
        return [this](const std::string& m) { failures.push_back(m); };
    }
    std::string PrefsPath() const { return prefsFolder + PrefsFileName; }
    // A view that has read the preferences folder as at creation.
    void Read(CSndEditView& view)
    {
        std::string folder;
        // A failed ASSERT leaves this helper but not the test that called it. GetPrefsDirectory
        // creates the folder if need be, and ReadPreferences relies on the path it returned.
        ASSERT_EQ(view.GetPrefsDirectory(&folder), 0);
        ASSERT_EQ(folder, prefsFolder);
        ASSERT_TRUE(view.ReadPreferences(folder));
    }
};

TEST_F(PrefsFileTest, FullFileMatchesTheTableReadsBackAndRewritesTheSame)
{
    // Expected bytes and input are the same string: first the members are checked against it, then
    // the saved file.
    const Builder expected = Build(Values(), docs);
    fs::create_directories(prefsFolder);
    testsupport::WriteText(PrefsPath(), expected.bytes);

    CSndEditView view;
    Read(view);
    // Values as the file has them, and what the reader does with them.
    EXPECT_EQ(MicInput, 0);
    EXPECT_EQ(LineInput, 1);
    EXPECT_EQ(view.m_defaultDirRaw.str(), docs + "/Rec");
    // The raw member keeps the folder as typed, while the working one gets a closing slash.
    EXPECT_EQ(view.m_defaultDir.str(), docs + "/Rec/");
    EXPECT_EQ(view.m_filePrefix.str(), "Court_A");
    EXPECT_EQ(view.m_recordFormat.rateIn, 44100.0f);
    EXPECT_EQ(view.m_recordFormat.soundFormatIndex, 2);
    // The AIFF index gives its file-type code to the block and to its copy.
    EXPECT_EQ(view.m_recordFormat.fileTypeCode, 1);
    EXPECT_EQ(view.m_fileFormat.soundFormatIndex, 2);
    EXPECT_EQ(view.m_fileFormat.fileTypeCode, 1);
    EXPECT_EQ(view.m_defaultRecordingType, 3);
    EXPECT_EQ(view.m_recordingType, 3);
    // SetMicMode(1) on the record in Build comes back as this member.
    EXPECT_EQ(RecordVoiceBoost.m_farMic.load(), 1);
    EXPECT_EQ(view.m_lastFile.str(), kWideNameUtf8);
    EXPECT_EQ(view.m_notes.m_markerLabels.size(), 25u);
    EXPECT_EQ(view.m_agenda.m_markerLabels[24], "M24");
    EXPECT_EQ(view.m_devices.record.arrayNames[5].str(), "Dev5");
    // The corner is from fields 87 and 88 and the size from 107 and 108, so the rectangle is right
    // only if both places were read.
    EXPECT_EQ(view.m_markersRect, CRect(CPoint(5, 6), CSize(260, 270)));
    EXPECT_EQ(view.m_agendaRect, CRect(CPoint(7, 300), CSize(280, 290)));
    EXPECT_EQ(view.m_windowPos, CPoint(200, 150));
    EXPECT_EQ(RecordBufferIndex.load(), 2);
    EXPECT_EQ(PlayBufferMs.load(), 250);
    EXPECT_EQ(PlayBufferCount.load(), 4);
    EXPECT_EQ(view.m_prefsRecordSourceLine.str(), "Line In");
    EXPECT_EQ(view.m_prefsLoaded, 0);
    EXPECT_EQ(view.m_autoArchiveButton, 1);
    EXPECT_EQ(view.m_accessibility, 1);
    EXPECT_EQ(view.m_savedPlaybackDevice.str(), "Spk B");

    // Written back: the same bytes, twice.
    fs::remove(PrefsPath());
    // The file was removed first, so the bytes compared below can only come from this call.
    view.SavePreferences();
    const std::string first = testsupport::ReadText(PrefsPath());
    EXPECT_EQ(first, expected.bytes);
    // A second save must not depend on the first having changed the view or found no file.
    view.SavePreferences();
    EXPECT_EQ(testsupport::ReadText(PrefsPath()), first);
}

struct FileCase {
    const char* name;
    std::string file;     // the bytes
    std::string fileName; // under which name
    // Runs right after the read and before the save, on a view and globals that started from their
    // defaults.
    std::function<void(CSndEditView&)> check;
    // 1 in the rows whose file ends too early, 0 where the file is complete for its name and
    // version.
    int prefsLoaded;
    // Whether saving must leave the read file as ".bak". That holds for cut files under the
    // current name and for the newer version 10.0.0; files under older names stay where they are
    // and get no such copy.
    bool backupKept;
};

TEST_F(PrefsFileTest, TableOfFiles)
{
    const Builder full = Build(Values(), docs);
    // Everything before the field plus extra bytes of it: cut(111) ends right behind field 110,
    // and cut(112, 20) leaves the first VoiceBoost record whole and the second one broken.
    auto cut = [&](int field, size_t extra = 0) { return full.bytes.substr(0, full.fieldAt.at(field) + extra); };
    auto version = [&](const std::string& v) { Values values; values.version = v; return Build(values, docs).bytes; };
    Values counts0, counts70000;
    // Zero entries and far more than fit. 70000 also needs the long form of the count, which the
    // other files do not use.
    counts0.markerCount = 0;
    counts0.arrayNameCount = 0;
    counts70000.markerCount = 70000;
    counts70000.arrayNameCount = 70000;
    CSndEditView defaults;
    const std::vector<FileCase> cases = {
        { "previous name", full.bytes, OldPrefsFileName,
            [](CSndEditView& v) {
                // The file holds 5 and 7 here. Under the previous name the horizontal positions
                // come out as 0, while the vertical ones are kept.
                EXPECT_EQ(v.m_markersRect.left, 0);
                EXPECT_EQ(v.m_agendaRect.left, 0);
                EXPECT_EQ(v.m_markersRect.top, 6);
            }, 0, false },
        { "very old, cut before 86", cut(86), "Tamberlyn_60.prefs",
            [](CSndEditView& v) {
                // Without field 86 the ten texts of fields 30 to 39 fill the first ten markers and
                // the rest are empty, but the label lists still have 25 entries.
                EXPECT_EQ(v.m_markerTexts[3].str(), "Cat3");
                EXPECT_EQ(v.m_notes.m_markerLabels.size(), 25u);
                EXPECT_EQ(v.m_agenda.m_markerLabels[9], "Cat9");
                EXPECT_EQ(v.m_agenda.m_markerLabels[10], "");
                EXPECT_TRUE(v.m_prefsVersion.IsEmpty());
            }, 1, false },
        { "very old, complete with 111 and more after it", full.bytes, "TamberlynDV_51.prefs",
            [](CSndEditView& v) {
                // Field 86 is present this time, so "M3" wins over "Cat3".
                EXPECT_EQ(v.m_markerTexts[3].str(), "M3");
                EXPECT_EQ(PrefsSpare, 0);
                EXPECT_EQ(PlayBufferCount.load(), 2); // 111 and later not read
                EXPECT_EQ(DontShowAgain, 0);
                EXPECT_EQ(v.m_autoArchiveButton, 0);
            }, 0, false },
        { "cut after 110", cut(111), PrefsFileName,
            [](CSndEditView& v) {
                // Field 117 lies behind the cut, so this version is not from the file. The very
                // old file above leaves it empty.
                EXPECT_EQ(v.m_prefsVersion.str(), "8.0.26");
                EXPECT_EQ(v.m_agendaRect.Height(), 290);
                EXPECT_EQ(PlayBufferCount.load(), 2);
            }, 1, true },
        { "cut in a string", cut(27, 5), PrefsFileName,
            [](CSndEditView& v) {
                // Five bytes of field 27 are the four of the wide header and half of the first
                // unit: the string comes out empty and not as a fragment.
                EXPECT_EQ(v.m_lastFile.str(), "");
                EXPECT_EQ(RecordPriority, 1);
                // The start value of field 30, not "Cat0", as the reading ended before it.
                EXPECT_EQ(v.m_defaultNoteTexts[0].str(), "1");
            }, 1, true },
        { "cut in an array", cut(86, 2 + 3 * 10), PrefsFileName,
            [](CSndEditView& v) {
                // Two bytes of count and ten texts of three bytes, "M0" to "M9", are intact. They
                // are dropped all the same: an array that is not complete is not taken in part.
                EXPECT_EQ(v.m_markerTexts[0].str(), "");
                EXPECT_EQ(v.m_showOsWarning, 0);
            }, 1, true },
        { "cut in a VoiceBoost record", cut(112, 20), PrefsFileName,
            [](CSndEditView&) { EXPECT_EQ(RecordVoiceBoost.m_farMic.load(), 1); }, 1, true },
        { "counts 0", Build(counts0, docs).bytes, PrefsFileName,
            [](CSndEditView& v) {
                // The file has no texts, yet the tables keep their size with empty entries, and
                // the last check must give the same as with the full file.
                EXPECT_EQ(v.m_markerTexts[1].str(), "");
                EXPECT_EQ(v.m_notes.m_markerLabels.size(), 25u);
                EXPECT_EQ(v.m_devices.record.arrayNames[0].str(), "");
                EXPECT_EQ(v.m_accessibility, 1);
            }, 0, false },
        { "counts 70000", Build(counts70000, docs).bytes, PrefsFileName,
            [](CSndEditView& v) {
                // The first 25 and 6 entries are kept. The surplus must still be read past, or the
                // values behind the arrays would be taken from the wrong bytes.
                EXPECT_EQ(v.m_markerTexts[24].str(), "M24");
                EXPECT_EQ(v.m_devices.record.arrayNames[5].str(), "Dev5");
                EXPECT_EQ(v.m_accessibility, 1);
            }, 0, false },
        { "version empty", version(""), PrefsFileName,
            [](CSndEditView& v) { EXPECT_EQ(v.m_autoArchiveButton, 0); EXPECT_EQ(v.m_accessibility, 1); }, 0, false },
        { "version 7.0.33", version("7.0.33"), PrefsFileName,
            [](CSndEditView& v) { EXPECT_EQ(v.m_autoArchiveButton, 0); EXPECT_EQ(v.m_accessibility, 1); }, 0, false },
        { "version 7.0.34", version("7.0.34"), PrefsFileName,
            [](CSndEditView& v) { EXPECT_EQ(v.m_autoArchiveButton, 1); EXPECT_EQ(v.m_accessibility, 1); }, 0, false },
        { "version 10.0.0: below 7.0.34 as text, newer as a number", version("10.0.0"), PrefsFileName,
            [](CSndEditView& v) { EXPECT_EQ(v.m_autoArchiveButton, 0); EXPECT_EQ(v.m_accessibility, 1); }, 0, true },
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGlobals();
        // Takes away the rewritten file and the ".bak" of the previous row; a leftover file under
        // the current name could be read in place of one with an older name.
        fs::remove_all(prefsFolder);
        fs::create_directories(prefsFolder);
        testsupport::WriteText(prefsFolder + c.fileName, c.file);
        CSndEditView view;
        Read(view);
        c.check(view);
        EXPECT_EQ(view.m_prefsLoaded, c.prefsLoaded);
        // Every table at its size, whatever the file held.
        for (int i = 0; i < 25; ++i)
            EXPECT_TRUE(view.m_markerAddNow[i] == 0 || view.m_markerAddNow[i] == 1);
        // Whatever name the file was read under, the save goes to the current one, which the
        // second view then reads.
        view.SavePreferences();
        EXPECT_EQ(fs::exists(PrefsPath() + ".bak"), c.backupKept);
        if (c.backupKept) {
            // The copy must hold the bytes as they were before the save, not the rewritten form.
            EXPECT_EQ(testsupport::ReadText(PrefsPath() + ".bak"), c.file);
        }
        // The rewrite is the complete current form, read back whole.
        CSndEditView again;
        Read(again);
        // 0 even for the rows that started from a cut file, and the version is now the current one
        // whatever the file had.
        EXPECT_EQ(again.m_prefsLoaded, 0);
        EXPECT_EQ(again.m_prefsVersion.str(), "8.0.26");
    }
}

TEST_F(PrefsFileTest, OutOfRangeValuesKeepTheirDefaults)
{
    Builder b = Build(Values(), docs);
    // Overwrites four bytes in place, low byte first, so -5 becomes FB FF FF FF. The length of the
    // file stays the same and all marks remain right.
    auto put = [&](int field, size_t offset, int32_t value) {
        for (int i = 0; i < 4; ++i)
            b.bytes[b.fieldAt.at(field) + offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    // Offset 4 is LineInput. MicInput is already 0 in the full file, so now both are off.
    put(4, 4, 0);           // neither input: the microphone comes back
    put(14, 0, 7);          // format index
    put(17, 4, 50);         // recording type
    put(40, 0, -1);         // capture buffer choice
    put(66, 4, 74);         // centre pedal key
    // The x is refused and the y kept, so the position becomes (100, 60): each coordinate is
    // judged by itself.
    put(87, 16, -5);        // window x
    put(87, 20, 60);        // window y
    put(93, 0, 7);          // array devices
    // Twelve bytes on, behind the number and the eight bytes of "Unknown".
    put(93, 12, 0);         // playback buffer length
    put(114, 0, 100000);    // playback buffers
    fs::create_directories(prefsFolder);
    testsupport::WriteText(PrefsPath(), b.bytes);
    CSndEditView view;
    Read(view);
    EXPECT_EQ(MicInput, 1);
    EXPECT_EQ(view.m_recordFormat.soundFormatIndex, 1);
    EXPECT_EQ(view.m_recordFormat.fileTypeCode, 2);
    EXPECT_EQ(view.m_fileFormat.fileTypeCode, 2);
    EXPECT_EQ(view.m_defaultRecordingType, 1);
    EXPECT_EQ(RecordBufferIndex.load(), 0);
    EXPECT_EQ(view.m_pedalPrefs.centerKey, 15);
    // The key before the refused one keeps its value from the file; one bad key does not reset the
    // group.
    EXPECT_EQ(view.m_pedalPrefs.leftKey, 40);
    EXPECT_EQ(view.m_windowPos, CPoint(100, 60));
    EXPECT_EQ(view.m_devices.record.arrayCount, 1);
    EXPECT_EQ(PlayBufferMs.load(), 500);
    EXPECT_EQ(PlayBufferCount.load(), 2);
}

TEST_F(PrefsFileTest, ALineBreakInTheFolderAndRatesNoDeviceOffersMoveNoOtherValue)
{
    // The folder line holds a carriage return; the capture rate is not a
    // number and the output rate is beyond any device.
    const std::string folder = docs + "/Re\rc/Rec";
    // Build appends "/Rec" to what it is given, which makes the line equal to folder.
    Builder b = Build(Values(), docs + "/Re\rc");
    auto putFloat = [&](int field, size_t offset, float value) {
        uint32_t u;
        std::memcpy(&u, &value, 4);
        for (int i = 0; i < 4; ++i)
            b.bytes[b.fieldAt.at(field) + offset + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    };
    // A value that is not a number falls back to the default rate, while the oversized one below
    // is brought down to 96000.
    putFloat(8, 0, std::numeric_limits<float>::quiet_NaN());
    putFloat(8, 12, 1e30f);
    fs::create_directories(prefsFolder);
    testsupport::WriteText(PrefsPath(), b.bytes);

    CSndEditView view;
    // Taken before the read, which may change the member.
    const float defaultRate = view.m_recordFormat.rateIn;
    {
        // A folder name with a line break is refused as one that cannot be entered.
        platform::ModalScript script(Fail());
        // The box appears while Read runs, so the answer has to be lined up before it.
        script.Expect("Tamberlyn Warning", "An error occurred while trying to change your default directory to:\n" + folder, IDOK);
        Read(view);
    }
    EXPECT_EQ(view.m_defaultDir.str().find('\r'), std::string::npos);
    EXPECT_EQ(view.m_defaultDirRaw.str().find('\r'), std::string::npos);
    EXPECT_EQ(view.m_recordFormat.rateIn, defaultRate);
    EXPECT_EQ(view.m_recordFormat.rateOut, 96000.0f);
    // Every value after them as the file has it.
    EXPECT_EQ(view.m_filePrefix.str(), "Court_A");
    EXPECT_EQ(view.m_recordFormat.channelsIn, 2);
    EXPECT_EQ(view.m_recordFormat.soundFormatIndex, 2);
    EXPECT_EQ(view.m_lastFile.str(), kWideNameUtf8);
    EXPECT_EQ(view.m_windowPos, CPoint(200, 150));
    EXPECT_EQ(view.m_savedPlaybackDevice.str(), "Spk B");

    // A prefix with a line break never reaches the file: the break becomes "_".
    std::string prefix = "Court\nB";
    // Field 7 is stored as a line, so a newline in the prefix would cut it short and shift every
    // later field at the next read.
    view.SetFilePrefix(prefix.data());
    EXPECT_EQ(view.m_filePrefix.str(), "Court_B");
}

TEST_F(PrefsFileTest, NoFileKeepsTheDefaultsAndWritesNothing)
{
    CSndEditView view;
    // Set after the view was made, so the 0 expected below shows that reading resets the global
    // even if there is no file.
    ExportVoiceBoost.m_enabled = 1;
    Read(view);
    EXPECT_EQ(ExportVoiceBoost.m_enabled.load(), 0);
    EXPECT_EQ(view.m_prefsLoaded, 0);
    EXPECT_EQ(view.m_windowPos, CPoint(100, 50));
    EXPECT_FALSE(fs::exists(PrefsPath()));
    struct stat st { };
    // The folder is made by the lookup although no file is, and its mode lets in the owner alone.
    ASSERT_EQ(::stat(prefsFolder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// ---- Values of a written file, read here from the encoding, by field number.
struct FieldReader {
    // A reference, so the string must live as long as the reader.
    const std::string& bytes;
    size_t at = 0;
    // Every value is kept as text, so that numbers, rates and strings can be compared with one
    // table.
    std::map<int, std::string> field;

    bool Has(size_t n) const { return at + n <= bytes.size(); }
    uint32_t U(int n)
    {
        uint32_t v = 0;
        // Stops at the end of the bytes and leaves the missing high bytes 0. The step through
        // uint8_t keeps a char above 0x7F from being sign-extended over the others.
        for (int i = 0; i < n && Has(1); ++i)
            v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at++])) << (8 * i);
        return v;
    }
    std::string Int() { return std::to_string(static_cast<int32_t>(U(4))); }
    std::string Float()
    {
        const uint32_t u = U(4);
        float f;
        std::memcpy(&f, &u, 4);
        // Gives six decimals, such as "22050.000000"; the expected rows are made with the same
        // function.
        return std::to_string(f);
    }
    std::string Line()
    {
        const size_t end = bytes.find('\n', at);
        std::string s = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? bytes.size() : end + 1;
        return s;
    }
    // A short string as the writer stores ASCII texts.
    std::string Str()
    {
        // Does not know the wide marker, so it suits files whose texts are short and ASCII.
        const uint32_t n = U(1);
        std::string s = bytes.substr(at, n);
        at += n;
        return s;
    }
    uint32_t Count()
    {
        const uint32_t n = U(2);
        return n == 0xFFFF ? U(4) : n;
    }
    std::string Strings()
    {
        // Joined by commas, so 25 empty texts give 24 commas and 6 give 5.
        std::string all;
        for (uint32_t i = 0, n = Count(); i < n; ++i)
            all += (i ? "," : "") + Str();
        return all;
    }
    std::string Words()
    {
        // Joined without a separator, which is clear as long as each word is a single digit: 25
        // switches give 25 digits.
        std::string all;
        for (uint32_t i = 0, n = Count(); i < n; ++i)
            all += std::to_string(U(2));
        return all;
    }
    void Ints(int first, int last)
    {
        for (int f = first; f <= last; ++f)
            field[f] = Int();
    }

    // Fields 1 to 110 from the front; 114 to 131 from the back, behind the
    // three VoiceBoost records.
    void ReadAll()
    {
        // Follows the order of Build. A field added to the format needs its step here too, or the
        // ones behind it are read from the wrong place.
        for (int f = 1; f <= 3; ++f)
            field[f] = Line();
        Ints(4, 5);
        field[6] = Line();
        field[7] = Line();
        field[8] = Float(); Ints(9, 10);
        field[11] = Float(); Ints(12, 25); // 25 is a 4-byte LONG
        at += 8;                           // 26: the play start, a double
        field[27] = Str();
        Ints(28, 29);
        for (int f = 30; f <= 39; ++f)
            field[f] = Str();
        Ints(40, 41);
        field[42] = Str();
        at += CSoundQualities::kStoredBytes; // 43
        Ints(44, 50);
        field[51] = Line();
        field[52] = Str(); field[53] = Int();
        for (int f = 54; f <= 59; ++f)
            field[f] = Str();
        Ints(60, 80);
        field[81] = Str(); field[82] = Str();
        Ints(83, 85);
        field[86] = Strings();
        Ints(87, 93);
        field[94] = Str(); field[95] = Int(); field[96] = Str(); field[97] = Float();
        Ints(98, 103);
        field[104] = Strings();
        field[105] = Words();
        field[106] = Words();
        Ints(107, 110);
        // Counted from the end: 56 bytes for the 14 numbers 118 to 131, 7 for the version (a
        // length byte and "8.0.26") and 12 for 114 to 116, 75 in all. A version text of another
        // length or a new last field changes this sum.
        at = bytes.size() - 4 * 14 - 7 - 4 * 3;
        Ints(114, 116);
        field[117] = Str();
        Ints(118, 131);
    }
};

// A first start with no preferences file, ended with File > Exit: the file the
// close writes holds the start values, in the two editions whose values differ.
TEST_F(PrefsFileTest, AFirstStartEndedWithExitWritesTheStartValues)
{
    struct Row {
        // Fields without a row, such as 6 and 43, are not compared.
        int field;
        std::string tobrin, halden;
    };
    const std::string f22050 = std::to_string(22050.0f);
    const std::string noMarks(25, '0'), addNow(25, '1');
    // clang-format off
    const std::vector<Row> rows = {
        { 4, "1", "1" }, { 5, "0", "0" }, { 7, "Meeting", "Meeting" },
        // The formats and switches of the start type: Meeting, or the
        // two-channel MP3 type in the Halden edition.
        { 8, f22050, f22050 }, { 9, "1", "2" }, { 10, "2", "2" },
        { 11, f22050, f22050 }, { 12, "1", "2" }, { 13, "2", "1" },
        { 14, "1", "3" }, { 15, "0", "0" }, { 16, "2", "2" }, { 17, "1", "1" }, { 18, "1", "14" },
        { 19, "0", "0" }, { 20, "1", "1" }, { 21, "1", "1" }, { 22, "0", "0" },
        { 23, "1", "1" }, { 24, "1", "1" }, { 25, "0", "0" }, { 27, "", "" }, { 28, "0", "0" }, { 29, "0", "0" },
        { 40, "0", "0" }, { 41, "5000", "5000" },
        { 44, "1", "0" }, { 45, "1", "0" }, { 46, "1", "0" }, { 47, "10", "10" }, { 48, "10", "10" },
        { 49, "1", "1" }, { 50, "0", "0" },
        { 60, "0", "0" }, { 61, "0", "0" }, { 62, "0", "0" }, { 63, "5", "5" }, { 64, "0", "0" }, { 65, "1", "1" },
        { 66, "34", "34" }, { 67, "15", "15" }, { 68, "35", "35" },
        { 69, "1", "1" }, { 70, "0", "0" }, { 71, "1", "1" }, { 72, "0", "0" }, { 73, "1", "1" }, { 74, "0", "0" },
        { 75, "1", "0" }, { 76, "3", "3" }, { 77, "2", "2" }, { 78, "1", "1" }, { 79, "1", "1" }, { 80, "0", "0" },
        { 83, "1", "1" }, { 84, "50", "50" }, { 85, "15", "15" },
        { 86, std::string(24, ','), std::string(24, ',') },
        { 87, "0", "0" }, { 88, "0", "0" }, { 89, "0", "0" }, { 90, "266", "266" },
        { 91, "100", "100" }, { 92, "50", "50" }, { 93, "1", "1" }, { 94, "Unknown", "Unknown" },
        { 95, "500", "500" }, { 97, std::to_string(3.0f), std::to_string(3.0f) },
        { 98, "0", "0" }, { 99, "0", "0" }, { 100, "1", "1" }, { 101, "1", "1" }, { 102, "0", "0" }, { 103, "1", "1" },
        { 104, ",,,,,", ",,,,," }, { 105, noMarks, noMarks }, { 106, addNow, addNow },
        { 107, "250", "250" }, { 108, "266", "266" }, { 109, "250", "250" }, { 110, "280", "280" },
        { 114, "2", "2" }, { 115, "0", "0" }, { 116, "256", "256" }, { 117, "8.0.26", "8.0.26" },
        { 118, "0", "0" }, { 119, "1", "1" }, { 120, "1", "1" }, { 121, "-1", "-1" }, { 122, "-1", "-1" },
        { 123, "1", "1" }, { 124, "0", "0" }, { 125, "0", "0" }, { 126, "0", "0" }, { 127, "0", "0" },
        { 128, "0", "0" }, { 129, "1", "1" }, { 130, "1", "1" }, { 131, "0", "0" },
    };
    // clang-format on
    for (int edition : { EDITION_TOBRIN, EDITION_HALDEN }) {
        SCOPED_TRACE("edition " + std::to_string(edition));
        // Without this the second edition would start from the file that the first one wrote.
        fs::remove_all(prefsFolder);
        // Comes before the window and the view are made, since their start values depend on the
        // edition.
        InitTamberlynFeatures(edition);
        {
            // The inner block destroys the view and then the frame before the file is read.
            CFrameWnd frame;
            CSndEditView view;
            ASSERT_TRUE(CreateMainWindow(frame, view));
            ASSERT_TRUE(frame.RunCommand(ID_APP_EXIT));
            // Lets messages that the exit left in the queue run before the objects go out of
            // scope.
            platform::win::PumpMessages();
        }
        // A global that outlives the window; the next pass must not start as if the program were
        // closing.
        Exiting = 0;
        const std::string bytes = testsupport::ReadText(PrefsPath());
        // Stops here if nothing was written: ReadAll subtracts 75 from the size, which would wrap
        // around for an empty file.
        ASSERT_FALSE(bytes.empty());
        FieldReader file { bytes, 0, {} };
        file.ReadAll();
        for (int f = 30; f <= 39; ++f)
            EXPECT_EQ(file.field[f], "1") << "field " << f;
        for (const Row& r : rows)
            EXPECT_EQ(file.field[r.field], edition == EDITION_HALDEN ? r.halden : r.tobrin) << "field " << r.field;
    }
}

TEST_F(PrefsFileTest, TheHaldenEditionNeverTriesTheVeryOldNames)
{
    fs::create_directories(prefsFolder);
    // A complete file, so that only its name can be the reason for not reading it.
    testsupport::WriteText(prefsFolder + "Tamberlyn_60.prefs", Build(Values(), docs).bytes);
    InitTamberlynFeatures(EDITION_HALDEN);
    {
        CSndEditView view;
        Read(view);
        EXPECT_EQ(view.m_devices.record.device.str(), "");
        // The start value of this edition; the file would have given 3.
        EXPECT_EQ(view.m_defaultRecordingType, 14);
    }
    // The counter-check: the same file is read under the other edition, so it was there to be
    // found.
    InitTamberlynFeatures(EDITION_TOBRIN);
    CSndEditView view;
    Read(view);
    EXPECT_EQ(view.m_devices.record.device.str(), "Mic A");
}

TEST_F(PrefsFileTest, ConfigHomeIsMadeWithItsParents)
{
    CSndEditView view;
    // Not one of the three levels exists yet. The folders made on the way get the same owner-only
    // mode as the last one.
    const std::string deep = dir.file("a/b/config");
    setenv("XDG_CONFIG_HOME", deep.c_str(), 1);
    std::string folder;
    ASSERT_EQ(view.GetPrefsDirectory(&folder), 0);
    EXPECT_EQ(folder, deep + "/Tamberlyn/");
    for (const std::string& made : { dir.file("a"), deep, folder }) {
        struct stat st { };
        ASSERT_EQ(::stat(made.c_str(), &st), 0) << made;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }
}

TEST_F(PrefsFileTest, PrefDirAndTheThreeFolderMessages)
{
    const std::string etc = dir.file("etc");
    fs::create_directories(etc + "/Tamberlyn");
    const std::string conf = etc + "/Tamberlyn/Tamberlyn.conf";
    const std::string shared = dir.file("shared");
    // The folder named by PrefDir has to exist already; the program adds just its own subfolder to
    // it.
    fs::create_directories(shared);
    CSndEditView view;
    std::string folder;

    testsupport::WriteText(conf, "# set by the administrator\n[General]\nPrefDir=" + shared + "\n");
    ASSERT_EQ(view.GetPrefsDirectory(&folder), 0);
    EXPECT_EQ(folder, shared + "/Tamberlyn/");
    EXPECT_TRUE(fs::is_directory(folder));

    platform::ModalScript script(Fail());
    // Here the key stands without a section header and still counts, as the error for the missing
    // folder shows.
    testsupport::WriteText(conf, "PrefDir=" + dir.file("gone") + "\n");
    script.Expect("Error", "Invalid preference directory.", IDOK);
    EXPECT_EQ(view.GetPrefsDirectory(&folder), 3);
    // On failure the caller's string is emptied, so the folder of the call before is not left in
    // it.
    EXPECT_EQ(folder, "");

    testsupport::WriteText(conf, "PrefDir=" + shared + "/" + std::string(PATH_MAX, 'x') + "\n");
    // A value longer than a path is no value: the user's folder is used.
    ASSERT_EQ(view.GetPrefsDirectory(&folder), 0);
    EXPECT_EQ(folder, prefsFolder);

    // The long name is 40 below PATH_MAX by itself; the path before it and the program's folder
    // and file name behind it take the whole over the limit.
    setenv("XDG_CONFIG_HOME", (config + "/" + std::string(PATH_MAX - 40, 'y')).c_str(), 1);
    fs::remove(conf);
    script.Expect("Tamberlyn Warning", "Preference file pathname exceeds maximum!", IDOK);
    EXPECT_EQ(view.GetPrefsDirectory(&folder), 24);
    // Put back at once, as the last part needs a valid folder again.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    testsupport::WriteText(conf, "PrefDir=" + shared + "\n");
    ::chmod(conf.c_str(), 0);
    // A user such as root can read the file whatever its mode, and then there is no error to
    // expect, so this part is skipped.
    if (::access(conf.c_str(), R_OK) != 0) {
        script.Expect("Error", "Admin privileges are needed to retrive preference file directory.", IDOK);
        EXPECT_EQ(view.GetPrefsDirectory(&folder), 5);
    }
    ::chmod(conf.c_str(), 0644);
    EXPECT_TRUE(script.AllAnswered());
}

TEST_F(PrefsFileTest, AFaultAtEachStageLeavesTheOldFile)
{
    const std::string old = Build(Values(), docs).bytes;
    struct Case {
        platform::WriteFault fault;
        std::string message;
    };
    // Disk full has its own wording at both stages. The numbers in the second message are the
    // program's code and errno, where EACCES is 13.
    const std::vector<Case> cases = {
        { { 0, ENOSPC, true }, "Error attempting to write preference file -- disk full!" },
        { { 0, EACCES, true }, "Error attempting to write preference file! (error codes: 5, 13)" },
        { { 100, ENOSPC }, "Failed to write preferences file -- disk full!" },
        { { 100, EIO }, "Failed to write preferences file!" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        fs::create_directories(prefsFolder);
        testsupport::WriteText(PrefsPath(), old);
        // This view has not read the file, so a save that went through would write other values
        // than old and fail the last check.
        CSndEditView view;
        platform::ModalScript script(Fail());
        script.Expect("Tamberlyn Error", c.message, IDOK);
        platform::SimulateWriteFault(c.fault);
        view.SavePreferences();
        // Removed right after the save, so that no later write meets the fault.
        platform::SimulateWriteFault(std::nullopt);
        EXPECT_TRUE(script.AllAnswered());
        EXPECT_EQ(testsupport::ReadText(PrefsPath()), old);
    }
}

} // namespace
