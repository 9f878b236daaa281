// The preferences record: the globals it stores beside the view's members, the
// program version it writes, and one table of its 131 fields that both the
// reader and the writer walk.
#pragma once

#include "platform/archive/CArchive.h"

#include <string>
#include <vector>

class CSndEditView;

// Preference values that are not members of the view.
extern int MicInput;
extern int LineInput;
extern int RecordPriority;
extern int PrefsSpare;
extern int DontShowAgain;
extern int ScreenSaverWasActive;

namespace prefs {

inline constexpr const char* kProgramVersion = "8.0.26";
// Files of a version below this (compared as text) have no field 118.
inline constexpr const char* kAutoArchiveVersion = "7.0.34";
// The last field of a very old file.
inline constexpr int kVeryOldLastField = 110;
inline constexpr int kFieldCount = 131;

// What a read or write works on.
struct PrefsContext {
    CSndEditView& view;
    bool oldName = false; // read: the file came under the previous name
};

// One field (or a run of fields of one kind): the numbers it covers and the
// exchange in either direction: a loading archive reads it and does what the
// reader does with the value; a storing archive writes it.
struct PrefField {
    int first;
    int last;
    void (*exchange)(CArchive& ar, PrefsContext& context);
};

// The whole record in file order.
const std::vector<PrefField>& PrefsFields();

// Reads fields 1 to `lastField` in order (field 118 only for a version at or
// above kAutoArchiveVersion); an archive error ends the read and is passed on.
void ReadPrefsRecord(CArchive& ar, PrefsContext& context, int lastField);
// Writes all 131 fields.
void WritePrefsRecord(CArchive& ar, PrefsContext& context);

} // namespace prefs
