// The notes list: construction, the current entry, inserting, changing, deleting,
// times, search and the automatic notes.
#include "notes/bookmarks/Bookmarks.h"

#include "base/editions/Editions.h"
#include "base/helpers/TimeFormat.h"

#include <algorithm>
#include <unordered_map>

namespace {

// The default clock behind NowSeconds; WallTimeNow reaches it through that pointer, so a replaced
// clock takes effect at the next insertion.
std::time_t SystemNow()
{
    return std::time(nullptr);
}

// Titles and texts never hold a tab: each becomes eight blanks.
std::string WithoutTabs(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '\t')
            out.append(8, ' ');
        else
            out += c;
    }
    return out;
}

// Changes a to z and leaves other bytes alone, so multi-byte UTF-8 characters survive, but
// accented letters keep their case and still differ in a search.
std::string UpperAscii(std::string s)
{
    for (char& c : s) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

// Drops the fraction: 62.5 s gives 62500 and 0.0019 s gives 1. The ends are clamped because
// converting a double outside the uint32_t range is undefined.
uint32_t MillisecondsTruncated(double seconds)
{
    double ms = seconds * 1000.0;
    // Written as a negated test so that NaN, which fails every comparison, also gives 0.
    if (!(ms > 0.0))
        return 0;
    return ms >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(ms);
}

// At most `length` characters of a text.
std::string Clipped(const std::string& s, size_t length)
{
    size_t characters = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // UTF-8 continuation bytes (10xxxxxx) are not counted, so the cut falls in front of a
        // whole character. For "aéb" and length 2, a and é are counted, the second byte of é is
        // passed over, and the text is cut before b, after three bytes.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && characters++ == length)
            return s.substr(0, i);
    }
    return s;
}

// Searching backwards from position 0 can match only at the very start, so the rest of the string
// is not scanned.
bool StartsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

} // namespace

std::time_t (*CBookmarks::NowSeconds)() = SystemNow;

CBookmarks::CBookmarks()
{
    ResetToDefaults();
}

void CBookmarks::ResetToDefaults()
{
    m_version = 13;
    ClearEntries();
    // Fills slot 0 as well, which SetDefaultText would empty.
    m_defaultTexts.assign(DefaultTextCount, "1");
    m_modified = 0;
    m_title.clear();
    m_recordWallTime = 1;
    ResetMarkerLabels();
    ResetMarkerNoArchive();
    ResetMarkerSeparateNote();
    m_exportCopy = 0;
    m_edition = 999;
    m_programVersion = ProgramVersionText;
}

// Drops the notes together with the list's own title and the modified mark, but keeps the marker
// data and default texts. A caller that counts the clearing as a change must set m_modified
// afterwards, as CopyFrom does.
void CBookmarks::ClearEntries()
{
    m_notes.clear();
    m_durations.clear();
    m_current = NoCurrent;
    m_modified = 0;
    m_title.clear();
    m_listChanged = 1;
}

void CBookmarks::CopyFrom(CBookmarks& other)
{
    // Without this test ClearEntries would empty the source before it is copied.
    if (&other == this)
        return;
    ClearEntries();
    // Brings the source's durations up to date first; this writes to the source, which is why it
    // is not const.
    other.ComputeDurations();
    m_notes = other.m_notes;
    m_durations = other.m_durations;
    // Going through the accessors leaves slot 0 empty and turns slots that the source lacks into
    // empty texts.
    for (int i = 0; i < DefaultTextCount; ++i)
        SetDefaultText(i, other.GetDefaultText(i));
    m_soundQualities.CopyValues(other.m_soundQualities);
    m_title = other.m_title;
    m_markerLabels = other.m_markerLabels;
    m_markerNoArchive = other.m_markerNoArchive;
    m_markerSeparateNote = other.m_markerSeparateNote;
    m_exportCopy = other.m_exportCopy;
    m_edition = other.m_edition;
    m_programVersion = other.m_programVersion;
    m_modified = 1;
    m_listChanged = 1;
}

// An index out of range returns 0 and leaves the current entry where it was.
int CBookmarks::SetCurrent(int i)
{
    if (!ValidIndex(i))
        return 0;
    m_current = i;
    return 1;
}

