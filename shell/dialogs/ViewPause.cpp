// The view's pause command: stop quietly, show the pause banner under the
// pause button, then go on (recording through the Record button, playback
// through Play) or stop for good, never asking to confirm the stop.
#include "shell/view/CSndEditView.h"

#include "res/ControlIds.h"
#include "shell/dialogs/CPauseConfirmDlg.h"

namespace {
}

void CSndEditView::OnPause()
{
    const int recording = m_isRecording ? 1 : 0;
    m_stopConfirmAllowed = 0;
    StopOrStopPlayback(1, recording);

    CRect anchor;
    if (CWnd* button = GetDlgItem(IDC_PAUSE))
        button->GetWindowRect(&anchor);
    CPauseConfirmDlg banner(this, recording, anchor);
    if (banner.DoModal() == IDOK) {
        if (recording)
            OnRecordButton();
        else
            OnPlayButton();
    } else {
        StopOrStopPlayback(0, recording);
        RestoreNoteFocus();
    }
    m_stopConfirmAllowed = 1;
}
