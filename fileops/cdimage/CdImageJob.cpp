// The CD image and archive export's run: the work list, the playback
// folders, the free-space check, the entries in their style, the playlist and
// the archive notes; the backup step first when asked.
#include "fileops/cdimage/CdImageJob.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

#include "base/helpers/PathHelpers.h"
#include "base/helpers/TimeFormat.h"
#include "fileops/backup/BackupJob.h"
#include "fileops/cdimage/DoneEvent.h"
#include "notes/export/NotesTextExport.h"
#include "platform/files/FreeSpace.h"
#include "platform/files/SafeFiles.h"
#include "platform/sys/SleepBlock.h"
#include "platform/win/MessageBox.h"
#include "res/ArchiveAudioClips.h"

namespace {

// Carries out one export on a worker thread, from an optional backup to the final notes files.
// Work runs the backup and then ExportWorker, which makes the folders, lets CopyPlayerFolders pick
// the style, and turns a private copy of the notes into a work list in m_work. ExportEntries walks
// that list, merges close notes into one entry and passes it to the writer for the style;
// FinishExport then closes the output and writes the playlist or the notes. ExportPass carries the
// state between entries. Failures pass through Failed or StopRun, which set m_writers.cancel and
// close the streams, while the dialog's timer reads encoding, lowerPos and lowerRange.
constexpr const char* kIncomplete = "Error in export operation. Export is incomplete.";
constexpr uint32_t kMergeMs = 3000;

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeFolder(const std::string& path)
{
    std::string p = path;
    // Without trimming, the part before the last slash of "/a/b/" would be "/a/b" again instead of
    // the parent "/a".
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    if (IsFolder(p))
        return true;
    // Missing parents too: the export folder may be new below its drive.
    const size_t slash = p.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolder(p.substr(0, slash)))
        return false;
    // EEXIST is accepted when the path is now a folder, as another process may have made it since
    // the check above.
    return ::mkdir(p.c_str(), 0777) == 0 || (errno == EEXIST && IsFolder(p));
}

// The folder itself once it exists, else its nearest existing ancestor.
std::string NearestExisting(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // Free space can only be asked of a path that exists. With just "/data" present, "/data/x/y"
    // gives "/data"; a relative name with no slash left gives the current folder.
    while (!path.empty() && !IsFolder(path)) {
        const size_t slash = path.find_last_of('/');
        if (slash == std::string::npos)
            return ".";
        path = slash == 0 ? "/" : path.substr(0, slash);
    }
    return path.empty() ? "." : path;
}

