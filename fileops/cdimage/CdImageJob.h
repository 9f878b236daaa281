// CdImageJob: the CD image and archive export without any window. From a
// copy of the recording's notes it builds the work list of entries (merged
// notes, pauses for cut audio, dropped "no archive" notes, section markers)
// and writes the entry folder in one of four styles: an archive copy with its
// notes, one MP3 per entry with "playlist.txt" and "playlist.js", WAV tracks
// over "Disk" folders, or nothing ("Both"). Optionally a backup step runs
// first. Counters, ranges and the progress label are read by the UI's timers
// from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/records/CVoiceBoost.h"
#include "fileops/export/ExportThread.h"
#include "fileops/export/SectionWriters.h"
#include "notes/bookmarks/Bookmarks.h"

class BackupJob;
class CDoneEvent;

class CdImageJob : public ExportThread {
public:
    enum Kind { kLan = 1, kWeb = 2, kCdImage = 3 };
    enum Style { kArchiveCopy = 0, kMp3PerEntry = 1, kWavTracks = 2, kNothing = 3 };
    enum FormatLine { kAudioCd = 0, kDataCd = 1, kMp3Cd = 2, kArchiveCd = 3 };
    static constexpr int kMp3FileType = 256;

    CdImageJob() = default;
    ~CdImageJob() override;

    // ---- Settings, before the run
    CBookmarks notes; // a copy of the recording's notes
    std::string sourcePath;
    std::string exportDir; // ends in "/"
    std::string folderName;
    std::string programFolder; // holds the player folders and "ArchiveAudio"
    double recordingLength = 0.0; // seconds
    int sampleRate = 22050;
    int channels = 1;
    int sampleWidth = 2;
    int fileType = 0; // the recording's file type code (256: MP3 family)
    int recordingType = 0;
    int playMode = 0; // 0 browser, 1 the program, 2 both
    int kind = kCdImage;
    int formatLine = kArchiveCd; // CD images only
    int maxMinutes = 70;
    int preRoll = 1;
    int applyVoiceBoost = 0;
    VoiceBoostValues voiceBoost {};
    int sectionMarkers = 0; // web archives only
    int sectionMinutes = 5;
    int backupFirst = 0;
    // 0: failures are kept for the caller, no box is shown.
    int showBoxes = 1;
    // The backup step (Auto Archive): the recording with its files into
    // `backupRoot`/<folder name> Backup; `copies` audio files (devices).
    std::string backupRoot;
    int copies = 1;
    // In place of the backup step (tests): 1 when the backup was made; it
    // reads the job's cancel flag.
    std::function<int(CdImageJob&)> backupStep;
    CDoneEvent* doneEvent = nullptr; // set when the run ends, when given
    // Time source in ms (tests fix it).
    std::function<int64_t()> clock;
    // Free bytes where the export folder is or will be (tests fake it).
    std::function<uint64_t(const std::string&)> freeBytes;

    // ---- Progress, read by the UI from any thread
    std::atomic<int> style { kArchiveCopy };
    std::atomic<int> lowerRange { 0 };
    std::atomic<int> lowerPos { 0 };
    std::atomic<int> encoding { 0 };
    std::atomic<int> inBackup { 0 };
    std::atomic<int> backupTicks { 0 };
    std::atomic<double> totalSeconds { 0.0 };
    // Cancelled or failed; set by Cancel too.
    std::atomic<bool>& cancelFlag() { return m_writers.cancel; }
    CExportSectionWriters& Writers() { return m_writers; }
    // Stops the run at its next check (the backup step's too).
    void Cancel();
    // The entry folder ("exportDir + folderName + /").
    std::string EntryFolder() const;
    // The notes as written (after a finished run; re-timed for style 0).
    CBookmarks& WorkList() { return m_work; }

    // ---- Pieces of the run, also used by the dialog and tests
    // The work list from the notes and the recording length; `n` the entries
    // before any cut notes at the end; `sawCutOrNoArchive` any such note.
    static void BuildWorkList(CBookmarks& w, double lengthSeconds, int* n, bool* sawCutOrNoArchive,
        double* totalSeconds);
    // "Next Section" markers every `limitMs` within long sections.
    static void AddSectionMarkers(CBookmarks& w, uint32_t limitMs);
    // "\" "|" "&" escaped as "\5C" "\7C" "\26".
    static std::string EscapePlaylistItem(const std::string& text);
    // The playlist's three strings as "playlist.js" carries them.
    static std::string PlaylistScript(const std::string& titles, const std::string& details,
        const std::string& files);
    static std::string TrackName(int entry);
    static std::string Mp3Name(int entry);
    // Minutes per disk folder for a line of the time list.
    static int MinutesForTimeLine(int line, int sampleRate, int channels, int sampleWidth);

protected:
    int Work() override;

private:
    struct ExportPass;
    struct ExportEntry;

    // The run after the backup step: the folders, the style and its player
    // pages, the work list and the space it needs, every entry, the playlist
    // or the archive notes. 1 when all was written.
    int ExportWorker();
    // The export and entry folders made, the free space where they are.
    bool MakeExportFolders(const std::string& entry, uint64_t* freeKb);
    // The player pages of the kind and play mode copied; the style they play.
    int CopyPlayerFolders(const std::string& entry);
    // Every entry of the work list in the pass's style; false when the run
    // ended (failed or cancelled).
    bool ExportEntries(ExportPass& pass);
    // The details of the entry's note and of the notes close enough after it
    // to be merged into it; sets the entry's next note and whether any cuts.
    std::string MergeFollowingNotes(const ExportPass& pass, ExportEntry* e) const;
    bool SectionWritten(int result);
    bool ExportMp3Entry(ExportPass& pass, const ExportEntry& e);
    bool ExportArchiveEntry(const ExportPass& pass, const ExportEntry& e);
    // A WAV track in its disk folder; a folder that would run over the
    // minutes per disk ends at a "Change CD or Tape" note.
    bool ExportTrackEntry(ExportPass& pass, ExportEntry& e);
    // The playlist, or the archive closed with its notes.
    int FinishExport(ExportPass& pass);
    int WriteArchiveNotes(const ExportPass& pass);
    // The backup step: 1 when every file was backed up.
    int AutoArchiveWithBackup();
    int Failed(const std::string& text, const std::string& title = "Tamberlyn Warning");
    // Ends a cancelled or failed run: the flag set, the streams closed.
    int StopRun();
    bool Stopped() const { return m_writers.cancel.load(); }
    int64_t Now() const;

    CExportSectionWriters m_writers;
    CBookmarks m_work;
    std::mutex m_backupLock;
    BackupJob* m_backup = nullptr; // while the backup step runs
};
