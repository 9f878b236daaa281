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

void CSndEditView::PlaceStopConfirmation() { }

void CSndEditView::CheckFullWidthLayout() { }

void CSndEditView::DestroyMarkersPanel() { }

void CSndEditView::DestroyAgendaPanel() { }

void CSndEditView::DestroyMonitorDialog() { }

int CSndEditView::TypeKeepsNotes() { return 0; }

void CSndEditView::AddNextAgendaItem() { }

void CSndEditView::ArrangeWindows() { }

void CSndEditView::SetCompactMode(int /*compact*/) { }

void CSndEditView::OnMonitorConfidence() { }

void CSndEditView::FocusNewNote() { }

LRESULT CSndEditView::OnMixerControlChange(WPARAM /*mixer*/, LPARAM /*control*/) { return 1; }

void CSndEditView::OpenAgendaPanel() { }

void CSndEditView::OpenMarkersPanel() { }

void CSndEditView::RefreshMarkersPanel() { }

void CSndEditView::DockCompanionWindows() { }

// Until the recording types report the type a custom recording was chosen as,
// the type set on the view decides.
int CSndEditView::IsAgendaRecordingType()
{
    const int t = m_recordingType;
    return (t == 1 || (t >= 6 && t <= 12) || (t >= 14 && t <= 22)) ? 1 : 0;
}

void CSndEditView::OnMonitorLive() { }
