// The pause banner: warning icon, large text on the banner colour, and its place.
#include "shell/dialogs/CPauseConfirmDlg.h"

#include "platform/win/Controls.h"

namespace {
constexpr int kIconPlace = 1545;
constexpr int kText = 1544;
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

    if (auto* icon = static_cast<CStatic*>(GetDlgItem(kIconPlace)))
        icon->SetIcon(StandardIcon::Warning);

    m_font.CreateFont(27, 10, 0, 0, 10, 0, 0, 0, kAnsiCharset, 0, 0, 0, 0, "Arial");
    CWnd* text = GetDlgItem(kText);
    if (text)
        text->SetFont(&m_font);
    // The text's place starts inside the icon's; it begins right of the icon
    // instead, keeping its right edge, so the icon never hides its first letter.
    if (CWnd* icon = GetDlgItem(kIconPlace); icon && text) {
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
        SetDlgItemText(kText, "Recording Paused");
    } else {
        m_brush.CreateSolidBrush(kPlaybackColour);
        SetDlgItemText(kText, "Playback Paused");
    }
    // The face takes the brush; the static controls white text over it.
    platform::win::SetWindowBackground(*this, m_brush.GetColour());
    platform::win::ControlColours statics;
    statics.text = RGB(255, 255, 255);
    statics.hasBackground = false;
    platform::win::SetGroupColours(*this, { kIconPlace, kText }, statics);

    // Top-left corner at the pause button's left and bottom edges, same size.
    CRect window;
    GetWindowRect(&window);
    MoveWindow(m_anchor.left, m_anchor.bottom, window.Width(), window.Height(), TRUE);
    return TRUE;
}
