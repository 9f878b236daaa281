// The notes files of a recording: the side notes file, the notes block embedded at
// the end of a conference or archive file, the temporary notes file through which
// such a block is read, the read-only marking of finished files, and agenda files.
//
// These are operations of the main view. The view owns one CNotesFiles, built on
// its two lists, its message boxes and a host through which it answers what the
// operations ask of it (the current recording, its type, the display refresh).
#pragma once

#include <set>
#include <string>

class CBookmarks;
class CViewMessageBoxes;

// What the notes files need to know from the view.
class NotesFilesHost {
public:
    virtual ~NotesFilesHost() = default;
    // Full path of the current recording.
    virtual std::string CurrentFilePath() = 0;
    // The recording type the view is set to (`m_recordingType`).
    virtual int RecordingTypeSetting() = 0;
    // Whether a recording type keeps notes.
    virtual bool TypeKeepsNotes(int type) = 0;
    // The type a recording reports (a custom recording reports its chosen type).
    virtual int GetRecordingType() = 0;
    // A notes file was read: show the agenda's title and refill the notes display.
    virtual void NotesFileRead(const std::string& agendaTitle) = 0;

    // A read of this notes file failed part-way: the lists hold what was read,
    // and the file is damaged. The first write over it keeps its original
    // beside it first (`IsDamaged`, then `DamagedKept`). A host that reads an
    // embedded block through a copy names the recording the block is in.
    virtual void NotesReadDamaged(const std::string& path) { m_damaged.insert(path); }
    virtual bool IsDamaged(const std::string& path) { return m_damaged.count(path) != 0; }
    virtual void DamagedKept(const std::string& path) { m_damaged.erase(path); }

private:
    std::set<std::string> m_damaged;
};

class CNotesFiles {
public:
    CNotesFiles(CBookmarks& notes, CBookmarks& agenda, CViewMessageBoxes& boxes, NotesFilesHost& host);

    void WriteCurrentNotesFile();
    void WriteNotesFile(const std::string& path);
    // 1 when both lists were read; 0 when the read failed part-way (reported;
    // the lists keep what was read and the file counts as damaged); -1 when
    // the file would not open.
    int ReadNotesFile(const std::string& path);

    void WriteEmbeddedNotesAndAgenda(const std::string& path);
    void WriteEmbeddedNotes(const std::string& path, CBookmarks& list);
    int HasEmbeddedNotes(const std::string& path);
    int ExtractEmbeddedNotes(const std::string& path, bool strip);

    void ClearReadOnly(const std::string& path);
    void SetReadOnly(const std::string& path);
    int RemoveNotesFiles();

    // 1 when the whole list was written; 0 after a failure (reported) or when
    // the edition keeps no notes.
    int WriteAgendaFile(const std::string& path, CBookmarks& list);
    // 1 when the whole list was read; -1 when the file would not open (the list
    // untouched, nothing said); 0 when the read failed (reported) or the edition
    // keeps no notes.
    int ReadAgendaFile(const std::string& path, CBookmarks& list);

    int m_notesWriteBusy = 0;
    int m_notesWritePending = 0;
    int m_notesFromFile = 0;
    std::string m_notesFilePath;
    std::string m_tempNotesPath; // set by the view from the default recording folder

private:
    // Before the first write over a damaged notes file (or the recording whose
    // embedded block is damaged), its bytes as they stand are kept under a new
    // name beside it. False when they could not be kept (reported): nothing
    // may be written over them then.
    bool KeepDamagedOriginal(const std::string& path, bool embedded);
    // Writes signature, records and length as the file's block (replacing one there).
    void WriteBlock(const std::string& path, CBookmarks& first, CBookmarks& second);

    CBookmarks& m_notes;
    CBookmarks& m_agenda;
    CViewMessageBoxes& m_boxes;
    NotesFilesHost& m_host;
};

// Extension ".cf3" or ".af3" (exactly, lower case); 0 for an empty path.
int IsConferenceOrArchiveFile(const std::string& path);
// Extension ".af3".
int IsArchiveFile(const std::string& path);
// The path's file system is mounted read-only (a CD-ROM and the like).
int IsOnCDROM(const std::string& path);
// The first file of the folder (in the order the file system lists them) whose
// name ends in the notes extension (".bkm" in the Halden edition) and that is
// not a folder: its path, or empty.
std::string FindFirstNotesFile(const std::string& folder, const std::string& notesExtension);
