// EditedCopyJob: the edited copy without any window. The list of chosen
// sections (each a note of the recording running to the next note) becomes a
// plan of pieces: the sections, an excerpt clip where the copy skips part of
// the recording, a paused clip for a stop in the middle. The run copies them
// into one MP3, WAV or conference file made beside the target, re-times the
// notes by the frames written and writes them beside the audio or embeds them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fileops/export/ExportThread.h"
#include "notes/bookmarks/Bookmarks.h"

enum EditedFileType {
    EDITED_MP3 = 0,
    EDITED_WAV = 1,
    EDITED_CF3 = 2,
};

// One line of the list of exported sections.
struct EditedLine {
    std::string text;
    int note = 0; // index in the source notes
};

// One piece of the output.
struct EditedPiece {
    enum Kind { Section, Excerpt, Paused };
    Kind kind = Section;
    int note = 0; // the source note the output note copies
    uint32_t startMs = 0; // a section's span in the source
    uint32_t endMs = 0;
};

class EditedCopyJob : public ExportThread {
public:
    static constexpr size_t kLineLength = 95;

    EditedCopyJob() = default;
    ~EditedCopyJob() override;

    // A section's line: "-- " for a note with Cut Audio, "   " for a section
    // longer than 5 ms, " - " for an empty one, then the note's list line; cut
    // to 95 bytes, never inside a UTF-8 character. The source's durations must
    // be computed.
    static std::string FormatSectionLine(CBookmarks& source, int i);
    // Cuts a text to at most `length` bytes at a character boundary.
    static std::string CutUtf8(const std::string& text, size_t length);

    // On the UI thread when the export starts: with fewer lines than the
    // recording has notes, a missing "Start Recording" line (note 0) goes on
    // top and a missing "Stop Recording" line (the last note) at the end.
    static void EnsureStartStopNotes(std::vector<EditedLine>& lines, int originalCount);

    // The pieces for the chosen notes (edition 17 inserts no clips).
    static std::vector<EditedPiece> Plan(const CBookmarks& source, const std::vector<int>& notes, bool noClips);

    // ---- Settings, before the run
    std::string sourcePath;
    std::string outputPath;
    int fileType = EDITED_MP3;
    CBookmarks sourceNotes; // durations computed
    std::vector<int> lineNotes; // the exported lines' notes, after EnsureStartStopNotes
    bool noClips = false; // edition 17
    int viewRecordingType = 0;
    std::string clipFolder; // the program folder's "ArchiveAudio" folder
    std::string notesExtension = ".bkm";
    uint32_t exportCopy = 0;
    std::vector<std::string> protectedFiles;

    // The notes path beside an MP3 or WAV output.
    std::string NotesPath() const;
    CBookmarks& ExportNotes() { return m_exportNotes; }

protected:
    // 1 done, 0 cancelled or failed.
    int Work() override;

private:
    CBookmarks m_exportNotes;
};
