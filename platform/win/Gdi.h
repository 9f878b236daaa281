// Fonts and colours of the windows. A font is made by pixel height, weight and
// family; the families the program names are mapped to the metric-compatible
// Liberation fonts. Colours are palettes set on a control or a group of controls.
#pragma once

#include "platform/win/WinDefs.h"

#include <QColor>
#include <QFont>

#include <initializer_list>

class CWnd;

class CFont {
public:
    // The full form the program's code uses: height in pixels (negative: the
    // character height, positive: the cell height), average width (0: natural;
    // otherwise the font is stretched to it), weight 0..1000 (0: normal), italic,
    // underline, strike-out, then four unused rendering hints, pitch and family,
    // and the face name.
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
        BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
        BYTE pitchAndFamily, const char* faceName);
    // Short form: pixel height, weight (400 normal, 700 bold) and family.
    BOOL CreatePixelFont(int pixelHeight, int weight, const char* faceName);
    BOOL DeleteObject();
    bool IsCreated() const { return m_created; }
    const QFont& GetQFont() const { return m_font; }

private:
    QFont m_font;
    bool m_created = false;
};

namespace platform::win {

// The face the program's font names stand for here ("Arial" -> "Liberation Sans").
QString MapFontFamily(const QString& face);

// The dialogs' font: Liberation Sans at 11 pixels (8 points at the 96 dpi the
// dialog units assume).
QFont DialogFont();

QColor ToQColor(COLORREF colour);

// Colours of a control or a group: text colour, and a background colour or none
// (transparent: the parent's background shows).
struct ControlColours {
    COLORREF text = RGB(0, 0, 0);
    bool hasBackground = false;
    COLORREF background = RGB(255, 255, 255);
};

// Sets the colours on each control of `parent` named by id (unknown ids skipped).
void SetGroupColours(CWnd& parent, std::initializer_list<int> ids, const ControlColours& colours);
// Sets the colours on one widget.
void ApplyColours(QWidget* widget, const ControlColours& colours);
// The background of a window itself (a dialog's or form's face).
void SetWindowBackground(CWnd& window, COLORREF colour);

} // namespace platform::win
