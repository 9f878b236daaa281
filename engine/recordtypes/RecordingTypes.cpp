// Recording types: the per-type table, the stereo-file counts and applying a
// type to the view's state, the play object and the recorders.
#include "engine/recordtypes/RecordingTypes.h"

#include <array>

#include "base/editions/Editions.h"
#include "engine/recordarray/ChannelChoice.h"
#include "engine/recorder/CAudioObjectRecord.h"
#include "engine/records/CVoiceBoost.h"
#include "engine/recordtypes/OfferedRates.h"

namespace {

// Turns a recording type number into working settings. SetRecordingType writes a fixed row of
// kTypes, or the bounded custom record, into the state's m_pref, copies that block to m_fileFormat
// and hands the result to the recorders and the play object. The global LiveVoiceBoost is changed
// on the way: it first takes the playback set, the custom type may then replace it with the
// recording set, and the microphone mode goes in last. The order matters because each later step
// overrides part of what an earlier one stored.
const std::array<const char*, RECTYPE_COUNT> kTypeNames = { "JavaAU", "Meeting", "Dictation", "Lecture", "CD_Quality",
    "Custom", "Meeting Stereo", "Meeting 2-Channel", "Conference", "4-Channel", "6-Channel", "8-Channel", "10-Channel",
    "CustomMP3", "2-Channel(MP3)", "4-Channel(MP3)", "6-Channel(MP3)", "8-Channel(MP3)", "10-Channel(MP3)",
    "12-Channel(MP3)", "14-Channel(MP3)", "12-Channel", "14-Channel" };

// Works as a marker because no row captures at a rate of 0. ApplyRow resolves it each time a type
// is applied, so a changed switch takes effect with the next SetRecordingType.
constexpr int kR44 = 0; // 44100 Hz when the 44.1 kHz switch is on, else 22050

// One row of the fixed types (every type but the custom one).
struct TypeRow {
    // The rows fill these members by position, so moving or inserting one shifts the values of
    // every row in kTypes.
    int captureRate, captureWidth, captureChannels;
    int fileRate, fileWidth, fileChannels;
    // The format is a SoundFormatIndex, not a file-type code; SetSoundFormat derives the code from
    // it.
    int format, voiceBoost, bitrateClass, mic;
    int undo, notes, confirmStop, append, noteDetails, link;
    int multiChannel; // channel combo enabled, hidden, pair 0
    int mp3Rate; // 0: left as it is
};

// Shared by types 7, 9 to 12, 21 and 22: their formats are the same, and StereoFileCount is what
// gives them different numbers of files.
constexpr TypeRow kMeeting2 = { kR44, 2, 2, 22050, 2, 2, SOUNDFMT_WAV, 0, 2, 1, 0, 1, 1, 1, 0, 1, 1, 0 };
constexpr TypeRow kMp3Multi = { kR44, 2, 2, 22050, 1, 2, SOUNDFMT_MP3, 0, 2, 1, 0, 1, 1, 1, 0, 0, 1, 80000 };

// Indexed by the type number, so the rows must stay in the order of RecordingType. Row 5 is all
// zeros and is not applied, because SetRecordingType sends the custom type to ApplyCustom first.
// Row 1 shows the two rates: with the 44.1 kHz switch on it captures at 44100 Hz and still writes
// the file at 22050 Hz.
const std::array<TypeRow, RECTYPE_COUNT> kTypes = { {
    { 32000, 2, 1, 8000, 1, 1, SOUNDFMT_AU, 1, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0 }, // 0
    { kR44, 2, 1, 22050, 2, 1, SOUNDFMT_WAV, 0, 2, 1, 0, 1, 1, 1, 0, 1, 0, 0 }, // 1
    { 22050, 2, 1, 22050, 2, 1, SOUNDFMT_WAV, 1, 2, 0, 1, 0, 0, 1, 0, 1, 0, 0 }, // 2
    { 22050, 2, 1, 22050, 2, 1, SOUNDFMT_WAV, 1, 2, 1, 0, 1, 1, 1, 1, 1, 0, 0 }, // 3
    { 44100, 2, 2, 44100, 2, 2, SOUNDFMT_WAV, 0, 2, 0, 1, 0, 0, 1, 0, 0, 0, 0 }, // 4
    {}, // 5: from the sound-quality record
    { kR44, 2, 2, 22050, 2, 2, SOUNDFMT_WAV, 0, 2, 1, 0, 1, 1, 1, 0, 0, 0, 0 }, // 6
    kMeeting2, // 7
    { 22050, 2, 1, 22050, 1, 1, SOUNDFMT_MP3, 0, 2, 1, 0, 1, 0, 1, 0, 1, 0, 48000 }, // 8
    kMeeting2, kMeeting2, kMeeting2, kMeeting2, // 9..12
    { 22050, 2, 1, 22050, 1, 1, SOUNDFMT_MP3, 1, 2, 1, 0, 1, 0, 1, 0, 1, 0, 48000 }, // 13
    kMp3Multi, kMp3Multi, kMp3Multi, kMp3Multi, kMp3Multi, kMp3Multi, kMp3Multi, // 14..20
    kMeeting2, kMeeting2, // 21, 22
} };

// Both bounds count as inside. A value outside is replaced by the fallback, not moved to the
// nearest bound: a rate of 200000 becomes 22050, not 96000.
int InRange(int value, int low, int high, int fallback)
{
    return value >= low && value <= high ? value : fallback;
}

// Writes only the state; the recorders see nothing until SetRecordingType has copied m_pref.
void ApplyRow(RecordingTypeState& s, const TypeRow& r)
{
    RecordFormatBlock& p = s.m_pref;
    const float r44 = s.m_force44kRecord ? 44100.0f : 22050.0f;
    p.rateIn = r.captureRate == kR44 ? r44 : static_cast<float>(r.captureRate);
    p.widthIn = r.captureWidth;
    p.channelsIn = r.captureChannels;
    p.rateOut = static_cast<float>(r.fileRate);
    p.widthOut = r.fileWidth;
    p.channelsOut = r.fileChannels;
    SetSoundFormat(p, r.format);
    p.recordVoiceBoost = r.voiceBoost;
    p.bitrateClass = r.bitrateClass;
    p.micPlacement = r.mic;
    s.m_enableUndo = r.undo;
    s.m_notesEnabled = r.notes;
    s.m_confirmStop = r.confirmStop;
    s.m_appendToFile = r.append;
    s.m_noteDetailsEnabled = r.noteDetails;
    s.m_twoChannelMode = r.link;
    // A row with 0 here leaves the three members as the previous type or the view set them.
    if (r.multiChannel) {
        s.m_channelComboEnabled = 1;
        s.m_channelComboShown = 0;
        s.m_playChannelPair = 0;
    }
    // With 0 the previous type's rate stays: after type 14 has set 80000, type 1 keeps 80000,
    // while type 8 sets 48000.
    if (r.mp3Rate)
        s.m_mp3BitRate = r.mp3Rate;
}

void ApplyCustom(RecordingTypeState& s)
{
    // The bounded copy is used from here on, so a damaged record cannot put an impossible rate,
    // width or channel count into the format block. The stored record itself is not changed.
    const CSoundQualities q = BoundedSoundQualities(s.m_soundQualities);
    RecordFormatBlock& p = s.m_pref;
    p.rateIn = static_cast<float>(q.m_rateIn);
    p.widthIn = q.m_widthIn;
    p.channelsIn = q.m_channelsIn;
    p.rateOut = static_cast<float>(q.m_rateOut);
    p.widthOut = q.m_widthOut;
    p.channelsOut = q.m_channelsOut;
    SetSoundFormat(p, q.m_formatIndex);
    p.bitrateClass = q.m_bitrateClass;
    p.micPlacement = q.m_micPlacement;
    // The switch comes from the recording set itself; the record's own m_recordVoiceBoost is not
    // consulted.
    p.recordVoiceBoost = RecordVoiceBoost.m_enabled.load();
    // Replaces the playback values SetRecordingType has just copied in. When the recording set is
    // off, the playback values stay live.
    if (p.recordVoiceBoost)
        LiveVoiceBoost.CopyFrom(RecordVoiceBoost);
    s.m_enableUndo = q.m_enableUndo;
    s.m_notesEnabled = q.m_notesEnabled;
    s.m_confirmStop = q.m_confirmStop;
    s.m_appendToFile = q.m_appendToFile;
    s.m_noteDetailsEnabled = q.m_noteDetails;
    s.m_twoChannelMode = q.m_agcLink;
    // Follows the bounded channel count of the file: 80000 for two channels, 48000 for one.
    s.m_mp3BitRate = p.channelsOut == 2 ? 80000 : 48000;
}

} // namespace

