// The file-state helpers the open and record paths share: loaded, recording and
// closed, the recording type taken from an opened file, the panels to reopen,
// and the question before a finished file is changed.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "base/helpers/PathHelpers.h"
#include "engine/recordtypes/RecordingTypes.h"
#include "notes/files/NotesFiles.h"
#include "platform/files/SafeFiles.h"
#include "platform/win/MessageBox.h"


namespace {
// The codes m_audio.GetFileType() is compared with below. Another code, or a known one with an
// unlisted format, keeps RECTYPE_SPECIAL_FILE.
constexpr int kWavFile = 2;
constexpr int kAuFile = 4;
constexpr int kMp3FileType = 256;
} // namespace

void CSndEditView::SetFileLoaded()
{
    // Set before ArrangeWindows, which widens the frame and opens panels according to m_fileState.
    m_fileState = 1;
    ArrangeWindows();
    EnableNoteButtons();
    // OnHScroll raises this flag before it stops playback. It is used up here, and that one call
    // skips the refresh of the controls.
    if (m_sliderDragging) {
        m_sliderDragging = 0;
        return;
    }
    UpdateAllControls();
}

void CSndEditView::SetFileRecording()
{
    m_fileState = 2;
    UpdateAllControls();
}

void CSndEditView::ClearFileLoaded()
{
    // While the program is exiting, the state keeps its old value and no control is touched.
    if (m_fileState != 0 && !Exiting) {
        m_fileState = 0;
        UpdateAllControls();
    }
}

void CSndEditView::ReopenAgendaAndMarkers()
{
    // Both flags are noted by AllowFileModification and stay set after this call.
    if (m_reopenAgenda)
        OpenAgendaPanel();
    if (m_reopenMarkers)
        OpenMarkersPanel();
}

// An empty question means a silent call: no confirmation and no refusal box, though a read-only
// medium or an archive file still answers No.
ModifyAnswer CSndEditView::AllowFileModification(const CString& question)
{
    if (m_transport.m_canStop)
        OnStop();
    const std::string path = CurrentFilePath.str();
    if (platform::IsOnReadOnlyMedium(path)) {
        if (!question.IsEmpty())
            WarningBox("This file is on a CD-ROM and can't be modified.");
        return ModifyAnswer::No;
    }
    if (IsArchiveFile(path)) {
        if (!question.IsEmpty())
            WarningBox("This file is an Archive file and cannot be modified.");
        return ModifyAnswer::No;
    }
    if (!question.IsEmpty() && ConfirmBox(question.str()) != IDYES)
        return ModifyAnswer::No;
    // Noted only once the change is agreed, so a refusal leaves the earlier values for
    // ReopenAgendaAndMarkers.
    m_reopenAgenda = m_pAgendaDlg ? 1 : 0;
    m_reopenMarkers = m_pMarkersDlg ? 1 : 0;
    // The Vantrel edition leaves the recording's own read-only mark alone; the notes file beside
    // it loses its mark in every edition.
    if (EditionCode != EDITION_VANTREL) {
        RecordArrayCloseFiles();
        platform::SetReadOnlyMark(path, false);
    }
    std::string notesPath = path;
    ReplaceFileExtension(notesPath, NotesExtension);
    platform::SetReadOnlyMark(notesPath, false);
    m_modifyAsked = 1;
    m_appendToFile = 1;
    m_modifyAllowed = 1;
    m_fileModified = 1;
    return ModifyAnswer::Yes;
}

void CSndEditView::SetRecordingTypeFromFile()
{
    // Notes above version 4 store the type itself. Otherwise it is worked out from the audio
    // format, with older notes settling what the format leaves open.
    if (m_notesFromFile && m_notes.m_version > 4) {
        const int type = m_notes.m_soundQualities.m_qualityType;
        if (type == RECTYPE_CUSTOM)
            m_soundQualities.CopyValues(m_notes.m_soundQualities);
        SetRecordingType(type);
        EnableNoteButtons();
    } else {
        // The fallback comes first and the branches below replace it. A 44100 Hz mono WAV, for
        // example, matches none and keeps it.
        SetRecordingType(RECTYPE_SPECIAL_FILE);
        const int fileType = m_audio.GetFileType();
        const float rate = m_audio.GetSampleRate();
        const int width = m_audio.GetSampleWidth();
        const int channels = m_audio.GetChannels();
        const bool notesV4 = m_notes.m_version > 3;
        if (fileType == kWavFile && rate == 22050.0f && width == 2 && channels == 1) {
            // A 22050 Hz, 2-byte mono WAV is a lecture when m_v4Value is 1, a meeting for other
            // values, and dictation when the notes are version 3 or lower.
            if (notesV4) {
                SetRecordingType(m_notes.m_v4Value == 1 ? RECTYPE_LECTURE : RECTYPE_MEETING);
                EnableNoteButtons();
            } else {
                SetRecordingType(RECTYPE_DICTATION);
            }
        } else if (fileType == kWavFile && rate == 22050.0f && width == 2 && channels == 2) {
            if (notesV4) {
                SetRecordingType(m_notes.m_soundQualities.m_agcLink != 0 ? RECTYPE_MEETING_2CH : RECTYPE_MEETING_STEREO);
                EnableNoteButtons();
            }
        } else if (fileType == kWavFile && rate == 44100.0f && width == 2 && channels == 2) {
            SetRecordingType(RECTYPE_CD_QUALITY);
        } else if (fileType == kAuFile && rate == 8000.0f && width == 1 && channels == 1) {
            SetRecordingType(RECTYPE_JAVA_AU);
        } else if (fileType == kMp3FileType) {
            if (notesV4) {
                SetRecordingType(RECTYPE_CONFERENCE);
                EnableNoteButtons();
            } else {
                // Without version 4 notes an MP3 stays a special file, so its own rate and bit
                // rate are taken over.
                m_fileFormat.rateIn = rate;
                m_mp3BitRate = m_audio.GetMp3Bitrate();
            }
        }
    }
    if (NotesEnabled)
        OnRefreshNotes();
    OnMonitorConfidence();
    // Last, because the arranging it starts asks whether the type chosen above has an agenda.
    SetFileLoaded();
}
