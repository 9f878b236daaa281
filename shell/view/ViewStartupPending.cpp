// View operations the frame and the remote commands call whose work belongs to
// pieces not in the program yet: the window's place and Auto Archive. Until those pieces arrive each does nothing.
#include "shell/view/CSndEditView.h"

void CSndEditView::OnFrameMoved() { }

void CSndEditView::OnAutoArchive() { }