// Gives null when no entry is current, which the getters below turn into 0 or an empty string. The
// pointer refers into m_notes, so inserting, deleting or sorting may invalidate it or put another
// note behind it.
const CBookmarks::Note* CBookmarks::CurrentNote() const
{
    return ValidIndex(m_current) ? &m_notes[static_cast<size_t>(m_current)] : nullptr;
}

uint32_t CBookmarks::GetTimeMs() const
{
    const Note* n = CurrentNote();
    return n ? n->timeMs : 0;
}

double CBookmarks::GetTimeSeconds() const
{
    return GetTimeMs() / 1000.0;
}

// Reads the value last stored for this position. Insertions and time changes do not refresh it, so
// ComputeDurations has to run first; a position without a stored duration gives 0.
uint32_t CBookmarks::GetDurationMs() const
{
    if (!CurrentNote() || static_cast<size_t>(m_current) >= m_durations.size())
        return 0;
    return m_durations[static_cast<size_t>(m_current)];
}

NoteKind CBookmarks::GetKind() const
{
    const Note* n = CurrentNote();
    return n ? n->kind : 0;
}

std::string CBookmarks::GetLabel() const
{
    const Note* n = CurrentNote();
    return n ? n->label : std::string();
}

std::string CBookmarks::GetTitle() const
{
    const Note* n = CurrentNote();
    return n ? n->title : std::string();
}

std::string CBookmarks::GetText() const
{
    const Note* n = CurrentNote();
    return n ? n->text : std::string();
}

std::string CBookmarks::GetTimeText() const
{
    return FormatTimeHMS(GetTimeSeconds());
}

std::string CBookmarks::GetTimeTextPrecise() const
{
    return FormatTimeMillis(GetTimeSeconds());
}

std::time_t CBookmarks::GetWallTime() const
{
    const Note* n = CurrentNote();
    return n ? static_cast<std::time_t>(n->wallTime) : 0;
}

// A note without a wall time shows "0" rather than the formatted start of 1970.
std::string CBookmarks::GetWallTimeText() const
{
    std::time_t wall = GetWallTime();
    return wall == 0 ? std::string("0") : FormatLocaleTime(wall);
}

uint16_t CBookmarks::GetNoArchive() const
{
    const Note* n = CurrentNote();
    return n ? n->noArchive : 0;
}

uint16_t CBookmarks::GetCutAudio() const
{
    const Note* n = CurrentNote();
    return n ? n->cutAudio : 0;
}

uint16_t CBookmarks::GetNewCdFolder() const
{
    const Note* n = CurrentNote();
    return n ? n->newCdFolder : 0;
}

// Leaves entry i current as a side effect. If i is out of range, the title comes from the entry
// that was current before.
std::string CBookmarks::GetTitleAt(int i, size_t length)
{
    SetCurrent(i);
    return Clipped(GetTitle(), length);
}

// The limit covers the whole line, so the time and the two blanks use up part of `length`.
std::string CBookmarks::FormatListLine(int i, size_t length)
{
    SetCurrent(i);
    return Clipped(GetTimeText() + "  " + GetTitle(), length);
}

// Tests the beginning only, because AddTitledAutoNote puts the time of day in brackets after these
// words. A title typed by hand that begins the same way counts too.
bool CBookmarks::IsStartRecordingNote() const
{
    return StartsWith(GetTitle(), "Start Recording");
}

bool CBookmarks::IsStopRecordingNote() const
{
    return StartsWith(GetTitle(), "Stop Recording");
}

bool CBookmarks::IsReservedNote() const
{
    return IsStartRecordingNote() || IsStopRecordingNote();
}

// Kind 0 and kinds above 24 have no label. The size test covers a label list shorter than
// MarkerCount.
std::string CBookmarks::LabelFor(NoteKind kind) const
{
    if (kind >= 1 && kind <= 24 && kind < m_markerLabels.size())
        return m_markerLabels[kind];
    return {};
}

// m_current is a position as well and is not adjusted, so an index taken before the sort may
// denote another note after it.
void CBookmarks::SortByTime()
{
    // A stable sort gives the order of repeated neighbour swaps: a note moves before
    // every note with a greater time and stays behind those with an equal time.
    // Durations belong to positions, not notes, and stay where they are.
    std::stable_sort(
        m_notes.begin(), m_notes.end(), [](const Note& a, const Note& b) { return a.timeMs < b.timeMs; });
}

