// View operations whose work belongs to pieces not in the program yet. Until
// those pieces arrive each does nothing, so the callers already run in their
// final order.
#include "shell/view/CSndEditView.h"

#include "platform/win/MessageBox.h"

int DocketMode = 0;

void CSndEditView::UpdateInputSourceText() { }

int CSndEditView::IsAgendaRecordingType()
{
    const int t = GetRecordingType();
    return (t == 1 || (t >= 6 && t <= 12) || (t >= 14 && t <= 22)) ? 1 : 0;
}

