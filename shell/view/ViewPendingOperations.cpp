// View operations whose work belongs to pieces not in the program yet. Until
// those pieces arrive each does nothing, so the callers already run in their
// final order.
#include "shell/view/CSndEditView.h"

#include "platform/win/MessageBox.h"

int DocketMode = 0;

void CSndEditView::ToggleLeftRightChannel() { }

void CSndEditView::UpdateInputSourceText() { }

void CSndEditView::PlaceStopConfirmation() { }

void CSndEditView::CheckFullWidthLayout() { }

void CSndEditView::ArrangeWindows() { }

void CSndEditView::FocusNewNote() { }

LRESULT CSndEditView::OnMixerControlChange(WPARAM /*mixer*/, LPARAM /*control*/) { return 1; }

void CSndEditView::DockCompanionWindows() { }

int CSndEditView::IsAgendaRecordingType()
{
    const int t = GetRecordingType();
    return (t == 1 || (t >= 6 && t <= 12) || (t >= 14 && t <= 22)) ? 1 : 0;
}

void CSndEditView::ApplyWindowMode() { }

void CSndEditView::ApplyNotesFont() { }

void CSndEditView::ApplyDocketMode() { }

void CSndEditView::UpdateTranscriptionButton() { }

void CSndEditView::UpdateControlsMenu() { }

void CSndEditView::ShowArchiveOrBackupButton(int /*autoArchive*/) { }

void CSndEditView::UpdateUndoMenuItem() { }

int CSndEditView::CanOpenAgenda() { return 0; }

int CSndEditView::CanOpenMarkers() { return 0; }

void CSndEditView::UpdateProductBasedUI() { }

void CSndEditView::ShowCompanionWindows(int /*hide*/) { }