// Compares exactly, including letter case, and ignores wall time, label and the three flags. Among
// equal entries the lowest index wins.
int CBookmarks::FirstIndexOf(
    uint32_t timeMs, NoteKind kind, const std::string& title, const std::string& text) const
{
    for (size_t i = 0; i < m_notes.size(); ++i) {
        const Note& n = m_notes[i];
        if (n.timeMs == timeMs && n.kind == kind && n.title == title && n.text == text)
            return static_cast<int>(i);
    }
    return -1;
}

// The common path of the single-note insertions: sets the label from the kind, replaces tabs,
// appends, sorts and returns where the note landed. If an equal note was already held, the index
// of the first one is returned. Durations are not updated.
int CBookmarks::Insert(Note note, bool markListChanged)
{
    note.label = LabelFor(note.kind);
    note.title = WithoutTabs(note.title);
    note.text = WithoutTabs(note.text);
    // With three notes ending at 5000 ms, a note at 5000 sets the mark and one at 5001 does not. A
    // list of fewer than two notes sets it in either case.
    if (markListChanged) {
        // A note that does not go after the last one needs the list box refilled.
        if (GetCount() < 2 || note.timeMs <= m_notes.back().timeMs)
            m_listChanged = 1;
        // This is the last position before the new note is added. A caller that needs the new note
        // current passes the returned index to SetCurrent.
        if (GetCount() > 0)
            m_current = GetCount() - 1;
    }
    m_notes.push_back(note);
    m_modified = 1;
    SortByTime();
    // Looks up the cleaned title and text, since those are what was stored; the caller's originals
    // may still hold tabs.
    int at = FirstIndexOf(note.timeMs, note.kind, note.title, note.text);
    return at < 0 ? 0 : at;
}

// Returns 0, meaning no wall time, unless m_recordWallTime is exactly 1.
uint32_t CBookmarks::WallTimeNow() const
{
    return m_recordWallTime == 1 ? static_cast<uint32_t>(NowSeconds()) : 0;
}

int CBookmarks::InsertNote(uint32_t timeMs, NoteKind kind, const std::string& title, const std::string& text,
    uint16_t noArchive, uint16_t cutAudio, uint16_t newCdFolder)
{
    // The values follow the field order of Note, where text comes before title, unlike the
    // parameters here. The empty label is filled in by Insert.
    return Insert({ timeMs, WallTimeNow(), kind, {}, text, title, noArchive, cutAudio, newCdFolder }, true);
}

int CBookmarks::InsertNoteWithWallTime(uint32_t timeMs, uint32_t wallTime, NoteKind kind,
    const std::string& title, const std::string& text, uint16_t noArchive, uint16_t cutAudio,
    uint16_t newCdFolder)
{
    // Zero asks for a wall time worked out from the preceding start note.
    if (wallTime == 0)
        wallTime = WallTimeAt(timeMs);
    return Insert({ timeMs, wallTime, kind, {}, text, title, noArchive, cutAudio, newCdFolder }, true);
}

// The note is still sorted in by time. Unlike InsertNote, this leaves the current entry and the
// list-changed mark alone.
int CBookmarks::AppendNote(uint32_t timeMs, const std::string& title, const std::string& text)
{
    return Insert({ timeMs, WallTimeNow(), 0, {}, text, title, 0, 0, 0 }, false);
}

// Copies the entry as it stands, with its label, wall time and duration, and puts it last without
// sorting or setting m_modified. The caller answers for the order.
void CBookmarks::AppendEntryFrom(const CBookmarks& other, int i)
{
    if (!other.ValidIndex(i))
        return;
    // Pads missing durations so that the new one lands at its note's index: with five notes and
    // three durations, two zeros go in before it.
    m_durations.resize(m_notes.size(), 0);
    m_notes.push_back(other.m_notes[static_cast<size_t>(i)]);
    m_durations.push_back(
        static_cast<size_t>(i) < other.m_durations.size() ? other.m_durations[static_cast<size_t>(i)] : 0);
}

