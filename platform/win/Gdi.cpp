// Fonts and colours.
#include "platform/win/Gdi.h"

#include "platform/win/Wnd.h"

#include <QFontMetrics>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace platform::win {

// Builds fonts and sets widget colours through palettes. CreatePixelFont is a short way into
// CreateFont, which maps the face name, fits the size and only then stores the finished font with
// its created flag. The colour functions turn COLORREF values into QColor and change a copy of the
// widget's palette before setting it back; SetGroupColours does this through ApplyColours for each
// control it finds.
QString MapFontFamily(const QString& face)
{
    const QString f = face.trimmed();
    // Whole names are compared without regard to case: "arial" is mapped, "Arial Black" is not. An
    // empty name gets the sans face too.
    if (f.isEmpty() || f.compare("MS Sans Serif", Qt::CaseInsensitive) == 0 || f.compare("MS Shell Dlg", Qt::CaseInsensitive) == 0
        || f.compare("Arial", Qt::CaseInsensitive) == 0 || f.compare("Helvetica", Qt::CaseInsensitive) == 0
        || f.compare("Tahoma", Qt::CaseInsensitive) == 0 || f.compare("Verdana", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (f.compare("Times New Roman", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    if (f.compare("Courier New", Qt::CaseInsensitive) == 0 || f.compare("Courier", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Mono");
    // Other faces pass through, trimmed.
    return f;
}

QFont DialogFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    // A size in pixels does not change with the screen's dpi, as one in points would.
    font.setPixelSize(11);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QColor ToQColor(COLORREF colour) { return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)); }

void ApplyColours(QWidget* widget, const ControlColours& colours)
{
    if (!widget)
        return;
    QPalette p = widget->palette();
    QColor text = ToQColor(colours.text);
    // The Disabled group is left out, so a disabled control keeps its own text colour.
    for (QPalette::ColorGroup g : { QPalette::Active, QPalette::Inactive }) {
        p.setColor(g, QPalette::WindowText, text);
        p.setColor(g, QPalette::Text, text);
        p.setColor(g, QPalette::ButtonText, text);
    }
    if (colours.hasBackground) {
        QColor back = ToQColor(colours.background);
        // Here Disabled is included, so the background stays the same when the control is
        // disabled. Three roles are set because widgets differ in which one they paint their face
        // with.
        for (QPalette::ColorGroup g : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
            p.setColor(g, QPalette::Window, back);
            p.setColor(g, QPalette::Base, back);
            p.setColor(g, QPalette::Button, back);
        }
        // Without this a plain child widget would not fill itself with the Window colour.
        widget->setAutoFillBackground(true);
    } else {
        // Transparent: the parent's face shows through.
        p.setColor(QPalette::Base, Qt::transparent);
        widget->setAutoFillBackground(false);
    }
    widget->setPalette(p);
}

void SetGroupColours(CWnd& parent, std::initializer_list<int> ids, const ControlColours& colours)
{
    for (int id : ids)
        if (CWnd* control = parent.GetDlgItem(id))
            ApplyColours(control->GetWidget(), colours);
}

void SetWindowBackground(CWnd& window, COLORREF colour)
{
    QWidget* w = window.GetWidget();
    if (!w)
        return;
    QPalette p = w->palette();
    // Given without a group, the colour goes to the active, inactive and disabled states alike.
    p.setColor(QPalette::Window, ToQColor(colour));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace platform::win

BOOL CFont::CreateFont(int height, int width, int, int, int weight, BYTE italic, BYTE underline, BYTE strikeOut, BYTE,
    BYTE, BYTE, BYTE, BYTE, const char* faceName)
{
    // A null face name counts as empty and so becomes Liberation Sans.
    QFont font(platform::win::MapFontFamily(QString::fromUtf8(faceName ? faceName : "")));
    int pixels = std::abs(height);
    // Height 0 asks for a default, here the same 11 pixels as DialogFont.
    if (pixels == 0)
        pixels = 11;
    font.setPixelSize(pixels);
    // A positive height is the cell height (with the internal leading): shrink
    // the character height until the cell fits.
    if (height > 0) {
        // Measured anew after each step: for height 16 the font starts at 16 pixels, and if its
        // cell is 18 high it shrinks until the cell is at most 16. It stops at 1 pixel.
        while (pixels > 1 && QFontMetrics(font).height() > height)
            font.setPixelSize(--pixels);
    }
    // 0 is the normal weight; fonts come in weights from 100 (thin) to 900.
    font.setWeight(static_cast<QFont::Weight>(weight <= 0 ? 400 : std::clamp(weight, 100, 900)));
    font.setItalic(italic != 0);
    font.setUnderline(underline != 0);
    font.setStrikeOut(strikeOut != 0);
    if (width > 0) {
        // Measured after size, weight and slant are set, since they affect the width. The stretch
        // is a percentage: width 6 against a natural 8 gives 75. A natural width of 0 would divide
        // by zero and is skipped.
        int natural = QFontMetrics(font).averageCharWidth();
        if (natural > 0)
            font.setStretch(std::clamp(width * 100 / natural, 1, 4000));
    }
    m_font = font;
    m_created = true;
    return TRUE;
}

BOOL CFont::CreatePixelFont(int pixelHeight, int weight, const char* faceName)
{
    // The sign is forced negative, so 12 and -12 both mean the character height and the cell
    // fitting is skipped.
    return CreateFont(-std::abs(pixelHeight), 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, faceName);
}

BOOL CFont::DeleteObject()
{
    // Back to a default QFont; calling it again, or before any font was made, does no harm.
    m_font = QFont();
    m_created = false;
    return TRUE;
}