// Only line feeds go; the carriage returns stay, because they are the line breaks of the
// playlist's details. "a\r\nb" becomes "a\rb".
std::string WithoutLineFeeds(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

void Retitle(CBookmarks& w, int i, const std::string& title)
{
    // A copy rather than a reference, since the call below changes the list the note lives in
    // while still using its fields.
    const CBookmarks::Note n = w.Notes()[static_cast<size_t>(i)];
    w.ReplaceEntryWithWallTime(i, n.timeMs, n.wallTime, n.kind, title, "", n.noArchive, n.cutAudio, n.newCdFolder);
}

void Delete(CBookmarks& w, int i)
{
    w.SetCurrent(i);
    w.DeleteEntry(i);
}

// The index of the note with this time and title (the one just inserted).
int IndexOf(const CBookmarks& w, uint32_t timeMs, const std::string& title)
{
    const auto& notes = w.Notes();
    for (size_t k = 0; k < notes.size(); ++k)
        if (notes[k].timeMs == timeMs && notes[k].title == title)
            return static_cast<int>(k);
    return -1;
}

// A JavaScript string literal holding `text` as it is.
std::string ScriptString(const std::string& text)
{
    std::string out = "\"";
    // The unsigned type matters: as plain signed chars, the bytes of UTF-8 letters would be
    // negative, fall below 0x20 and be escaped one by one. As it is they pass through unchanged.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
            // Controls and markup characters as escapes: the literal can
            // neither end the script nor break its line.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

} // namespace

CdImageJob::~CdImageJob()
{
    Cancel();
    Join();
}

void CdImageJob::Cancel()
{
    // This order: the run's start below never loses a cancel.
    RequestCancel();
    m_writers.cancel = true;
    // m_backup points at a local object in AutoArchiveWithBackup. The lock keeps that object alive
    // during the call, because the pointer is cleared under the same lock before the object goes
    // away.
    std::lock_guard<std::mutex> hold(m_backupLock);
    if (m_backup)
        m_backup->Cancel();
}

int CdImageJob::AutoArchiveWithBackup()
{
    if (backupStep)
        return backupStep(*this);
    BackupJob backup;
    backup.m_backupRoot = backupRoot;
    backup.m_backupName = folderName + " Backup";
    backup.m_sourcePath = sourcePath;
    std::error_code error;
    backup.m_fileSize = static_cast<double>(std::filesystem::file_size(sourcePath, error));
    backup.m_copies = copies;
    backup.m_notes = &notes;
    // With boxes off the backup doesn't ask about an existing folder but goes into a new one
    // beside it.
    backup.m_prompts = showBoxes;
    {
        std::lock_guard<std::mutex> hold(m_backupLock);
        m_backup = &backup;
    }
    // A cancel asked before the backup object was there.
    if (Stopped())
        backup.Cancel();
    int result = backup.PrepareBackupFolder();
    if (result == 1) {
        // Five ticks of the dialog's 200 ms backup timer for each step, so 6 steps give 30 ticks.
        // m_steps has its estimate only after PrepareBackupFolder.
        backupTicks = backup.m_steps.load() * 1000 / 200;
        result = backup.DoBackup();
    }
    std::lock_guard<std::mutex> hold(m_backupLock);
    m_backup = nullptr;
    return result;
}

// Joins the two names and reduces runs of slashes to one, so "/a//" and "b" give "/a/b/". The
// result ends in a slash, and callers append file names to it directly.
std::string CdImageJob::EntryFolder() const
{
    std::string folder = exportDir + folderName + "/";
    std::string out;
    for (char c : folder)
        if (!(c == '/' && !out.empty() && out.back() == '/'))
            out += c;
    return out;
}

int64_t CdImageJob::Now() const
{
    if (clock)
        return clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Protects the characters that structure the playlist: "|" between items, "&" at the end of a
// list, and the backslash that starts an escape. "A|B & C" becomes "A\7CB \26 C". Each text must
// pass through here exactly once, or the backslashes added the first time are escaped again.
std::string CdImageJob::EscapePlaylistItem(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\5C";
        else if (c == '|')
            out += "\\7C";
        else if (c == '&')
            out += "\\26";
        else
            out += c;
    }
    return out;
}

std::string CdImageJob::PlaylistScript(const std::string& titles, const std::string& details, const std::string& files)
{
    // The script holds the same joined string as playlist.txt, in the same order; ScriptString
    // only makes it a valid literal.
    return "var playlistText = " + ScriptString(titles + details + files) + ";\n";
}

std::string CdImageJob::TrackName(int entry)
{
    char name[16];
    // Dropping a letter at 1000 keeps the name at eight characters: track007, track999, trak1000.
    std::snprintf(name, sizeof name, entry >= 1000 ? "trak%04d" : "track%03d", entry);
    return name;
}

std::string CdImageJob::Mp3Name(int entry)
{
    char name[20];
    std::snprintf(name, sizeof name, "note%04d.mp3", entry);
    return name;
}

int CdImageJob::MinutesForTimeLine(int line, int sampleRate, int channels, int sampleWidth)
{
    switch (line) {
    case 0:
        return 30;
    case 1:
        return 45;
    case 2:
        return 60;
    case 4:
        return 80;
    case 5:
        return 90;
    case 6:
        return 120;
    case 7:
        return 720;
    case 8: {
        // The data line depends on the sound format. At 44100 Hz, 2 channels and 2 bytes a minute
        // takes 10,584,000 bytes, which gives 68 minutes; at 22050 Hz mono it gives 273. A zero
        // format falls back to 70 instead of dividing by zero.
        const int64_t perMinute = static_cast<int64_t>(sampleRate) * channels * sampleWidth * 60;
        return perMinute > 0 ? static_cast<int>(725000000 / perMinute) : 70;
    }
    default:
        return 70;
    }
}

void CdImageJob::BuildWorkList(CBookmarks& w, double lengthSeconds, int* n, bool* sawCutOrNoArchive, double* total)
{
    // Audio before the first note belongs to no entry, so a start note at 0 takes it in. A
    // recording without notes gets its start note further down, once the end note is the only one.
    if (w.GetCount() > 0 && w.Notes().front().timeMs > 0)
        w.AddStartRecordingNote(0);
    w.AddEndOfAudio(lengthSeconds);
    if (w.GetCount() < 2)
        w.AddStartRecordingNote(0);
    w.ComputeDurations();
    bool saw = false;
    for (int i = 0; i < w.GetCount();) {
        // This reference is good only until Delete or Retitle changes the list, so nothing below
        // reads it after those calls.
        const CBookmarks::Note& note = w.Notes()[static_cast<size_t>(i)];
        const bool prevCut = i > 0 && w.Notes()[static_cast<size_t>(i - 1)].cutAudio;
        if (note.cutAudio) {
            saw = true;
            if (prevCut) {
                // A run of cut notes keeps only its first.
                Delete(w, i);
                // The index stays where it is, because the deletion has moved the next note into
                // this place.
                continue;
            }
            Retitle(w, i, "Recording Paused...");
        } else if (note.noArchive) {
            saw = true;
            // A no-archive note after ordinary audio disappears and its time goes to the note
            // before: 10 s followed by 5 s becomes one note of 15 s. After a cut it is kept, as it
            // marks where the recording goes on.
            if (i > 0 && !prevCut) {
                w.SetDurationMs(i - 1, w.Durations()[static_cast<size_t>(i - 1)] + w.Durations()[static_cast<size_t>(i)]);
                Delete(w, i);
                continue;
            }
            Retitle(w, i, "Recording Resumed");
        }
        ++i;
    }
    int count = w.GetCount();
    // Cut notes at the very end are left out of the count but stay in the list, where
    // ExportEntries can still read the time of the first one.
    while (count > 0 && w.Notes()[static_cast<size_t>(count - 1)].cutAudio)
        --count;
    double seconds = 0.0;
    for (int i = 0; i + 1 < count; ++i) {
        const auto& notes = w.Notes();
        // A cut counts as a flat 3 seconds whatever its real length. Notes at 0 and 100 s, a cut
        // at 60 s and the end at 160 s give 60 + 3 + 60 = 123 s.
        seconds += notes[static_cast<size_t>(i)].cutAudio
            ? 3.0
            : (notes[static_cast<size_t>(i + 1)].timeMs - notes[static_cast<size_t>(i)].timeMs) / 1000.0;
    }
    *n = count;
    *sawCutOrNoArchive = saw;
    *total = seconds;
}

void CdImageJob::AddSectionMarkers(CBookmarks& w, uint32_t limitMs)
{
    // The list grows while it is walked, and the next step starts from the marker just added, so a
    // long gap is split repeatedly. With a limit of 300000, a gap from 0 to 700000 gets markers at
    // 299999 and 599998.
    for (int i = 0; i + 1 < w.GetCount(); ++i) {
        const uint32_t start = w.Notes()[static_cast<size_t>(i)].timeMs;
        const uint32_t next = w.Notes()[static_cast<size_t>(i + 1)].timeMs;
        if (next - start > limitMs) {
            w.InsertNote(start + limitMs - 1, 0, "Next Section", "");
            w.ComputeDurations();
        }
    }
}

// Returns 0 like StopRun, so an int step can end with "return Failed(...)". The text is recorded
// even when no box is shown.
int CdImageJob::Failed(const std::string& text, const std::string& title)
{
    Fail(text, title);
    if (showBoxes)
        platform::MessageBox(nullptr, text, title, MB_OK | MB_ICONWARNING);
    return StopRun();
}

int CdImageJob::StopRun()
{
    m_writers.cancel = true;
    m_writers.FreeStreams();
    // Both ends of a run make this call with empty names: here after a stop, and in FinishExport
    // after the last MP3 entry.
    m_writers.EncodeSectionToMp3("", "", 0, 0);
    return 0;
}

int CdImageJob::Work()
{
    // The run's own flag was reset before it started; a cancel since then
    // carries over.
    m_writers.cancel = false;
    // If Cancel set the writers' flag just before the reset above, its RequestCancel had come
    // earlier still, so this check finds it.
    if (Cancelled())
        m_writers.cancel = true;
    // No sleep while the run lasts; a suspend announced anyway stops it.
    sys::SleepBlock sleepBlock("Export in progress", [this] { Cancel(); });
    int result = 0;
    bool backedUp = true;
    if (backupFirst) {
        inBackup = 1;
        SetStatus("Backing up to: " + folderName + " Backup...");
        backedUp = !Stopped() && AutoArchiveWithBackup() == 1;
        inBackup = 0;
        // A cancel during the backup ends the run as a failure does.
        if (!backedUp || Stopped())
            m_writers.cancel = true;
        backedUp = backedUp && !Stopped();
    }
    // After a failed or cancelled backup the export is not begun and the result stays 0.
    if (backedUp)
        result = ExportWorker();
    // Set on every outcome, a failed backup included; otherwise an unattended caller would wait
    // for good.
    if (doneEvent)
        doneEvent->Set();
    return result;
}

// What one pass over the work list carries from entry to entry.
struct CdImageJob::ExportPass {
    std::string entry;         // the entry folder
    std::string base;          // the recording's name without its extension
    int chosen = kArchiveCopy; // the style
    int n = 0;                 // entries in the work list
    uint32_t lengthMs = 0;
    std::string titles = "Titles=", details = "Details=", files = "Files=";
    int entries = 0;
    // Whether the previous entry was a pause. The archive and track styles write one pause sound
    // for several cut entries in a row.
    bool prevCut = false;
    // The disk folders of the WAV tracks.
    int disk = 0;
    // True at the start so that the first entry makes Disk1; later a split sets it again.
    bool folderChange = true;
    double folderMinutes = 0.0;
    std::string diskFolder;
};

// One entry: a note and the notes merged into it.
struct CdImageJob::ExportEntry {
    int i = 0;    // the note
    int next = 0; // the first note after the merged ones
    int number = 0;
    uint32_t start = 0;
    uint32_t end = 0;
    // Also set when one of the merged notes is cut, which turns the whole entry into a pause.
    bool cut = false;
    bool newCdFolder = false;
};

int CdImageJob::ExportWorker()
{
    ExportPass pass;
    pass.entry = EntryFolder();
    uint64_t freeKb = 0;
    if (!MakeExportFolders(pass.entry, &freeKb))
        return 0;
    // The pause sounds, where the program folder lacks them.
    res::EnsureArchiveAudioClips(programFolder + "/ArchiveAudio");
    m_writers.sourcePath = sourcePath;
    m_writers.programFolder = programFolder;
    m_writers.recordingType = recordingType;
    m_writers.applyVoiceBoost = applyVoiceBoost;
    m_writers.voiceBoost = voiceBoost;
    m_writers.formatLine = formatLine;

    pass.chosen = CopyPlayerFolders(pass.entry);
    style = pass.chosen;
    // No layout is defined for an entry played both ways: the run fails
    // rather than report an entry without audio as archived.
    if (pass.chosen == kNothing)
        return Failed(kIncomplete);

    m_work.CopyFrom(notes);
    CBookmarks& w = m_work;
    bool sawCut = false;
    double seconds = 0.0;
    BuildWorkList(w, recordingLength, &pass.n, &sawCut, &seconds);
    totalSeconds = seconds;
    m_writers.totalSeconds = seconds;

    // Styles up to kMp3PerEntry are reckoned at a tenth of the recording's PCM size, the others at
    // 44.1 kHz, 16-bit stereo. An hour of 22050 Hz, 16-bit mono needs about 15,900 KB the first
    // way and 635,040 KB the second, with 5000 KB added to either in the check below.
    const uint64_t neededKb = pass.chosen <= kMp3PerEntry
        ? static_cast<uint64_t>(
              static_cast<double>(static_cast<uint64_t>(sampleRate / 1000.0 * seconds * channels * sampleWidth)) * 0.1)
        : static_cast<uint64_t>(seconds * 44.1 * 2 * 2);
    if (freeKb < neededKb + 5000)
        return Failed("You don't have enough disk space to perform this export.");

    lowerRange = pass.n;
    lowerPos = 1;
    m_writers.startTicks = Now();
    m_writers.msDone = 0;
    m_writers.secondsLeft = 43200;
    // Set after the start time and counters, because the dialog's timer begins to estimate the
    // time left as soon as it sees this flag.
    encoding = 1;

    pass.base = GetFileNamePart(sourcePath);
    ReplaceFileExtension(pass.base, "");
    const std::string archiveAudio = pass.entry + pass.base + ".mp3";
    if (pass.chosen == kArchiveCopy) {
        // An MP3 recording kept whole is copied as it is.
        if (fileType == kMp3FileType && !sawCut && !applyVoiceBoost) {
            // Nothing is encoded on this path; with the flag off the dialog shows "Making Archive
            // Copy..." instead of a time estimate.
            encoding = 0;
            if (!platform::CopyFileReplacing(sourcePath, archiveAudio).ok())
                return Failed("Can't make an archive copy of this audio file to\n" + archiveAudio);
            return WriteArchiveNotes(pass);
        }
        // One pair of streams serves all entries: opened here, added to by ExportArchiveEntry and
        // closed in FinishExport or StopRun.
        if (!m_writers.OpenArchiveStreams(sourcePath, archiveAudio))
            return Failed(m_writers.failureText.empty() ? kIncomplete : m_writers.failureText);
    }

    if (kind == kWeb && sectionMarkers) {
        // Under a minute counts as one: a limit of 0 would never end.
        AddSectionMarkers(w, static_cast<uint32_t>(std::max(sectionMinutes, 1)) * 60000u);
        pass.n = w.GetCount();
        lowerRange = pass.n;
    }
    pass.lengthMs = static_cast<uint32_t>(recordingLength * 1000.0);
    if (!ExportEntries(pass))
        return 0;
    return FinishExport(pass);
}

bool CdImageJob::MakeExportFolders(const std::string& entry, uint64_t* freeKb)
{
    if (!IsFolder(exportDir) && !MakeFolder(exportDir)) {
        Failed("Can't create specified export directory. Export is incomplete.");
        return false;
    }
    const std::string freeAt = NearestExisting(exportDir);
    if (freeBytes) {
        *freeKb = freeBytes(freeAt) / 1024;
    } else {
        // Free space that can't be determined counts as 0, so the check in ExportWorker refuses
        // the export rather than risk a full disk.
        const std::optional<uint64_t> bytes = platform::FreeBytesAvailable(freeAt);
        *freeKb = bytes ? *bytes / 1024 : 0;
    }
    if (!IsFolder(entry) && !MakeFolder(entry)) {
        Failed("Can't create specified export directory. Export is incomplete.");
        return false;
    }
    return true;
}

// Copies the playback files and returns the style that goes with them, so both are decided in one
// place. LAN goes by playMode, web is always MP3 per entry, and the CD kind goes by formatLine.
// "Home" folders go to the shared export folder, the others to this export's own.
int CdImageJob::CopyPlayerFolders(const std::string& entry)
{
    const std::string from = programFolder + "/";
    if (kind == kLan) {
        if (playMode == 0) {
            CExportSectionWriters::CopyFolderFiles(from + "LanArchiveFlashHome", exportDir);
            CExportSectionWriters::CopyFolderFiles(from + "LanArchiveFlashTobrin", entry);
            return kMp3PerEntry;
        }
        if (playMode == 1) {
            CExportSectionWriters::CopyFolderFiles(from + "TamberlynTobrin", exportDir);
            CExportSectionWriters::CopyFolderFiles(from + "TamberlynTobrin", entry);
            CExportSectionWriters::CopyFolderFiles(from + "LanArchiveTamberlynHome", exportDir);
            CExportSectionWriters::CopyFolderFiles(from + "LanArchiveTamberlynTobrin", entry);
            return kArchiveCopy;
        }
        return kNothing;
    }
    if (kind == kWeb) {
        CExportSectionWriters::CopyFolderFiles(from + "WebArchiveFlashHome", exportDir);
        CExportSectionWriters::CopyFolderFiles(from + "WebArchiveFlashTobrin", entry);
        return kMp3PerEntry;
    }
    CExportSectionWriters::CopyFolderFiles(from + "CDTobrin", entry);
    if (formatLine == kAudioCd || formatLine == kDataCd)
        return kWavTracks;
    if (formatLine == kMp3Cd)
        return kMp3PerEntry;
    if (formatLine == kArchiveCd)
        CExportSectionWriters::CopyFolderFiles(from + "TamberlynTobrin", entry);
    return kArchiveCopy;
}

bool CdImageJob::ExportEntries(ExportPass& pass)
{
    const CBookmarks& w = m_work;
    for (int i = 0; i < pass.n;) {
        // Copied, because ExportTrackEntry can insert a note into the list while this one is in
        // use.
        const CBookmarks::Note note = w.Notes()[static_cast<size_t>(i)];
        if (pass.entries > 0) {
            pass.titles += "|";
            pass.details += "|";
            pass.files += ",";
        }
        ExportEntry e;
        e.i = i;
        e.number = ++pass.entries;
        e.cut = note.cutAudio != 0;
        e.newCdFolder = note.newCdFolder != 0;
        lowerPos = i + 1;
        pass.titles += FormatTimeHMS(note.timeMs / 1000.0) + " " + EscapePlaylistItem(note.title);
        // Must come before the end time is worked out, as this call sets e.next and may set e.cut.
        pass.details += MergeFollowingNotes(pass, &e);
        e.start = note.timeMs;
        // An entry ends where the next unmerged note starts. The last one ends at the first note
        // left out of the count, or at the end of the recording when there is none.
        e.end = e.next < pass.n ? w.Notes()[static_cast<size_t>(e.next)].timeMs
            : pass.n < w.GetCount() ? w.Notes()[static_cast<size_t>(pass.n)].timeMs
                                     : pass.lengthMs;
        bool ok = true;
        if (pass.chosen == kMp3PerEntry)
            ok = ExportMp3Entry(pass, e);
        else if (pass.chosen == kArchiveCopy)
            ok = ExportArchiveEntry(pass, e);
        else
            ok = ExportTrackEntry(pass, e);
        if (!ok)
            return false;
        // Updated only after the writers have run, since they compare this entry with the one
        // before it.
        pass.prevCut = e.cut;
        i = e.next;
    }
    return true;
}

std::string CdImageJob::MergeFollowingNotes(const ExportPass& pass, ExportEntry* e) const
{
    const CBookmarks& w = m_work;
    const CBookmarks::Note& note = w.Notes()[static_cast<size_t>(e->i)];
    std::string detail = EscapePlaylistItem(WithoutLineFeeds(note.text));
    int next = e->i + 1;
    // The window is measured from the entry's first note, not from the last one merged: a note at
    // 10000 ms takes in one at 13000 but not one at 13001. A text "x" followed by a merged note
    // "B" with text "y" gives "x", "B" and "y", each ended by a carriage return.
    if (next < pass.n && w.Notes()[static_cast<size_t>(next)].timeMs <= note.timeMs + kMergeMs) {
        detail += "\r";
        while (next < pass.n && w.Notes()[static_cast<size_t>(next)].timeMs <= note.timeMs + kMergeMs) {
            const CBookmarks::Note& merged = w.Notes()[static_cast<size_t>(next)];
            if (!merged.title.empty())
                detail += EscapePlaylistItem(merged.title) + "\r";
            if (!merged.text.empty()) {
                const std::string text = EscapePlaylistItem(WithoutLineFeeds(merged.text));
                detail += text;
                if (text.back() != '\r')
                    detail += "\r";
            }
            e->cut = e->cut || merged.cutAudio;
            ++next;
        }
    }
    e->next = next;
    return detail;
}

// A section writer's result: 1 written, -1 cancelled, else failed. False
// (the run ended) unless it was written and the run goes on.
bool CdImageJob::SectionWritten(int result)
{
    // Tested before the failure case so that a cancel ends the run quietly; only a real failure
    // gets the box.
    if (result == -1 || Stopped()) {
        StopRun();
        return false;
    }
    if (result != 1) {
        Failed(kIncomplete);
        return false;
    }
    return true;
}

bool CdImageJob::ExportMp3Entry(ExportPass& pass, const ExportEntry& e)
{
    const std::string name = Mp3Name(e.number);
    pass.files += name;
    // A pause stands for cut audio: none of it is encoded.
    int r = e.cut ? m_writers.CopyPausedMp3(pass.entry, name)
                  : m_writers.EncodeSectionToMp3(pass.entry, name, e.start, e.end);
    // A separate writer encodes the fallback, so the source path and voice boost set in m_writers
    // stay as they are for the next entry.
    if (e.cut && r != 1) {
        // No MP3 pause shipped: the WAV pause, encoded.
        CExportSectionWriters pause;
        pause.sourcePath = programFolder + "/ArchiveAudio/RecordingPaused.wav";
        r = pause.EncodeSectionToMp3(pass.entry, name, 0, CExportSectionWriters::kToEnd);
    }
    return SectionWritten(r);
}

bool CdImageJob::ExportArchiveEntry(const ExportPass& pass, const ExportEntry& e)
{
    CBookmarks& w = m_work;
    if (e.cut && !pass.prevCut) {
        uint32_t pauseMs = 0;
        // These two archive calls report success with 0, while the section writers used for the
        // other styles report it with 1.
        if (m_writers.AppendPauseSound(&pauseMs) != 0) {
            Failed(kIncomplete);
            return false;
        }
        // Durations are recorded instead of start times, because the cut audio is missing from the
        // archive. WriteArchiveNotes adds them up: with a cut after 60 s and a 2 s pause sound,
        // the next note starts at 62 s.
        w.SetDurationMs(e.i, pauseMs);
    } else if (e.cut) {
        w.SetDurationMs(e.i, 0);
    } else if (m_writers.CopySpanToArchive(e.start, e.end) != 0) {
        Failed(kIncomplete);
        return false;
    }
    // The notes merged into a pause fall on its start.
    if (e.cut)
        for (int k = e.i + 1; k < e.next; ++k)
            w.SetDurationMs(k, 0);
    if (Stopped()) {
        StopRun();
        return false;
    }
    return true;
}

bool CdImageJob::ExportTrackEntry(ExportPass& pass, ExportEntry& e)
{
    CBookmarks& w = m_work;
    if (pass.folderChange || e.newCdFolder) {
        ++pass.disk;
        // A split clears the minutes itself; a folder asked for by the note has to do it here.
        if (e.newCdFolder)
            pass.folderMinutes = 0.0;
        pass.folderChange = false;
        pass.diskFolder = pass.entry + "Disk" + std::to_string(pass.disk) + "/";
        if (!IsFolder(pass.diskFolder)) {
            if (!MakeFolder(pass.diskFolder)) {
                Failed("Can't create specified export disk directory. Export is incomplete.");
                return false;
            }
            // The first track of a new disk folder begins 5 seconds early and so repeats a little
            // of what came before. Starts up to 5000 are left alone, as smaller unsigned values
            // would wrap around.
            if (preRoll && e.start > 5000)
                e.start -= 5000;
        }
    }
    if (e.next >= pass.n)
        e.end = pass.lengthMs;
    // Cut audio becomes a short pause: it takes no room and is never split.
    if (!e.cut) {
        const double minutes = (static_cast<double>(e.end) - e.start) / 60000.0;
        if (pass.folderMinutes + minutes > maxMinutes) {
            // Ends the track where the folder is full. With a limit of 70 minutes, 50 used and a
            // 30-minute entry starting at 3,000,000 ms, the split falls at 4,200,010. The extra 10
            // ms keep the split after the start even when no room is left.
            const uint32_t at = static_cast<uint32_t>(e.start + (maxMinutes - pass.folderMinutes) * 60000.0 + 10.0);
            w.InsertNote(at, 0, "Change CD or Tape", "");
            w.ComputeDurations();
            // The inserted note becomes the next entry and goes into the next disk folder, where
            // it can be split again if it is still too long.
            ++pass.n;
            lowerRange = pass.n;
            e.end = at;
            pass.folderChange = true;
            pass.folderMinutes = 0.0;
            const int inserted = IndexOf(w, at, "Change CD or Tape");
            // The walk goes on from e.next, so a position at or before this entry would make it
            // repeat; only a later one is taken.
            if (inserted > e.i)
                e.next = inserted;
        } else {
            pass.folderMinutes += minutes;
        }
    }
    const std::string name = TrackName(e.number);
    int r = 1;
    // A second pause in a row writes no file: r stays 1, so it passes as written, and its track
    // number is used up.
    if (e.cut && !pass.prevCut)
        r = m_writers.CopyPausedWav(pass.diskFolder, name);
    else if (!e.cut)
        r = m_writers.ConvertSectionToWav(pass.diskFolder, name, e.start, e.end);
    return SectionWritten(r);
}

int CdImageJob::FinishExport(ExportPass& pass)
{
    if (pass.chosen == kMp3PerEntry) {
        m_writers.EncodeSectionToMp3("", "", 0, 0);
        // A CD image has no playlist. For the others each list is closed with "&", as in
        // "Files=note0001.mp3,note0002.mp3&"; the escaping keeps that character out of titles and
        // details.
        if (kind != kCdImage) {
            pass.titles += "&";
            pass.details += "&";
            pass.files += "&";
            const std::string list = pass.titles + pass.details + pass.files;
            if (!platform::WriteFileReplacing(pass.entry + "playlist.txt", list).ok()
                || !platform::WriteFileReplacing(pass.entry + "playlist.js",
                    PlaylistScript(pass.titles, pass.details, pass.files)).ok())
                return Failed(kIncomplete);
        }
    }
    if (pass.chosen == kArchiveCopy) {
        // The archive counts as complete only if its streams close without error, so the notes are
        // written after this check.
        if (m_writers.FreeStreams() != 0)
            return Failed(kIncomplete);
        return WriteArchiveNotes(pass);
    }
    return 1;
}

int CdImageJob::WriteArchiveNotes(const ExportPass& pass)
{
    CBookmarks& w = m_work;
    // Moves each note to its place in the shortened archive by adding up the durations before it,
    // including those ExportArchiveEntry changed. It must come before both files are written,
    // since both take their times from this list.
    w.StartTimesFromDurations();
    w.m_exportCopy = 1;
    const std::string notesPath = pass.entry + pass.base + ".bkm";
    if (!CExportSectionWriters::WriteNotesFile(notesPath, w))
        return Failed("Can't make an archive copy of this bookmark file to\n" + notesPath);
    const std::string textPath = pass.entry + pass.base + ".txt";
    if (!ExportNotesAsText(textPath, w).ok())
        return Failed("Can't make an archive copy of this bookmark file to\n" + textPath);
    return 1;
}

