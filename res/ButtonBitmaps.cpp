// The owner-drawn buttons' bitmaps: for each button name a face up ("U"),
// pressed ("D") and disabled ("X"), the transport's small sets ("S") for the
// compact window, and the Record button's faces while a recording runs.
#include "res/ResourceParts.h"

#include <algorithm>
#include <utility>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "platform/win/Resources.h"
#include "res/Glyphs.h"

namespace res {

using platform::win::BitmapResource;
using platform::win::RegisterBitmap;

namespace {

enum class Face { Up, Down, Disabled, Recording };

const QColor kFormColour(109, 119, 132);

// The glyph and caption in their own colours on a transparent layer.
QImage Content(QSize size, Glyph glyph, const QString& caption, bool lit)
{
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const qreal w = size.width(), h = size.height();
    const qreal pad = std::max(2.0, h / 8.0);

    QFont font("Liberation Sans");
    font.setPixelSize(std::clamp(int(h * 0.42), 9, 12));
    font.setBold(h >= 30);
    const QFontMetricsF metrics(font);
    const qreal textWidth = caption.isEmpty() ? 0 : metrics.horizontalAdvance(caption);
    const qreal gap = std::max(2.0, h / 10.0);

    // The caption goes beside the glyph, or under it on a tall face, or is left
    // out where neither fits.
    qreal side = std::min(w, h) - 2 * pad;
    if (h >= 30)
        side = std::min(side, h * 0.62);
    enum { Bare, Beside, Below } layout = Bare;
    if (!caption.isEmpty() && side + gap + textWidth + 2 * pad <= w)
        layout = Beside;
    else if (!caption.isEmpty() && h >= 34 && textWidth + 2 * pad <= w)
        layout = Below;

    QRectF box, text;
    if (layout == Beside) {
        const qreal left = (w - side - gap - textWidth) / 2;
        box = QRectF(left, (h - side) / 2, side, side);
        text = QRectF(box.right() + gap, 0, textWidth + 1, h);
    } else if (layout == Below) {
        // Plain and smaller, so the glyph keeps most of the face.
        font.setBold(false);
        font.setPixelSize(10);
        const qreal textHeight = QFontMetricsF(font).height();
        side = h - 6 - textHeight;
        box = QRectF((w - side) / 2, 3, side, side);
        text = QRectF(0, box.bottom(), w, textHeight);
    } else {
        box = QRectF((w - side) / 2, (h - side) / 2, side, side);
    }
    if (lit) {
        // A glow round the record dot while recording.
        QRadialGradient glow(box.center(), side * 0.75);
        glow.setColorAt(0, QColor(255, 60, 40, 200));
        glow.setColorAt(1, QColor(255, 60, 40, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(box.center(), side * 0.75, side * 0.75);
    }
    DrawGlyph(p, glyph, box);
    if (layout != Bare) {
        p.setFont(font);
        p.setPen(lit ? QColor(150, 0, 0) : QColor(20, 26, 38));
        p.drawText(text, Qt::AlignCenter, caption);
    }
    return layer;
}

// Disabled look: the content in flat grey with a light emboss under it.
QImage Greyed(const QImage& content)
{
    QImage grey = content.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int a = qAlpha(line[x]);
            const int g = 118 + qGray(line[x]) / 6;
            line[x] = qRgba(g, g, g, a);
        }
    }
    QImage light(grey.size(), QImage::Format_ARGB32_Premultiplied);
    light.fill(Qt::transparent);
    QPainter p(&light);
    p.drawImage(0, 0, grey);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(light.rect(), QColor(255, 255, 255, 190));
    p.end();

    QImage out(grey.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter q(&out);
    q.drawImage(1, 1, light);
    q.drawImage(0, 0, grey);
    return out;
}

QPixmap PaintButton(QSize size, Face face, Glyph glyph, const QString& caption)
{
    if (size.isEmpty())
        return QPixmap();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(kFormColour);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF outer = QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = std::min(3.0, std::min(size.width(), size.height()) / 5.0);
    QLinearGradient fill(0, 0, 0, size.height());
    switch (face) {
    case Face::Up:
        fill.setColorAt(0, QColor(246, 248, 251));
        fill.setColorAt(1, QColor(196, 203, 212));
        break;
    case Face::Down:
        fill.setColorAt(0, QColor(160, 170, 183));
        fill.setColorAt(1, QColor(200, 207, 216));
        break;
    case Face::Disabled:
        fill.setColorAt(0, QColor(206, 209, 214));
        fill.setColorAt(1, QColor(192, 196, 202));
        break;
    case Face::Recording:
        fill.setColorAt(0, QColor(236, 196, 192));
        fill.setColorAt(1, QColor(250, 226, 222));
        break;
    }
    p.setPen(QPen(face == Face::Disabled ? QColor(128, 134, 142) : QColor(38, 44, 54), 1));
    p.setBrush(fill);
    p.drawRoundedRect(outer, radius, radius);

    // Bevel: light above and left when raised, shadow there when pressed.
    const QRectF inner = outer.adjusted(1, 1, -1, -1);
    const bool raised = face == Face::Up || face == Face::Disabled;
    const QColor light(255, 255, 255, raised ? 200 : 0);
    const QColor dark(0, 0, 0, raised ? 60 : 90);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(raised ? light : dark, 1));
    p.drawLine(inner.topLeft() + QPointF(radius / 2, 0), inner.topRight() - QPointF(radius / 2, 0));
    p.drawLine(inner.topLeft() + QPointF(0, radius / 2), inner.bottomLeft() - QPointF(0, radius / 2));
    if (raised) {
        p.setPen(QPen(dark, 1));
        p.drawLine(inner.bottomLeft() + QPointF(radius / 2, 0), inner.bottomRight() - QPointF(radius / 2, 0));
        p.drawLine(inner.topRight() + QPointF(0, radius / 2), inner.bottomRight() - QPointF(0, radius / 2));
    }

    const bool lit = face == Face::Recording;
    QImage content = Content(size, glyph, caption, lit);
    if (face == Face::Disabled)
        content = Greyed(content);
    // A pressed face shows its picture moved down and right by a pixel.
    const int shift = face == Face::Down || face == Face::Recording ? 1 : 0;
    p.drawImage(shift, shift, content);
    p.end();
    return QPixmap::fromImage(image);
}

void Register(const std::string& name, QSize size, Face face, Glyph glyph, QString caption)
{
    RegisterBitmap(BitmapResource{ name, size, [face, glyph, caption](QSize s) {
                                      return PaintButton(s, face, glyph, caption);
                                  } });
}

// One button's three faces under NAME+"U", NAME+"D" and NAME+"X".
void RegisterSet(const std::string& name, QSize size, Glyph glyph, const QString& caption)
{
    Register(name + "U", size, Face::Up, glyph, caption);
    Register(name + "D", size, Face::Down, glyph, caption);
    Register(name + "X", size, Face::Disabled, glyph, caption);
}

struct ButtonSet {
    const char* name;
    Glyph glyph;
    const char* caption; // shown beside the glyph where the face is wide enough
    int w, h;            // dialog units of the template's box
};

// Sizes are the boxes the templates give these buttons: a bitmap button is sized
// to its bitmap. Buttons of panels and parked buttons take sizes of our choosing.
const ButtonSet kSets[] = {
    { "MYRECORD", Glyph::Record, "Record", 60, 25 },
    { "MYSTOP", Glyph::Stop, "Stop", 60, 25 },
    { "MYPLAY", Glyph::Play, "Play", 60, 25 },
    { "MYPAUSE", Glyph::Pause, "Pause", 60, 25 },
    { "MYPLAYMONITORBIG", Glyph::PlayMonitor, "Live", 42, 14 },
    { "MYARCH", Glyph::Archive, "Archive", 42, 25 },
    { "MYBACKUP", Glyph::Backup, "Backup", 42, 25 },
    { "MYOPEN", Glyph::Open, "Open", 42, 26 },
    { "MYCLOSEBIG", Glyph::Close, "Close", 42, 26 },
    { "MYNEW", Glyph::New, "New", 42, 26 },
    { "MYBEG", Glyph::Begin, "", 42, 23 },
    { "MYRW", Glyph::Rewind, "", 42, 23 },
    { "MYFF", Glyph::Forward, "", 42, 23 },
    { "MYOPTIONS", Glyph::Options, "Options", 42, 14 },
    { "MYLISKET", Glyph::Transcribe, "Lisket", 42, 14 },
    { "MYMONITOR", Glyph::Monitor, "Monitor", 42, 14 },
    { "MYEDITNOTE", Glyph::EditNote, "", 28, 14 },
    { "MYDELNOTE", Glyph::DeleteNote, "", 28, 14 },
    { "MYDETAILS", Glyph::Details, "", 28, 14 },
    { "MYFIND", Glyph::Find, "", 28, 14 },
    { "MYUP", Glyph::Up, "", 11, 14 },
    { "MYDOWN", Glyph::Down, "", 11, 14 },
    { "MYAGENDA", Glyph::Agenda, "Agenda", 42, 14 },
    { "MYDOCKET", Glyph::Docket, "Docket", 42, 14 },
    { "MYMARKERS", Glyph::Markers, "Markers", 42, 14 },
    { "MYADDNOTE", Glyph::AddNote, "Add Note", 47, 14 },
    // Parked on the form, never shown.
    { "MYUNDO", Glyph::Undo, "Undo", 42, 14 },
    { "MYSEARCH", Glyph::Search, "", 28, 14 },
    { "MYEDITAGENDA", Glyph::EditAgenda, "Agenda", 42, 14 },
    { "MYMIXER", Glyph::Mixer, "Mixer", 42, 14 },
    // The agenda and markers panels.
    { "MYADDAGENDAITEM", Glyph::AddAgendaItem, "Add Item", 42, 14 },
    { "MYADDDOCKETITEM", Glyph::AddDocketItem, "Add Item", 42, 14 },
    { "MYADDMARKER", Glyph::AddMarker, "Add", 42, 14 },
    { "MYMARKERAGENDAUP", Glyph::Up, "", 11, 14 },
    { "MYMARKERAGENDADOWN", Glyph::Down, "", 11, 14 },
};

// The compact window's transport row: Record, Stop, Play and Pause, the time
// field and the meters share 400 pixels, so its buttons are small and bare.
constexpr QSize kSmallTransport(32, 24);

struct SmallSet {
    const char* name;
    Glyph glyph;
};

const SmallSet kSmallSets[] = {
    { "MYPLAYS", Glyph::Play }, { "MYSTOPS", Glyph::Stop }, { "MYPAUSES", Glyph::Pause },
    { "MYBEGS", Glyph::Begin }, { "MYRWS", Glyph::Rewind }, { "MYFFS", Glyph::Forward },
    { "MYRECS", Glyph::Record },
};

} // namespace

void RegisterButtonBitmaps()
{
    for (const ButtonSet& set : kSets)
        RegisterSet(set.name, DialogUnitsToPixels(set.w, set.h), set.glyph, QString::fromUtf8(set.caption));
    for (const SmallSet& set : kSmallSets)
        RegisterSet(set.name, kSmallTransport, set.glyph, QString());

    // The Record button's disabled face while a recording runs: lit, not grey.
    Register("MYRECORDINGX", DialogUnitsToPixels(60, 25), Face::Recording, Glyph::Record, "REC");
    Register("MYRECINGSX", kSmallTransport, Face::Recording, Glyph::Record, QString());
    // The Close button's pressed face is also loaded under a second name.
    Register("MYCLOSEBIGGD", DialogUnitsToPixels(42, 26), Face::Down, Glyph::Close, "Close");
    // The form names the Play-Monitor and Close buttons MYPLAYMON and MYCLOSE; the
    // view loads their explicit sets, and a builder going by the form's names finds
    // the same faces under those names.
    const std::pair<const char*, std::string> aliases[] = { { "MYPLAYMON", "MYPLAYMONITORBIG" },
                                                            { "MYCLOSE", "MYCLOSEBIG" } };
    for (const auto& [alias, name] : aliases)
        for (const ButtonSet& set : kSets)
            if (name == set.name)
                RegisterSet(alias, DialogUnitsToPixels(set.w, set.h), set.glyph, QString::fromUtf8(set.caption));
}

} // namespace res
