// View operations the frame and the remote commands call whose work belongs to
// pieces not in the program yet: the open of a command line and Auto
// Archive. Until those pieces arrive each does nothing.
#include "shell/view/CSndEditView.h"

void CSndEditView::OpenCommandLineFile(const CString& /*argument*/, int /*isCommand*/, const CString& /*commandLine*/) { }

void CSndEditView::OnAutoArchive() { }
