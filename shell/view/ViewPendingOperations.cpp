// View operations whose work belongs to pieces not in the program yet. Until
// those pieces arrive each does nothing, so the callers already run in their
// final order.
#include "shell/view/CSndEditView.h"

int DocketMode = 0;

void CSndEditView::SetRecordingType(int /*type*/) { }

void CSndEditView::InitCustomSoundDefaults() { }

void CSndEditView::RunPreferencesSheet(int /*page*/) { }

void CSndEditView::ToggleLeftRightChannel() { }

void CSndEditView::OnAddNoteWithEditor() { }

void CSndEditView::RefreshLiveNotesIfChanged() { }

void CSndEditView::UpdateInputSourceText() { }

bool CSndEditView::DetectRemovablePlaybackDevice(SoundDeviceSettings& /*settings*/) { return false; }

void CSndEditView::DetectRemovableRecordingDevice(SoundDeviceSettings& /*settings*/) { }

void CSndEditView::FinishCurrentFile() { }

void CSndEditView::CloseCurrentFile() { }

int CSndEditView::OpenAudioFile(const CString& /*path*/) { return 1; }

int CSndEditView::OpenNotesFile(const CString& /*path*/) { return 1; }

CString CSndEditView::FindFirstNotesFile(const CString& /*folder*/) { return CString(); }

void CSndEditView::PlaceStopConfirmation() { }

void CSndEditView::DestroyMarkersPanel() { }

void CSndEditView::DestroyAgendaPanel() { }

void CSndEditView::DestroyMonitorDialog() { }

// Until the recording types report a custom recording's type, the type set on
// the view decides: Meeting, Dictation and the types from 6 on keep notes.
int CSndEditView::TypeKeepsNotes()
{
    const int t = m_recordingType;
    return (t == 1 || t == 3 || (t >= 6 && t <= 22) || (t == 5 && m_notesFromFile)) ? 1 : 0;
}

// Auto Archive's test of whether there is something to archive.
int CSndEditView::CanAutoArchive() { return 0; }

void CSndEditView::AddNextAgendaItem() { }

void CSndEditView::SetCompactMode(int /*compact*/) { }

void CSndEditView::OnNewRecording() { }

void CSndEditView::OnMonitorConfidence() { }

int CSndEditView::HasEmbeddedNotes(const std::string& /*path*/) { return 0; }

int CSndEditView::ExtractEmbeddedNotes(const std::string& /*path*/, int /*strip*/) { return 0; }

void CSndEditView::OnUndo() { }

int CSndEditView::ReopenFile(const char* /*path*/) { return 0; }

void CSndEditView::OpenAgendaPanel() { }

void CSndEditView::OpenMarkersPanel() { }

void CSndEditView::RefreshMarkersPanel() { }

// Until the recording types report the type a custom recording was chosen as,
// the type set on the view decides.
int CSndEditView::IsAgendaRecordingType()
{
    const int t = m_recordingType;
    return (t == 1 || (t >= 6 && t <= 12) || (t >= 14 && t <= 22)) ? 1 : 0;
}

void CSndEditView::OnMonitorLive() { }
