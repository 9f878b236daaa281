// The backup job without a window: copies a recording with its notes file,
// live notes file, notes text and per-device files into a folder of its own.
// The Backup dialog runs it on its worker; the CD image exporter's backup step
// and Auto Archive run it on their own worker threads.
//
// Threads: PrepareBackupFolder and DoBackup run on the caller's thread (UI or
// worker). Their boxes go through platform::MessageBox, which posts them when
// called off the UI thread; the replace question is then posted and the job
// waits for its answer (a cancel meanwhile counts as No). m_cancel, m_steps and
// m_done are atomics other threads read and write.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

class CBookmarks;

class BackupJob {
public:
    BackupJob() = default;
    virtual ~BackupJob() = default; // the dialog derives from it
    BackupJob(const BackupJob&) = delete;
    BackupJob& operator=(const BackupJob&) = delete;

    // Filled by the caller before the run.
    std::string m_sourcePath;   // full path of the recording
    double m_fileSize = 0;      // size of the recording file in bytes
    int m_copies = 1;           // audio files: the recording's device count
    CBookmarks* m_notes = nullptr; // written as text beside the notes files
    std::string m_backupRoot;   // the folder the backup folder is made in
    std::string m_backupName;   // the backup folder's name: one plain name
    // 1: an existing backup folder is replaced only when the user says so.
    // 0 (nobody there to ask): the backup goes into a new folder beside it,
    // "<name> (2)", "<name> (3)"...; the earlier backup is kept as it is.
    int m_prompts = 1;
    // A cancel flag of the caller's (another job's) that stops this run as
    // Cancel does; read between files, never written.
    const std::atomic<bool>* m_outsideCancel = nullptr;

    // Set by the run.
    std::atomic<int> m_cancel { 0 };  // a cancel asked (any thread); checked between files
    std::string m_folderPath;         // root + name
    std::atomic<int> m_steps { 1 };   // length estimate: 6 MB steps, then 500 ms ticks
    std::atomic<int> m_done { 0 };    // every file copied

    // Checks the name and the free space, empties an existing folder (asked
    // first; without prompts a new one is made beside it) and makes the
    // folder; 1 ready, 0 refused (the user was told).
    int PrepareBackupFolder();
    // Copies the files; 1 when every file was copied, 0 after a failed copy
    // (the user was told) or a cancel. Holds a sleep block while it runs; a
    // suspend announcement cancels.
    int DoBackup();

    // The whole job with no window, on the calling thread: PrepareBackupFolder
    // then DoBackup; 1 when every file was copied.
    int RunWithoutWindow();

    // Asks the run to stop before its next file (any thread).
    void Cancel() { m_cancel.store(1); }

    // Kilobytes the folders need: (file size / 1024) x copies + 5000.
    uint64_t NeededKB() const;

private:
    // A cancel asked through Cancel or the caller's flag.
    bool Cancelled() const { return m_cancel.load() || (m_outsideCancel && m_outsideCancel->load()); }
    // Yes/No on an existing folder: shown on the UI thread, else posted and
    // waited for; a cancel while waiting answers No.
    bool AskReplace();
    // Copies one file into the backup folder under `name`; false after a
    // failure (the box with `failure` shown) or a cancel.
    bool CopyInto(const std::string& from, const std::string& name, const char* failure);
    bool WriteNotesText(const std::string& name);
    // The first free "<name> (n)" in `root`, made; m_backupName and
    // m_folderPath then name it. False (the user told) when none could be made.
    bool MakeFolderBeside(const std::string& root);
    // The folder is there: the length estimate set; returns 1.
    int Ready();
};
