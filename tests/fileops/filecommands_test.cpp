// The file commands as the user gives them, through the main window's command
// route or a click on the form, with what they leave on disk: Append with its
// progress window, Close with the panels open, New from an agenda template,
// the exports that refuse a new recording with nothing in it, the conference
// export's reopen, the edited copy of an imported MP3, Open Last File, Convert
// of one device's file (the recording reopened on it and back), the MP3 import
// and the LAN and web archive managers.
#include "tests/fileops/RecordingViewTest.h"

#include "base/helpers/PathHelpers.h"
#include "platform/win/Dialog.h"
#include "platform/win/Controls.h"
#include "platform/win/UserInput.h"
#include "tests/fileops/ConversionFiles.h"
#include "tests/support/EventPump.h"

#include <sndxio/stream.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace user = platform::win::user;
using testsupport::ReadFileBytes;

namespace {

constexpr UINT kCmdNew = 57600, kCmdClose = 57602, kCmdOpenLast = 32857, kCmdAppend = 32799,
               kCmdImportMp3 = 32870, kCmdEditedCopy = 32879, kCmdCf3 = 32881, kCmdLanArchives = 32867,
               kCmdWebArchives = 32872, kCmdConvert = 32826;
constexpr UINT kCmdMarkers = 32912, kCmdAgenda = 32913;
constexpr int kDetailsButton = 1379, kDeleteNoteButton = 1132, kNormalRadio = 1447, kSlowRadio = 1448, kFastRadio = 1449;
// The timer that ends the export dialogs once their worker has stopped.
constexpr UINT_PTR kExportTimer = 1;
const char kWarning[] = "Tamberlyn Warning";
const char kConfirm[] = "Tamberlyn Confirmation";
const char kNothingYet[] = "You haven't recorded anything yet.";
const std::string kSoundFilter
    = "AU Files (*.au);;Wave Files (*.wav);;AIFF Files (*.aiff);;All Sound Files (*.wav *.au *.aiff)";
constexpr int kRate = 8000;

bool Ended(CDialog& d) { return d.GetModalResult() != -1; }

bool Contains(const std::vector<uint8_t>& bytes, const std::string& text)
{
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

class FileCommandsTest : public RecordingViewTest {
protected:
    // The view of an edition, recording Meetings (a type whose files are made
    // read-only when finished) in the test's folder.
    void Start(int edition)
    {
        CloseView();
        OpenRecordingView(edition);
        ApplyType(1);
    }
    // An 8 kHz mono recording of `seconds` in the test's folder.
    std::string Wav(const std::string& name, double seconds)
    {
        const std::string path = folder.file(name);
        wavfixture::Write(path, kRate, 1, 16, wavfixture::Bytes(Ramp(static_cast<int64_t>(seconds * kRate))));
        return path;
    }
    // A mono MP3 of `seconds` in the test's folder.
    std::string Mp3(const std::string& name, double seconds)
    {
        const std::string path = folder.file(name);
        AudioObjectFormat* format = AudioObjectFormatNew();
        AudioObjectFormatSet(format, float(kRate), 2, QL_STYLE_SIGNED, 1);
        AudioObject* out = AudioObjectCreateFile(format, path.c_str(), QL_FORMAT_MP3);
        AudioObjectFormatFree(format);
        const std::vector<int32_t> samples
            = testsupport::Sine(300, kRate, static_cast<int64_t>(seconds * kRate), 1, 0.3);
        EXPECT_EQ(AudioObjectWrite(out, samples.data(), int64_t(samples.size()), nullptr), 0);
        AudioObjectFree(out);
        return path;
    }
    // Opens a recording as the Open command does and lets playback go.
    void Open(const std::string& path)
    {
        ASSERT_EQ(view->OpenAudioFile(CString(path), 1, 0), 1);
        Settle();
    }
    void Settle()
    {
        view->StopPlaybackOnly();
        platform::win::PumpMessages();
    }
    // New through File > New, the proposed name kept.
    std::string NewThroughTheMenu()
    {
        script->ExpectDialog(185, [](CDialog& d) { user::ClickId(d, IDOK); });
        EXPECT_TRUE(frame->RunCommand(kCmdNew));
        Settle();
        return CurrentFilePath.str();
    }
    std::string NotesOf(const std::string& path)
    {
        std::string notes = path;
        ReplaceFileExtension(notes, NotesExtension);
        return notes;
    }
    std::vector<std::string> TrashNames() const
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(Trash() / "files", ec))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Pumps until the export dialog's worker has stopped and its timer has
    // ended the dialog.
    static bool RunExportToEnd(CDialog& d)
    {
        return testsupport::PumpUntil(
            [&] {
                d.FireTimer(kExportTimer);
                return Ended(d);
            },
            30000);
    }
    // Every box the script expected was shown, and no other.
    void ExpectScriptDone()
    {
        EXPECT_TRUE(script->AllAnswered());
        for (const std::string& f : failures)
            ADD_FAILURE() << f;
        failures.clear();
    }
    static int64_t Frames(const std::string& path) { return conversionfiles::ReadSound(path).frames(); }
};

// ---- Append

TEST_F(FileCommandsTest, AppendAddsTheChosenFileThroughTheProgressWindow)
{
    for (int edition : { EDITION_POMBREY, EDITION_TESSALY }) {
        SCOPED_TRACE(edition);
        Start(edition);
        const std::string rec = Wav("Hearing " + std::to_string(edition) + ".wav", 10.0);
        const std::string more = Wav("More.wav", 5.0);
        Open(rec);
        int shown = 0;
        script->Expect("Open", kSoundFilter, IDOK, more, "FileOpen");
        script->ExpectDialog(147, [&](CDialog& d) {
            ++shown;
            user::ClickId(d, IDOK);
            EXPECT_TRUE(testsupport::PumpUntil([&] { return Ended(d); }, 30000));
            EXPECT_EQ(d.GetModalResult(), IDOK);
        });
        ASSERT_TRUE(frame->RunCommand(kCmdAppend));
        ExpectScriptDone();
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(Frames(rec), 15 * kRate);
        EXPECT_NEAR(view->GetRecordingLength(), 15.0, 0.01);
        EXPECT_EQ(view->m_appended, 1);
        EXPECT_EQ(view->m_tookRecording, 1);
        EXPECT_TRUE(fs::exists(NotesOf(rec)));
    }
}

TEST_F(FileCommandsTest, AppendThatDoesNotFinishChangesNothingAndSaysSo)
{
    Start(EDITION_TESSALY);
    const std::string rec = Wav("Hearing.wav", 10.0), more = Wav("More.wav", 5.0);
    const std::string junk = folder.file("junk.wav");
    testsupport::WriteFileBytes(junk, std::vector<uint8_t>(300, 'x'));
    Open(rec);
    const std::vector<uint8_t> before = ReadFileBytes(rec);
    const int64_t startMark = view->m_recordArray.At(0)->GetStartMark();

    enum Way { CancelledBeforeBegin, InputUnreadable };
    for (Way way : { CancelledBeforeBegin, InputUnreadable }) {
        SCOPED_TRACE(way);
        script->Expect("Open", kSoundFilter, IDOK, way == CancelledBeforeBegin ? more : junk, "FileOpen");
        script->ExpectDialog(147, [&](CDialog& d) {
            if (way == InputUnreadable) {
                user::ClickId(d, IDOK);
                CString text;
                d.GetDlgItemText(1017, text);
                EXPECT_EQ(text.str(), "Process failed. Press the Dismiss button.");
            }
            user::ClickId(d, IDCANCEL);
            EXPECT_EQ(d.GetModalResult(), IDCANCEL);
        });
        if (way == InputUnreadable)
            script->Expect("Tamberlyn error", "Error opening " + junk + ".", IDOK);
        script->Expect(kWarning, "Append was stopped before completing.", IDOK);
        ASSERT_TRUE(frame->RunCommand(kCmdAppend));
        ExpectScriptDone();
        EXPECT_EQ(ReadFileBytes(rec), before);
        EXPECT_FALSE(fs::exists(NotesOf(rec)));
        EXPECT_EQ(view->m_appended, 0);
        EXPECT_EQ(view->m_tookRecording, 0);
        EXPECT_EQ(view->m_recordArray.At(0)->GetStartMark(), startMark);
        EXPECT_NEAR(view->GetRecordingLength(), 10.0, 0.01);
    }
}

// ---- Close

TEST_F(FileCommandsTest, CloseTakesThePanelsOfTheFileWithIt)
{
    Start(EDITION_POMBREY);
    // A new Meeting, with its markers and agenda panels open.
    NewThroughTheMenu();
    ASSERT_TRUE(frame->RunCommand(kCmdMarkers));
    ASSERT_TRUE(frame->RunCommand(kCmdAgenda));
    platform::win::PumpMessages();
    ASSERT_NE(view->m_pMarkersDlg, nullptr);
    ASSERT_TRUE(view->m_pAgendaDlg);
    view->m_isSpecialFile = 1;
    view->m_lastNotesSize = 1234;
    ASSERT_TRUE(frame->RunCommand(kCmdClose));
    platform::win::PumpMessages();
    EXPECT_EQ(view->m_fileState, 0);
    EXPECT_EQ(view->m_pMarkersDlg, nullptr);
    EXPECT_FALSE(view->m_pAgendaDlg);
    EXPECT_EQ(view->m_isSpecialFile, 0);
    EXPECT_EQ(view->m_lastNotesSize, 0);

    // A recording played slower: closed, the speed is Normal and Details off.
    Open(Wav("Hearing.wav", 3.0));
    user::ClickId(*view, kSlowRadio);
    ASSERT_EQ(view->GetCheckedRadioButton(kNormalRadio, kFastRadio), kSlowRadio);
    ASSERT_TRUE(frame->RunCommand(kCmdClose));
    EXPECT_EQ(view->GetCheckedRadioButton(kNormalRadio, kFastRadio), kNormalRadio);
    EXPECT_FALSE(view->GetDlgItem(kDetailsButton)->IsWindowEnabled());

    // The next open makes Details usable again.
    Open(Wav("Next.wav", 1.0));
    EXPECT_TRUE(view->GetDlgItem(kDetailsButton)->IsWindowEnabled());
    ExpectScriptDone();
}

// ---- New from a template

TEST_F(FileCommandsTest, NewWithATemplateStartsTheRecordingWithItsAgenda)
{
    for (int edition : { EDITION_POMBREY, EDITION_TESSALY }) {
        SCOPED_TRACE(edition);
        Start(edition);
        const std::string agd = folder.file("Council.agd");
        CBookmarks items;
        items.AppendNote(1, "Roll call", "");
        items.AppendNote(2, "Budget", "");
        items.m_version = 13;
        ASSERT_EQ(view->WriteAgendaFile(agd, items), 1);

        script->ExpectDialog(185, [&](CDialog& d) {
            EXPECT_TRUE(d.GetDlgItem(1008)->IsWindowEnabled());
            user::ClickId(d, 1008);
            CString name;
            d.GetDlgItemText(1007, name);
            EXPECT_EQ(name.str().rfind("Council ", 0), 0u) << name.str();
            EXPECT_EQ(d.GetDefID(), IDOK);
            user::ClickId(d, IDOK);
        });
        script->Expect("Open", "Tamberlyn Agenda Files (*.agd)", IDOK, agd, "FileOpen");
        ASSERT_TRUE(frame->RunCommand(kCmdNew));
        Settle();
        ExpectScriptDone();
        const std::string path = CurrentFilePath.str();
        EXPECT_EQ(GetFileNamePart(path).rfind("Council ", 0), 0u) << path;
        EXPECT_TRUE(fs::exists(path));
        ASSERT_EQ(view->m_agenda.GetCount(), 2);
        EXPECT_EQ(view->m_agenda.Notes()[1].title, "Budget");
        EXPECT_TRUE(view->m_pAgendaDlg);

        // Closed with its agenda, the recording is kept with the agenda in its notes.
        ASSERT_TRUE(frame->RunCommand(kCmdClose));
        EXPECT_TRUE(fs::exists(path));
        EXPECT_TRUE(Contains(ReadFileBytes(NotesOf(path)), "Budget"));
        ExpectScriptDone();
    }
}

// ---- Exports right after New, and the conference export's reopen

TEST_F(FileCommandsTest, ExportsOfANewRecordingWithNothingInItAreRefused)
{
    for (int edition : { EDITION_POMBREY, EDITION_TESSALY }) {
        SCOPED_TRACE(edition);
        Start(edition);
        const std::string path = NewThroughTheMenu();
        ASSERT_TRUE(fs::exists(path));
        const std::vector<std::string> trash = TrashNames();
        for (UINT command : { kCmdCf3, kCmdEditedCopy }) {
            SCOPED_TRACE(command);
            script->Expect(kWarning, kNothingYet, IDOK);
            ASSERT_TRUE(frame->RunCommand(command));
            ExpectScriptDone();
            EXPECT_TRUE(fs::exists(path));
            EXPECT_EQ(TrashNames(), trash);
            EXPECT_EQ(CurrentFilePath.str(), path);
            EXPECT_EQ(view->m_fileState, 1);
            EXPECT_EQ(view->m_newEmptyRecording, 1);
        }
    }
}

TEST_F(FileCommandsTest, ConferenceExportLeavesTheViewHoldingTheFileAsFinished)
{
    Start(EDITION_POMBREY);
    const std::string rec = Wav("Hearing.wav", 3.0), out = folder.file("Hearing.cf3");
    Open(rec);
    view->m_notes.AppendNote(1000, "Witness sworn", "");
    EXPECT_EQ(view->m_fileWriteProtected, 0);
    script->Expect("Save As", "CF3 Files (*.cf3)", IDOK, out, "FileSave");
    script->ExpectDialog(273, [&](CDialog& d) {
        user::ClickId(d, IDOK);
        EXPECT_TRUE(RunExportToEnd(d));
        EXPECT_EQ(d.GetModalResult(), IDOK);
    });
    ASSERT_TRUE(frame->RunCommand(kCmdCf3));
    Settle();
    ExpectScriptDone();
    EXPECT_GT(fs::file_size(out), 500u);
    // A Meeting is made read-only when finished: the view knows it.
    EXPECT_TRUE(platform::IsReadOnly(rec));
    EXPECT_EQ(view->m_fileWriteProtected, 1);
    EXPECT_EQ(CurrentFilePath.str(), rec);
    // The next note edit asks first; answered No, the note stays.
    ASSERT_EQ(view->m_notes.GetCount(), 1);
    script->Expect(kConfirm, "This file is 'write-protected'.  Would you like to make modifications to the notes?",
        IDNO);
    const int notes = view->m_notes.GetCount();
    user::Select(view->m_listNotes, 0);
    user::ClickId(*view, kDeleteNoteButton);
    ExpectScriptDone();
    EXPECT_EQ(view->m_notes.GetCount(), notes);
}

// ---- The edited copy of an imported MP3

TEST_F(FileCommandsTest, ImportedMp3GetsItsNotesAndItsEditedCopyNoEndOfAudio)
{
    for (int edition : { EDITION_POMBREY, EDITION_TESSALY }) {
        SCOPED_TRACE(edition);
        Start(edition);
        const std::string name = "Hearing " + std::to_string(edition);
        const std::string mp3 = Mp3(name + ".mp3", 20.0), out = folder.file(name + "_edited.mp3");
        script->Expect("Open", "MP3 Files (*.mp3)", IDOK, mp3, "FileOpen");
        ASSERT_TRUE(frame->RunCommand(kCmdImportMp3));
        Settle();
        ExpectScriptDone();
        EXPECT_EQ(CurrentFilePath.str(), mp3);
        EXPECT_EQ(view->m_strTitle.str(), folder.file(name));
        ASSERT_EQ(view->m_notes.GetCount(), 2);
        EXPECT_EQ(view->m_notes.Notes()[1].timeMs, 20000u);
        const std::vector<uint8_t> notes = ReadFileBytes(NotesOf(mp3));
        EXPECT_TRUE(Contains(notes, "Start Recording"));
        EXPECT_TRUE(Contains(notes, "Stop Recording"));

        script->ExpectDialog(270, [&](CDialog& d) {
            auto& left = *static_cast<CListBox*>(d.GetDlgItem(1346));
            ASSERT_EQ(left.GetCount(), 2);
            for (int i = 0; i < 2; ++i) {
                CString line;
                left.GetText(i, line);
                EXPECT_EQ(line.str().find("End of Audio"), std::string::npos) << line.str();
            }
            user::ClickId(d, 1348);
            user::ClickId(d, IDOK);
            EXPECT_TRUE(RunExportToEnd(d));
            EXPECT_EQ(d.GetModalResult(), IDOK);
        });
        script->Expect("Save As", "MP3,Bkm Files (*.mp3 *.bkm)", IDOK, out, "FileSave");
        ASSERT_TRUE(frame->RunCommand(kCmdEditedCopy));
        Settle();
        ExpectScriptDone();
        const std::vector<uint8_t> copied = ReadFileBytes(NotesOf(out));
        EXPECT_TRUE(Contains(copied, "Stop Recording"));
        EXPECT_FALSE(Contains(copied, "End of Audio"));
    }
}

// ---- Open Last File

TEST_F(FileCommandsTest, OpenLastFileKeepsThePositionOrSaysWhyNot)
{
    Start(EDITION_TESSALY);
    EXPECT_FALSE(frame->RunCommand(kCmdOpenLast)); // no last file yet
    const std::string rec = Wav("Hearing.wav", 10.0);
    Open(rec);
    view->m_playStart = 4.0;
    ASSERT_TRUE(frame->RunCommand(kCmdClose));
    EXPECT_EQ(view->m_fileState, 0);

    ASSERT_TRUE(frame->RunCommand(kCmdOpenLast));
    EXPECT_EQ(CurrentFilePath.str(), rec);
    EXPECT_DOUBLE_EQ(view->m_playStart, 4.0);
    Settle();
    EXPECT_FALSE(frame->RunCommand(kCmdOpenLast)); // a file is loaded

    // A last file now shorter than the position starts at 0.
    view->m_playStart = 4.0;
    ASSERT_TRUE(frame->RunCommand(kCmdClose));
    Wav("Hearing.wav", 2.0);
    ASSERT_TRUE(frame->RunCommand(kCmdOpenLast));
    EXPECT_DOUBLE_EQ(view->m_playStart, 0.0);
    Settle();

    // Gone, or no longer a recording.
    ASSERT_TRUE(frame->RunCommand(kCmdClose));
    fs::remove(rec);
    script->Expect(kWarning, "Can't find file: " + rec + ".", IDOK);
    ASSERT_TRUE(frame->RunCommand(kCmdOpenLast));
    EXPECT_EQ(view->m_fileState, 0);
    testsupport::WriteFileBytes(rec, std::vector<uint8_t>(300, 'x'));
    script->Expect("File Error", "File not opened: " + rec + ".\nPlease verify correct file name given.", IDOK);
    script->Expect(kWarning, "Last file loaded not found.", IDOK);
    ASSERT_TRUE(frame->RunCommand(kCmdOpenLast));
    EXPECT_EQ(view->m_fileState, 0);
    ExpectScriptDone();
}

// ---- Convert of one device's file: the recording reopened on it and back

TEST_F(FileCommandsTest, ConvertOfADeviceFileReopensItAtThePositionAndComesBack)
{
    Start(EDITION_TESSALY);
    const std::string rec = Wav("Court.wav", 6.0), out = folder.file("Court 3-4.wav");
    std::string device12 = rec, device34 = rec;
    AddChannelPairSuffix(device12, 1);
    AddChannelPairSuffix(device34, 2);
    Wav(fs::path(device34).filename().string(), 4.0);
    Open(rec);
    // A three-device recording (as the recording options set it).
    view->m_recordFileCount = 3;
    view->m_defaultRecordingType = 0;
    view->m_playStart = 3.0;
    const auto choosePair = [](int pair) {
        return [pair](CDialog& d) {
            auto& pairs = *static_cast<CComboBox*>(d.GetDlgItem(1515));
            ASSERT_TRUE(pairs.IsWindowEnabled());
            user::Select(pairs, pair);
            user::ClickId(d, IDOK);
        };
    };

    // The device's file is converted from the place the recording was at;
    // afterwards the recording is back, at that place.
    script->ExpectDialog(236, choosePair(2));
    script->Expect("Save As", "Wave Files (*.wav)", IDOK, out, "FileSave");
    script->ExpectDialog(147, [&](CDialog& d) {
        EXPECT_EQ(view->m_audio.GetFileName(), device34);
        EXPECT_DOUBLE_EQ(view->m_playStart, 3.0);
        EXPECT_NEAR(view->m_audio.GetCurrentTime(), 3.0, 0.01);
        user::ClickId(d, IDOK);
        EXPECT_TRUE(testsupport::PumpUntil([&] { return Ended(d); }, 30000));
    });
    ASSERT_TRUE(frame->RunCommand(kCmdConvert));
    ExpectScriptDone();
    EXPECT_NEAR(Frames(out), 4 * 22050, 22050 / 100); // the whole device file (the recording has 6 s), at 22050 Hz
    EXPECT_EQ(view->m_audio.GetFileName(), rec);
    EXPECT_DOUBLE_EQ(view->m_playStart, 3.0);
    EXPECT_NEAR(view->m_audio.GetCurrentTime(), 3.0, 0.01);

    // A device file that is missing, or is no sound file: the reopen says
    // which and the command ends on the recording, at its place.
    struct Case {
        const char* what;
        bool present;
        std::vector<std::pair<std::string, std::string>> boxes; // title, text
    };
    const Case cases[] = {
        { "missing", false, { { kWarning, "Can't find file: " + device12 + "." } } },
        { "no sound", true,
            { { "File Error", "File not opened: " + device12 + ".\nPlease verify correct file name given." },
                { kWarning, "Can't open file: " + device12 + "." } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.present)
            testsupport::WriteFileBytes(device12, std::vector<uint8_t>(300, 'x'));
        script->ExpectDialog(236, choosePair(1));
        for (const auto& [title, text] : c.boxes)
            script->Expect(title, text, IDOK);
        script->Expect("Tamberlyn Error", "Can't open file requested file", IDOK);
        ASSERT_TRUE(frame->RunCommand(kCmdConvert));
        ExpectScriptDone();
        EXPECT_EQ(view->m_audio.GetFileName(), rec);
        EXPECT_EQ(view->m_fileState, 1);
        EXPECT_DOUBLE_EQ(view->m_playStart, 3.0);
        EXPECT_NEAR(view->m_audio.GetCurrentTime(), 3.0, 0.01);
    }
}

// A name in upper case is no ".wav": its notes file is not read.
TEST_F(FileCommandsTest, UpperCaseWavOpensWithoutItsNotes)
{
    Start(EDITION_TESSALY);
    const std::string lower = Wav("Hearing.wav", 2.0);
    Open(lower);
    view->m_notes.AppendNote(500, "Witness sworn", "");
    view->WriteCurrentNotesFile();
    view->CloseCurrentFile();
    ASSERT_TRUE(fs::exists(NotesOf(lower)));
    const std::string upper = folder.file("Hearing2.WAV");
    fs::copy_file(lower, upper);
    fs::copy_file(NotesOf(lower), NotesOf(upper));
    Open(lower);
    EXPECT_EQ(view->m_notes.GetCount(), 1);
    Open(upper);
    EXPECT_EQ(view->m_notes.GetCount(), 0);
    ExpectScriptDone();
}

// ---- The archive managers

TEST_F(FileCommandsTest, ArchiveManagersShowTheAgendaTitleAndWriteTheNotesAfter)
{
    Start(EDITION_POMBREY);
    for (UINT command : { kCmdLanArchives, kCmdWebArchives }) {
        SCOPED_TRACE(command);
        const std::string rec = Wav("Council " + std::to_string(command) + ".wav", 2.0);
        Open(rec);
        ASSERT_FALSE(fs::exists(NotesOf(rec)));
        view->m_agenda.m_title = "Council of May";
        script->ExpectDialog(259, [&](CDialog& d) {
            CString caption;
            d.GetWindowText(caption);
            EXPECT_EQ(caption.str(), command == kCmdLanArchives ? "Manage LAN Archive" : "Manage Web Archive");
            user::ClickId(d, IDOK);
        });
        ASSERT_TRUE(frame->RunCommand(command));
        ExpectScriptDone();
        EXPECT_EQ(view->m_strTitle.str(), "Council of May");
        EXPECT_TRUE(Contains(ReadFileBytes(NotesOf(rec)), "Council of May"));
        view->CloseCurrentFile();
    }
}

} // namespace
