// The stored form of a notes list: version 13 is written; versions 1 to 12 (and
// anything newer, as 13) are read, each missing part taking its default.
#include "notes/bookmarks/Bookmarks.h"

#include "platform/archive/Arrays.h"
#include "platform/archive/CArchive.h"
#include "base/editions/Editions.h"

#include <optional>

namespace {

constexpr WORD kCurrentVersion = 13;

// The most entries any array of a stored list can have. A list counts its notes
// and indexes them in 16 bits (index 0xFFFF meaning none), so no recording ever
// had more than 65535 notes, and the per-list tables hold 10 or 25 entries. A
// larger count is a damaged or crafted file; refusing it at the count bounds what
// a load costs to this many elements per array, whatever count the file claims.
constexpr DWORD kMaxStoredEntries = 0xFFFF;

CStringArray ToArray(const std::vector<std::string>& v)
{
    CStringArray a;
    for (const std::string& s : v)
        a.Add(CString(s));
    return a;
}

template <typename T> std::vector<T> ToVector(const ArchiveArray<T>& a)
{
    return { a.begin(), a.end() };
}

std::vector<std::string> ToStrings(const CStringArray& a)
{
    std::vector<std::string> v;
    for (const CString& s : a)
        v.push_back(s.str());
    return v;
}

template <typename Array> std::optional<Array> ReadArray(CArchive& ar)
{
    Array a;
    a.Serialize(ar, kMaxStoredEntries);
    return a;
}

// Entry i of a part read from the file, or the default when the part is missing
// or shorter than the times array.
template <typename T, typename Array> T At(const std::optional<Array>& part, size_t i, T fallback)
{
    if (!part || static_cast<INT_PTR>(i) >= part->GetSize())
        return fallback;
    return static_cast<T>((*part)[static_cast<INT_PTR>(i)]);
}

// The same for the string parts, whose default is the empty text.
std::string TextAt(const std::optional<CStringArray>& part, size_t i)
{
    if (!part || static_cast<INT_PTR>(i) >= part->GetSize())
        return {};
    return (*part)[static_cast<INT_PTR>(i)].str();
}

} // namespace

void CBookmarks::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        StoreTo(ar);
    else
        LoadFrom(ar);
}

void CBookmarks::StoreTo(CArchive& ar)
{
    if (m_edition == 999)
        m_edition = 0;
    m_programVersion = ProgramVersionText;
    m_version = kCurrentVersion;

    CDWordArray times, wallTimes;
    CWordArray kinds, noArchive, cutAudio, newCdFolder;
    CStringArray labels, texts, titles;
    for (const Note& n : m_notes) {
        times.Add(n.timeMs);
        kinds.Add(n.kind);
        labels.Add(CString(n.label));
        texts.Add(CString(n.text));
        titles.Add(CString(n.title));
        wallTimes.Add(n.wallTime);
        noArchive.Add(n.noArchive);
        cutAudio.Add(n.cutAudio);
        newCdFolder.Add(n.newCdFolder);
    }
    CWordArray markerNoArchive, markerSeparateNote;
    for (WORD w : m_markerNoArchive)
        markerNoArchive.Add(w);
    for (WORD w : m_markerSeparateNote)
        markerSeparateNote.Add(w);

    ar << m_version;
    ToArray(m_defaultTexts).Serialize(ar);
    times.Serialize(ar);
    kinds.Serialize(ar);
    labels.Serialize(ar);
    texts.Serialize(ar);
    titles.Serialize(ar);
    wallTimes.Serialize(ar);
    m_soundQualities.Serialize(ar);
    ar << CString(m_title);
    noArchive.Serialize(ar);
    cutAudio.Serialize(ar);
    newCdFolder.Serialize(ar);
    ToArray(m_markerLabels).Serialize(ar);
    ar << static_cast<DWORD>(m_exportCopy);
    markerNoArchive.Serialize(ar);
    markerSeparateNote.Serialize(ar);
    ar << static_cast<DWORD>(m_edition);
    ar << CString(m_programVersion);
}

