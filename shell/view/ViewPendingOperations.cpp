// View operations whose work belongs to pieces not in the program yet: the
// transport's stop, record and play and its question before a protected file
// changes, the recording types, the recording folder and prefix, the
// preferences sheet and the ticker. Until those pieces arrive each does
// nothing, so the callers already run in their final order.
#include "shell/view/CSndEditView.h"

#include "platform/win/MessageBox.h"

void CSndEditView::StopOrStopPlayback(int /*quiet*/, int /*recording*/) { }

void CSndEditView::OnRecordButton() { }

void CSndEditView::OnPlayButton() { }

void CSndEditView::StopPlaybackOnly() { }

void CSndEditView::PlayFrom(double /*seconds*/) { }

void CSndEditView::OnPlay() { }

int CSndEditView::AllowFileModification(const char* /*question*/)
{
    return IDYES;
}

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
