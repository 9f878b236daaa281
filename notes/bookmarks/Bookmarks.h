// CBookmarks: the time-stamped notes of one recording (or the items of an agenda),
// kept sorted by time, with the per-list data that travels with the recording.
#pragma once

#include "engine/records/CSoundQualities.h"
#include "platform/archive/CObject.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// Kind of a note: 0 plain, 1..24 the marker that made it (1..12 F1..F12, 13..24 Shift+F1..F12).
using NoteKind = uint16_t;

// Most work goes through one current entry: SetCurrent chooses it and the getters read it.
// Insertions pass through Insert, which sorts the notes, while durations sit in a second vector
// matched by position and are refreshed by ComputeDurations. Because entries are known by index,
// an index held across an insertion, deletion or time change may denote another note.
class CBookmarks : public CObject {
public:
    // Never a valid index, so with it the getters return 0 or an empty string.
    static constexpr int NoCurrent = -1;
    // SetDefaultText stores texts in slots 1 to 9 and keeps slot 0 empty.
    static constexpr int DefaultTextCount = 10;
    // One slot for each marker kind from 1 to 24 plus slot 0, so a kind can be used directly as
    // the index.
    static constexpr int MarkerCount = 25;

    // One note with everything stored per note.
    struct Note {
        uint32_t timeMs = 0; // from the start of the recording (agenda: the item's number)
        uint32_t wallTime = 0; // seconds since 1970 UTC, 0 = none
        NoteKind kind = 0;
        // A copy of the marker's label, taken when the note is inserted or replaced.
        std::string label;
        // Notes are built by listing values in field order. As text and title have the same type,
        // swapping the two fields would compile and exchange their contents.
        std::string text;
        std::string title;
        uint16_t noArchive = 0;
        uint16_t cutAudio = 0;
        uint16_t newCdFolder = 0;
    };

    CBookmarks();
    ~CBookmarks() override = default;

    // Stores the list (always the current version 13) or loads a list of any version;
    // see BookmarksSerialize.cpp. Archive exceptions reach the caller.
    void Serialize(CArchive& ar) override;

    // Construction and reset.
    void ResetToDefaults();
    void ClearEntries();
    // Replaces the notes held so far and leaves no entry current.
    void CopyFrom(CBookmarks& other);

    // Current entry.
    int SetCurrent(int i);
    int GetCurrentIndex() const { return m_current; }
    // Indexes are int throughout so that -1 can stand for none; the size is converted here once.
    int GetCount() const { return static_cast<int>(m_notes.size()); }
    uint32_t GetTimeMs() const;
    double GetTimeSeconds() const;
    uint32_t GetDurationMs() const;
    NoteKind GetKind() const;
    std::string GetLabel() const;
    std::string GetTitle() const;
    std::string GetText() const;
    std::string GetTimeText() const;
    std::string GetTimeTextPrecise() const;
    std::time_t GetWallTime() const; // 0 = none
    std::string GetWallTimeText() const;
    uint16_t GetNoArchive() const;
    uint16_t GetCutAudio() const;
    uint16_t GetNewCdFolder() const;
    // Not const, like FormatListLine: both move the current entry.
    std::string GetTitleAt(int i, size_t length);
    std::string FormatListLine(int i, size_t length);
    bool IsStartRecordingNote() const;
    bool IsStopRecordingNote() const;
    bool IsReservedNote() const;

    // Inserting.
    int InsertNote(uint32_t timeMs, NoteKind kind, const std::string& title, const std::string& text,
        uint16_t noArchive = 0, uint16_t cutAudio = 0, uint16_t newCdFolder = 0);
    int InsertNoteWithWallTime(uint32_t timeMs, uint32_t wallTime, NoteKind kind, const std::string& title,
        const std::string& text, uint16_t noArchive = 0, uint16_t cutAudio = 0, uint16_t newCdFolder = 0);
    // Returns the index where the note landed, which need not be the last.
    int AppendNote(uint32_t timeMs, const std::string& title, const std::string& text);
    void AppendEntryFrom(const CBookmarks& other, int i);
    void MergeFrom(const CBookmarks& other);

    // Changing.
    int ReplaceEntry(int i, uint32_t timeMs, NoteKind kind, const std::string& title, const std::string& text,
        uint16_t noArchive, uint16_t cutAudio, uint16_t newCdFolder);
    int ReplaceEntryWithWallTime(int i, uint32_t timeMs, uint32_t wallTime, NoteKind kind,
        const std::string& title, const std::string& text, uint16_t noArchive, uint16_t cutAudio,
        uint16_t newCdFolder);
    // Re-sorts when the time differs, so i may denote another note afterwards.
    int SetTimeMs(int i, uint32_t timeMs);
    int SetWallTime(int i, uint32_t wallTime);
    void SetTimeNoSort(int i, uint32_t timeMs);
    // Ignored when no duration is stored at i; it does not lengthen the list.
    void SetDurationMs(int i, uint32_t durationMs);
    void BumpTime(int i);
    void SetSequenceNumber(int i);
    // This and the next two overwrite the current entry's title and clear its text; they add no
    // note.
    void MarkPaused() { RetitleCurrent("Recording Paused..."); }
    void MarkExcerpted() { RetitleCurrent("Recording Excerpted..."); }
    void MarkResumed() { RetitleCurrent("Recording Resumed"); }
    void SetDefaultText(int i, const std::string& text);
    std::string GetDefaultText(int i) const;
    void SetMarkerLabel(int i, const std::string& text);
    void ResetMarkerLabels();
    void ResetMarkerNoArchive();
    void ResetMarkerSeparateNote();
    int IsListChanged() const { return m_listChanged; }
    // For the display to call once it has refilled its list; insertions and changes set the mark
    // again.
    void ClearListChanged() { m_listChanged = 0; }

