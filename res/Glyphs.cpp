// The button glyphs: each one a few paths in a 24 x 24 grid, in its own colours.
#include "res/Glyphs.h"

#include <cmath>

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

namespace res {
namespace {

// Paints each glyph as vector shapes with QPainter. DrawGlyph maps the caller's box onto the grid
// and calls DrawInGrid, whose switch draws the shapes directly or through the helpers. Badged
// glyphs go through Scaled, which calls DrawGlyph again at a smaller size. Later shapes cover
// earlier ones, so the drawing order matters. Most helpers leave their pen and brush set, so code
// that follows must choose its own; DrawGlyph restores the caller's painter at the end.
const QColor kInk(40, 52, 78);        // transport symbols
const QColor kOutline(30, 34, 42);

// Pen widths are in grid units and grow with the box, so a width of 1 in a 48-pixel box is 2
// pixels.
QPen Outline(qreal w = 1.0) { return QPen(kOutline, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }
QPen Stroke(const QColor& c, qreal w) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// The blend runs between two fixed heights in the painter's current coordinates, not over the
// shape being filled. The default of 3 to 21 suits symbols of nearly full height; a small shape
// should pass its own top and bottom, or it shows only a slice of the blend.
QLinearGradient Shade(const QColor& c, qreal y0 = 3, qreal y1 = 21)
{
    QLinearGradient g(0, y0, 0, y1);
    g.setColorAt(0, c.lighter(135));
    g.setColorAt(1, c.darker(115));
    return g;
}

// The path is closed here, so callers do not repeat the first point. An empty list gives an empty
// path and draws nothing.
void Polygon(QPainter& p, std::initializer_list<QPointF> points, const QBrush& fill, const QPen& pen)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF& pt : points) {
        if (first)
            path.moveTo(pt);
        else
            path.lineTo(pt);
        first = false;
    }
    path.closeSubpath();
    p.setPen(pen);
    p.setBrush(fill);
    p.drawPath(path);
}

void Triangle(QPainter& p, QPointF a, QPointF b, QPointF c, const QColor& colour)
{
    Polygon(p, { a, b, c }, Shade(colour), Stroke(colour.darker(160), 0.8));
}

// The fold is 30 percent of the width. The sheet is drawn with its top right corner cut off, then
// the grey turned-down corner is laid over the cut.
void Page(QPainter& p, QRectF r, bool lines)
{
    const qreal fold = r.width() * 0.3;
    Polygon(p,
            { r.topLeft(), QPointF(r.right() - fold, r.top()), QPointF(r.right(), r.top() + fold), r.bottomRight(),
              r.bottomLeft() },
            QColor(252, 252, 248), Outline(0.9));
    Polygon(p,
            { QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
              QPointF(r.right(), r.top() + fold) },
            QColor(210, 214, 220), Outline(0.7));
    if (!lines)
        return;
    p.setPen(Stroke(QColor(110, 120, 140), 1.0));
    // Lines start 2 below the fold and stop 1.5 short of the bottom edge. The page in Search has
    // top 2.5, fold 3.9 and bottom 19.5, so its lines fall at 8.4, 11.4, 14.4 and 17.4.
    for (qreal y = r.top() + fold + 2; y < r.bottom() - 1.5; y += 3)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

// Everything is sized from r, so the badge keeps its proportions. The gradient's centre sits up
// and left of the disc's, which puts the highlight there. For r 5.5 the arms reach about 3 units
// from the centre, and their round ends stay inside the disc.
void PlusBadge(QPainter& p, QPointF c, qreal r)
{
    p.setPen(Stroke(QColor(20, 100, 30), 0.8));
    QRadialGradient g(c - QPointF(r / 3, r / 3), r * 1.4);
    g.setColorAt(0, QColor(120, 220, 110));
    g.setColorAt(1, QColor(30, 140, 40));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    p.setPen(Stroke(Qt::white, r * 0.45));
    p.drawLine(c - QPointF(r * 0.55, 0), c + QPointF(r * 0.55, 0));
    p.drawLine(c - QPointF(0, r * 0.55), c + QPointF(0, r * 0.55));
}

// Rows fall at y 6, 11.5 and 17. The pen is switched off for the bullets, since an outline would
// make them larger than their radius, and set again for each line.
void ListLines(QPainter& p, const QColor& bullet)
{
    for (int i = 0; i < 3; ++i) {
        const qreal y = 6 + i * 5.5;
        p.setPen(Qt::NoPen);
        p.setBrush(bullet);
        p.drawEllipse(QPointF(5, y), 1.8, 1.8);
        p.setPen(Stroke(kInk, 2.0));
        p.drawLine(QPointF(9, y), QPointF(21, y));
    }
}

// The pencil is laid out along the x axis with its point at -11, then turned about the grid's
// centre, which brings the point to about (4.2, 19.8), the lower left. The save and restore keep
// that turn away from later drawing.
void Pencil(QPainter& p)
{
    p.save();
    p.translate(12, 12);
    p.rotate(-45);
    Polygon(p, { QPointF(-11, 0), QPointF(-6.5, -2.6), QPointF(-6.5, 2.6) }, QColor(235, 200, 150), Outline(0.7));
    // The dark lead covers the first 1.7 units of the wooden cone, so it must be drawn after it.
    Polygon(p, { QPointF(-11, 0), QPointF(-9.3, -1.0), QPointF(-9.3, 1.0) }, QColor(40, 40, 40), QPen(Qt::NoPen));
    p.setPen(Outline(0.7));
    p.setBrush(Shade(QColor(240, 185, 30), -2.6, 2.6));
    p.drawRect(QRectF(-6.5, -2.6, 12, 5.2));
    p.setBrush(QColor(190, 195, 205));
    p.drawRect(QRectF(5.5, -2.6, 1.6, 5.2));
    p.setBrush(QColor(240, 130, 150));
    p.drawRoundedRect(QRectF(7.1, -2.6, 3.2, 5.2), 1, 1);
    p.restore();
}

// The cloth's lower edge is the upper curve moved down by 8 and traced backwards. Change the
// control points of both together to keep the flag evenly wide.
void Flag(QPainter& p)
{
    p.setPen(Stroke(QColor(60, 50, 40), 2.0));
    p.drawLine(QPointF(5.5, 3), QPointF(5.5, 21.5));
    QPainterPath flag;
    flag.moveTo(6.5, 4);
    flag.cubicTo(10, 2, 13, 6.5, 19.5, 4.5);
    flag.lineTo(19.5, 12.5);
    flag.cubicTo(13, 14.5, 10, 10, 6.5, 12);
    flag.closeSubpath();
    p.setPen(Stroke(QColor(140, 30, 10), 0.8));
    p.setBrush(Shade(QColor(235, 80, 30), 4, 13));
    p.drawPath(flag);
}

// Drawn from back to front: board, paper, clip, then the writing at y 9.5, 12.5, 15.5 and 18.5.
void Clipboard(QPainter& p)
{
    p.setPen(Outline(0.8));
    p.setBrush(Shade(QColor(170, 120, 70)));
    p.drawRoundedRect(QRectF(4.5, 3.5, 15, 18.5), 1.5, 1.5);
    p.setBrush(QColor(252, 252, 248));
    p.drawRect(QRectF(6.5, 6, 11, 14));
    p.setBrush(QColor(180, 185, 195));
    p.drawRoundedRect(QRectF(9, 2, 6, 3.5), 1, 1);
    p.setPen(Stroke(QColor(110, 120, 140), 1.0));
    for (qreal y = 9.5; y < 19; y += 3)
        p.drawLine(QPointF(8.5, y), QPointF(15.5, y));
}

// The handle goes first so that the lens and its thick rim hide the handle's rounded inner end. It
// starts 0.75 r out on both axes, about 1.06 r from the centre, which is under the rim.
void Magnifier(QPainter& p, QPointF c, qreal r)
{
    p.setPen(Stroke(QColor(120, 80, 40), r * 0.6));
    p.drawLine(c + QPointF(r * 0.75, r * 0.75), c + QPointF(r * 1.75, r * 1.75));
    p.setPen(Stroke(kOutline, r * 0.35));
    QRadialGradient g(c - QPointF(r / 3, r / 3), r * 1.2);
    g.setColorAt(0, QColor(235, 245, 255));
    g.setColorAt(1, QColor(150, 190, 230));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
}

void Headphones(QPainter& p)
{
    p.setPen(Stroke(QColor(50, 56, 70), 2.2));
    // An open path is still filled, so without this the band would become a solid dome. The
    // control points lie at y 2, but the curve itself rises only to 5.25.
    p.setBrush(Qt::NoBrush);
    QPainterPath band;
    band.moveTo(4.5, 15);
    band.cubicTo(4.5, 2, 19.5, 2, 19.5, 15);
    p.drawPath(band);
    p.setPen(Outline(0.8));
    p.setBrush(Shade(QColor(70, 90, 140), 13, 21));
    p.drawRoundedRect(QRectF(2.5, 12.5, 5, 8.5), 2, 2);
    p.drawRoundedRect(QRectF(16.5, 12.5, 5, 8.5), 2, 2);
}

void Gear(QPainter& p)
{
    const QColor metal(95, 108, 128);
    p.save();
    p.translate(12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(metal);
    // Each tooth is drawn at the top and the painter then turned by 45 degrees. Eight turns make a
    // full circle, so the shading of the disc afterwards is upright again. The disc has radius 7.2
    // and covers the teeth's inner ends at 4.5.
    for (int i = 0; i < 8; ++i) {
        p.drawRoundedRect(QRectF(-2.2, -10.5, 4.4, 6), 0.8, 0.8);
        p.rotate(45);
    }
    p.setPen(Stroke(metal.darker(150), 0.8));
    p.setBrush(Shade(metal, -7, 7));
    p.drawEllipse(QPointF(0, 0), 7.2, 7.2);
    // The hub is a hole: the face shows through it.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    // Clear mode makes pixels transparent whatever the brush colour, so the target needs an alpha
    // channel for the hole to work. With no pen the hole keeps its radius of 2.8.
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(0, 0), 2.8, 2.8);
    // Also brings back the normal composition mode; otherwise whatever is drawn next would erase
    // too.
    p.restore();
}

// Draws another glyph into the upper left part of the box (for the badged ones).
void Scaled(QPainter& p, Glyph g, qreal scale)
{
    // Scaling about the origin keeps the top left corner in place: at 0.85 the glyph fills 20.4
    // units, leaving room for a badge at the lower right. The glyphs passed in do not use Scaled
    // themselves, so the recursion ends after one level.
    p.save();
    p.scale(scale, scale);
    DrawGlyph(p, g, QRectF(0, 0, 24, 24));
    p.restore();
}

// Expects the painter to be in grid coordinates already, which DrawGlyph sets up. There is no
// default case, so a value without a case draws nothing.
void DrawInGrid(QPainter& p, Glyph glyph)
{
    switch (glyph) {
    case Glyph::Record: {
        // The gradient is centred up and left of the disc's centre at (12, 12), so the button
        // looks lit from that side.
        QRadialGradient g(QPointF(9.5, 9), 11);
        g.setColorAt(0, QColor(255, 120, 110));
        g.setColorAt(1, QColor(185, 10, 10));
        p.setPen(Stroke(QColor(110, 0, 0), 0.9));
        p.setBrush(g);
        p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
        break;
    }
    case Glyph::Play:
        Triangle(p, QPointF(6.5, 3.5), QPointF(6.5, 20.5), QPointF(20.5, 12), QColor(40, 165, 60));
        break;
    case Glyph::Stop:
        p.setPen(Stroke(kInk.darker(130), 0.8));
        p.setBrush(Shade(kInk));
        p.drawRoundedRect(QRectF(5, 5, 14, 14), 1.5, 1.5);
        break;
    case Glyph::Pause:
        p.setPen(Stroke(kInk.darker(130), 0.8));
        p.setBrush(Shade(kInk));
        p.drawRoundedRect(QRectF(5.5, 4.5, 4.8, 15), 1, 1);
        p.drawRoundedRect(QRectF(13.7, 4.5, 4.8, 15), 1, 1);
        break;
    case Glyph::Begin:
        p.setPen(Stroke(kInk.darker(130), 0.8));
        p.setBrush(Shade(kInk));
        p.drawRect(QRectF(3.5, 5, 3, 14));
        Triangle(p, QPointF(20, 5), QPointF(20, 19), QPointF(8, 12), kInk);
        break;
    case Glyph::Rewind:
        // The second triangle's tip touches the middle of the first one's base at x 12. Forward is
        // the mirror image of this pair.
        Triangle(p, QPointF(12, 5), QPointF(12, 19), QPointF(2.5, 12), kInk);
        Triangle(p, QPointF(21.5, 5), QPointF(21.5, 19), QPointF(12, 12), kInk);
        break;
    case Glyph::Forward:
        Triangle(p, QPointF(2.5, 5), QPointF(2.5, 19), QPointF(12, 12), kInk);
        Triangle(p, QPointF(12, 5), QPointF(12, 19), QPointF(21.5, 12), kInk);
        break;
    case Glyph::Open:
        Polygon(p, { QPointF(2.5, 5), QPointF(9, 5), QPointF(11, 7.5), QPointF(20, 7.5), QPointF(20, 20),
                     QPointF(2.5, 20) },
                Shade(QColor(215, 160, 50)), Stroke(QColor(120, 80, 10), 0.9));
        // The front flap is drawn over the back of the folder, and its gradient is limited to its
        // own height, 11 to 20.
        Polygon(p, { QPointF(6, 11), QPointF(23, 11), QPointF(20, 20), QPointF(2.5, 20) },
                Shade(QColor(250, 205, 90), 11, 20), Stroke(QColor(120, 80, 10), 0.9));
        break;
    case Glyph::Close:
        // The cross is drawn twice, first wide and dark, then narrower and bright. The widths of
        // 5.2 and 3.4 leave a dark rim of 0.9 on each side.
        p.setPen(Stroke(QColor(120, 10, 10), 5.2));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        p.setPen(Stroke(QColor(225, 45, 35), 3.4));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case Glyph::New: {
        Page(p, QRectF(5, 3, 13, 18), false);
        QPainterPath star;
        const QPointF c(17.5, 6.5);
        // Eight corners, 45 degrees apart, alternate between radius 5 and 1.6, which makes a star
        // with four points. The first is straight up at (17.5, 1.5), because y grows downwards and
        // the cosine is negated.
        for (int i = 0; i < 8; ++i) {
            const qreal r = i % 2 ? 1.6 : 5.0;
            const qreal a = i * 3.14159265 / 4;
            const QPointF pt = c + QPointF(r * std::sin(a), -r * std::cos(a));
            if (i == 0)
                star.moveTo(pt);
            else
                star.lineTo(pt);
        }
        star.closeSubpath();
        p.setPen(Stroke(QColor(170, 120, 0), 0.7));
        p.setBrush(QColor(255, 215, 40));
        p.drawPath(star);
        break;
    }
    case Glyph::Archive:
        p.setPen(Stroke(QColor(90, 55, 20), 0.9));
        p.setBrush(Shade(QColor(190, 135, 75), 10, 21));
        p.drawRect(QRectF(4, 10, 16, 10.5));
        p.setBrush(Shade(QColor(160, 110, 55), 5.5, 10));
        p.drawRect(QRectF(2.5, 5.5, 19, 4.5));
        p.setPen(Stroke(QColor(70, 40, 10), 1.6));
        p.drawLine(QPointF(9.5, 13.5), QPointF(14.5, 13.5));
        break;
    case Glyph::Backup:
        // The case has its top right corner cut off. The shutter, its slot and the label follow,
        // each drawn over it.
        Polygon(p, { QPointF(3.5, 3.5), QPointF(18, 3.5), QPointF(20.5, 6), QPointF(20.5, 20.5), QPointF(3.5, 20.5) },
                Shade(QColor(50, 95, 175)), Stroke(QColor(20, 40, 90), 0.9));
        p.setPen(Stroke(QColor(90, 95, 105), 0.6));
        p.setBrush(QColor(200, 205, 212));
        p.drawRect(QRectF(7.5, 3.5, 8.5, 6));
        p.setBrush(QColor(60, 65, 75));
        p.drawRect(QRectF(12.5, 4.5, 2, 4));
        p.setBrush(QColor(250, 250, 245));
        p.drawRect(QRectF(6.5, 12.5, 11, 8));
        break;
    case Glyph::Options:
        Gear(p);
        break;
    case Glyph::Monitor:
        Headphones(p);
        break;
    case Glyph::PlayMonitor:
        Headphones(p);
        Triangle(p, QPointF(9.5, 9), QPointF(9.5, 19), QPointF(17, 14), QColor(40, 165, 60));
        break;
    case Glyph::Transcribe:
        Page(p, QRectF(3.5, 3, 14, 18.5), true);
        p.setPen(Stroke(QColor(110, 0, 0), 0.7));
        p.setBrush(QColor(225, 30, 25));
        p.drawEllipse(QPointF(18.5, 17.5), 4, 4);
        break;
    case Glyph::Agenda:
        ListLines(p, QColor(40, 110, 210));
        break;
    case Glyph::Docket:
        Clipboard(p);
        break;
    case Glyph::Markers:
        Flag(p);
        break;
    case Glyph::EditNote:
        Pencil(p);
        break;
    case Glyph::DeleteNote:
        Polygon(p, { QPointF(6, 7.5), QPointF(18, 7.5), QPointF(16.8, 21), QPointF(7.2, 21) },
                Shade(QColor(200, 70, 55), 7, 21), Stroke(QColor(80, 20, 15), 0.9));
        p.setPen(Stroke(QColor(80, 20, 15), 2.0));
        p.drawLine(QPointF(4.5, 5.5), QPointF(19.5, 5.5));
        p.drawLine(QPointF(10, 3.5), QPointF(14, 3.5));
        p.setPen(Stroke(QColor(255, 220, 210), 1.1));
        for (qreal x : { 9.5, 12.0, 14.5 })
            p.drawLine(QPointF(x, 10), QPointF(x, 18.5));
        break;
    case Glyph::Details: {
        QRadialGradient g(QPointF(9, 8), 13);
        g.setColorAt(0, QColor(90, 160, 240));
        g.setColorAt(1, QColor(25, 75, 165));
        p.setPen(Stroke(QColor(15, 45, 110), 0.9));
        p.setBrush(g);
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12, 7), 1.8, 1.8);
        p.drawRoundedRect(QRectF(10.6, 10, 2.8, 8.5), 0.8, 0.8);
        break;
    }
    case Glyph::Find:
        Magnifier(p, QPointF(10, 10), 6.5);
        break;
    case Glyph::Search:
        Page(p, QRectF(2.5, 2.5, 13, 17), true);
        Magnifier(p, QPointF(14, 13), 5);
        break;
    case Glyph::Up:
        Triangle(p, QPointF(12, 5), QPointF(21, 18), QPointF(3, 18), kInk);
        break;
    case Glyph::Down:
        Triangle(p, QPointF(3, 6), QPointF(21, 6), QPointF(12, 19), kInk);
        break;
    case Glyph::AddNote:
        Page(p, QRectF(3, 2.5, 13, 18), true);
        PlusBadge(p, QPointF(17, 16.5), 5.5);
        break;
    case Glyph::Undo: {
        QPainterPath arc;
        arc.moveTo(19.5, 19);
        arc.cubicTo(20.5, 10, 15, 8, 9, 8.5);
        p.setPen(Stroke(QColor(30, 90, 180), 3.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(arc);
        // The arrowhead comes after the arc and covers its end at (9, 8.5).
        Polygon(p, { QPointF(2.5, 8.5), QPointF(10, 2.5), QPointF(10, 14.5) }, QColor(30, 90, 180),
                Stroke(QColor(15, 50, 110), 0.8));
        break;
    }
    case Glyph::Mixer: {
        const QColor knobs[] = { QColor(220, 70, 50), QColor(40, 150, 70), QColor(40, 110, 210) };
        // Top edge of each knob, in the same order as the colours. Each knob is 4 high and passes
        // that range to Shade, so it shows the whole blend wherever it stands on its track.
        const qreal at[] = { 14, 6.5, 11 };
        for (int i = 0; i < 3; ++i) {
            const qreal x = 5.5 + i * 6.5;
            p.setPen(Stroke(QColor(40, 44, 52), 1.6));
            p.drawLine(QPointF(x, 3), QPointF(x, 21));
            p.setPen(Outline(0.7));
            p.setBrush(Shade(knobs[i], at[i], at[i] + 4));
            p.drawRoundedRect(QRectF(x - 3, at[i], 6, 4), 1, 1);
        }
        break;
    }
    case Glyph::EditAgenda:
        Scaled(p, Glyph::Agenda, 0.85);
        // Scaled always draws from the current origin, so the origin is moved first. At 0.62 the
        // pencil's grid is 14.88 units wide and spans 9 to 23.88, just inside the box.
        p.save();
        p.translate(9, 9);
        Scaled(p, Glyph::EditNote, 0.62);
        p.restore();
        break;
    case Glyph::AddAgendaItem:
        Scaled(p, Glyph::Agenda, 0.85);
        // Drawn after the list so that it covers the corner. With centre (18, 17.5) and radius 5.5
        // the disc ends at x 23.5 and y 23, inside the grid.
        PlusBadge(p, QPointF(18, 17.5), 5.5);
        break;
    case Glyph::AddDocketItem:
        Scaled(p, Glyph::Docket, 0.85);
        PlusBadge(p, QPointF(18, 17.5), 5.5);
        break;
    case Glyph::AddMarker:
        Scaled(p, Glyph::Markers, 0.9);
        PlusBadge(p, QPointF(18, 17.5), 5.5);
        break;
    }
}

} // namespace

// Moves to the box's corner before scaling, so that the offset stays in the caller's units. For a
// box at (10, 10) of 48 by 48 the scale is 2, and grid point (12, 12) lands on (34, 34). Width and
// height are scaled separately, so a box that is not square stretches the glyph.
void DrawGlyph(QPainter& p, Glyph glyph, const QRectF& box)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.topLeft());
    p.scale(box.width() / 24.0, box.height() / 24.0);
    DrawInGrid(p, glyph);
    p.restore();
}

} // namespace res
