// Bitmaps without a button: the level meters' scale (and its copy for screens
// off 96 dpi), the separator line, the compact window's caption close button
// released and pressed, and the program icon.
#include "res/ResourceParts.h"
#include "res/ControlIds.h"

#include <algorithm>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>

#include "platform/win/Resources.h"

namespace res {

using platform::win::BitmapResource;
using platform::win::RegisterBitmap;

namespace {

QImage Blank(QSize size, const QColor& fill)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// The scale between the two level meters: green to yellow to red, with a dark
// tick every tenth of the range and a longer one at the middle.
QPixmap MeterScale(QSize size)
{
    if (size.isEmpty())
        return QPixmap();
    QImage image = Blank(size, QColor(109, 119, 132));
    QPainter p(&image);
    QLinearGradient band(0, 0, size.width(), 0);
    band.setColorAt(0, QColor(40, 190, 60));
    band.setColorAt(0.7, QColor(240, 220, 40));
    band.setColorAt(1, QColor(230, 40, 30));
    p.fillRect(image.rect(), band);
    p.setPen(QColor(20, 24, 30));
    for (int i = 0; i <= 10; ++i) {
        const int x = std::min(size.width() - 1, i * (size.width() - 1) / 10);
        const int len = i == 5 || i == 0 || i == 10 ? size.height() : (size.height() + 1) / 2;
        p.drawLine(x, 0, x, len - 1);
    }
    p.end();
    return QPixmap::fromImage(image);
}

// An etched line on the form's colour: a dark line over a light one.
QPixmap Separator(QSize size)
{
    if (size.isEmpty())
        return QPixmap();
    QImage image = Blank(size, QColor(109, 119, 132));
    QPainter p(&image);
    const int dark = std::max(0, size.height() / 2 - 1);
    p.fillRect(QRect(0, dark, size.width(), 1), QColor(52, 58, 68));
    if (dark + 1 < size.height())
        p.fillRect(QRect(0, dark + 1, size.width(), 1), QColor(178, 186, 198));
    p.end();
    return QPixmap::fromImage(image);
}

// The caption close box: a cross on a small raised (or pressed) face.
QPixmap CaptionClose(QSize size, bool pressed)
{
    if (size.isEmpty())
        return QPixmap();
    QImage image = Blank(size, pressed ? QColor(150, 158, 170) : QColor(214, 219, 226));
    QPainter p(&image);
    const int w = size.width(), h = size.height();
    p.setPen(pressed ? QColor(60, 66, 76) : QColor(255, 255, 255));
    p.drawLine(0, 0, w - 1, 0);
    p.drawLine(0, 0, 0, h - 1);
    p.setPen(pressed ? QColor(230, 232, 236) : QColor(70, 76, 86));
    p.drawLine(0, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, 0, w - 1, h - 1);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal shift = pressed ? 1 : 0;
    const qreal m = std::max(2.5, w * 0.27);
    p.setPen(QPen(QColor(20, 22, 26), std::max(1.4, w / 7.0), Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(m + shift, m + shift), QPointF(w - m + shift, h - m + shift));
    p.drawLine(QPointF(w - m + shift, m + shift), QPointF(m + shift, h - m + shift));
    p.end();
    return QPixmap::fromImage(image);
}

// The program icon: a microphone on a round blue badge with a red record dot.
QPixmap ProgramIcon(QSize size)
{
    if (size.isEmpty())
        return QPixmap();
    QImage image = Blank(size, Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size.width() / 32.0, size.height() / 32.0);
    QRadialGradient badge(QPointF(12, 10), 22);
    badge.setColorAt(0, QColor(90, 150, 230));
    badge.setColorAt(1, QColor(20, 60, 140));
    p.setPen(QPen(QColor(10, 30, 80), 1));
    p.setBrush(badge);
    p.drawEllipse(QPointF(16, 16), 15, 15);
    // Microphone: head, stand and base in white.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 247, 250));
    p.drawRoundedRect(QRectF(12, 5, 8, 13), 4, 4);
    p.setPen(QPen(QColor(245, 247, 250), 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(9, 8, 14, 14), 180 * 16, 180 * 16);
    p.drawLine(QPointF(16, 22), QPointF(16, 25.5));
    p.drawLine(QPointF(12, 26), QPointF(20, 26));
    p.setPen(QPen(QColor(120, 0, 0), 0.8));
    p.setBrush(QColor(230, 30, 25));
    p.drawEllipse(QPointF(25, 24), 4.2, 4.2);
    p.end();
    return QPixmap::fromImage(image);
}

} // namespace

void RegisterPlainBitmaps()
{
    const QSize scale = DialogUnitsToPixels(98, 2);
    RegisterBitmap(BitmapResource{ IDB_METER_SCALE, scale, MeterScale });
    RegisterBitmap(BitmapResource{ IDB_METER_SCALE_HIGH_DPI, scale, MeterScale });
    // The separator as the form shows it: to the form's edge, 514 units.
    RegisterBitmap(BitmapResource{ IDB_FORM_SEPARATOR, DialogUnitsToPixels(514, 2), Separator });
    RegisterBitmap(BitmapResource{ IDB_CAPTION_CLOSE, QSize(11, 11), [](QSize s) { return CaptionClose(s, false); } });
    RegisterBitmap(
        BitmapResource{ IDB_CAPTION_CLOSE_PRESSED, QSize(11, 11), [](QSize s) { return CaptionClose(s, true); } });
    RegisterBitmap(BitmapResource{ IDB_PROGRAM_ICON, QSize(32, 32), ProgramIcon });
}

} // namespace res
