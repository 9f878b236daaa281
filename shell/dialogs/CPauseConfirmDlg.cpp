// The pause banner: warning icon, large text on the banner colour, and its place.
#include "shell/dialogs/CPauseConfirmDlg.h"

#include "platform/win/Controls.h"
#include "res/ControlIds.h"

namespace {
constexpr BYTE kAnsiCharset = 0;
constexpr int kIconGap = 2;
} // namespace

CPauseConfirmDlg::CPauseConfirmDlg(CWnd* parent, int recording, const CRect& anchor)
    : CDialog(IDD, parent)
    , m_recording(recording)
    , m_anchor(anchor)
{
}

BOOL CPauseConfirmDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    if (auto* icon = static_cast<CStatic*>(GetDlgItem(IDC_PAUSE_CONFIRM_ICON_PLACE)))
        icon->SetIcon(StandardIcon::Warning);

    m_font.CreateFont(27, 10, 0, 0, 10, 0, 0, 0, kAnsiCharset, 0, 0, 0, 0, "Arial");
    CWnd* text = GetDlgItem(IDC_PAUSE_CONFIRM_TEXT);
    if (text)
        text->SetFont(&m_font);
    // The text's place starts inside the icon's; it begins right of the icon
    // instead, keeping its right edge, so the icon never hides its first letter.
    if (CWnd* icon = GetDlgItem(IDC_PAUSE_CONFIRM_ICON_PLACE); icon && text) {
        CRect iconRect, textRect;
        icon->GetWindowRect(&iconRect);
        text->GetWindowRect(&textRect);
        ScreenToClient(&iconRect);
        ScreenToClient(&textRect);
        const int left = iconRect.right + kIconGap;
        if (textRect.left < left)
            text->MoveWindow(left, textRect.top, textRect.right - left, textRect.Height(), TRUE);
    }

    if (m_recording) {
        m_brush.CreateSolidBrush(kRecordingColour);
        SetDlgItemText(IDC_PAUSE_CONFIRM_TEXT, "Recording Paused");
    } else {
        m_brush.CreateSolidBrush(kPlaybackColour);
        SetDlgItemText(IDC_PAUSE_CONFIRM_TEXT, "Playback Paused");
    }
    // The face takes the brush; the static controls white text over it.
    platform::win::SetWindowBackground(*this, m_brush.GetColour());
    platform::win::ControlColours statics;
    statics.text = RGB(255, 255, 255);
    statics.hasBackground = false;
    platform::win::SetGroupColours(*this, { IDC_PAUSE_CONFIRM_ICON_PLACE, IDC_PAUSE_CONFIRM_TEXT }, statics);

    // Top-left corner at the pause button's left and bottom edges, same size.
    CRect window;
    GetWindowRect(&window);
    MoveWindow(m_anchor.left, m_anchor.bottom, window.Width(), window.Height(), TRUE);
    return TRUE;
}