// Adds the notes whose time, kind, title and text are not held yet; for a note already held, this
// list's wall time and flags stay.
void CBookmarks::MergeFrom(const CBookmarks& other)
{
    if (&other == this)
        return;
    // The notes held so far (and those taken in on the way) by time, so that
    // a note is compared only with those at its own time: a live file merged
    // into the thousands of notes it already holds would otherwise compare
    // every note with every other.
    std::unordered_multimap<uint32_t, size_t> byTime;
    byTime.reserve(m_notes.size() + other.m_notes.size());
    for (size_t i = 0; i < m_notes.size(); ++i)
        byTime.emplace(m_notes[i].timeMs, i);
    for (const Note& n : other.m_notes) {
        const auto [first, last] = byTime.equal_range(n.timeMs);
        const bool held = std::any_of(first, last, [&](const auto& entry) {
            const Note& m = m_notes[entry.second];
            return m.kind == n.kind && m.title == n.title && m.text == n.text;
        });
        if (!held) {
            // The size before push_back is the index the note is about to get. Entering it here
            // also drops repeats within the other list.
            byTime.emplace(n.timeMs, m_notes.size());
            m_notes.push_back(n);
        }
    }
    m_modified = 1;
    // Sorting has to wait until the loop is done, because byTime refers to notes by position.
    SortByTime();
    ComputeDurations();
}

// Keeps the entry's wall time and replaces everything else.
int CBookmarks::ReplaceEntry(int i, uint32_t timeMs, NoteKind kind, const std::string& title,
    const std::string& text, uint16_t noArchive, uint16_t cutAudio, uint16_t newCdFolder)
{
    if (!ValidIndex(i))
        return 0;
    return ReplaceEntryWithWallTime(i, timeMs, m_notes[static_cast<size_t>(i)].wallTime, kind, title, text,
        noArchive, cutAudio, newCdFolder);
}

// Takes the label afresh from the marker labels as they are now. A result of 1 means replaced;
// after a change of time the entry may be at another index.
int CBookmarks::ReplaceEntryWithWallTime(int i, uint32_t timeMs, uint32_t wallTime, NoteKind kind,
    const std::string& title, const std::string& text, uint16_t noArchive, uint16_t cutAudio,
    uint16_t newCdFolder)
{
    if (!ValidIndex(i))
        return 0;
    Note& n = m_notes[static_cast<size_t>(i)];
    // Must be worked out before the assignment below overwrites the old time.
    bool timeChanged = n.timeMs != timeMs;
    n = Note { timeMs, wallTime, kind, LabelFor(kind), WithoutTabs(text), WithoutTabs(title), noArchive,
        cutAudio, newCdFolder };
    m_modified = 1;
    m_listChanged = 1;
    if (timeChanged)
        SortByTime();
    return 1;
}

int CBookmarks::SetTimeMs(int i, uint32_t timeMs)
{
    if (!ValidIndex(i))
        return 0;
    Note& n = m_notes[static_cast<size_t>(i)];
    m_modified = 1;
    m_listChanged = 1;
    if (n.timeMs != timeMs) {
        n.timeMs = timeMs;
        // After this, n refers to whatever note now stands at position i, so it must not be used
        // further.
        SortByTime();
    }
    return 1;
}

int CBookmarks::SetWallTime(int i, uint32_t wallTime)
{
    if (!ValidIndex(i))
        return 0;
    m_notes[static_cast<size_t>(i)].wallTime = wallTime;
    m_modified = 1;
    m_listChanged = 1;
    return 1;
}

// Leaves order and marks alone, so a caller can renumber entries by index without their moving
// under it. Other methods rely on time order, so the caller must leave the times ascending.
void CBookmarks::SetTimeNoSort(int i, uint32_t timeMs)
{
    if (ValidIndex(i))
        m_notes[static_cast<size_t>(i)].timeMs = timeMs;
}

void CBookmarks::SetDurationMs(int i, uint32_t durationMs)
{
    if (i >= 0 && static_cast<size_t>(i) < m_durations.size())
        m_durations[static_cast<size_t>(i)] = durationMs;
}

void CBookmarks::BumpTime(int i)
{
    if (ValidIndex(i))
        SetTimeNoSort(i, m_notes[static_cast<size_t>(i)].timeMs + 1);
}

// Numbers count from 1: index 0 gets time 1.
void CBookmarks::SetSequenceNumber(int i)
{
    SetTimeNoSort(i, static_cast<uint32_t>(i + 1));
}

// Time, kind and wall time stay, so the note keeps its place. Does nothing when no entry is
// current.
void CBookmarks::RetitleCurrent(const char* title)
{
    if (!CurrentNote())
        return;
    Note& n = m_notes[static_cast<size_t>(m_current)];
    n.title = title;
    n.text.clear();
}