    // Deleting.
    int DeleteEntry(int i);
    // With no current entry this passes -1 on and returns 0.
    int DeleteCurrent() { return DeleteEntry(m_current); }

    // Times.
    int IndexAtSeconds(int64_t seconds) const;
    // Not const because the search for the start note moves the current entry.
    uint32_t WallTimeAt(uint32_t timeMs);
    void ComputeDurations();
    void StartTimesFromDurations();
    // Adds its note only when the end lies more than a second from the last note, and does nothing
    // on an empty list.
    void AddEndOfAudio(double endSeconds);
    // Deletes the last note only if its title is exactly the one AddEndOfAudio gives.
    void RemoveEndOfAudio();

    // Search.
    int FindText(const std::string& text, bool forward, int& index);
    int SearchNotes(const std::string& text, bool forward, int& index)
    {
        return FindText(text, forward, index);
    }
    bool ContainsEntry(
        uint32_t timeMs, NoteKind kind, const std::string& title, const std::string& text) const;
    int IndexOfEntry(uint32_t timeMs, NoteKind kind, const std::string& title, const std::string& text) const;

    // Automatic notes.
    int AddStartRecordingNote(
        uint32_t timeMs, uint16_t noArchive = 0, uint16_t cutAudio = 0, uint16_t newCdFolder = 0);
    int AddStopRecordingNote(
        uint32_t timeMs, uint16_t noArchive = 0, uint16_t cutAudio = 0, uint16_t newCdFolder = 0);
    int AddPausedStopNote(
        uint32_t timeMs, uint16_t noArchive = 0, uint16_t cutAudio = 0, uint16_t newCdFolder = 0);
    // Unlike the recording start and stop notes, this title carries no time of day; the wall time
    // is kept in the note alone.
    int AddLowAudioLevelNote(uint32_t timeMs) { return InsertNote(timeMs, 0, "Low Audio Level", ""); }
    int AddNormalAudioLevelNote(uint32_t timeMs) { return InsertNote(timeMs, 0, "Normal Audio Level", ""); }
    int AddReadbackStartedNote(uint32_t timeMs, double fromSeconds, const std::string& text);
    int AddReadbackStoppedNote(uint32_t timeMs) { return InsertNote(timeMs, 0, "Readback stopped.", ""); }

    // The notes in time order (read-only view for exports and displays).
    const std::vector<Note>& Notes() const { return m_notes; }
    // Matches Notes() by position and may be shorter or out of date until ComputeDurations has
    // run.
    const std::vector<uint32_t>& Durations() const { return m_durations; }

    // Where "the current time of day" comes from (tests fix it).
    static std::time_t (*NowSeconds)();

    // Per-list data (see the class comment).
    uint16_t m_version = 13;
    std::vector<std::string> m_defaultTexts;
    // Set to 1 by insertions, deletions and edits that sort; ClearEntries puts it back to 0.
    // SetTimeNoSort and AppendEntryFrom leave it alone.
    int m_modified = 0;
    uint32_t m_v4Value = 0;
    CSoundQualities m_soundQualities;
    // The title of the whole list, separate from the titles of its notes.
    std::string m_title;
    // At 1, new notes are stamped with the time of day; any other value gives them wall time 0.
    int m_recordWallTime = 1;
    // Indexed by note kind; slot 0 can be set, but no note receives it as a label.
    std::vector<std::string> m_markerLabels;
    // Starts at 1 so that the first display fills its list.
    int m_listChanged = 1;
    uint32_t m_exportCopy = 0;
    std::vector<uint16_t> m_markerNoArchive;
    // Starts at 1 for each marker, whereas m_markerNoArchive starts at 0.
    std::vector<uint16_t> m_markerSeparateNote;
    uint32_t m_edition = 999;
    std::string m_programVersion;

protected:
    // In time order after Insert and MergeFrom; SetTimeNoSort and AppendEntryFrom can break that
    // order.
    std::vector<Note> m_notes;
    std::vector<uint32_t> m_durations; // valid only after ComputeDurations
    // A position, not tied to a note. ValidIndex is applied before it is used to read an entry.
    int m_current = NoCurrent;

private:
    const Note* CurrentNote() const;
    bool ValidIndex(int i) const { return i >= 0 && i < GetCount(); }
    std::string LabelFor(NoteKind kind) const;
    void SortByTime();
    // markListChanged decides both whether the list mark may be set and whether the current entry
    // moves.
    int Insert(Note note, bool markListChanged);
    uint32_t WallTimeNow() const;
    int FirstIndexOf(uint32_t timeMs, NoteKind kind, const std::string& title, const std::string& text) const;
    int AddTitledAutoNote(uint32_t timeMs, const char* title, const char* suffix, uint16_t noArchive,
        uint16_t cutAudio, uint16_t newCdFolder);
    void RetitleCurrent(const char* title);
    void StoreTo(CArchive& ar);
    void LoadFrom(CArchive& ar);
};