std::string RecordingTypeName(int type)
{
    return type >= 0 && type < RECTYPE_COUNT ? kTypeNames[type] : "";
}

int SoundFormatCode(int index)
{
    // In SoundFormatIndex order: WAV, index 1, gives 2, and MP3, index 3, gives 256.
    static constexpr int kCodes[] = { 4, 2, 1, 256 };
    return index >= SOUNDFMT_AU && index <= SOUNDFMT_MP3 ? kCodes[index] : -1;
}

// Each file holds a channel pair, so the count is half the type's channels: 14 channels give 7
// files. The two-channel types and the special file fall to the default of 1.
int StereoFileCount(int type, int edition)
{
    if (edition != EDITION_HALDEN && edition != EDITION_VANTREL && edition != EDITION_POMBREY)
        return 1;
    switch (type) {
    case RECTYPE_4CH:
    case RECTYPE_4CH_MP3:
        return 2;
    case RECTYPE_6CH:
    case RECTYPE_6CH_MP3:
        return 3;
    case RECTYPE_8CH:
    case RECTYPE_8CH_MP3:
        return 4;
    case RECTYPE_10CH:
    case RECTYPE_10CH_MP3:
        return 5;
    case RECTYPE_12CH_MP3:
    case RECTYPE_12CH:
        return 6;
    case RECTYPE_14CH_MP3:
    case RECTYPE_14CH:
        return 7;
    default:
        return 1;
    }
}

