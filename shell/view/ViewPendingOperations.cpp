// View operations whose work belongs to pieces not in the program yet. Until
// those pieces arrive each does nothing, so the callers already run in their
// final order.
#include "shell/view/CSndEditView.h"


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

void CSndEditView::CheckFullWidthLayout() { }


void CSndEditView::DestroyMarkersPanel() { }

void CSndEditView::DestroyAgendaPanel() { }

void CSndEditView::DestroyMonitorDialog() { }


int CSndEditView::TypeKeepsNotes() { return 0; }

void CSndEditView::AddNextAgendaItem() { }

void CSndEditView::ArrangeWindows() { }

void CSndEditView::SetCompactMode(int /*compact*/) { }

void CSndEditView::OnNewRecording() { }

void CSndEditView::OnMonitorConfidence() { }

int CSndEditView::HasEmbeddedNotes(const std::string& /*path*/) { return 0; }

int CSndEditView::ExtractEmbeddedNotes(const std::string& /*path*/, int /*strip*/) { return 0; }




void CSndEditView::FocusNewNote() { }

LRESULT CSndEditView::OnMixerControlChange(WPARAM /*mixer*/, LPARAM /*control*/) { return 1; }

void CSndEditView::OnUndo() { }

int CSndEditView::ReopenFile(const char* /*path*/) { return 0; }

void CSndEditView::OpenAgendaPanel() { }

void CSndEditView::OpenMarkersPanel() { }
