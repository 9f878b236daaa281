// Following a live notes file: the Vantrel edition plays a recording that another
// instance still records and merges the notes that instance keeps writing to the
// recording's ".bkc" file. Every read and every change of the lists happens on the
// UI thread; the ticker only hands its step over through a flag.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "base/helpers/PathHelpers.h"
#include "notes/files/LiveNotesFile.h"
#include "platform/files/SafeFiles.h"
#include "res/ControlIds.h"

#include <chrono>
#include <thread>

namespace {

constexpr const char* kReadFailed = "Failed to read BKC notes file!";

enum class LastNote { None, Start, Stop, Other };

LastNote LastNoteOf(CBookmarks& notes)
{
    if (notes.GetCount() == 0)
        return LastNote::None;
    notes.SetCurrent(notes.GetCount() - 1);
    if (notes.IsStartRecordingNote())
        return LastNote::Start;
    if (notes.IsStopRecordingNote())
        return LastNote::Stop;
    return LastNote::Other;
}

} // namespace

int CSndEditView::s_growthWaitMs = 1500;

std::string CSndEditView::LiveNotesPath() const
{
    std::string path = CurrentFilePath.str();
    ReplaceFileExtension(path, LiveNotesExtension);
    return path;
}

int CSndEditView::CheckNotesFileGrowing(const CString& path)
{
    // Sizes come from the open file, as a network share has them then.
    auto sizeOf = [](const std::string& file) -> int64_t {
        const auto stamp = livenotes::StampOf(file);
        return stamp ? static_cast<int64_t>(stamp->size) : 0;
    };
    m_lastFileSize = sizeOf(path.str());
    std::this_thread::sleep_for(std::chrono::milliseconds(s_growthWaitMs));
    const int64_t second = sizeOf(path.str());
    m_followLive = second > m_lastFileSize ? 1 : 0;
    if (CWnd* button = GetDlgItem(IDC_PLAY_MONITOR))
        button->EnableWindow(m_followLive ? TRUE : FALSE);
    if (CWnd* button = GetDlgItem(IDC_AUTO_ARCHIVE))
        button->EnableWindow(CanPlay() ? TRUE : FALSE);
    m_audio.SetClampToDuration(m_followLive ? 0 : 1);
    return m_followLive;
}

void CSndEditView::ReadLiveNotesFile(const CString& path)
{
    CBookmarks notes;
    CBookmarks agenda;
    const livenotes::ReadResult read = livenotes::ReadLists(path.str(), notes, agenda);
    if (read.status == livenotes::ReadResult::NotOpened)
        return; // tried again at the next check
    if (read.status == livenotes::ReadResult::Incomplete) {
        // A writer filling the file in place leaves it short for a moment: the
        // next check reads it again. The same file failing twice is damaged.
        IncompleteLiveRead& last = m_incompleteLiveRead;
        const livenotes::FileStamp& s = read.stamp;
        if (last.seen && last.size == s.size && last.mtimeNs == s.mtimeNs && last.inode == s.inode
            && last.device == s.device) {
            last.seen = false;
            m_lastNotesSize = static_cast<int64_t>(s.size);
            ErrorBox(kReadFailed);
        } else {
            last = { true, s.size, s.mtimeNs, s.inode, s.device };
        }
        return;
    }
    m_incompleteLiveRead.seen = false;
    m_lastNotesSize = static_cast<int64_t>(read.stamp.size);
    m_notes.MergeFrom(notes);
    m_notes.m_soundQualities.CopyValues(notes.m_soundQualities);
    m_strTitle = agenda.m_title.c_str();
    RefreshNotesList(1);
    switch (LastNoteOf(notes)) {
    case LastNote::Start:
        m_followLive = 1;
        break;
    case LastNote::Stop:
        m_followLive = 0;
        break;
    default:
        break;
    }
}

void CSndEditView::RefreshLiveNotesIfChanged()
{
    if (CurrentFilePath.IsEmpty() || HasEmbeddedNotes(CurrentFilePath.str()))
        return;
    const std::string path = LiveNotesPath();
    const auto stamp = livenotes::StampOf(path);
    if (!stamp)
        return;
    if (static_cast<int64_t>(stamp->size) > m_lastNotesSize)
        ReadLiveNotesFile(CString(path));
}

void CSndEditView::FollowLiveNotesTick() { RefreshLiveNotesIfChanged(); }

int CSndEditView::LiveNotesFileExists() { return platform::FileExists(LiveNotesPath()) ? 1 : 0; }

namespace {

// The last note of the live notes file; nothing when the file would not open or
// could not be read (reported).
std::optional<LastNote> LiveLastNote(CSndEditView& view)
{
    CBookmarks notes;
    CBookmarks agenda;
    const std::string path = view.LiveNotesPath();
    livenotes::ReadResult read = livenotes::ReadLists(path, notes, agenda);
    if (read.status == livenotes::ReadResult::Incomplete) {
        // One more try: the writer may have been filling the file in place.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        read = livenotes::ReadLists(path, notes, agenda);
    }
    if (read.status == livenotes::ReadResult::NotOpened)
        return std::nullopt;
    if (read.status == livenotes::ReadResult::Incomplete) {
        view.ErrorBox(kReadFailed);
        return std::nullopt;
    }
    return LastNoteOf(notes);
}

} // namespace

int CSndEditView::LiveNotesStopped()
{
    const auto last = LiveLastNote(*this);
    return !last || *last == LastNote::Stop ? 1 : 0;
}

int CSndEditView::LiveNotesRecording()
{
    const auto last = LiveLastNote(*this);
    return !last || *last == LastNote::Start ? 1 : 0;
}