void CBookmarks::LoadFrom(CArchive& ar)
{
    // The parts are read into their own arrays and put together at the end: every
    // part the record lacks takes its default, so that every note has every value
    // and the per-list tables have their full size whatever the file held. A record
    // that fails part-way keeps what was read: a note for each time read, with the
    // values of the parts read before the failure and defaults for the rest, and
    // the tables read; tables the record never reached stay as they were.
    std::optional<CStringArray> defaultTexts, labels, texts, titles, markerLabels;
    std::optional<CDWordArray> times, wallTimes;
    std::optional<CWordArray> kinds, noArchive, cutAudio, newCdFolder, markerNoArchive, markerSeparateNote;
    const uint32_t wallDefault = m_recordWallTime == 1 ? static_cast<uint32_t>(NowSeconds()) : 0;
    WORD v = 0;

    auto assemble = [&](bool whole) {
        m_notes.clear();
        m_durations.clear();
        m_current = NoCurrent;
        size_t count = times ? static_cast<size_t>(times->GetSize()) : 0;
        m_notes.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            Note n;
            n.timeMs = At<uint32_t>(times, i, 0);
            n.kind = At<NoteKind>(kinds, i, 0);
            n.label = TextAt(labels, i);
            n.text = TextAt(texts, i);
            n.title = TextAt(titles, i);
            n.wallTime = At<uint32_t>(wallTimes, i, wallDefault);
            n.noArchive = At<uint16_t>(noArchive, i, 0);
            n.cutAudio = At<uint16_t>(cutAudio, i, 0);
            n.newCdFolder = At<uint16_t>(newCdFolder, i, 0);
            m_notes.push_back(std::move(n));
        }
        if (defaultTexts)
            m_defaultTexts = ToStrings(*defaultTexts);
        m_defaultTexts.resize(DefaultTextCount, "1");
        if (markerLabels) {
            m_markerLabels = ToStrings(*markerLabels);
        } else if (whole && v < 9) {
            ResetMarkerLabels();
            for (int i = 1; i <= 9; ++i)
                m_markerLabels[static_cast<size_t>(i)] = m_defaultTexts[static_cast<size_t>(i)];
        }
        m_markerLabels.resize(MarkerCount);
        if (markerNoArchive)
            m_markerNoArchive = ToVector(*markerNoArchive);
        else if (whole && v < 11)
            ResetMarkerNoArchive();
        m_markerNoArchive.resize(MarkerCount, 0);
        if (markerSeparateNote)
            m_markerSeparateNote = ToVector(*markerSeparateNote);
        else if (whole && v < 12)
            ResetMarkerSeparateNote();
        m_markerSeparateNote.resize(MarkerCount, 1);
        m_listChanged = 1;
    };

    try {
        ar >> v;
        m_version = v;
        defaultTexts = ReadArray<CStringArray>(ar);
        times = ReadArray<CDWordArray>(ar);
        kinds = ReadArray<CWordArray>(ar);
        labels = ReadArray<CStringArray>(ar);
        texts = ReadArray<CStringArray>(ar);
        if (v >= 2)
            titles = ReadArray<CStringArray>(ar);
        if (v >= 3)
            wallTimes = ReadArray<CDWordArray>(ar);
        if (v == 4) {
            DWORD v4 = 0;
            ar >> v4;
            m_v4Value = v4;
        }
        if (v >= 5)
            m_soundQualities.Serialize(ar);
        m_title.clear();
        if (v >= 6) {
            CString title;
            ar >> title;
            m_title = title.str();
        }
        if (v >= 7) {
            noArchive = ReadArray<CWordArray>(ar);
            cutAudio = ReadArray<CWordArray>(ar);
        }
        if (v >= 8)
            newCdFolder = ReadArray<CWordArray>(ar);
        if (v >= 9)
            markerLabels = ReadArray<CStringArray>(ar);
        if (v >= 10) {
            DWORD exportCopy = 0;
            ar >> exportCopy;
            m_exportCopy = exportCopy;
        }
        if (v >= 11)
            markerNoArchive = ReadArray<CWordArray>(ar);
        if (v >= 12)
            markerSeparateNote = ReadArray<CWordArray>(ar);
        m_edition = 0;
        m_programVersion = ProgramVersionText;
        if (v >= 13) {
            DWORD edition = 0;
            CString version;
            ar >> edition;
            ar >> version;
            m_edition = edition;
            m_programVersion = version.str();
        }
    } catch (...) {
        assemble(false);
        throw;
    }
    assemble(true);
}
