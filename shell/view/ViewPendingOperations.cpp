// View operations whose work belongs to pieces not in the program yet: the
// transport's stop, record and play, the focus return of the layout, the
// recording types, the recording folder and prefix, the preferences sheet and
// the transport's other commands, the notes writes, the displays, the
// foot-pedal poll, the removable-device detection, the preferences writer,
// the opening and closing of files, the archive list and the panels. Until those pieces arrive each does nothing, so the callers
// already run in their final order.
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

void CSndEditView::SavePreferences() { }

void CSndEditView::FinishCurrentFile() { }

void CSndEditView::CloseCurrentFile() { }

int CSndEditView::OpenAudioFile(const CString& /*path*/) { return 1; }

int CSndEditView::OpenNotesFile(const CString& /*path*/) { return 1; }

bool CSndEditView::LoadArchiveList() { return false; }

bool CSndEditView::RunArchiveList(CString& /*chosen*/) { return false; }

CString CSndEditView::FindFirstNotesFile(const CString& /*folder*/) { return CString(); }

void CSndEditView::PlaceStopConfirmation() { }

void CSndEditView::CheckFullWidthLayout() { }

void CSndEditView::SelectNoteAtPlayPosition() { }

void CSndEditView::DestroyMarkersPanel() { }

void CSndEditView::DestroyAgendaPanel() { }

void CSndEditView::DestroyMonitorDialog() { }

void CSndEditView::RefreshNotesList() { }

int CSndEditView::TypeKeepsNotes() { return 0; }

CString CSndEditView::GetTimeAvailableText() { return CString(); }

void CSndEditView::AddNextAgendaItem() { }

void CSndEditView::ArrangeWindows() { }

void CSndEditView::SetCompactMode(int /*compact*/) { }