void CBookmarks::SetDefaultText(int i, const std::string& text)
{
    // The vector is public and may have any length, so ten slots are ensured before indexing.
    m_defaultTexts.resize(DefaultTextCount);
    if (i == 0)
        m_defaultTexts[0].clear();
    else if (i >= 1 && i <= 9)
        m_defaultTexts[static_cast<size_t>(i)] = text;
}

std::string CBookmarks::GetDefaultText(int i) const
{
    if (i < 0 || i > 9 || static_cast<size_t>(i) >= m_defaultTexts.size())
        return {};
    return m_defaultTexts[static_cast<size_t>(i)];
}

// Affects notes inserted or replaced later; notes already held keep the label they were given.
void CBookmarks::SetMarkerLabel(int i, const std::string& text)
{
    if (i >= 0 && i < MarkerCount && static_cast<size_t>(i) < m_markerLabels.size())
        m_markerLabels[static_cast<size_t>(i)] = text;
}

void CBookmarks::ResetMarkerLabels()
{
    m_markerLabels.assign(MarkerCount, std::string());
}

void CBookmarks::ResetMarkerNoArchive()
{
    m_markerNoArchive.assign(MarkerCount, 0);
}

void CBookmarks::ResetMarkerSeparateNote()
{
    m_markerSeparateNote.assign(MarkerCount, 1);
}

// Entry i need not be the current one, but some entry must be current or nothing is deleted. The
// duration at i goes too, which keeps the others beside their notes.
int CBookmarks::DeleteEntry(int i)
{
    if (!CurrentNote() || !ValidIndex(i))
        return 0;
    m_notes.erase(m_notes.begin() + i);
    if (static_cast<size_t>(i) < m_durations.size())
        m_durations.erase(m_durations.begin() + i);
    // Deleting the last of three notes while it is current moves the current index from 2 to 1.
    // Deleting the sole note leaves none current.
    if (m_current >= GetCount())
        m_current = GetCount() > 0 ? m_current - 1 : NoCurrent;
    m_modified = 1;
    m_listChanged = 1;
    return 1;
}

// Finds the last note that begins no later than the given whole second. With notes at 0, 5400 and
// 9000 ms, second 5 gives index 1, since 5400 ms counts as 5. A time before the first note gives
// 0, an empty list -1. The notes must be in time order.
int CBookmarks::IndexAtSeconds(int64_t seconds) const
{
    for (size_t i = 0; i < m_notes.size(); ++i) {
        if (static_cast<int64_t>(m_notes[i].timeMs / 1000) > seconds)
            return i == 0 ? 0 : static_cast<int>(i) - 1;
    }
    return GetCount() - 1;
}

// Counts on from the last start note in an earlier second. If that note is at 10000 ms with wall
// time 5000, then 25400 ms gives 5000 + 25 - 10 = 5015. Without such a note the result is just the
// seconds into the recording.
uint32_t CBookmarks::WallTimeAt(uint32_t timeMs)
{
    uint32_t second = timeMs / 1000;
    int found = -1;
    for (int i = 0; i < GetCount(); ++i) {
        // IsStartRecordingNote looks at the current entry, so the loop moves it; afterwards the
        // last note is current.
        m_current = i;
        const Note& n = m_notes[static_cast<size_t>(i)];
        if (IsStartRecordingNote() && (n.timeMs / 1000 < second || timeMs == 0))
            found = i;
    }
    if (found < 0)
        return second;
    const Note& start = m_notes[static_cast<size_t>(found)];
    return start.wallTime + second - start.timeMs / 1000;
}

// Each duration runs to the next note and the last one is 0: times 0, 5000 and 7500 give 5000,
// 2500 and 0. Time order is required, or the unsigned difference wraps.
void CBookmarks::ComputeDurations()
{
    m_durations.assign(m_notes.size(), 0);
    for (size_t i = 0; i + 1 < m_notes.size(); ++i)
        m_durations[i] = m_notes[i + 1].timeMs - m_notes[i].timeMs;
}

// The reverse of ComputeDurations: durations 5000, 2500 and 0 give times 0, 5000 and 7500. The
// first note is moved to 0 whatever its time was, and missing durations count as 0.
void CBookmarks::StartTimesFromDurations()
{
    uint32_t start = 0;
    for (size_t i = 0; i < m_notes.size(); ++i) {
        m_notes[i].timeMs = start;
        start += i < m_durations.size() ? m_durations[i] : 0;
    }
}

