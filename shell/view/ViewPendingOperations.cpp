// View operations whose work belongs to pieces not in the program yet: the
// transport's stop, record and play, the focus return of the layout, the
// recording types, the recording folder and prefix, the preferences sheet and
// the transport's other commands, the notes writes, the displays, the
// foot-pedal poll and the removable-device detection. Until those pieces arrive each does nothing, so the callers
// already run in their final order.
#include "shell/view/CSndEditView.h"

#include "platform/win/MessageBox.h"

int DocketMode = 0;

void CSndEditView::StopOrStopPlayback(int /*quiet*/, int /*recording*/) { }

void CSndEditView::OnRecordButton() { }

void CSndEditView::OnPlayButton() { }

void CSndEditView::RestoreNoteFocus() { }

void CSndEditView::SetRecordingType(int /*type*/) { }

void CSndEditView::SetDefaultRecordingDir(const char* /*dir*/) { }

void CSndEditView::SetFilePrefix(char* /*prefix*/) { }

void CSndEditView::InitCustomSoundDefaults() { }

void CSndEditView::RunPreferencesSheet(int /*page*/) { }

void CSndEditView::PollFootPedal() { }

void CSndEditView::OnStop() { }

void CSndEditView::OnRecord() { }

void CSndEditView::StopPlayback() { }

void CSndEditView::StopPlaybackOnly() { }

void CSndEditView::PlayFrom(double /*seconds*/) { }

void CSndEditView::JumpBack() { }

void CSndEditView::JumpForward() { }

void CSndEditView::StopAndAutoRewind() { }

double CSndEditView::GetRecordingLength() { return 0.0; }

void CSndEditView::ToggleLeftRightChannel() { }

void CSndEditView::OnAddNoteWithEditor() { }

void CSndEditView::WriteCurrentNotesFile() { }

void CSndEditView::RefreshLiveNotesIfChanged() { }

void CSndEditView::UpdateStatusText() { }

void CSndEditView::ShowPlayPosition() { }

void CSndEditView::UpdateInputSourceText() { }

bool CSndEditView::DetectRemovablePlaybackDevice(SoundDeviceSettings& /*settings*/) { return false; }

void CSndEditView::DetectRemovableRecordingDevice(SoundDeviceSettings& /*settings*/) { }

int CSndEditView::AllowNotesModification() { return 1; }

void CSndEditView::ClearAgenda() { }

void CSndEditView::EnableNoteButtons() { }

void CSndEditView::OpenAgendaPanel() { }

void CSndEditView::DestroyAgendaPanel() { }

void CSndEditView::RefreshMarkersPanel() { }

void CSndEditView::DockCompanionWindows() { }

// Until the recording types report the type a custom recording was chosen as,
// the type set on the view decides.
int CSndEditView::IsAgendaRecordingType()
{
    const int t = m_recordingType;
    return (t == 1 || (t >= 6 && t <= 12) || (t >= 14 && t <= 22)) ? 1 : 0;
}

int CSndEditView::AllowFileModification(const char* /*question*/) { return IDYES; }

void CSndEditView::AddTypedNote() { }

void CSndEditView::ClearTypingState() { }

void CSndEditView::RestoreTypingState() { }

void CSndEditView::RefreshNotesList(int /*write*/) { }

void CSndEditView::OnMonitorLive() { }
