// The 131 fields of the preferences record in file order, each with what the
// reader does with it; values that index a table or size a buffer keep their
// defaults when the file holds one out of range, and arrays keep their sizes.
#include "prefs/file/PrefsRecord.h"

#include "engine/records/CVoiceBoost.h"
#include "engine/recordtypes/OfferedRates.h"
#include "platform/archive/Arrays.h"
#include "shell/view/CSndEditView.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

// Moves the preferences record between an archive and the program in both directions. A table
// holds the fields in file order, each entry with one function that reads or writes according to
// the archive's direction, and ReadPrefsRecord and WritePrefsRecord both walk it. Values go
// straight into the view's members, the globals here and the shared engine settings, and some
// reads pass the value on to other objects. The record has no field tags, so each function must
// read exactly as much as it writes. A read that ends in an exception leaves the fields before it
// applied.
int MicInput = 1;
int LineInput = 0;
int RecordPriority = 0;
int PrefsSpare = 0;
int DontShowAgain = 0;
// Has no field in the record: the view's creation sets it from the screen saver's state just
// before holding the screen saver off.
int ScreenSaverWasActive = 0;

namespace prefs {

namespace {

// ---- Exchanges of one value in either direction

void Int(CArchive& ar, int& value)
{
    // The archive decides the direction, so a caller names a field once and the reading and
    // writing orders cannot drift apart.
    if (ar.IsLoading())
        ar >> value;
    else
        ar << value;
}

// A value that indexes a table or sizes a buffer: one outside lo..hi keeps
// the value held before the read.
void IntIn(CArchive& ar, int& value, int lo, int hi)
{
    if (!ar.IsLoading()) {
        ar << value;
        return;
    }
    // The number goes into a local first, so it is consumed even when refused and the next field
    // starts at the right place. With limits 0 and 3, a stored 3 is taken, while a stored 7 leaves
    // the earlier value.
    int read = 0;
    ar >> read;
    if (read >= lo && read <= hi)
        value = read;
}

void AtomicIntIn(CArchive& ar, std::atomic<int>& value, int lo, int hi)
{
    // IntIn needs a plain int, so it works on a copy; when writing, or when the number read is
    // refused, the same value is stored back.
    int v = value.load();
    IntIn(ar, v, lo, hi);
    value.store(v);
}

// A sample rate: a value read is kept within the rates the program offers;
// one that is not a number leaves the value as it was.
void RateIn(CArchive& ar, float& value)
{
    if (!ar.IsLoading()) {
        ar << value;
        return;
    }
    float read = 0.0f;
    ar >> read;
    // The test for NaN has to come before the clamp: comparisons with NaN are false, so std::clamp
    // would hand it through. Infinity ends at the highest rate.
    if (!std::isnan(read))
        value = std::clamp(read, float(kLowestOfferedRate), float(kHighestOfferedRate));
}

void Float(CArchive& ar, float& value)
{
    if (ar.IsLoading())
        ar >> value;
    else
        ar << value;
}

void Double(CArchive& ar, double& value)
{
    if (ar.IsLoading())
        ar >> value;
    else
        ar << value;
}

void String(CArchive& ar, CString& value)
{
    if (ar.IsLoading())
        ar >> value;
    else
        ar << value;
}

// A text line; true when loading found one.
bool Line(CArchive& ar, CString& value)
{
    if (!ar.IsLoading()) {
        ar.WriteString(value);
        return false;
    }
    // Read into a local, so a failed read leaves the caller's value alone.
    CString line;
    // ReadString reports the end of the file by its result; the exception makes that end the whole
    // read instead of going on with the next field.
    if (!ar.ReadString(line))
        throw CArchiveException(CArchiveException::endOfFile);
    value = line;
    return true;
}

// An array of `size` strings: the stored count is always `size`; a file with
// fewer leaves the rest as they were, one with more has the rest ignored.
void Strings(CArchive& ar, CString* values, int size)
{
    CStringArray array;
    if (!ar.IsLoading()) {
        for (int i = 0; i < size; ++i)
            array.Add(values[i]);
        array.Serialize(ar);
        return;
    }
    // The whole stored array is read before anything is copied, so the archive stands behind it
    // whatever its count. With a size of 5 and 3 stored strings, entries 0 to 2 change and 3 and 4
    // stay.
    array.Serialize(ar);
    for (int i = 0; i < size && i < array.GetSize(); ++i)
        values[i] = array[i];
}

void Words(CArchive& ar, int* values, int size)
{
    CWordArray array;
    if (!ar.IsLoading()) {
        // Elements are 16 bits wide in the file, so just values from 0 to 65535 come back as they
        // were.
        for (int i = 0; i < size; ++i)
            array.Add(static_cast<WORD>(values[i]));
        array.Serialize(ar);
        return;
    }
    array.Serialize(ar);
    for (int i = 0; i < size && i < array.GetSize(); ++i)
        values[i] = array[i];
}

// A rectangle's corner or size, keeping the other.
void RectPlace(CArchive& ar, CRect& rect, bool zeroX)
{
    int x = rect.left, y = rect.top;
    Int(ar, x);
    Int(ar, y);
    // The old size is taken along, so the rectangle moves as a whole: left 10 and right 110 become
    // 50 and 150 when 50 is read. With zeroX the stored x is still consumed, then dropped for 0.
    if (ar.IsLoading())
        rect = CRect(CPoint(zeroX ? 0 : x, y), rect.Size());
}

void RectSize(CArchive& ar, CRect& rect)
{
    // Sizes are stored apart from the corners, in fields 107 to 110 against 87 to 90. A read that
    // ends between the two gives the new corners with the sizes held before.
    int w = rect.Width(), h = rect.Height();
    Int(ar, w);
    Int(ar, h);
    if (ar.IsLoading())
        rect = CRect(rect.TopLeft(), CSize(w, h));
}

CSndEditView& V(PrefsContext& c) { return c.view; }

// ---- The record

void Fields1To3(CArchive& ar, PrefsContext&)
{
    // Three lines with no setting behind them: writing puts empty lines, reading drops whatever
    // they hold. They must still be present, since Line throws at the end of the file.
    for (int i = 0; i < 3; ++i) {
        CString empty;
        Line(ar, empty);
    }
}

void Fields4To5(CArchive& ar, PrefsContext&)
{
    Int(ar, MicInput);
    Int(ar, LineInput);
    // Runs after both reads, so that a file with both inputs off turns the microphone on; any
    // other pair is kept.
    if (ar.IsLoading() && MicInput == 0 && LineInput == 0)
        MicInput = 1;
}

void Field6(CArchive& ar, PrefsContext& c)
{
    // The raw folder is written when there is one, otherwise m_defaultDir. When loading, this
    // starting value is replaced by the line read, which goes to the setter and not directly into
    // either member.
    CString folder = V(c).m_defaultDirRaw.IsEmpty() ? V(c).m_defaultDir : V(c).m_defaultDirRaw;
    if (Line(ar, folder))
        V(c).SetDefaultRecordingDir(folder.GetString());
}

void Field7(CArchive& ar, PrefsContext& c)
{
    CString prefix = V(c).m_filePrefix;
    if (Line(ar, prefix)) {
        // The setter gets a writable copy of the text, and the vector needs its terminator added
        // by hand. The copy lives only to the end of this block.
        std::vector<char> text(prefix.str().begin(), prefix.str().end());
        text.push_back('\0');
        V(c).SetFilePrefix(text.data());
    }
}

void Fields8To13(CArchive& ar, PrefsContext& c)
{
    // Input side first, then output side, each as rate, channels and width.
    RateIn(ar, V(c).m_recordFormat.rateIn);
    Int(ar, V(c).m_recordFormat.channelsIn);
    Int(ar, V(c).m_recordFormat.widthIn);
    RateIn(ar, V(c).m_recordFormat.rateOut);
    Int(ar, V(c).m_recordFormat.channelsOut);
    Int(ar, V(c).m_recordFormat.widthOut);
}

void Fields14To16(CArchive& ar, PrefsContext& c)
{
    IntIn(ar, V(c).m_recordFormat.soundFormatIndex, 0, 3);
    Int(ar, V(c).m_recordFormat.recordVoiceBoost);
    Int(ar, V(c).m_recordFormat.bitrateClass);
    // The file-type codes follow the format read, in the block and its copy.
    if (ar.IsLoading()) {
        // Both setters get the index that passed the check. If the file holds 9 while 2 was set
        // before, both run with 2.
        V(c).SetSoundFormat(V(c).m_recordFormat.soundFormatIndex);
        V(c).SetCopyFormat(V(c).m_recordFormat.soundFormatIndex);
    }
}

void Fields17To22(CArchive& ar, PrefsContext& c)
{
    Int(ar, V(c).m_appendToFile);
    int& type = V(c).m_defaultRecordingType;
    if (!ar.IsLoading()) {
        ar << type;
    } else {
        // Read by hand because the valid values are not one range: 0 to 22, and 99 on its own. A
        // 50 is consumed and ignored.
        int read = 0;
        ar >> read;
        if ((read >= 0 && read <= 22) || read == 99)
            type = read;
        // Set even when the number read was refused, so the current type equals the default type
        // after a load.
        V(c).m_recordingType = type;
    }
    Int(ar, V(c).m_useLastDir);
    Int(ar, V(c).m_recordFormat.micPlacement);
    if (ar.IsLoading())
        LiveVoiceBoost.SetMicMode(V(c).m_recordFormat.micPlacement);
    Int(ar, V(c).m_confirmStop);
    Int(ar, V(c).m_enableUndo);
}

void Fields23To24(CArchive& ar, PrefsContext&)
{
    // Two places without a setting: 1 is written and the number read is dropped. Removing them
    // would shift the fields that follow.
    for (int i = 0; i < 2; ++i) {
        int one = 1;
        Int(ar, one);
    }
}

void Fields25To29(CArchive& ar, PrefsContext& c)
{
    Int(ar, RecordPriority);
    Double(ar, V(c).m_playStart);
    String(ar, V(c).m_lastFile);
    Int(ar, V(c).m_lastFileClosed);
    Int(ar, V(c).m_noteDetailsEnabled);
}

void Fields30To39(CArchive& ar, PrefsContext& c)
{
    // The numbers 30 to 39 leave room for ten texts, so the count has to stay 10; another value
    // would move the later fields in the file.
    for (int i = 0; i < CSndEditView::kDefaultNoteTextCount; ++i) {
        String(ar, V(c).m_defaultNoteTexts[i]);
        if (ar.IsLoading()) {
            V(c).m_agenda.SetDefaultText(i, V(c).m_defaultNoteTexts[i].str());
            V(c).m_notes.SetDefaultText(i, V(c).m_defaultNoteTexts[i].str());
        }
    }
}

void Fields40To42(CArchive& ar, PrefsContext& c)
{
    AtomicIntIn(ar, RecordBufferIndex, 0, 3);
    Int(ar, V(c).m_devices.record.diskUpdateMs);
    // The backup folder is stored twice, here as field 42 and again as field 81. When both are
    // read, the later one wins.
    String(ar, V(c).m_backupDir);
}

void Field43(CArchive& ar, PrefsContext& c) { V(c).m_soundQualities.Serialize(ar); }

void Fields44To50(CArchive& ar, PrefsContext& c)
{
    Int(ar, V(c).m_pedalPrefs.centerEnabled);
    Int(ar, V(c).m_pedalPrefs.leftEnabled);
    Int(ar, V(c).m_pedalPrefs.rightEnabled);
    Int(ar, V(c).m_pedalPrefs.rewindSeconds);
    Int(ar, V(c).m_pedalPrefs.forwardSeconds);
    Int(ar, V(c).m_pedalPrefs.centerMode);
    Int(ar, PrefsSpare);
}

// Stored as a text line, unlike the device names below. View creation later selects the mixer's
// record source by this text and falls back to source 0 if that fails.
void Field51(CArchive& ar, PrefsContext& c) { Line(ar, V(c).m_prefsRecordSourceLine); }

void Fields52To59(CArchive& ar, PrefsContext& c)
{
    String(ar, V(c).m_lanArchiveDir);
    Int(ar, V(c).m_exportToOriginalDir);
    String(ar, V(c).m_devices.record.removableDevice);
    String(ar, V(c).m_devices.playback.removableDevice);
    // View creation looks up the sound devices by these two names once the record has been read.
    String(ar, V(c).m_devices.record.device);
    String(ar, V(c).m_devices.playback.device);
    String(ar, V(c).m_devices.record.removableSource);
    String(ar, V(c).m_devices.record.source);
}

void Fields60To65(CArchive& ar, PrefsContext& c)
{
    Int(ar, V(c).m_devices.record.useRemovable);
    Int(ar, V(c).m_devices.record.autoRemovable);
    Int(ar, V(c).m_devices.playback.useRemovable);
    Int(ar, V(c).m_pedalPrefs.autoRewindSeconds);
    Int(ar, V(c).m_devices.playback.autoRemovable);
    Int(ar, V(c).m_showOsWarning);
}

void Fields66To80(CArchive& ar, PrefsContext& c)
{
    // Indexes into the pedal's table of 74 keys.
    IntIn(ar, V(c).m_pedalPrefs.leftKey, 0, 73);
    IntIn(ar, V(c).m_pedalPrefs.centerKey, 0, 73);
    IntIn(ar, V(c).m_pedalPrefs.rightKey, 0, 73);
    // The Control and Shift needs of the centre, left and right keys.
    PedalPreferences& pedal = V(c).m_pedalPrefs;
    // The list gives the file order: centre, left, right, with Control before Shift. The three
    // keys above go left, centre, right instead, so the two orders must not be aligned. Pointers
    // let the loop change the members themselves.
    for (int* modifier : { &pedal.centerCtrl, &pedal.centerShift, &pedal.leftCtrl, &pedal.leftShift,
             &pedal.rightCtrl, &pedal.rightShift })
        Int(ar, *modifier);
    Int(ar, V(c).m_pedalPrefs.virtualKeys);
    Int(ar, V(c).m_pedalPrefs.centerRecAction);
    Int(ar, V(c).m_pedalPrefs.leftRecAction);
    Int(ar, V(c).m_pedalPrefs.rightRecAction);
    Int(ar, V(c).m_pedalPrefs.leftMode);
    Int(ar, V(c).m_pedalPrefs.rightMode);
}

void Fields81To85(CArchive& ar, PrefsContext& c)
{
    String(ar, V(c).m_backupDir);
    String(ar, V(c).m_webArchiveDir);
    Int(ar, V(c).m_lowLevelNotes);
    Int(ar, V(c).m_lowLevelDb);
    Int(ar, V(c).m_lowLevelSeconds);
}

void Field86(CArchive& ar, PrefsContext& c)
{
    Strings(ar, V(c).m_markerTexts, CSndEditView::kMarkerCount);
    if (!ar.IsLoading())
        return;
    for (CBookmarks* list : { &V(c).m_agenda, &V(c).m_notes }) {
        // Both lists are rebuilt from the full set of texts, including those a shorter file left
        // unchanged, so no label from before the read remains.
        list->m_markerLabels.clear();
        for (const CString& text : V(c).m_markerTexts)
            list->m_markerLabels.push_back(text.str());
    }
}

void Fields87To92(CArchive& ar, PrefsContext& c)
{
    RectPlace(ar, V(c).m_markersRect, c.oldName);
    RectPlace(ar, V(c).m_agendaRect, c.oldName);
    CPoint& pos = V(c).m_windowPos;
    int x = pos.x, y = pos.y;
    Int(ar, x);
    Int(ar, y);
    if (ar.IsLoading()) {
        // Each axis is judged alone. On a screen 1920 wide, an x from 0 to 1132 is kept, while -5
        // or 1133 gives 100; a screen narrower than 788 gives 100 for every x.
        pos.x = x < 0 || x > ScreenWidth - 788 ? 100 : x;
        pos.y = y < 0 || y > ScreenHeight - 510 ? 50 : y;
    }
}

void Fields93To95(CArchive& ar, PrefsContext& c)
{
    IntIn(ar, V(c).m_devices.record.arrayCount, 0, CSndEditView::kArrayNameCount);
    // Keeps a place in the file: this text is written, and the one read is discarded with the
    // local.
    CString unknown = "Unknown";
    String(ar, unknown);
    // One playback buffer's length: 10 ms to 10 s.
    AtomicIntIn(ar, PlayBufferMs, 10, 10000);
}

void Fields96To103(CArchive& ar, PrefsContext& c)
{
    String(ar, V(c).m_devices.playback.monitorDevice);
    // The file holds a float, so the member goes through one and is assigned back in both
    // directions.
    float replay = static_cast<float>(V(c).m_replaySeconds);
    Float(ar, replay);
    V(c).m_replaySeconds = replay;
    Int(ar, V(c).m_devices.playback.force44k);
    Int(ar, V(c).m_devices.record.force44k);
    Int(ar, V(c).m_devices.playback.allowSpeakerSelect);
    Int(ar, V(c).m_devices.playback.liveMonitoring);
    // 0 and 1 name the two standard sizes, 10 to 22 are point sizes.
    IntIn(ar, V(c).m_notesFontSize, 0, 22);
    Int(ar, V(c).m_exportPlayMode);
}

void Field104(CArchive& ar, PrefsContext& c)
{
    auto& names = V(c).m_devices.record.arrayNames;
    Strings(ar, names.data(), static_cast<int>(names.size()));
}

void Fields105To106(CArchive& ar, PrefsContext& c)
{
    Words(ar, V(c).m_markerNoArchive, CSndEditView::kMarkerCount);
    Words(ar, V(c).m_markerAddNow, CSndEditView::kMarkerCount);
}

void Fields107To110(CArchive& ar, PrefsContext& c)
{
    RectSize(ar, V(c).m_markersRect);
    RectSize(ar, V(c).m_agendaRect);
}

void Fields111To113(CArchive& ar, PrefsContext&)
{
    // Each object reads and writes itself and counts as one field, however many values it stores.
    RecordVoiceBoost.Serialize(ar);
    ExportVoiceBoost.Serialize(ar);
    PlaybackVoiceBoost.Serialize(ar);
}

void Fields114To116(CArchive& ar, PrefsContext& c)
{
    // Playback buffers per device: 1 to 32.
    AtomicIntIn(ar, PlayBufferCount, 1, 32);
    Int(ar, DontShowAgain);
    Int(ar, V(c).m_multichannelFormat);
}

void Field117(CArchive& ar, PrefsContext& c)
{
    // The member is set before the write, so the file names the program that wrote it. A read puts
    // the file's version in the same member, where the test for field 118 finds it.
    if (!ar.IsLoading())
        V(c).m_prefsVersion = kProgramVersion;
    String(ar, V(c).m_prefsVersion);
}

void Field118(CArchive& ar, PrefsContext& c) { Int(ar, V(c).m_autoArchiveButton); }

void Fields119To122(CArchive& ar, PrefsContext& c)
{
    Int(ar, V(c).m_smallWindow);
    Int(ar, V(c).m_popupEnabled);
    Int(ar, V(c).m_compactWindowPos.x);
    Int(ar, V(c).m_compactWindowPos.y);
}

void Field123(CArchive& ar, PrefsContext& c)
{
    // 1 normal, 2 minimised, 3 maximised.
    IntIn(ar, V(c).m_windowShowState, 1, 3);
}

void Fields124To131(CArchive& ar, PrefsContext& c)
{
    Int(ar, V(c).m_layoutMode);
    Int(ar, V(c).m_touchScreen);
    Int(ar, V(c).m_voiceBoostPos.x);
    Int(ar, V(c).m_voiceBoostPos.y);
    Int(ar, V(c).m_fullScreenOnly);
    Int(ar, V(c).m_notesListMode);
    Int(ar, V(c).m_liveTranscription);
    Int(ar, V(c).m_accessibility);
}

// Text order, not number order: "7.0.34" itself passes, and so does "7.0.4", because '4' sorts
// after '3'. The writer stores field 118 without this test, so kProgramVersion must also sort at
// or above the limit, or the reader would skip a field that is there.
bool HasField118(const CString& version) { return std::strcmp(version.GetString(), kAutoArchiveVersion) >= 0; }

} // namespace

const std::vector<PrefField>& PrefsFields()
{
    // Built on the first call and shared from then on. Entries must stay in ascending order
    // without gaps, because the reader stops at the first one that starts beyond its last field.
    static const std::vector<PrefField> fields = {
        { 1, 3, Fields1To3 },
        { 4, 5, Fields4To5 },
        { 6, 6, Field6 },
        { 7, 7, Field7 },
        { 8, 13, Fields8To13 },
        { 14, 16, Fields14To16 },
        { 17, 22, Fields17To22 },
        { 23, 24, Fields23To24 },
        { 25, 29, Fields25To29 },
        { 30, 39, Fields30To39 },
        { 40, 42, Fields40To42 },
        { 43, 43, Field43 },
        { 44, 50, Fields44To50 },
        { 51, 51, Field51 },
        { 52, 59, Fields52To59 },
        { 60, 65, Fields60To65 },
        { 66, 80, Fields66To80 },
        { 81, 85, Fields81To85 },
        { 86, 86, Field86 },
        { 87, 92, Fields87To92 },
        { 93, 95, Fields93To95 },
        { 96, 103, Fields96To103 },
        { 104, 104, Field104 },
        { 105, 106, Fields105To106 },
        { 107, 110, Fields107To110 },
        { 111, 113, Fields111To113 },
        { 114, 116, Fields114To116 },
        { 117, 117, Field117 },
        { 118, 118, Field118 },
        { 119, 122, Fields119To122 },
        { 123, 123, Field123 },
        { 124, 131, Fields124To131 },
    };
    return fields;
}

void ReadPrefsRecord(CArchive& ar, PrefsContext& context, int lastField)
{
    for (const PrefField& field : PrefsFields()) {
        // Only the start of a run is compared, so a limit inside a run still reads all of it. A
        // limit of 110 ends after fields 107 to 110, as the next run starts at 111.
        if (field.first > lastField)
            break;
        // The version was read by field 117 just before. Skipping consumes nothing, so an older
        // file goes on with field 119.
        if (field.first == 118 && !HasField118(context.view.m_prefsVersion))
            continue;
        field.exchange(ar, context);
    }
}

void WritePrefsRecord(CArchive& ar, PrefsContext& context)
{
    for (const PrefField& field : PrefsFields())
        field.exchange(ar, context);
}

} // namespace prefs