int SetSoundFormat(RecordFormatBlock& block, int index)
{
    const int code = SoundFormatCode(index);
    if (code < 0) {
        block.soundFormatIndex = -1;
        return -1;
    }
    block.soundFormatIndex = index;
    block.fileTypeCode = code;
    return code;
}

std::vector<std::string> SetRecordingType(RecordingTypeState& s, int type, CAudioObjectRecord* play,
    std::span<CAudioObjectRecord* const> recorders)
{
    // Done for the special file too, so recording values left by an earlier custom type do not
    // stay in use for playback.
    LiveVoiceBoost.CopyFrom(PlaybackVoiceBoost);
    if (type == RECTYPE_SPECIAL_FILE) {
        s.m_isSpecialFile = 1;
    } else {
        // The special-file branch leaves m_recordingType alone, so the last real type is still
        // known while such a file is open.
        s.m_isSpecialFile = 0;
        s.m_recordingType = type;
        s.m_channelComboEnabled = 1;
    }
    s.m_recordFileCount = StereoFileCount(type, EditionCode);
    std::vector<std::string> combo;
    if (s.m_viewStarted)
        combo = ChannelComboEntries(s.m_recordFileCount);

    // These two values are what the play object gets for a special file, which returns before any
    // row is applied. For the other types the row or the custom record overrides them and the play
    // object is set again below.
    s.m_pref.bitrateClass = 2;
    s.m_twoChannelMode = 0;
    if (play) {
        play->SetVoiceBoostBitrateClass(s.m_pref.bitrateClass);
        play->SetAgcLinkChannels(s.m_twoChannelMode);
    }
    if (type == RECTYPE_SPECIAL_FILE)
        return combo;

    // A number outside the table applies no format; the steps below then go on with the block as
    // the previous type left it.
    if (type == RECTYPE_CUSTOM)
        ApplyCustom(s);
    else if (type >= 0 && type < RECTYPE_COUNT)
        ApplyRow(s, kTypes[type]);
    // Has to follow the row or custom record, since both write m_notesEnabled.
    if (EditionCode == EDITION_HALDEN && s.m_notesListMode == 0)
        s.m_notesEnabled = 0;
    // Copied once everything that writes m_pref is done, so the recorders and meters get the
    // finished block.
    s.m_fileFormat = s.m_pref;
    // Comes after the set copies above, so the type's own placement wins over the one a copied set
    // brought along.
    LiveVoiceBoost.SetMicMode(s.m_pref.micPlacement);

    const RecordFormatBlock& f = s.m_fileFormat;
    ApplyFormatToRecorders(f, s.m_twoChannelMode, recorders);
    if (play) {
        play->SetVoiceBoostBitrateClass(s.m_pref.bitrateClass);
        play->SetAgcLinkChannels(s.m_twoChannelMode);
    }
    s.m_mp3Channels = f.recordVoiceBoost;
    s.m_customTypeChosen = 1;
    return combo;
}

