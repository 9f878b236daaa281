// Recording types: the named sound-quality profiles, their capture and file
// formats and switches, the stereo-file count per edition, and applying a type
// to the view's members (a plain struct the view embeds), the play object and
// the record array.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/records/CSoundQualities.h"

class CAudioObjectRecord;

enum RecordingType : int {
    RECTYPE_JAVA_AU = 0,
    RECTYPE_MEETING = 1,
    RECTYPE_DICTATION = 2,
    RECTYPE_LECTURE = 3,
    RECTYPE_CD_QUALITY = 4,
    RECTYPE_CUSTOM = 5,
    RECTYPE_MEETING_STEREO = 6,
    RECTYPE_MEETING_2CH = 7,
    RECTYPE_CONFERENCE = 8,
    RECTYPE_4CH = 9,
    RECTYPE_6CH = 10,
    RECTYPE_8CH = 11,
    RECTYPE_10CH = 12,
    RECTYPE_CUSTOM_MP3 = 13,
    RECTYPE_2CH_MP3 = 14,
    RECTYPE_4CH_MP3 = 15,
    RECTYPE_6CH_MP3 = 16,
    RECTYPE_8CH_MP3 = 17,
    RECTYPE_10CH_MP3 = 18,
    RECTYPE_12CH_MP3 = 19,
    RECTYPE_14CH_MP3 = 20,
    RECTYPE_12CH = 21,
    RECTYPE_14CH = 22,
    RECTYPE_COUNT = 23,
    // A file that is not a recording of this program (the view's special file).
    RECTYPE_SPECIAL_FILE = 99,
};

enum SoundFormatIndex : int {
    SOUNDFMT_AU = 0,
    SOUNDFMT_WAV = 1,
    SOUNDFMT_AIFF = 2,
    SOUNDFMT_MP3 = 3,
};

// The type's name ("JavaAU" .. "14-Channel"); empty outside 0..22.
std::string RecordingTypeName(int type);
// The file-type code of a format index; -1 outside 0..3.
int SoundFormatCode(int index);
// Stereo files (recording devices) of a type: above 1 only in the
// multichannel editions 14, 15 and 16.
int StereoFileCount(int type, int edition);

// The eleven-value format block, in the view's order: element 1 is the
// capture channel count the meters look at.
struct RecordFormatBlock {
    float rateIn = 22050.0f;
    int channelsIn = 1;
    int widthIn = 2;
    float rateOut = 22050.0f;
    int channelsOut = 1;
    int widthOut = 2;
    int bitrateClass = 2;
    int recordVoiceBoost = 0;
    int soundFormatIndex = SOUNDFMT_WAV;
    int fileTypeCode = 2;
    int micPlacement = 0;

    bool operator==(const RecordFormatBlock&) const = default;
};

// The view's members a recording type writes and reads.
struct RecordingTypeState {
    RecordFormatBlock m_pref; // the view's m_recordFormat
    RecordFormatBlock m_fileFormat; // the copy the recorders and meters use
    int m_recordingType = RECTYPE_MEETING;
    int m_isSpecialFile = 0;
    int m_recordFileCount = 1;
    int m_enableUndo = 0;
    int m_notesEnabled = 1;
    int m_confirmStop = 0;
    int m_appendToFile = 1;
    int m_noteDetailsEnabled = 0;
    int m_twoChannelMode = 0; // the AGC channel link of the type
    int m_mp3BitRate = 48000;
    int m_channelComboEnabled = 0;
    int m_channelComboShown = 1;
    int m_playChannelPair = 0;
    int m_mp3Channels = 0; // the recording-VoiceBoost flag handed to PrepareRecording
    int m_customTypeChosen = 0;
    // Read only.
    int m_force44kRecord = 0;
    int m_notesListMode = 1;
    int m_viewStarted = 0;
    int m_notesFromFile = 0;
    CSoundQualities m_soundQualities;
};

// Applies a type (0..22, or 99 for a special file) to the state, the play
// object and the recorders (all seven of the array; either may be empty).
// Returns the entries of the channel combo when the view has started (the
// view fills the combo from them and selects entry 0), else nothing.
std::vector<std::string> SetRecordingType(RecordingTypeState& s, int type, CAudioObjectRecord* play,
    std::span<CAudioObjectRecord* const> recorders);

// 99 for a special file; for the custom type the type its record reports.
int GetRecordingType(const RecordingTypeState& s);

// Gives each recorder the capture and file formats of a type's block and the
// AGC link: what SetRecordingType hands the recorders, for recorders made
// anew after the type was applied.
void ApplyFormatToRecorders(const RecordFormatBlock& f, int agcLink, std::span<CAudioObjectRecord* const> recorders);
// Whether recordings of the current type keep a notes list.
bool TypeKeepsNotes(const RecordingTypeState& s);

// Stores a format index and its file-type code in a block; an index outside
// 0..3 stores -1 as the index, keeps the code and returns -1.
int SetSoundFormat(RecordFormatBlock& block, int index);

// The custom type's defaults (fields 1 to 17; the link and bit rate stay).
void InitCustomSoundDefaults(CSoundQualities& q, int recordVoiceBoostEnabled);
// A record read from outside with every format value in bounds: a value out
// of bounds takes its custom default.
CSoundQualities BoundedSoundQualities(const CSoundQualities& q);
