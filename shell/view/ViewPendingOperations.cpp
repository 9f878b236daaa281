// View operations whose work belongs to pieces not in the program yet: the
// transport's stop, record and play, the focus return of the layout, the
// recording types, the recording folder and prefix, the preferences sheet and
// the transport's other commands, the notes writes, the displays and the
// removable-device detection. Until those pieces arrive each does nothing, so
// the callers already run in their final order.
#include "shell/view/CSndEditView.h"

void CSndEditView::StopOrStopPlayback(int /*quiet*/, int /*recording*/) { }

void CSndEditView::OnRecordButton() { }

void CSndEditView::OnPlayButton() { }

void CSndEditView::RestoreNoteFocus() { }

void CSndEditView::SetRecordingType(int /*type*/) { }

void CSndEditView::SetDefaultRecordingDir(const char* /*dir*/) { }

void CSndEditView::SetFilePrefix(char* /*prefix*/) { }

void CSndEditView::InitCustomSoundDefaults() { }

void CSndEditView::RunPreferencesSheet(int /*page*/) { }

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
