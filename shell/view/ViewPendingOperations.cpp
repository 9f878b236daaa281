// View operations whose work belongs to pieces not in the program yet: the
// transport's stop, record and play, the focus return of the layout, the
// recording types, the recording folder and prefix, the preferences sheet, the
// ticker, Exit with the close question, the window's place, the open of a
// command line and Auto Archive. Until those pieces arrive each does nothing, so the callers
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

bool CSndEditView::TickerTicksOn() const
{
    // No ticker runs yet, so the form is never in the middle of a tick.
    return false;
}

void CSndEditView::OnAppExit()
{
    // Until the close sequence is in, Exit is only its last step: the main
    // window is asked to close.
    if (CFrameWnd* frame = GetParentFrame())
        frame->PostMessage(WM_CLOSE);
}

int CSndEditView::ConfirmSmallWindowClose(int /*ask*/) { return 1; }

void CSndEditView::OnFrameMoved() { }

void CSndEditView::OpenCommandLineFile(const CString& /*argument*/, int /*isCommand*/, const CString& /*commandLine*/) { }

void CSndEditView::OnAutoArchive() { }
