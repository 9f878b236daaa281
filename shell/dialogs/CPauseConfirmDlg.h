// CPauseConfirmDlg: the banner shown while recording or playback is paused, red
// for a recording and green for playback, placed just below the pause button.
// "Resume" ends it with IDOK, "Stop" with IDCANCEL.
#pragma once

#include "platform/win/Brush.h"
#include "platform/win/Dialog.h"
#include "platform/win/Gdi.h"
#include "res/ControlIds.h"

class CPauseConfirmDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_PAUSE_CONFIRM;
    static constexpr COLORREF kRecordingColour = RGB(202, 2, 2);
    static constexpr COLORREF kPlaybackColour = RGB(9, 179, 10);

    // `anchor` is the pause button's rectangle on the screen.
    CPauseConfirmDlg(CWnd* parent, int recording, const CRect& anchor);

    CBrush m_brush;
    CFont m_font;
    int m_recording;
    CRect m_anchor;

    BOOL OnInitDialog() override;
};
