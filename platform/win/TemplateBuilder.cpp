// The template builder: Qt widgets for a dialog or form template.
#include "platform/win/TemplateBuilder.h"

#include "platform/win/ControlWidgets.h"
#include "platform/win/Controls.h"
#include "platform/win/Gdi.h"
#include "platform/win/Wnd.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <cmath>

namespace platform::win {
namespace {

// A label's text as shown: "&x" marks a mnemonic (dropped), "&&" is one "&".
QString LabelText(const std::string& text, bool noPrefix)
{
    QString t = QString::fromStdString(text);
    if (noPrefix)
        return t;
    QString out;
    for (int i = 0; i < t.size(); ++i) {
        // The marker is skipped and the character after it copied unseen, so "&File" gives "File"
        // and "A && B" gives "A & B". An "&" at the very end has nothing to mark and stays.
        if (t[i] == QLatin1Char('&') && i + 1 < t.size()) {
            ++i;
        }
        out += t[i];
    }
    return out;
}

// Picks the control class that goes with the widget MakeWidget makes for the same kind, so a
// change to one switch usually needs the other. Labels, group boxes, bitmaps and icons share
// CStatic through the default.
std::unique_ptr<CWnd> MakeControl(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Edit:
        return std::make_unique<CEdit>();
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
        return std::make_unique<CButton>();
    case ControlKind::BitmapButton:
        return std::make_unique<CBitmapButton>();
    case ControlKind::ListBox:
        return std::make_unique<CListBox>();
    case ControlKind::ComboBox:
    case ControlKind::DropList:
        return std::make_unique<CComboBox>();
    case ControlKind::Trackbar:
        return std::make_unique<CSliderCtrl>();
    case ControlKind::ProgressBar:
        return std::make_unique<CProgressCtrl>();
    default:
        return std::make_unique<CStatic>();
    }
}

// The new widget belongs to `parent`. `geometry` comes in as the template's pixels and may be
// changed (a bitmap without a size, a combo box's height), so the caller places the widget only
// after this returns.
QWidget* MakeWidget(const ControlTemplate& c, QWidget* parent, QRect& geometry)
{
    bool noPrefix = c.style & StyleNoPrefix;
    switch (c.kind) {
    case ControlKind::Label: {
        auto* l = new QLabel(LabelText(c.text, noPrefix), parent);
        l->setWordWrap(true);
        Qt::Alignment h = (c.style & StyleCentre) ? Qt::AlignHCenter : (c.style & StyleRight) ? Qt::AlignRight : Qt::AlignLeft;
        l->setAlignment(h | Qt::AlignTop);
        return l;
    }
    case ControlKind::Edit: {
        Qt::Alignment h = (c.style & StyleCentre) ? Qt::AlignHCenter : (c.style & StyleRight) ? Qt::AlignRight : Qt::AlignLeft;
        if (c.style & StyleMultiLine) {
            auto* e = new QPlainTextEdit(parent);
            e->setPlainText(QString::fromStdString(c.text));
            e->setReadOnly(c.style & StyleReadOnly);
            e->setVerticalScrollBarPolicy((c.style & StyleVScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // Without wrapping, long lines run past the right edge; as the horizontal bar is off,
            // the view follows the caret there.
            e->setLineWrapMode((c.style & StyleAutoHScroll) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
            // Tab moves on to the next control, as in the rest of a dialog, and puts no tab
            // character into the text.
            e->setTabChangesFocus(true);
            e->setProperty("pwWantReturn", (c.style & StyleWantReturn) != 0);
            e->document()->setDocumentMargin(1);
            if (h != Qt::AlignLeft) {
                // The option is read, changed and put back, so that its other settings survive the
                // new alignment.
                QTextOption option = e->document()->defaultTextOption();
                option.setAlignment(h);
                e->document()->setDefaultTextOption(option);
            }
            return e;
        }
        auto* e = new QLineEdit(QString::fromStdString(c.text), parent);
        e->setReadOnly(c.style & StyleReadOnly);
        e->setAlignment(h | Qt::AlignVCenter);
        e->setTextMargins(0, 0, 0, 0);
        if (c.style & StylePassword)
            e->setEchoMode(QLineEdit::Password);
        return e;
    }
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
        auto* b = new QPushButton(QString::fromStdString(c.text), parent);
        // Inside a QDialog a push button is auto-default and would become the default on getting
        // the focus. Turned off, only the template's DefPushButton starts as the default, and the
        // property keeps that choice on the widget.
        b->setAutoDefault(false);
        b->setDefault(c.kind == ControlKind::DefPushButton);
        b->setProperty("pwDefault", c.kind == ControlKind::DefPushButton);
        return b;
    }
    case ControlKind::CheckBox: {
        auto* b = new QCheckBox(QString::fromStdString(c.text), parent);
        b->setChecked(c.state & StateChecked);
        return b;
    }
    case ControlKind::RadioButton: {
        auto* b = new QRadioButton(QString::fromStdString(c.text), parent);
        // Auto-exclusion would tie all radio buttons of one parent together. BuildTemplate puts
        // them into button groups instead, and sets the checked state there, once the button has
        // joined its group.
        b->setAutoExclusive(false);
        return b;
    }
    case ControlKind::GroupBox:
        return new QGroupBox(QString::fromStdString(c.text), parent);
    case ControlKind::BitmapButton: {
        auto* b = new BitmapButtonWidget(parent);
        b->setText(QString::fromStdString(c.text));
        // The text is also the base of the picture names: "OK" asks for "OKU", "OKD" and "OKX".
        b->SetBitmaps(c.text + "U", c.text + "D", c.text + "X");
        return b;
    }
    case ControlKind::Bitmap: {
        auto* l = new QLabel(parent);
        // A template size with no width or height is passed on as an invalid QSize, and the label
        // then takes its size from the loaded picture.
        QPixmap p = LoadBitmap(c.text, geometry.size().isEmpty() ? QSize() : geometry.size());
        l->setProperty("pwBitmap", QString::fromStdString(c.text));
        // A picture that did not load leaves an empty label with the template's geometry, marked
        // by a property.
        if (p.isNull())
            l->setProperty("pwMissingBitmap", true);
        else {
            l->setPixmap(p);
            // Geometry is in device-independent pixels: a 64 x 64 pixmap with a device pixel ratio
            // of 2 makes a 32 x 32 label.
            if (geometry.size().isEmpty())
                geometry.setSize(p.size() / p.devicePixelRatio());
        }
        return l;
    }
    case ControlKind::Icon:
        return new QLabel(parent);
    case ControlKind::ListBox: {
        auto* l = new QListWidget(parent);
        l->setSelectionMode((c.style & StyleExtendedSel) ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
        l->setProperty("pwSort", (c.style & StyleSort) != 0);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Lets the view measure one row for all, so every row must have the same height.
        l->setUniformItemSizes(true);
        return l;
    }
    case ControlKind::ComboBox:
    case ControlKind::DropList: {
        auto* b = new QComboBox(parent);
        b->setEditable(c.kind == ControlKind::ComboBox);
        // Enter in an editable box would otherwise add the typed text to the list.
        b->setInsertPolicy(QComboBox::NoInsert);
        b->setProperty("pwSort", (c.style & StyleSort) != 0);
        // The template's height is the dropped list's; the closed box is one line.
        geometry.setHeight(std::min(geometry.height(), b->sizeHint().height()));
        return b;
    }
    case ControlKind::Trackbar: {
        auto* s = new QSlider((c.style & StyleVertical) ? Qt::Vertical : Qt::Horizontal, parent);
        s->setRange(0, 100);
        s->setTickPosition((c.style & StyleNoTicks) ? QSlider::NoTicks : QSlider::TicksBelow);
        s->setTickInterval(1);
        s->setPageStep(20);
        return s;
    }
    case ControlKind::ProgressBar: {
        auto* p = new QProgressBar(parent);
        p->setOrientation((c.style & StyleVertical) ? Qt::Vertical : Qt::Horizontal);
        p->setRange(0, 100);
        p->setValue(0);
        p->setTextVisible(false);
        return p;
    }
    }
    // A kind without a case still gets a widget, so BuildTemplate needs no null test.
    return new QLabel(parent);
}

} // namespace

// Dividing by 4.0 keeps the fraction for lround, which takes halves away from zero: 5 units are
// 7.5 and give 8 pixels.
int DluToPixelsX(int dlu) { return static_cast<int>(std::lround(dlu * kBaseUnitX / 4.0)); }
int DluToPixelsY(int dlu) { return static_cast<int>(std::lround(dlu * kBaseUnitY / 8.0)); }

QRect DluToPixels(int x, int y, int w, int h)
{
    // Both edges are converted and the size is their difference, so controls that touch in units
    // also touch in pixels. With x = 1 and w = 1 the edges are 2 and 3, a width of 1, and a
    // neighbour at x = 2 starts at 3; converting w alone would give 2 and overlap it.
    int left = DluToPixelsX(x), top = DluToPixelsY(y);
    return QRect(left, top, DluToPixelsX(x + w) - left, DluToPixelsY(y + h) - top);
}

QSize TemplateClientSize(const DialogTemplate& dialog) { return QSize(DluToPixelsX(dialog.w), DluToPixelsY(dialog.h)); }

const DialogTemplate* TemplateOf(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    // BuildTemplate leaves the template's id in this property; a widget without it was not built
    // there.
    QVariant v = widget->property("pwTemplate");
    return v.isValid() ? FindDialog(v.toInt()) : nullptr;
}

void BuildTemplate(CWnd& window, const DialogTemplate& dialog)
{
    QWidget* host = window.GetWidget();
    if (!host)
        return;
    // Set before the controls are made: they inherit it, and a combo box's height is measured with
    // it.
    host->setFont(DialogFont());
    host->setProperty("pwTemplate", dialog.id);
    if (!dialog.isForm)
        host->setWindowTitle(QString::fromStdString(dialog.caption));
    host->resize(TemplateClientSize(dialog));

    QButtonGroup* radios = nullptr;
    ControlKind previous = ControlKind::Label;
    for (const ControlTemplate& c : dialog.controls) {
        QRect geometry = DluToPixels(c.x, c.y, c.w, c.h);
        QWidget* widget = MakeWidget(c, host, geometry);
        widget->setGeometry(geometry);
        if (c.kind == ControlKind::RadioButton) {
            // A group starts at the first radio button, at StyleGroup, or after another kind of
            // control. Two radios, a label and two more radios make two groups, each with its own
            // choice.
            if (!radios || (c.style & StyleGroup) || previous != ControlKind::RadioButton)
                radios = new QButtonGroup(host);
            radios->addButton(static_cast<QAbstractButton*>(widget));
            // The group is exclusive, so if several of its buttons are marked checked in the
            // template, the last one stays checked.
            static_cast<QAbstractButton*>(widget)->setChecked(c.state & StateChecked);
        }
        previous = c.kind;
        // Later siblings are stacked above earlier ones. Sent to the bottom, the box neither
        // covers the controls it frames nor takes their clicks, wherever it stands in the
        // template.
        if (c.kind == ControlKind::GroupBox)
            widget->lower();
        widget->setEnabled(!(c.state & StateDisabled));
        // Said for shown controls too, since a child added to a window already on screen stays
        // hidden until it is shown.
        widget->setVisible(!(c.state & StateHidden));
        widget->setProperty("pwKind", static_cast<int>(c.kind));
        window.RegisterChild(c.id, widget);
        std::unique_ptr<CWnd> control = MakeControl(c.kind);
        control->Attach(widget, false);
        // Ownership passes to the window here; `control` is empty afterwards.
        window.AdoptChild(std::move(control));
    }
}

} // namespace platform::win
