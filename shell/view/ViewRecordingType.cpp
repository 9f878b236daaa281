// The view's recording type: a type applied to the view's members, its play
// object, its recorders and the channel combo, and what the type answers
// (the type reported, whether it keeps notes, the format codes).
#include "shell/view/CSndEditView.h"

#include "engine/records/CVoiceBoost.h"

// The types whose recordings carry an agenda.
int CSndEditView::IsAgendaRecordingType()
{
    const int t = GetRecordingType();
    return (t == 1 || (t >= 6 && t <= 12) || (t >= 14 && t <= 22)) ? 1 : 0;
}

RecordingTypeState CSndEditView::GetRecordingTypeState() const
{
    RecordingTypeState s;
    s.m_pref = m_recordFormat;
    s.m_fileFormat = m_fileFormat;
    s.m_recordingType = m_recordingType;
    s.m_isSpecialFile = m_isSpecialFile;
    s.m_recordFileCount = m_recordFileCount;
    s.m_enableUndo = m_enableUndo;
    s.m_notesEnabled = m_notesEnabled;
    s.m_confirmStop = m_confirmStop;
    s.m_appendToFile = m_appendToFile;
    s.m_noteDetailsEnabled = m_noteDetailsEnabled;
    s.m_twoChannelMode = m_twoChannelMode;
    s.m_mp3BitRate = m_mp3BitRate;
    s.m_channelComboEnabled = m_channelComboEnabled;
    s.m_channelComboShown = m_channelComboShown;
    s.m_playChannelPair = m_playChannelPair;
    s.m_mp3Channels = m_mp3Channels;
    s.m_customTypeChosen = m_customTypeChosen;
    s.m_force44kRecord = m_devices.record.force44k;
    s.m_notesListMode = m_notesListMode;
    s.m_viewStarted = ViewStarted;
    s.m_notesFromFile = m_notesFromFile;
    s.m_soundQualities = m_soundQualities;
    return s;
}

void CSndEditView::StoreRecordingTypeState(const RecordingTypeState& s)
{
    m_recordFormat = s.m_pref;
    m_fileFormat = s.m_fileFormat;
    m_recordingType = s.m_recordingType;
    m_isSpecialFile = s.m_isSpecialFile;
    m_recordFileCount = s.m_recordFileCount;
    // The array works on as many recorders as the type has files: New makes
    // every device file, and the devices are chosen for all of them.
    m_recordArray.SetRecordFileCount(m_recordFileCount);
    m_enableUndo = s.m_enableUndo;
    m_notesEnabled = s.m_notesEnabled;
    m_confirmStop = s.m_confirmStop;
    m_appendToFile = s.m_appendToFile;
    m_noteDetailsEnabled = s.m_noteDetailsEnabled;
    m_twoChannelMode = s.m_twoChannelMode;
    m_mp3BitRate = s.m_mp3BitRate;
    m_channelComboEnabled = s.m_channelComboEnabled;
    m_channelComboShown = s.m_channelComboShown;
    m_playChannelPair = s.m_playChannelPair;
    m_mp3Channels = s.m_mp3Channels;
    m_customTypeChosen = s.m_customTypeChosen;
}

void CSndEditView::SetRecordingType(int type)
{
    RecordingTypeState s = GetRecordingTypeState();
    const auto recorders = m_recordArray.All();
    const std::vector<std::string> entries = ::SetRecordingType(s, type, &m_audio, recorders);
    StoreRecordingTypeState(s);
    // Before the view has started the initial update fills the combo.
    if (entries.empty())
        return;
    m_comboChannel.ResetContent();
    for (const std::string& entry : entries)
        m_comboChannel.AddString(entry.c_str());
    m_comboChannel.SetCurSel(0);
}

int CSndEditView::GetRecordingType() { return ::GetRecordingType(GetRecordingTypeState()); }

int CSndEditView::TypeKeepsNotes() { return ::TypeKeepsNotes(GetRecordingTypeState()) ? 1 : 0; }

void CSndEditView::InitCustomSoundDefaults()
{
    ::InitCustomSoundDefaults(m_soundQualities, RecordVoiceBoost.m_enabled.load());
}

int CSndEditView::SetSoundFormat(int index)
{
    RecordFormatBlock block;
    block.soundFormatIndex = m_recordFormat.soundFormatIndex;
    block.fileTypeCode = m_recordFormat.fileTypeCode;
    const int code = ::SetSoundFormat(block, index);
    m_recordFormat.soundFormatIndex = block.soundFormatIndex;
    m_recordFormat.fileTypeCode = block.fileTypeCode;
    return code;
}

int CSndEditView::SetCopyFormat(int index) { return ::SetSoundFormat(m_fileFormat, index); }
