// A recording's exports in edition 16: Export to MP3, the conference file,
// Convert, an edited copy, Make Backup, the CD image and Auto Archive, each
// taken with the choices its dialogs offer first. Judged by what each leaves on
// disk (it is there, it plays as long as the recording, the conference file
// carries the notes in its block and the others beside it in a notes file) and
// by the recording staying byte for byte as it was until Auto Archive moves it
// into the LAN archive and the trash.
#include "Journey.h"

#include <gtest/gtest.h>

#include <optional>

using namespace journey;

namespace {

constexpr double kRecordSeconds = 8;

} // namespace

TEST(Journey, ExportsOfARecording)
{
    Session s("exports");
    WriteWav(s.Sound() / "input1.wav", kRate, 1, Sweep(kRate, 1, 30, 300, 1500));
    ASSERT_TRUE(s.StartOnEarlierRecording(16));
    s.ClickStop();

    // A short recording with a note.
    const auto made = s.NewRecording("Exports");
    ASSERT_TRUE(made.has_value());
    const fs::path recording = *made;
    s.Pause(800);
    s.ClickForm(form::kRecord);
    s.Pause(3000);
    s.TypeNote("Exhibit A shown");
    s.Pause(static_cast<int>(kRecordSeconds * 1000) - 3000);
    s.StopRecording();
    s.Shot("recorded");
    const auto original = ReadFileBytes(recording);
    const auto wav = ReadWav(recording);
    ASSERT_TRUE(wav.has_value());
    const double seconds = wav->Seconds();
    // The note's time in the recording's notes file: every copy that keeps the
    // notes beside it keeps the note there.
    const std::string note = "Exhibit A shown";
    const auto HasNote = [&](const Note& n) {
        return n.text.find(note) != std::string::npos || n.title.find(note) != std::string::npos;
    };
    std::optional<double> noteSeconds;
    if (const auto notes = ReadNotesFile(s.Documents() / "Exports.bkm"))
        for (const Note& n : notes->notes)
            if (HasNote(n))
                noteSeconds = n.timeMs / 1000.0;
    ASSERT_TRUE(noteSeconds.has_value()) << "the recording's notes file holds the note";
    std::printf("[ figures ] the note is at %.2f s of %.2f s\n", *noteSeconds, seconds);

    // Where a result keeps the recording's notes.
    enum class Notes { None, Embedded, NotesFile };
    struct ExportCase {
        const char* name;
        int fileMenuItem;
        const char* extension; // of the file it makes ("" for any)
        bool audio;            // a result plays as long as the recording
        Notes notes;
    };
    const ExportCase cases[] = {
        { "mp3", 15, ".mp3", true, Notes::None },
        { "conference-file", 17, ".cf3", false, Notes::Embedded },
        { "convert", 13, "", true, Notes::None },
        { "edited-copy", 16, "", true, Notes::NotesFile },
        { "backup", 10, "", true, Notes::NotesFile },
        { "cd-image", 18, "", true, Notes::NotesFile },
        // Last: it moves the recording into the LAN archive and off the disk.
        { "auto-archive", 11, "", true, Notes::NotesFile },
    };
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        // The conference file and the edited copy open the recording again,
        // and opening a recording starts its playback: the user stops it, as
        // the file commands wait for a stopped program.
        s.ClickStop();
        const auto before = FilesUnder(s.Root());
        const double started = s.Now();
        s.Menu("File", c.fileMenuItem);
        s.Pause(1000);
        if (name == "edited-copy" && s.Window("Create Edited Copy")) {
            s.ClickIn("Create Edited Copy", { 183, 48, 62, 14 }); // Export All ->
            s.Pause(500);
            s.Shot("edited-copy-all-notes");
            s.ClickIn("Create Edited Copy", { 140, 208, 70, 14 }); // Start Export...
        }
        // Each dialog the command shows is taken with its default button
        // (Return); one still open after that is left with Escape.
        s.AnswerBoxes(name, 8, 5000, 2500, 1500);
        s.LeaveBoxes(name + "-left-open");
        s.Pause(1500);
        s.Shot(name + "-done");
        std::printf("[ figures ] %s: %.1f s from the menu to the main window\n", c.name, s.Now() - started);
        std::vector<fs::path> made;
        for (const fs::path& file : FilesUnder(s.Root()))
            if (!before.count(file) && file.parent_path() != s.Sound()
                && (!*c.extension || file.extension() == c.extension))
                made.push_back(file);
        for (const fs::path& file : made)
            std::printf("[ made    ] %s: %s (%ju bytes)\n", c.name, file.lexically_relative(s.Root()).c_str(),
                fs::file_size(file));
        EXPECT_FALSE(made.empty()) << c.name << " made a file";
        if (c.audio) {
            bool fullLength = false;
            for (const fs::path& file : made) {
                if (file.extension() != ".wav" && file.extension() != ".mp3")
                    continue;
                const double length = ProbeSeconds(file);
                std::printf("[ figures ] %s: %s plays %.2f s (recording %.2f s)\n", c.name,
                    file.filename().c_str(), length, seconds);
                fullLength = fullLength || std::abs(length - seconds) < 0.3;
            }
            EXPECT_TRUE(fullLength) << c.name << ": a result plays as long as the recording";
        }
        if (c.notes == Notes::Embedded) {
            bool embedded = false;
            for (const fs::path& file : made) {
                const auto bytes = ReadFileBytes(file);
                const std::string signature = "***TAMBERLYN BKM***";
                embedded = embedded
                    || (std::search(bytes.begin(), bytes.end(), signature.begin(), signature.end()) != bytes.end()
                        && std::search(bytes.begin(), bytes.end(), note.begin(), note.end()) != bytes.end());
            }
            EXPECT_TRUE(embedded) << "the conference file carries the notes block with the note";
        }
        if (c.notes == Notes::NotesFile) {
            bool kept = false;
            for (const fs::path& file : made) {
                if (file.extension() != ".bkm")
                    continue;
                const auto notes = ReadNotesFile(file);
                for (const Note& n : notes ? notes->notes : std::vector<Note> {})
                    if (HasNote(n)) {
                        std::printf("[ figures ] %s: \"%s\" at %.2f s in %s\n", c.name, note.c_str(),
                            n.timeMs / 1000.0, file.filename().c_str());
                        kept = kept || std::abs(n.timeMs / 1000.0 - *noteSeconds) < 0.01;
                    }
            }
            EXPECT_TRUE(kept) << c.name << ": its notes file holds the note at its time";
        }
        if (name == "auto-archive") {
            // The recording has gone from its folder, whole into the trash, and
            // the LAN archive lists its new entry.
            EXPECT_FALSE(fs::exists(recording));
            bool trashed = false;
            for (const fs::path& file : made)
                trashed = trashed
                    || (file.filename() == recording.filename() && file.parent_path().parent_path().filename() == "Trash"
                        && ReadFileBytes(file) == original);
            EXPECT_TRUE(trashed) << "the recording went whole into the trash";
            const auto list = ReadFileBytes(s.Documents() / "LANArchive" / "archivelist.txt");
            const std::string entry = "Exports";
            EXPECT_NE(std::search(list.begin(), list.end(), entry.begin(), entry.end()), list.end())
                << "the LAN archive lists the recording";
        } else {
            EXPECT_TRUE(ReadFileBytes(recording) == original) << c.name << " left the recording as it was";
        }
    }
}
