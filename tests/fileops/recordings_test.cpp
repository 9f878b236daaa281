// Opening, making and finishing recordings in the offscreen main view: the
// entry points of the open with their refusals, the size checks, New's names
// and refusals, the format on disk of each quality chosen in the preferences,
// finishing, Undo all or none, Delete and Restart into a test
// trash, and the File Properties texts.
#include "tests/fileops/RecordingViewTest.h"

#include "fileops/recordings/CFileProperties.h"
#include "fileops/recordings/UndoCut.h"
#include "platform/files/SafeFiles.h"
#include "fileops/recordings/FileNameDlg.h"
#include "fileops/recordings/RecordingFiles.h"
#include "platform/archive/CArchive.h"
#include "platform/archive/MemoryFile.h"
#include "platform/locale/LocaleFormats.h"
#include "platform/win/FileDialog.h"
#include "platform/win/LayoutCheck.h"
#include "platform/win/PropertySheet.h"
#include "platform/win/UserInput.h"
#include "shell/frame/CMainFrame.h"
#include "shell/view/StartupArguments.h"
#include "shell/view/TransportGlobals.h"

#include <QApplication>
#include <QClipboard>
#include <QUrl>

#include <sndxio/stream.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::ReadFileBytes;

namespace {

// Drives the offscreen main view through the life of a recording, from opening or making it to
// finishing, cutting back, renaming and trashing, and checks the bytes on disk, the view's state
// and the trash. An expected box or dialog is queued on the script before the action that raises
// it, in the order in which they appear. Many of the tests write a small WAV, open it with
// OpenAudioFile, stop playback through Settle and then act on it. CurrentFilePath, Exiting, the
// edition and the simulated faults are shared by the whole process, so a value left by one step is
// seen by the next.
const char kError[] = "Tamberlyn Error";
const char kWarning[] = "Tamberlyn Warning";
const char kConfirm[] = "Tamberlyn Confirmation";
// The Open dialog's filter in the recording editions, as Qt takes it.
const std::string kOpenFilter = platform::QtFilterFromPairs(
    "BKM Files (*.bkm)|*.bkm|AU Files (*.au)|*.au|Wave Files (*.wav)|*.wav|Conference Files (*.cf3)|*.cf3|"
    "Archive Files (*.af3)|*.af3|MP3 Files (*.mp3)|*.mp3|AIFF Files (*.aiff)|*.aiff|All Sound Files (*.bkm, "
    "*.wav, *.au, *.cf3, *.af3, *.mp3, *.aiff)|*.bkm;*.wav;*.au;*.cf3;*.af3;*.mp3;*.aiff||");

// 8 kHz mono 16-bit recording of `seconds`.
void WriteWav(const std::string& path, double seconds)
{
    // The cast drops any part of a sample. 0.5 s gives 4000 samples, which is 8000 bytes behind
    // the 44-byte header that the later size checks count on.
    wavfixture::Write(path, 8000, 1, 16, wavfixture::Bytes(Ramp(static_cast<int64_t>(seconds * 8000))));
}

class RecordingsTest : public RecordingViewTest {
public:
    void SetUp() override
    {
        RecordingViewTest::SetUp();
        // The date order is pinned before the view opens, so that stamped names agree with Today()
        // whatever the locale of the machine is.
        platform::LocaleFormats formats;
        formats.shortDate = "M/d/yy";
        formats.dateSeparator = "/";
        platform::OverrideLocaleFormats(formats);
        OpenRecordingView(EDITION_TESSALY);
    }
    // These settings outlive the view and the fixture. They are cleared here as well as in the
    // tests, because a failed ASSERT leaves a test early and the next one would otherwise run with
    // a simulated fault, a foreign date format or QuickNew still on.
    void TearDown() override
    {
        SimulateUndoCutFault(0);
        platform::OverrideLocaleFormats(std::nullopt);
        QuickNew = 0;
        RecordingViewTest::TearDown();
    }
    // The open leaves playback running; the tests look at the file, not the sound.
    void Settle()
    {
        view->StopPlaybackOnly();
        platform::win::PumpMessages();
    }
    // Names of the trashed files, sorted because a directory is listed in no fixed order. The
    // error code keeps a trash without a "files" folder from throwing, so nothing trashed gives an
    // empty list. On the way each file is checked for its partner in "info", without which a
    // desktop trash could not restore it.
    std::vector<std::string> TrashNames()
    {
        std::vector<std::string> names;
        const fs::path files = Trash() / "files";
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(files, ec)) {
            names.push_back(e.path().filename().string());
            EXPECT_TRUE(fs::exists(Trash() / "info" / (names.back() + ".trashinfo")));
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // The stamp the view puts into new names: month, day and year with two digits each, so March
    // 7, 2031 gives "030731". A run that passes midnight between this call and the view's own
    // stamp would compare two different days.
    static std::string Today()
    {
        const std::time_t now = std::time(nullptr);
        std::tm t {};
        localtime_r(&now, &t);
        char text[40];
        std::snprintf(text, sizeof text, "%02d%02d%02d", t.tm_mon + 1, t.tm_mday, (t.tm_year + 1900) % 100);
        return text;
    }
    // The message another start sends with the path on the clipboard, as the
    // main window receives it.
    void SendOpenFileMessage()
    {
        // Registering the same text again gives the same message number within a session, so the
        // window recognises the message as its own.
        MsgOpenFile = RegisterWindowMessage("TAMBERLYN_OPENFILE");
        CMainFrame main;
        // The frame only borrows the view, which belongs to the fixture. The pointer is taken back
        // before the frame goes out of scope, so its destruction finds no view.
        main.m_pView = view.get();
        EXPECT_EQ(main.WindowProc(MsgOpenFile, 0, 0), 1);
        main.m_pView = nullptr;
    }
};

// ---- The entry points of the open

TEST_F(RecordingsTest, EveryEntryPointOpensARecordingAndRefusesWhatIsNotAFile)
{
    const std::string wav = folder.file("Hearing.wav");
    WriteWav(wav, 2.0);
    // A pipe without a writer blocks a plain open for reading. The refusal therefore has to come
    // from looking at the kind of file, not from trying to read it; otherwise the test would hang
    // here.
    const std::string fifo = folder.file("pipe.wav");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string dir = folder.file("dir.wav");
    fs::create_directory(dir);
    // 5005 characters, longer than a Linux path may be and longer than what is taken from the
    // clipboard. Through the clipboard the box shows the slash and 4094 letters, without ".wav";
    // the command line and the dialog show the path whole.
    const std::string longPath = "/" + std::string(5000, 'a') + ".wav";

    enum Entry { CommandLine, Drop, Clipboard, OpenDialog };
    for (Entry entry : { CommandLine, Drop, Clipboard, OpenDialog }) {
        SCOPED_TRACE(entry);
        for (const std::string& bad : { fifo, dir, longPath }) {
            switch (entry) {
            case CommandLine:
                script->Expect(kError, "File does not exist:\n" + bad, IDOK);
                view->OpenCommandLineFile(CString(bad), 0, CString());
                break;
            case Drop:
                script->Expect(kWarning, "This is not a valid file.", IDOK);
                view->OnDropFiles({ QUrl::fromLocalFile(QString::fromStdString(bad)).toString().toStdString() });
                break;
            case Clipboard:
                // At most 4095 characters are taken from the clipboard.
                script->Expect(kError, "File does not exist:\n" + bad.substr(0, 4095), IDOK);
                QGuiApplication::clipboard()->setText(QString::fromStdString(bad));
                frame->GetWidget()->activateWindow();
                InitTamberlynFeatures(EDITION_VANTREL); // no foreground test there
                SendOpenFileMessage();
                // Set back at once, since the Open dialog that follows in the loop is expected
                // with the TESSALY filter.
                InitTamberlynFeatures(EDITION_TESSALY);
                break;
            case OpenDialog:
                // Two answers for one command: the file dialog hands back the bad path, then the
                // refusal box appears. Swapped, the script would meet the dialog while expecting
                // the box.
                script->Expect("Open", kOpenFilter, IDOK, bad, "FileOpen");
                script->Expect(kError, "File does not exist:\n" + bad, IDOK);
                view->OnFileOpen();
                break;
            }
            EXPECT_TRUE(CurrentFilePath.IsEmpty());
        }
        switch (entry) {
        case CommandLine:
            view->OpenCommandLineFile(CString(wav), 0, CString());
            break;
        case Drop:
            view->OnDropFiles({ QUrl::fromLocalFile(QString::fromStdString(wav)).toString().toStdString() });
            break;
        case Clipboard:
            QGuiApplication::clipboard()->setText(QString::fromStdString(wav));
            InitTamberlynFeatures(EDITION_VANTREL);
            SendOpenFileMessage();
            InitTamberlynFeatures(EDITION_TESSALY);
            break;
        case OpenDialog:
            script->Expect("Open", kOpenFilter, IDOK, wav, "FileOpen");
            view->OnFileOpen();
            break;
        }
        Settle();
        EXPECT_EQ(CurrentFilePath.str(), wav);
        EXPECT_EQ(view->m_fileState, 1);
        EXPECT_EQ(view->m_lastFile.str(), wav);
        // Closed before the next entry point has its turn, because its refusals are checked
        // against an empty CurrentFilePath.
        ASSERT_EQ(view->CloseCurrentFile(), 1);
        EXPECT_TRUE(CurrentFilePath.IsEmpty());
    }
    // A drop of two files, or of something that is no local file, opens nothing.
    script->Expect(kWarning, "Please choose single file.", IDOK);
    view->OnDropFiles({ "file:///a.wav", "file:///b.wav" });
    script->Expect(kWarning, "This is not a valid file.", IDOK);
    view->OnDropFiles({ "http://example.com/a.wav" });
    EXPECT_TRUE(CurrentFilePath.IsEmpty());
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// The archive list of the program folder as an entry point: a chosen entry's
// archive opens; one whose archive is a pipe or a folder is not read (nothing
// blocks) and ends the program with the box. The list lives beside the
// program, so the test runs a linked copy of itself in a folder of its own.
constexpr const char* kArchiveChild = "TAMBERLYN_ARCHIVE_LIST_CHILD";

// Does the work of the test after it. In an ordinary run the variable is unset and this one skips;
// in the linked copy it is set, and the copy's own folder can take the list and the archives
// without touching the build folder.
TEST_F(RecordingsTest, ArchiveListEntryChild)
{
    if (!std::getenv(kArchiveChild))
        GTEST_SKIP() << "runs only beside the archive list the next test makes";
    // The link resolves to the path the process was started by, which for the copy is its private
    // folder and not the folder of the first program.
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path();
    testsupport::WriteText((program / "archivelist.txt").string(), "Files=Good|Pipe|Dir|&Titles=Good|Pipe|Dir|&");
    for (const char* entry : { "Good", "Pipe", "Dir" })
        fs::create_directory(program / entry);
    const std::string good = (program / "Good" / "archive.af3").string();
    // WAV data under an ".af3" name. The open succeeds all the same, so this case does not depend
    // on an encoder.
    WriteWav(good, 1.0);
    ASSERT_EQ(::mkfifo((program / "Pipe" / "archive.af3").c_str(), 0600), 0);
    fs::create_directory(program / "Dir" / "archive.af3");
    view->m_archiveListLoaded = 1;

    for (int line : { 0, 1, 2 }) {
        SCOPED_TRACE(line);
        script->ExpectDialog(286, [line](CDialog& d) {
            platform::win::user::Select(*d.GetDlgItem(1266), line);
            platform::win::user::ClickId(d, IDOK);
        });
        if (line > 0)
            script->Expect(kError, "No Archive List or Archive File was found to play!", IDOK);
        // Cleared for each line, so that a 1 seen afterwards comes from this choice and not from
        // the one before.
        Exiting = 0;
        view->OnFileOpen();
        Settle();
        if (line == 0) {
            EXPECT_EQ(CurrentFilePath.str(), good);
            ASSERT_EQ(view->CloseCurrentFile(), 1);
        } else {
            EXPECT_TRUE(CurrentFilePath.IsEmpty());
            EXPECT_EQ(Exiting, 1) << "the program ends";
        }
    }
    Exiting = 0;
    EXPECT_TRUE(script->AllAnswered());
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// Starts the test above in a second process. The process id in the folder name keeps parallel runs
// apart, and a hard link puts the program there without copying its data.
TEST(RecordingsArchiveList, ArchiveListEntryOpensOrEndsWithoutBlocking)
{
    if (std::getenv(kArchiveChild))
        GTEST_SKIP() << "the child's own run";
    // A folder on the build's file system, so that the program can be linked.
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path folder = self.parent_path() / ("archive-list-" + std::to_string(::getpid()));
    fs::create_directory(folder);
    const fs::path copy = folder / self.filename();
    fs::create_hard_link(self, copy);
    setenv(kArchiveChild, "1", 1);
    std::string out;
    const int rc = testsupport::RunTool({ copy.string(), "--gtest_filter=RecordingsTest.ArchiveListEntryChild" }, &out);
    // Cleared before the result is judged. Left set, it would make the child test run in this
    // process too, where the list would land beside the real program.
    unsetenv(kArchiveChild);
    fs::remove_all(folder);
    EXPECT_EQ(rc, 0) << out;
    // The exit code alone is not enough: a run whose filter matches nothing, or whose test is
    // skipped, also ends with 0. The line with one passed test shows that the child's checks were
    // really made.
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

TEST_F(RecordingsTest, NotesFileOpensTheRecordingBesideIt)
{
    const std::string mp3Missing = folder.file("a.bkm");
    testsupport::WriteText(mp3Missing, "");
    script->Expect(kWarning, "There is no matching .wav or .mp3 audio file.", IDOK);
    // Neither "a.wav" nor "a.mp3" exists, so the call warns and returns 0 without loading
    // anything.
    EXPECT_EQ(view->OpenNotesFile(CString(mp3Missing), 1), 0);

    // A command-line name holding ".bkm" anywhere goes the notes file's way:
    // "b.bkm.mp3" looks for "b.bkm.wav", then "b.bkm.mp3".
    const std::string wav = folder.file("b.bkm.wav");
    WriteWav(wav, 1.0);
    view->OpenCommandLineFile(CString(folder.file("b.bkm.mp3")), 0, CString());
    Settle();
    EXPECT_EQ(CurrentFilePath.str(), wav);
}

// A command word on the command line runs the automation script: the start's
// own argument and a later start's forwarded one alike.
TEST_F(RecordingsTest, ACommandWordRunsTheScript)
{
    // Both paths contain spaces. They travel joined in one command line, so the agenda appears
    // under its full name only if the joining and the later splitting keep each argument whole.
    const std::string script = folder.file("hearing script.txt");
    testsupport::WriteText(script, "A\tCall to order\tThe chair opens\r\n");
    const std::string agenda = folder.file("Hearing agenda.agd");
    // The command line as the start makes it from its arguments.
    const std::optional<std::string> line = MakeCommandLine({ "CreateAgenda", agenda, script });
    ASSERT_TRUE(line);
    view->OpenCommandLineFile(CString("CreateAgenda"), 1, CString(*line));
    EXPECT_TRUE(fs::exists(agenda)) << "the agenda is written";
    // The command word also ends the program once its script is done. The mark is cleared below,
    // because it is global and would reach the next test.
    EXPECT_EQ(Exiting, 1);
    EXPECT_TRUE(CurrentFilePath.IsEmpty()) << "a command word is no file to open";
    Exiting = 0;
}

// ---- A recording another instance is still making (the following edition)

class FollowingOpenTest : public RecordingsTest {
public:
    void SetUp() override
    {
        RecordingsTest::SetUp();
        // The base SetUp has opened a TESSALY view. It has to be closed first, so that a new one
        // can be opened as VANTREL, the edition these cases are about.
        CloseView();
        Exiting = 0; // the closed view's exit mark
        OpenView(EDITION_VANTREL);
        view->m_lastFile.Empty();
        view->m_tempNotesPath = folder.file("temp.bkm");
        // A static, so TearDown has to put 1500 back for the tests that follow. With 200 ms the
        // cases stay quick, and the writer thread, which adds data about every 20 ms, still gets
        // several additions into the wait.
        CSndEditView::s_growthWaitMs = 200;
    }
    void TearDown() override
    {
        CSndEditView::s_growthWaitMs = 1500;
        RecordingsTest::TearDown();
    }
    // A notes file of one note, and after it a Start (or Stop) Recording note
    // when `last` says so.
    static void WriteNotes(const std::string& path, const std::string& title, int last)
    {
        // A notes file is two lists in one archive, the recording's notes and then the agenda. The
        // empty agenda is written too, since a reader expects both in this order.
        CBookmarks notes;
        CBookmarks agenda;
        notes.InsertNote(500, 0, title, "");
        if (last == 1)
            notes.AddStartRecordingNote(1000);
        if (last == 2)
            notes.AddStopRecordingNote(1000);
        CMemoryFile file;
        CArchive ar(&file, CArchive::store);
        notes.Serialize(ar);
        agenda.Serialize(ar);
        // Closing flushes what the archive still holds in its buffer. The bytes are taken only
        // after that, or the end of the file could be lacking.
        ar.Close();
        const std::string bytes = file.Bytes();
        testsupport::WriteFileBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
};

TEST_F(FollowingOpenTest, LiveNotesOrGrowthDecideFollowingOrRefusal)
{
    enum Live { None, Recording, Stopped };
    struct Case {
        const char* name;
        Live live;
        bool sideNotes; // a ".bkm" beside the recording
        bool growing;
        bool opened;
        int following;
        int notes; // notes in the list after the open
    };
    const Case cases[] = {
        // The live notes say it records: followed, the side notes merged with them.
        { "recording", Recording, true, false, true, 1, 3 },
        // They say it stopped: opened as any file, the live notes as its notes.
        { "stopped", Stopped, false, false, true, 0, 2 },
        // No live notes and the file grows: another program writes it.
        { "growing", None, false, true, false, 0, 0 },
        { "still", None, false, false, true, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string wav = folder.file(std::string(c.name) + ".wav");
        // 3 s on disk; a followed file's header still tells of 1 s, as a
        // recorder leaves it while writing.
        WriteWav(wav, 3.0);
        if (c.following) {
            std::vector<uint8_t> file = ReadFileBytes(wav);
            // One second is 8000 samples of 2 bytes, so 16000, stored at offset 40, where a plain
            // 44-byte WAV header keeps its data size. The file really holds 48000 bytes, and a
            // length of 3 s after the open can only have come from the file's size.
            const uint32_t oneSecond = 16000;
            std::memcpy(&file[40], &oneSecond, 4);
            testsupport::WriteFileBytes(wav, file);
        }
        if (c.live != None)
            WriteNotes(recordingfiles::WithExtension(wav, ".bkc"), "Call to order", c.live == Recording ? 1 : 2);
        if (c.sideNotes)
            WriteNotes(recordingfiles::WithExtension(wav, ".bkm"), "Side note", 0);

        // Runs in every case to keep the path the same; when the file is not growing the loop ends
        // at its first test. Each addition is 1600 zero bytes, 0.1 s of silence, written through a
        // newly opened stream so that it reaches the disk at once.
        std::atomic<bool> writing { c.growing };
        std::thread writer([&] {
            while (writing) {
                std::ofstream(wav, std::ios::binary | std::ios::app) << std::string(1600, '\0');
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        const int edition = static_cast<int>(view->m_notes.m_edition);
        if (!c.opened)
            script->Expect(kWarning,
                "Tamberlyn will not open files that are currently being recorded (" + std::to_string(edition) + ")",
                IDOK);
        const int result = view->OpenAudioFile(CString(wav), 1, 0);
        // Stopped and joined before anything is checked. An ASSERT that left the test with the
        // thread still joinable would end the whole program in the thread's destructor.
        writing = false;
        writer.join();
        EXPECT_EQ(result, c.opened ? 1 : 0);
        EXPECT_EQ(view->m_followLive.load(), c.following);
        if (!c.opened) {
            EXPECT_TRUE(CurrentFilePath.IsEmpty());
            EXPECT_EQ(view->m_fileState, 0);
            // A refused file was never loaded, so there is nothing to settle or close.
            continue;
        }
        EXPECT_EQ(CurrentFilePath.str(), wav);
        EXPECT_NEAR(view->m_audio.GetDuration(), 3.0, 0.01) << "the length on disk, never the header's alone";
        // For "recording" the titled note and the start mark of the live file plus the one side
        // note make 3. For "stopped" the titled note and the stop mark make 2.
        EXPECT_EQ(view->m_notes.GetCount(), c.notes);
        Settle();
        ASSERT_EQ(view->CloseCurrentFile(), 1);
    }
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// ---- Size checks

TEST_F(RecordingsTest, HeaderShortByMoreThan512SamplesIsRepairedOnlyWhenAsked)
{
    // The limit lies between 512 and 513 missing samples: 513 brings the question, 512 opens in
    // silence. After a No the recording is opened too, with its header as it was.
    struct Case {
        int missing; // samples the header leaves out
        bool asked;
        int answer;
    };
    // Counted in samples of the data alone: the header's own bytes move no
    // threshold.
    for (const Case c : { Case { 600, true, IDYES }, Case { 600, true, IDNO }, Case { 513, true, IDNO },
             Case { 512, false, 0 }, Case { 500, false, 0 } }) {
        SCOPED_TRACE(c.missing);
        const std::string wav = folder.file("short.wav");
        std::vector<uint8_t> bytes = wavfixture::Bytes(Ramp(8000));
        // Written anew in each round, since a Yes in the round before has repaired the header on
        // disk.
        wavfixture::Write(wav, 8000, 1, 16, bytes);
        std::vector<uint8_t> file = ReadFileBytes(wav);
        // A sample has 2 bytes: with 600 missing, the header declares 16000 - 1200 = 14800. Yes
        // must bring the field to 16000, and No must leave 14800.
        const uint32_t declared = static_cast<uint32_t>(bytes.size() - 2 * c.missing);
        std::memcpy(&file[40], &declared, 4);
        testsupport::WriteFileBytes(wav, file);
        if (c.asked)
            script->Expect(kConfirm, "This file's data length appears to be corrupted.  Would you like to fix it?",
                c.answer);
        ASSERT_EQ(view->OpenAudioFile(CString(wav), 1, 0), 1);
        Settle();
        uint32_t now = 0;
        std::memcpy(&now, &ReadFileBytes(wav)[40], 4);
        EXPECT_EQ(now, c.answer == IDYES ? bytes.size() : declared);
        view->CloseCurrentFile();
        EXPECT_TRUE(script->AllAnswered());
        for (const std::string& f : failures)
            ADD_FAILURE() << f;
        // Emptied per case, so that a failure is reported once and under the trace of the case
        // that caused it.
        failures.clear();
    }
}

TEST_F(RecordingsTest, TinyRecordingIsRepairedWithoutQuestionAndAnAuFileIsNeverWritten)
{
    // A header that says nothing of 100 samples on disk, and notes whose
    // last take has no end.
    const std::string wav = folder.file("tiny.wav");
    wavfixture::Write(wav, 8000, 1, 16, wavfixture::Bytes(Ramp(100)));
    std::vector<uint8_t> file = ReadFileBytes(wav);
    // The header now declares 0 bytes while 200 follow it. The gap of 100 samples is far below the
    // limit for the question, yet the size is repaired; no box is queued, so a question here would
    // be unexpected.
    std::memset(&file[40], 0, 4);
    testsupport::WriteFileBytes(wav, file);
    ApplyType(3);
    // The view writes the notes itself, beside whatever CurrentFilePath names, so the path is lent
    // to it for this one call. The path and the list are emptied afterwards; otherwise the open
    // would start with a file seemingly loaded and the note already in memory.
    CurrentFilePath = wav;
    view->m_notes.AddStartRecordingNote(0);
    view->WriteCurrentNotesFile();
    CurrentFilePath.Empty();
    view->m_notes.ClearEntries();
    ASSERT_TRUE(platform::FileExists(folder.file("tiny.bkm")));

    ASSERT_EQ(view->OpenAudioFile(CString(wav), 1, 0), 1);
    Settle();
    uint32_t declared = 0;
    std::memcpy(&declared, &ReadFileBytes(wav)[40], 4);
    EXPECT_EQ(declared, 200u);
    // One note was saved, the start of a take. The second is the stop mark that the open adds to
    // close that take.
    ASSERT_EQ(view->m_notes.GetCount(), 2);
    view->m_notes.SetCurrent(1);
    EXPECT_TRUE(view->m_notes.IsStopRecordingNote());
    view->CloseCurrentFile();

    // An AU file with an unknown data size: opened, its bytes untouched.
    const std::string au = folder.file("tiny.au");
    std::vector<uint8_t> b;
    testsupport::PutText(b, ".snd");
    // The AU header words after the magic, big-endian: data offset 24, size unknown, encoding 3
    // for 16-bit linear samples, 8000 Hz, one channel. An unknown size is legal in this format, so
    // it is no reason for a repair.
    for (uint32_t v : { 24u, 0xFFFFFFFFu, 3u, 8000u, 1u })
        testsupport::PutBE32(b, v);
    for (int i = 0; i < 100; ++i)
        testsupport::PutBE16(b, static_cast<uint16_t>(i * 300));
    testsupport::WriteFileBytes(au, b);
    view->OpenAudioFile(CString(au), 1, 0);
    Settle();
    EXPECT_EQ(ReadFileBytes(au), b);
}

// An AIFF whose header counts 1000 frames fewer than it holds, and an MP3:
// neither is asked about nor written, since the repair writes WAV files only.
TEST_F(RecordingsTest, AiffAndMp3AreNeverAskedAboutNorWritten)
{
    struct Case {
        const char* name;
        AudioObjectFormatCode code;
    };
    for (const Case c : { Case { "short.aiff", QL_FORMAT_AIFF }, Case { "hearing.mp3", QL_FORMAT_MP3 } }) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(c.name);
        AudioObjectFormat* format = AudioObjectFormatNew();
        AudioObjectFormatSet(format, 8000.0f, 2, QL_STYLE_SIGNED, 1);
        AudioObject* out = AudioObjectCreateFile(format, path.c_str(), c.code);
        AudioObjectFormatFree(format);
        ASSERT_NE(out, nullptr);
        // 16000 frames. The AIFF header is then made to count 15000, a gap of 1000 that would
        // bring the question for a WAV.
        const std::vector<int32_t> samples = testsupport::Sine(300, 8000, 16000, 1, 0.3);
        ASSERT_EQ(AudioObjectWrite(out, samples.data(), int64_t(samples.size()), nullptr), 0);
        AudioObjectFree(out);
        // Read after the object is freed, so that whatever the library writes on closing belongs
        // to the bytes compared later.
        std::vector<uint8_t> bytes = ReadFileBytes(path);
        if (c.code == QL_FORMAT_AIFF) {
            const std::string text(bytes.begin(), bytes.end());
            const size_t comm = text.find("COMM");
            ASSERT_NE(comm, std::string::npos);
            const uint32_t frames = 15000; // big-endian frame count after the channels
            // The frame count starts 10 bytes into the chunk, after the 4-byte name, the 4-byte
            // size and the 2-byte channel count. 15000 is 0x3A98, so the four bytes become 00 00
            // 3A 98.
            for (int i = 0; i < 4; ++i)
                bytes[comm + 10 + i] = static_cast<uint8_t>(frames >> (24 - 8 * i));
            testsupport::WriteFileBytes(path, bytes);
        }
        ASSERT_EQ(view->OpenAudioFile(CString(path), 1, 0), 1);
        Settle();
        EXPECT_EQ(ReadFileBytes(path), bytes);
        view->CloseCurrentFile();
    }
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// ---- New

TEST_F(RecordingsTest, NewNamesFollowPrefixTypeDateAndExistingFiles)
{
    const std::string today = Today();
    struct Case {
        const char* prefix;
        int type;
        int edition;
        int fileTypeCode;
        std::vector<std::string> existing;
        const char* typed; // empty: the proposal kept
        std::string expected;
    };
    // Numbering starts at "(2)". A name counts as taken when only its notes file or a device file
    // such as "(3-4)" exists, since a new recording would otherwise share them. A typed name gets
    // neither prefix nor date. Type and edition decide between ".cf3" and ".mp3" under the same
    // file type code 256: type 8 gives ".cf3" in TESSALY and POMBREY but ".mp3" in HALDEN. An
    // unknown type, 99, is named "Recording".
    const std::vector<Case> cases = {
        { "", 2, EDITION_TESSALY, 2, {}, "", "Dictation " + today + ".wav" },
        { "Court.A", 2, EDITION_TESSALY, 2, {}, "", "Court_A " + today + ".wav" },
        { "", 2, EDITION_TESSALY, 2, { "Dictation " + today + ".wav" }, "", "Dictation " + today + " (2).wav" },
        { "", 2, EDITION_TESSALY, 2, { "Dictation " + today + ".bkm" }, "", "Dictation " + today + " (2).wav" },
        { "", 2, EDITION_TESSALY, 2, { "Dictation " + today + "(3-4).wav" }, "", "Dictation " + today + " (2).wav" },
        { "", 2, EDITION_TESSALY, 2, {}, "Hearing", "Hearing.wav" },
        { "Court", 2, EDITION_TESSALY, 2, { "Hearing.wav" }, "Hearing", "Hearing (2).wav" },
        { "", 1, EDITION_TESSALY, 4, {}, "", "Meeting " + today + ".au" },
        { "", 8, EDITION_TESSALY, 256, {}, "", "Conference " + today + ".cf3" },
        { "", 13, EDITION_TESSALY, 256, {}, "", "CustomMP3 " + today + ".mp3" },
        { "", 8, EDITION_POMBREY, 256, {}, "", "Conference " + today + ".cf3" },
        { "", 14, EDITION_POMBREY, 256, {}, "", "2-Channel(MP3) " + today + ".mp3" },
        { "", 7, EDITION_HALDEN, 2, {}, "", "2-Channel " + today + ".wav" },
        { "", 8, EDITION_HALDEN, 256, {}, "", "Conference " + today + ".mp3" },
        { "", 99, EDITION_TESSALY, 2, {}, "", "Recording " + today + ".wav" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The folder is emptied per row, as a file left by an earlier row would push the expected
        // name on to "(2)".
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        for (const std::string& e : c.existing)
            testsupport::WriteText(folder.file(e), "x");
        InitTamberlynFeatures(c.edition);
        // A copy, because SetFilePrefix edits the buffer it is given and the table holds string
        // literals. "Court.A" becomes "Court_A", so the dot cannot be taken for the start of an
        // extension.
        std::string prefix = c.prefix;
        view->SetFilePrefix(prefix.data());
        view->m_recordingType = c.type;
        view->m_recordFormat.fileTypeCode = c.fileTypeCode;
        std::string path = folder.path().string() + "/";
        // With 1 the path already ends in the typed name and only a number and the extension may
        // be added. With 0 it is just the folder, and the proposal is built behind it.
        if (*c.typed) {
            path += c.typed;
            ASSERT_EQ(view->BuildNewFileName(path, 1), 0);
        } else {
            ASSERT_EQ(view->BuildNewFileName(path, 0), 0);
        }
        EXPECT_EQ(path, folder.file(c.expected));
    }
    InitTamberlynFeatures(EDITION_TESSALY);
    // Every number up to 998 taken: no name, never an existing file.
    fs::remove_all(folder.path());
    fs::create_directories(folder.path());
    std::string prefix;
    view->SetFilePrefix(prefix.data());
    view->m_recordFormat.fileTypeCode = 2;
    testsupport::WriteText(folder.file("Full.wav"), "x");
    // "Full.wav" takes the plain name and these 997 notes files take the numbers 2 to 998. The
    // call then returns 1 and does not fall back on a taken name.
    for (int n = 2; n <= 998; ++n)
        testsupport::WriteText(folder.file("Full (" + std::to_string(n) + ").bkm"), "x");
    std::string full = folder.file("Full");
    EXPECT_EQ(view->BuildNewFileName(full, 1), 1);
    // A locale whose dates are written with dots gives only digits.
    platform::LocaleFormats dots;
    dots.shortDate = "d.M.yy";
    dots.dateSeparator = ".";
    platform::OverrideLocaleFormats(dots);
    std::string stamped = "x";
    view->AppendDateStamp(stamped);
    EXPECT_EQ(stamped.find('.'), std::string::npos);
    // The "x", a space and six digits. Single-digit days and months are padded even though the
    // format "d.M.yy" would not pad them.
    EXPECT_EQ(stamped.size(), 8u);
}

TEST_F(RecordingsTest, NewAsksTheNameRefusesBadOnesBeforeFinishingAndCreatesTheFile)
{
    // A recording open with changed notes: a refused name must leave it loaded.
    const std::string old = folder.file("Old.wav");
    WriteWav(old, 1.0);
    ASSERT_EQ(view->OpenAudioFile(CString(old), 1, 0), 1);
    Settle();
    ApplyType(3);
    view->m_notes.InsertNote(500, 0, "kept", "");
    // Marked as changed, so that finishing the old file would write "Old.bkm". That the file is
    // absent after the refusals shows they came before any finishing.
    view->m_notes.m_modified = 1;

    // Only queues the answer; the dialog opens later, inside OnNewRecording. Name and button are
    // therefore captured by value, since the caller's strings may be gone by then.
    const auto typeName = [this](const std::string& name, int button) {
        script->ExpectDialog(185, [name, button](CDialog& d) {
            platform::win::user::SetText(*d.GetDlgItem(1007), CString(name));
            platform::win::user::ClickId(d, button);
        });
    };
    struct Refusal {
        std::string name;
        const char* text;
    };
    const Refusal refusals[] = {
        { "a.b",
            "Invalid Filename:\nThe entered New File Name includes a file extention.  Please let Tamberlyn pick the "
            "appropriate file extention based on the Recording Type you have selected." },
        { "a&b",
            "Invalid Filename:\nThe entered New File Name includes an '&' character.  Please enter a new name that "
            "doesn't use that character." },
        { std::string(259, 'n'), "Invalid Filename:\nThis filename is too long.  Please enter a shorter name." },
    };
    // All of this is used up by a single OnNewRecording: after each warning the name dialog comes
    // back, so dialogs and warnings alternate in the queue.
    for (const Refusal& r : refusals) {
        typeName(r.name, IDOK);
        script->Expect(kWarning, r.text, IDOK);
    }
    // A colon, slash or backslash never leaves the dialog: its own check stops it.
    script->ExpectDialog(185, [](CDialog& d) {
        platform::win::user::SetText(*d.GetDlgItem(1007), CString("a:b"));
        platform::win::user::ClickId(d, IDOK);
        // The OK before it does not close the dialog, as the box about the character is raised
        // from within it. Cancel then leaves the dialog, which ends the whole command and with it
        // the run of refusals.
        platform::win::user::ClickId(d, IDCANCEL);
    });
    script->Expect("Invalid character", "Please enter valid folder name", IDOK);
    view->OnNewRecording();
    EXPECT_TRUE(script->AllAnswered());
    // Nothing changed: the old file is loaded with its notes.
    EXPECT_EQ(CurrentFilePath.str(), old);
    EXPECT_EQ(view->m_notes.GetCount(), 1);
    EXPECT_FALSE(platform::FileExists(folder.file("Old.bkm")));

    // A good name: the old file is finished (notes written), the new one made.
    typeName("Hearing", IDOK);
    view->OnNewRecording();
    EXPECT_TRUE(platform::FileExists(folder.file("Old.bkm")));
    EXPECT_EQ(CurrentFilePath.str(), folder.file("Hearing.wav"));
    EXPECT_TRUE(platform::FileExists(folder.file("Hearing.wav")));
    EXPECT_EQ(view->m_newEmptyRecording, 1);
    // A recording with nothing in it yet can be recorded into but not played.
    EXPECT_EQ(view->m_transport.m_canRecord.load(), 1);
    EXPECT_EQ(view->m_transport.m_canPlay.load(), 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), folder.file("Hearing.wav"));

    // Closing it with nothing recorded puts it in the trash.
    ASSERT_EQ(view->CloseCurrentFile(), 1);
    EXPECT_FALSE(platform::FileExists(folder.file("Hearing.wav")));
    EXPECT_EQ(TrashNames(), std::vector<std::string> { "Hearing.wav" });
}

// A quality chosen on the Recording Options page, then New and a take: the
// file on disk has the type's extension, format, rate, channels and sample
// size, and Stop asks its question only for the types that confirm a stop.
TEST_F(RecordingsTest, TheQualityChosenInPreferencesGivesTheNewRecordingsFormatOnDisk)
{
    struct Case {
        int edition;
        int radio;
        const char* extension;
        int formatCode;
        float rate;
        int channels;
        int bytes; // 0: not a stored sample size (MP3)
        bool confirmStop;
    } cases[] = {
        { EDITION_TESSALY, IDC_RECORDING_TYPE_MEETING, ".wav", QL_FORMAT_WAV, 22050, 1, 2, true },
        { EDITION_TESSALY, IDC_RECORDING_TYPE_DICTATION, ".wav", QL_FORMAT_WAV, 22050, 1, 2, false },
        { EDITION_TESSALY, IDC_RECORDING_TYPE_MEETING_STEREO, ".wav", QL_FORMAT_WAV, 22050, 2, 2, true },
        { EDITION_TESSALY, IDC_RECORDING_TYPE_CONFERENCE, ".cf3", QL_FORMAT_MP3, 22050, 1, 0, false },
        { EDITION_POMBREY, IDC_RECORDING_TYPE_MEETING_2CHANNEL, ".wav", QL_FORMAT_WAV, 22050, 2, 2, true },
        { EDITION_POMBREY, IDC_RECORDING_TYPE_CONFERENCE, ".cf3", QL_FORMAT_MP3, 22050, 1, 0, false },
        { EDITION_HALDEN, IDC_RECORDING_TYPE_MULTICHANNEL, ".mp3", QL_FORMAT_MP3, 22050, 2, 0, true },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("edition " + std::to_string(c.edition) + ", radio " + std::to_string(c.radio));
        // Each row needs a view opened for its own edition, since the radio buttons offered and
        // the formats behind them differ by edition.
        CloseView();
        OpenRecordingView(c.edition);
        script->ExpectSheet("Preferences", [&](CDialog& d) {
            platform::win::user::SelectPage(d, 1);
            // The dialog handed over is the sheet itself. The radio button sits on its page 1, so
            // the page is selected first and then clicked directly, while OK belongs to the sheet.
            platform::win::user::ClickId(*static_cast<CPropertySheet&>(d).GetPage(1), c.radio);
            platform::win::user::ClickId(d, IDOK);
        });
        ASSERT_TRUE(frame->RunCommand(ID_PREFERENCES));
        // A new name per row. With a repeated one the file would be numbered and the expected path
        // would be wrong.
        const std::string name = "Take" + std::to_string(++n);
        script->ExpectDialog(IDD_FILE_NAME, [&](CDialog& d) {
            platform::win::user::SetText(*d.GetDlgItem(IDC_FILE_NAME_NAME), CString(name));
            platform::win::user::ClickId(d, IDOK);
        });
        ASSERT_TRUE(frame->RunCommand(ID_FILE_NEW));
        const std::string path = CurrentFilePath.str();
        EXPECT_EQ(path, folder.file(name + c.extension));

        platform::win::user::ClickId(*view, IDC_RECORD);
        ASSERT_EQ(view->m_isRecording.load(), 1);
        Run(2000);
        // Queued only for the types that ask. For the others nothing is queued, so a question
        // would show up as unexpected, and AllAnswered catches one that was queued but not asked.
        if (c.confirmStop)
            script->Expect(kConfirm, "Do you want to stop recording?", IDYES);
        platform::win::user::ClickId(*view, IDC_STOP);
        ASSERT_EQ(view->m_isRecording.load(), 0);
        EXPECT_TRUE(script->AllAnswered());

        AudioObject* file = AudioObjectOpenFile(path.c_str());
        ASSERT_EQ(AudioObjectGetError(file), 0);
        // Asked of the file's contents, not of its name: a ".cf3" recording is MP3 data under an
        // extension of its own.
        EXPECT_EQ(AudioObjectGetFormatCode(file), c.formatCode);
        EXPECT_EQ(AudioObjectGetRate(file), c.rate);
        EXPECT_EQ(AudioObjectGetChannels(file), c.channels);
        if (c.bytes) {
            EXPECT_EQ(AudioObjectGetBytesPerSample(file), c.bytes);
        }
        // The take runs for two seconds; half a second is allowed for what starting and stopping
        // cost.
        EXPECT_GT(AudioObjectGetDuration(file), 1.5f);
        AudioObjectFree(file);
    }
}

TEST_F(RecordingsTest, FailedCreationLeavesNoFileLoadedAndNoFileBehind)
{
    // With this set, New asks for no name, so no name dialog is queued and the warning is the only
    // box expected.
    QuickNew = 1;
    view->SetDefaultRecordingDir(folder.path().c_str());
    // The folder is replaced by a file: nothing can be made in it.
    const std::string blocked = folder.file("gone");
    fs::create_directory(blocked);
    // The folder must still exist at this moment, or the view would warn and fall back to the
    // documents folder. Only after it is accepted does a file take its place, so that the failure
    // falls on creating the recording.
    view->SetDefaultRecordingDir(blocked.c_str());
    fs::remove(blocked);
    testsupport::WriteText(blocked, "file, not folder");
    script->Expect(kWarning,
        "The Default Recording Directory is incorrect. \n Restart Tamberlyn and select Edit/Preferences from the "
        "menu, and then set the Default Recording Directory to a valid location",
        IDOK);
    view->OnNewRecording();
    EXPECT_TRUE(CurrentFilePath.IsEmpty());
    EXPECT_EQ(view->m_fileState, 0);
    EXPECT_EQ(process.calls.load(), 0);
}

// ---- Finishing

TEST_F(RecordingsTest, FinishingMarksProtectedTypesReadOnly)
{
    for (int type : { 1, 2, 8 }) {
        SCOPED_TRACE(type);
        const std::string wav = folder.file("t" + std::to_string(type) + ".wav");
        WriteWav(wav, 1.0);
        ASSERT_EQ(view->OpenAudioFile(CString(wav), 1, 0), 1);
        Settle();
        view->m_recordingType = type;
        // Set in the view and in the notes alike, so that finishing sees the same type whichever
        // of the two it goes by.
        view->m_notes.m_soundQualities.m_qualityType = type;
        ASSERT_EQ(view->CloseCurrentFile(), 1);
        // Types 1 and 8 end up read-only, while type 2 stays writable.
        EXPECT_EQ(platform::IsReadOnly(wav), type != 2);
    }
}

TEST_F(RecordingsTest, AFailedNotesWriteKeepsTheFileLoadedAndStopsTheNextOpen)
{
    const std::string wav = folder.file("Kept.wav");
    WriteWav(wav, 1.0);
    const std::string other = folder.file("Other.wav");
    WriteWav(other, 1.0);
    ASSERT_EQ(view->OpenAudioFile(CString(wav), 1, 0), 1);
    Settle();
    ApplyType(3);
    view->m_notes.InsertNote(400, 0, "must not be lost", "");
    view->m_notes.m_modified = 1;
    // Armed only once there is a changed note, so the fault meets the notes write that finishing
    // "Kept.wav" makes. It has to be lifted before the last close, which is expected to succeed.
    platform::SimulateWriteFault(platform::WriteFault { 10, 5, false, true });
    script->Expect(kError, "Failed to write notes file!", IDOK);
    // Opening another recording first finishes the loaded one. When its notes cannot be written,
    // the open gives up with 0 before it touches "Other.wav", so the unsaved note stays in memory.
    EXPECT_EQ(view->OpenAudioFile(CString(other), 1, 0), 0);
    platform::SimulateWriteFault(std::nullopt);
    EXPECT_EQ(CurrentFilePath.str(), wav);
    EXPECT_EQ(view->m_fileState, 1);
    EXPECT_EQ(view->m_notes.GetCount(), 1);
    // Once the notes can be written the file closes normally.
    EXPECT_EQ(view->CloseCurrentFile(), 1);
    EXPECT_TRUE(platform::FileExists(folder.file("Kept.bkm")));
}

// ---- Undo

class UndoTest : public RecordingsTest {
public:
    // A recording of 40 s whose last take starts at 20 s, sample 160000, with notes at 10, 20 and
    // 30 s: one before the cut, one exactly on it and one behind it. The append flag is set again
    // after ApplyType so that it holds whatever the open and the type do to it.
    void Prepare()
    {
        wav = folder.file("Take.wav");
        WriteWav(wav, 40.0);
        view->m_appendToFile = 1;
        ASSERT_EQ(view->OpenAudioFile(CString(wav), 1, 0), 1);
        Settle();
        ApplyType(2);
        view->m_appendToFile = 1;
        view->m_notes.ClearEntries();
        for (uint32_t s : { 10u, 20u, 30u })
            view->m_notes.InsertNote(s * 1000, 0, "n" + std::to_string(s), "");
        view->m_notes.m_modified = 0;
        view->m_recordArray.RecordArraySetStartMark(20 * 8000);
        view->m_undoAvailable = 1;
    }
    std::string wav;
};

TEST_F(UndoTest, UndoCutsAtTheTakeAndDropsOnlyLaterNotes)
{
    Prepare();
    const std::vector<uint8_t> before = ReadFileBytes(wav);
    view->OnUndo();
    Settle();
    const std::vector<uint8_t> after = ReadFileBytes(wav);
    // 20 s at 8000 samples of 2 bytes are 320000 bytes, with the header 320044. The samples before
    // the cut must be the very same bytes.
    ASSERT_EQ(after.size(), 44u + 20 * 8000 * 2);
    EXPECT_TRUE(std::equal(after.begin() + 44, after.end(), before.begin() + 44));
    ASSERT_EQ(view->m_notes.GetCount(), 2);
    view->m_notes.SetCurrent(1);
    // The note exactly at the cut belongs to what remains; only notes behind it are dropped.
    EXPECT_EQ(view->m_notes.GetTimeMs(), 20000u);
    // An undo can be used once. The flag drops with the cut, and a second call meets the warning
    // with nothing left to take back.
    EXPECT_EQ(view->m_undoAvailable, 0);
    script->Expect(kWarning, "There is nothing to undo.", IDOK);
    view->OnUndo();
}

TEST_F(UndoTest, AFaultAtAnyStepLeavesAudioAndNotesAsTheyWere)
{
    // Step 1 fails while the backup is made and step 101 when the finished file is to take the
    // original's name, as the two boxes tell. After either one the undo stays available, so the
    // user can try again.
    for (int step : { 1, 101 }) {
        SCOPED_TRACE(step);
        Prepare();
        const std::vector<uint8_t> before = ReadFileBytes(wav);
        SimulateUndoCutFault(step);
        script->Expect(kWarning, step == 1
                ? "Error making backup file. May be out of disk space, or disk is read-only (CD-ROM)."
                : "Error renaming backup.tmp to original filename.",
            IDOK);
        view->OnUndo();
        SimulateUndoCutFault(0);
        EXPECT_EQ(ReadFileBytes(wav), before);
        EXPECT_EQ(view->m_notes.GetCount(), 3);
        EXPECT_EQ(view->m_undoAvailable, 1);
        // A failed cut must also clear away its own working files, so no name in the folder may
        // contain ".undo".
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(folder.path()))
            left.push_back(e.path().filename().string());
        for (const std::string& name : left)
            EXPECT_EQ(name.find(".undo"), std::string::npos) << name;
        view->CloseCurrentFile();
        // Clears whatever read-only mark closing has left, so that Prepare can write "Take.wav"
        // again in the next round.
        platform::SetReadOnlyMark(wav, false);
    }
}

TEST_F(UndoTest, ThreeDeviceRecordingIsCutInEveryFileOrInNone)
{
    const std::string base = folder.file("Three.wav");
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) {
        files.push_back(CRecordArray::DeviceFileName(base, i));
        WriteWav(files.back(), 4.0);
    }
    CAudioObjectRecord copier;
    std::vector<std::vector<uint8_t>> before;
    for (const auto& f : files)
        before.push_back(ReadFileBytes(f));
    for (int step : { 3, 103 }) {
        SimulateUndoCutFault(step);
        // The fault is aimed at a recording of three files. Whatever has been done to the others
        // by then has to be taken back, since a recording cut in only some of its files would run
        // apart.
        EXPECT_NE(CutRecordingFiles(files, 8000, copier), UndoCutResult::Done);
        for (size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ(ReadFileBytes(files[i]), before[i]) << step << " " << i;
    }
    SimulateUndoCutFault(0);
    // Cut at sample 8000, so each file shrinks from 4 s to 1 s, from 64044 to 16044 bytes. The
    // same copier serves again after the two failed runs.
    ASSERT_EQ(CutRecordingFiles(files, 8000, copier), UndoCutResult::Done);
    for (const auto& f : files)
        EXPECT_EQ(ReadFileBytes(f).size(), 44u + 8000 * 2);
}

// ---- Delete and Restart

TEST_F(RecordingsTest, DeleteMovesTheRecordingAndItsNotesToTheTrash)
{
    const std::string wav = folder.file("Gone.wav");
    WriteWav(wav, 1.0);
    // A notes file that is no notes record: the open says so, and Delete takes it all the same.
    testsupport::WriteText(folder.file("Gone.bkm"), "notes");
    script->Expect(kError, "Failed to read notes file!", IDOK);
    // The open succeeds although the notes cannot be read. The unreadable notes file still belongs
    // to the recording by its name, which is how Delete finds it.
    ASSERT_EQ(view->OpenAudioFile(CString(wav), 1, 0), 1);
    Settle();
    script->Expect(kConfirm, "Delete this file?", IDYES);
    view->OnDeleteFile();
    EXPECT_FALSE(platform::FileExists(wav));
    EXPECT_FALSE(platform::FileExists(folder.file("Gone.bkm")));
    EXPECT_TRUE(CurrentFilePath.IsEmpty());
    EXPECT_EQ(TrashNames(), (std::vector<std::string> { "Gone.bkm", "Gone.wav" }));
}

TEST_F(RecordingsTest, NoToTheWriteProtectedQuestionLeavesEveryFileAsItWas)
{
    // A finished two-device recording: the recording, its device file and its
    // notes, all marked read-only as finishing leaves them.
    const std::string wav = folder.file("Kept.wav");
    const std::string device = CRecordArray::DeviceFileName(wav, 1);
    const std::string notes = folder.file("Kept.bkm");
    WriteWav(wav, 1.0);
    WriteWav(device, 0.5);
    testsupport::WriteText(notes, "notes");
    const std::vector<std::string> files { wav, device, notes };
    std::vector<std::vector<uint8_t>> before;
    for (const std::string& f : files) {
        before.push_back(ReadFileBytes(f));
        // Marked only after the contents are noted. Both are compared later: answering No must
        // change neither the bytes nor the mark.
        platform::SetReadOnlyMark(f, true);
    }
    // The notes file is no notes record: the open says so.
    script->Expect(kError, "Failed to read notes file!", IDOK);
    ASSERT_EQ(view->OpenAudioFile(CString(wav), 1, 0), 1);
    Settle();
    // Set by hand, since the files were written directly and not by a two-device take. With a
    // count of 2 the recording includes its device file, which the No has to spare as well.
    view->m_recordArray.SetRecordFileCount(2);
    // The open has noticed the read-only mark. Both questions depend on this flag, so the test
    // stops here if it is not set.
    ASSERT_EQ(view->m_fileWriteProtected, 1);

    const struct {
        UINT command;
        const char* question;
    } commands[] = {
        { 32914, "This file is 'write-protected'.  Are you sure you want to delete the current file?" },
        { 32799, "This file is 'write-protected'.  Would you like to append a file to the end?" },
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.question);
        script->Expect(kConfirm, c.question, IDNO);
        // True because the command was handled, even though the answer stopped it from doing
        // anything.
        EXPECT_TRUE(frame->RunCommand(c.command));
        EXPECT_TRUE(script->AllAnswered());
        for (size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(ReadFileBytes(files[i]), before[i]) << files[i];
            EXPECT_TRUE(platform::IsReadOnly(files[i])) << files[i];
        }
        EXPECT_EQ(CurrentFilePath.str(), wav);
        EXPECT_EQ(view->m_modifyAllowed, 0);
        EXPECT_TRUE(TrashNames().empty());
    }
}

TEST_F(RecordingsTest, RestartTrashesTheRecordingAndMakesItAnew)
{
    const std::string wav = folder.file("Again.wav");
    WriteWav(wav, 2.0);
    ASSERT_EQ(view->OpenAudioFile(CString(wav), 1, 0), 1);
    Settle();
    script->Expect(kConfirm, "Erase Entire Recording and Start Over?", IDNO);
    view->OnRestart();
    // After a No the 2 s are still there: 32000 bytes of samples and the header.
    EXPECT_EQ(ReadFileBytes(wav).size(), 44u + 2 * 8000 * 2);
    script->Expect(kConfirm, "Erase Entire Recording and Start Over?", IDYES);
    view->OnRestart();
    EXPECT_EQ(TrashNames(), std::vector<std::string> { "Again.wav" });
    EXPECT_TRUE(platform::FileExists(wav));
    // The new file has the old one's path, so the old one has to be in the trash before it is
    // made. Below 1000 bytes there is room for a header but not for the former sound.
    EXPECT_LT(ReadFileBytes(wav).size(), 1000u);
    EXPECT_EQ(view->m_newEmptyRecording, 1);
    EXPECT_EQ(CurrentFilePath.str(), wav);
}

TEST_F(RecordingsTest, RenameReplacesNoFileAndKeepsOlderNotesAside)
{
    ApplyType(1);
    const std::string a = folder.file("A.wav");
    WriteWav(a, 1.0);
    const std::vector<uint8_t> audio = ReadFileBytes(a);
    testsupport::WriteText(folder.file("B.bkm"), "notes of an older B");
    platform::SetReadOnlyMark(folder.file("B.bkm"), true);
    const std::string c = folder.file("C.wav");
    WriteWav(c, 0.5);
    const std::vector<uint8_t> cBytes = ReadFileBytes(c);
    ASSERT_EQ(view->OpenAudioFile(CString(a), 1, 0), 1);
    Settle();
    view->m_notes.InsertNote(300, 0, "note of A", "");
    // The note exists only in memory so far. It must survive the refused rename and then arrive in
    // the notes of the new name.
    view->m_notes.m_modified = 1;

    // Onto an existing recording: refused, both files as they were.
    script->Expect("Rename File To...", "Wave Files (*.wav)", IDOK, c, "FileSave");
    // The target exists, and the same text serves for that as for a protected file. The refusal
    // leaves the view on "A.wav" with its note still loaded.
    script->Expect(kWarning, "Failed to rename the file! It might be 'write-protected'.", IDOK);
    view->RenameCurrentFile();
    Settle();
    EXPECT_EQ(ReadFileBytes(c), cBytes);
    EXPECT_EQ(ReadFileBytes(a), audio);
    EXPECT_EQ(CurrentFilePath.str(), a);
    ASSERT_EQ(view->m_notes.GetCount(), 1);

    // To B: the older B.bkm is kept aside, read-only as it was; the notes of A
    // move with the recording.
    if (view->m_fileWriteProtected)
        script->Expect(kConfirm, "This file is 'write-protected'.  Are you sure you want to rename it?", IDYES);
    // Queued in the order the boxes come: the question about protection if the file is marked,
    // then the file dialog, then the notice about the older notes.
    script->Expect("Rename File To...", "Wave Files (*.wav)", IDOK, folder.file("B.wav"), "FileSave");
    script->Expect(kWarning, "An existing .bkm file with this name has been renamed to " + folder.file("B_old.bkm"),
        IDOK);
    view->RenameCurrentFile();
    Settle();
    EXPECT_EQ(ReadFileBytes(folder.file("B.wav")), audio);
    EXPECT_FALSE(platform::FileExists(a));
    EXPECT_EQ(testsupport::ReadText(folder.file("B_old.bkm")), "notes of an older B");
    EXPECT_TRUE(platform::IsReadOnly(folder.file("B_old.bkm")));
    // No notes may stay under the old name, where a later "A.wav" would pick them up as its own.
    EXPECT_FALSE(platform::FileExists(folder.file("A.bkm")));
    EXPECT_EQ(CurrentFilePath.str(), folder.file("B.wav"));
    ASSERT_EQ(view->m_notes.GetCount(), 1);
    view->m_notes.SetCurrent(0);
    EXPECT_EQ(view->m_notes.GetTitle(), "note of A");
}

// ---- Properties and enabling

TEST(FilePropertiesTest, OneAndThreeFileRecordings)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("Court.wav");
    // 3000 zero bytes are no WAV at all. The sound's figures come from the input, and only the
    // size and the date are taken from the file.
    testsupport::WriteFileBytes(path, std::vector<uint8_t>(3000, 0));
    FilePropertiesInput in;
    in.path = path;
    in.seconds = 61.25;
    in.fileType = 2;
    in.sampleRate = 22050;
    in.channels = 1;
    in.bytesPerSample = 2;
    CFileProperties one;
    ASSERT_TRUE(FillFileProperties(in, one));
    EXPECT_EQ(one.m_folder.str(), dir.path().string() + "/");
    EXPECT_EQ(one.m_name.str(), "Court.wav");
    EXPECT_EQ(one.m_audioType.str(), "WAV");
    // Whole kilobytes, rounded down: 3000 / 1024 is 2.9 and shows as 2.
    EXPECT_EQ(one.m_size.str(), "2 KBytes");
    EXPECT_EQ(one.m_sampleRate.str(), "22050 samples/sec.");
    EXPECT_EQ(one.m_channels.str(), "Mono");
    EXPECT_EQ(one.m_sampleSize.str(), "16-bit samples");
    EXPECT_EQ(one.m_associated.str(), "Court.bkm\nCourt.wav");
    // Only the length is compared, since the date is that of the run. It also asks for a fixed
    // width, so that a single-digit day takes as much room as the 17th.
    EXPECT_EQ(one.m_created.str().size(), std::string("Dec 17, 2026").size());

    in.fileCount = 3;
    in.channels = 4;
    in.bytesPerSample = 3;
    CFileProperties three;
    ASSERT_TRUE(FillFileProperties(in, three));
    EXPECT_EQ(three.m_channels.str(), "4 channels plus stereo mix file");
    // The total is the rounded size times the number of files, 3 * 2 = 6. Adding the bytes first
    // would give 9000 / 1024, which is 8.
    EXPECT_EQ(three.m_size.str(), "2 KBytes per file (6 total)");
    EXPECT_EQ(three.m_sampleSize.str(), "24-bit samples");
    // Four channels fill two device files of two channels each, and with the stereo mix under the
    // plain name that makes the count of 3.
    EXPECT_EQ(three.m_associated.str(), "Court.bkm\nCourt.wav (stereo mix)\nCourt(1-2).wav\nCourt(3-4).wav");

    CFileProperties none;
    in.path = dir.file("missing.wav");
    EXPECT_FALSE(FillFileProperties(in, none));
    EXPECT_EQ(FormatPropertiesDate(0).substr(0, 3), "Jan");
}

TEST_F(RecordingsTest, CommandsAreEnabledByStateThroughTheUpdatePath)
{
    // Asks the view as a menu does before it opens. A false DoUpdate would mean that no handler
    // answers for the command, which is a different failure from a command that is disabled.
    const auto enabled = [this](UINT id) {
        CCmdUI ui(id);
        EXPECT_TRUE(ui.DoUpdate(view.get())) << id;
        return ui.m_enabled;
    };
    constexpr UINT kClose = 57602, kOpenLast = 32857, kDelete = 32914, kCopyName = 32877, kNew = 57600,
                   kBackup = 32794, kProperties = 32824, kRestart = 32915, kExit = 57665;
    EXPECT_FALSE(enabled(kClose));
    EXPECT_FALSE(enabled(kOpenLast));
    EXPECT_FALSE(enabled(kCopyName));
    const std::string wav = folder.file("State.wav");
    WriteWav(wav, 1.0);
    ASSERT_EQ(view->OpenAudioFile(CString(wav), 1, 0), 1);
    Settle();
    EXPECT_TRUE(enabled(kClose));
    // Reopening the last file is offered only while none is loaded: disabled at first because
    // there is no last file, disabled here because one is open, and enabled after the close.
    EXPECT_FALSE(enabled(kOpenLast));
    EXPECT_TRUE(enabled(kDelete));
    EXPECT_TRUE(enabled(kCopyName));
    EXPECT_TRUE(enabled(kNew));
    EXPECT_TRUE(enabled(kProperties));
    EXPECT_TRUE(enabled(kRestart));
    EXPECT_TRUE(enabled(kExit));
    EXPECT_TRUE(enabled(kBackup)); // enabled as Properties is
    view->CloseCurrentFile();
    EXPECT_TRUE(enabled(kOpenLast));
    EXPECT_FALSE(enabled(kDelete));
    // With nothing else changed, this edition alone turns New off. It is set back below because
    // the edition is global.
    InitTamberlynFeatures(EDITION_TOBRIN);
    EXPECT_FALSE(enabled(kNew));
    InitTamberlynFeatures(EDITION_TESSALY);
}

// ---- The two dialogs as a user sees them

TEST_F(RecordingsTest, FileNameAndPropertiesDialogsLayOutCleanly)
{
    const auto check = [this](const std::string& name) {
        // Returns the function the script calls once the dialog is open. The name is captured by
        // value, as the string passed to check is gone by then. The closing OK is needed, or
        // DoModal would not return.
        return [name](CDialog& d) {
            const platform::win::LayoutReport report = platform::win::CheckLayout(d, name);
            for (const std::string& p : report.problems)
                ADD_FAILURE() << name << ": " << p;
            EXPECT_FALSE(report.picture.empty());
            platform::win::user::ClickId(d, IDOK);
        };
    };
    script->ExpectDialog(185, check("fileops_dialog185"));
    FileNameDlg names(view.get());
    // The type is given before the dialog opens and read again after OK, to see that it survives
    // the trip through the dialog's controls.
    names.SetSoundQuality(2);
    names.m_name = "Dictation 121526";
    EXPECT_EQ(names.DoModal(), IDOK);
    EXPECT_EQ(names.m_recordingType, 2);

    const std::string wav = folder.file("Council Meeting.wav");
    WriteWav(wav, 3.0);
    FilePropertiesInput in;
    in.path = wav;
    in.seconds = 3.0;
    in.fileType = 2;
    in.sampleRate = 8000;
    in.channels = 2;
    in.bytesPerSample = 2;
    // Three files give the longest texts, the channel line with the stereo mix and the list of
    // four names, and so put the most strain on the layout.
    in.fileCount = 3;
    CFileProperties box(view.get());
    ASSERT_TRUE(FillFileProperties(in, box));
    script->ExpectDialog(186, check("fileops_dialog186"));
    box.DoModal();
}

} // namespace
