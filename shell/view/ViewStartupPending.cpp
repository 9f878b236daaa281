// View operations the frame and the remote commands call whose work belongs to
// pieces not in the program yet: Auto Archive. Until it arrives it does
// nothing.
#include "shell/view/CSndEditView.h"

void CSndEditView::OnAutoArchive() { }