void CBookmarks::AddEndOfAudio(double endSeconds)
{
    if (m_notes.empty())
        return;
    m_current = GetCount() - 1;
    double last = m_notes.back().timeMs / 1000.0;
    // The distance counts in both directions. With the last note at 60 s, an end at 61 s adds
    // nothing, while 62.5 s adds a note at 62500 ms.
    double gap = endSeconds > last ? endSeconds - last : last - endSeconds;
    if (gap > 1.0)
        InsertNote(MillisecondsTruncated(endSeconds), 0, "End of Audio", "");
    // Needed again because InsertNote leaves the former last position current.
    m_current = GetCount() - 1;
}

void CBookmarks::RemoveEndOfAudio()
{
    if (m_notes.empty())
        return;
    // DeleteEntry refuses to work without a current entry, so one is set first.
    m_current = GetCount() - 1;
    if (m_notes.back().title == "End of Audio")
        DeleteEntry(m_current);
    m_current = GetCount() > 0 ? GetCount() - 1 : NoCurrent;
}

// Searches titles, not texts, ignoring ASCII case. The entry at index itself is not tested: a
// forward search of the whole list starts from -1, a backward one from GetCount(). Without a match
// the result is -1 and index is unchanged.
int CBookmarks::FindText(const std::string& text, bool forward, int& index)
{
    std::string wanted = UpperAscii(text);
    int step = forward ? 1 : -1;
    for (int at = index + step; ValidIndex(at); at += step) {
        if (UpperAscii(m_notes[static_cast<size_t>(at)].title).find(wanted) != std::string::npos) {
            index = at + step;
            return at;
        }
    }
    return -1;
}

// A tab in the title or text given here does not match a note stored by Insert, which holds eight
// blanks in its place.
bool CBookmarks::ContainsEntry(
    uint32_t timeMs, NoteKind kind, const std::string& title, const std::string& text) const
{
    return FirstIndexOf(timeMs, kind, title, text) >= 0;
}

int CBookmarks::IndexOfEntry(
    uint32_t timeMs, NoteKind kind, const std::string& title, const std::string& text) const
{
    return FirstIndexOf(timeMs, kind, title, text);
}

int CBookmarks::AddTitledAutoNote(uint32_t timeMs, const char* title, const char* suffix, uint16_t noArchive,
    uint16_t cutAudio, uint16_t newCdFolder)
{
    int at = InsertNote(timeMs, 0, title, "", noArchive, cutAudio, newCdFolder);
    // GetWallTimeText reads the current entry, so the new note is inserted under its bare title
    // and made current before the full title is built.
    SetCurrent(at);
    // Changing the title in place needs no new sort, as the time is the same. Without a wall time
    // the result reads, for example, "Stop Recording [0] Paused".
    m_notes[static_cast<size_t>(at)].title = std::string(title) + " [" + GetWallTimeText() + "]" + suffix;
    return at;
}

int CBookmarks::AddStartRecordingNote(
    uint32_t timeMs, uint16_t noArchive, uint16_t cutAudio, uint16_t newCdFolder)
{
    // A start within the first 20 ms counts as the very beginning: 19 becomes 0, 20 stays.
    return AddTitledAutoNote(
        timeMs < 20 ? 0 : timeMs, "Start Recording", "", noArchive, cutAudio, newCdFolder);
}

int CBookmarks::AddStopRecordingNote(
    uint32_t timeMs, uint16_t noArchive, uint16_t cutAudio, uint16_t newCdFolder)
{
    return AddTitledAutoNote(timeMs, "Stop Recording", "", noArchive, cutAudio, newCdFolder);
}

// The suffix follows the bracketed time, so IsStopRecordingNote still recognises the note.
int CBookmarks::AddPausedStopNote(
    uint32_t timeMs, uint16_t noArchive, uint16_t cutAudio, uint16_t newCdFolder)
{
    return AddTitledAutoNote(timeMs, "Stop Recording", " Paused", noArchive, cutAudio, newCdFolder);
}

// timeMs places the note in this list; fromSeconds appears only in its title.
int CBookmarks::AddReadbackStartedNote(uint32_t timeMs, double fromSeconds, const std::string& text)
{
    return InsertNote(timeMs, 0, "Readback started from " + FormatTimeHMS(fromSeconds) + ", " + text, "");
}