void ApplyFormatToRecorders(const RecordFormatBlock& f, int agcLink, std::span<CAudioObjectRecord* const> recorders)
{
    for (CAudioObjectRecord* r : recorders) {
        // Empty slots are allowed, so the whole array can be passed whatever number of recorders
        // exist.
        if (!r)
            continue;
        r->SetCaptureRate(f.rateIn);
        r->SetRecordChannels(f.channelsIn);
        r->SetCaptureSampleBytes(f.widthIn);
        r->SetVoiceBoostBitrateClass(f.bitrateClass);
        r->SetOutputSampleRate(f.rateOut);
        r->SetOutputChannels(f.channelsOut);
        r->SetOutputEncoding(f.widthOut);
        r->SetFileType(f.fileTypeCode);
        // The dialog's types count from 1: WAV, index 1, becomes 2, and the invalid index -1
        // becomes 0.
        r->SetDialogFileType(f.soundFormatIndex + 1);
        r->SetAgcLinkChannels(agcLink);
    }
}

int GetRecordingType(const RecordingTypeState& s)
{
    if (s.m_isSpecialFile)
        return RECTYPE_SPECIAL_FILE;
    // The custom type answers with the type its record imitates. With the defaults of
    // InitCustomSoundDefaults that is 1, so callers see a meeting.
    if (s.m_recordingType == RECTYPE_CUSTOM)
        return s.m_soundQualities.m_customType;
    return s.m_recordingType;
}

bool TypeKeepsNotes(const RecordingTypeState& s)
{
    // Custom is seen here only when the record itself reports 5; one that reports 1 is judged as a
    // meeting. The special file, 99, lies above the last range and keeps no notes.
    const int type = GetRecordingType(s);
    if (type == RECTYPE_CUSTOM)
        return s.m_notesFromFile != 0;
    return type == RECTYPE_MEETING || type == RECTYPE_LECTURE || (type >= RECTYPE_MEETING_STEREO && type < RECTYPE_COUNT);
}

void InitCustomSoundDefaults(CSoundQualities& q, int recordVoiceBoostEnabled)
{
    q.m_rateIn = 22050;
    q.m_widthIn = 2;
    q.m_channelsIn = 1;
    q.m_rateOut = 22050;
    q.m_widthOut = 2;
    q.m_channelsOut = 1;
    q.m_formatIndex = SOUNDFMT_WAV;
    q.m_recordVoiceBoost = recordVoiceBoostEnabled;
    q.m_bitrateClass = 2;
    q.m_qualityType = RECTYPE_CUSTOM;
    q.m_micPlacement = 0;
    q.m_confirmStop = 0;
    q.m_enableUndo = 0;
    q.m_notesEnabled = 1;
    q.m_appendToFile = 1;
    q.m_noteDetails = 0;
    q.m_customType = 1;
}

// Each format value is checked on its own, so one bad rate does not discard the good ones. The
// switches and the microphone placement pass through unchecked.
CSoundQualities BoundedSoundQualities(const CSoundQualities& q)
{
    CSoundQualities d;
    // Supplies only the fallbacks; the 0 has no effect, as d's VoiceBoost switch is not read.
    InitCustomSoundDefaults(d, 0);
    CSoundQualities b = q;
    b.m_rateIn = InRange(q.m_rateIn, kLowestOfferedRate, kHighestOfferedRate, d.m_rateIn);
    b.m_rateOut = InRange(q.m_rateOut, kLowestOfferedRate, kHighestOfferedRate, d.m_rateOut);
    b.m_widthIn = InRange(q.m_widthIn, 1, 4, d.m_widthIn);
    b.m_widthOut = InRange(q.m_widthOut, 1, 4, d.m_widthOut);
    b.m_channelsIn = InRange(q.m_channelsIn, 1, 2, d.m_channelsIn);
    b.m_channelsOut = InRange(q.m_channelsOut, 1, 2, d.m_channelsOut);
    b.m_formatIndex = InRange(q.m_formatIndex, SOUNDFMT_AU, SOUNDFMT_MP3, d.m_formatIndex);
    b.m_bitrateClass = InRange(q.m_bitrateClass, 0, 2, d.m_bitrateClass);
    return b;
}
