// View operations whose work belongs to pieces not in the program yet: the
// focus return of the layout, the
// recording types, the recording folder and prefix, the preferences sheet and
// the ticker. Until those pieces arrive each does nothing, so the callers
// already run in their final order.
#include "shell/view/CSndEditView.h"

void CSndEditView::RestoreNoteFocus() { }

void CSndEditView::SetRecordingType(int /*type*/) { }

void CSndEditView::SetDefaultRecordingDir(const char* /*dir*/) { }

void CSndEditView::SetFilePrefix(char* /*prefix*/) { }

void CSndEditView::InitCustomSoundDefaults() { }

void CSndEditView::RunPreferencesSheet(int /*page*/) { }

bool CSndEditView::TickerTicksOn() const
{
    // No ticker runs yet, so the form is never in the middle of a tick.
    return false;
}

// Pieces the transport calls that come later: the new-recording name, the
// monitor modes, the notes display and files, the layout's focus and panels,
// the mixer display, undo and reopening a file.
void CSndEditView::OnNewRecording() { }

void CSndEditView::OnMonitorConfidence() { }

void CSndEditView::DestroyMonitorDialog() { }

int CSndEditView::HasEmbeddedNotes(const std::string& /*path*/) { return 0; }

int CSndEditView::ExtractEmbeddedNotes(const std::string& /*path*/, int /*strip*/) { return 0; }

void CSndEditView::RefreshNotesList() { }

void CSndEditView::EnableNoteButtons() { }

void CSndEditView::OnRefreshNotes() { }

void CSndEditView::ClearTypingState() { }

void CSndEditView::SelectNoteAtPosition() { }

void CSndEditView::RefreshLiveNotesIfChanged() { }

void CSndEditView::FocusNewNote() { }

int CSndEditView::ArrangeWindows() { return 0; }

LRESULT CSndEditView::OnMixerControlChange(WPARAM /*mixer*/, LPARAM /*control*/) { return 1; }

void CSndEditView::OnUndo() { }

int CSndEditView::ReopenFile(const char* /*path*/) { return 0; }

void CSndEditView::OpenAgendaPanel() { }

void CSndEditView::OpenMarkersPanel() { }
