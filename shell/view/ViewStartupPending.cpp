// View operations the start-up, the frame and the remote commands call whose
// work belongs to pieces not in the program yet: Exit with the close question
// of the main window, the window's place, the open of a command line and Auto
// Archive. Until those pieces arrive each does nothing, except that Exit
// already closes the main window.
#include "shell/view/CSndEditView.h"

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
