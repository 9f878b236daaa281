// The controls: wrappers over the Qt widgets, the user-action signals that
// become notifications, and the bitmap button widget.
#include "platform/win/Controls.h"

#include "platform/win/ControlWidgets.h"
#include "platform/win/Gdi.h"
#include "platform/win/Resources.h"
#include "platform/win/WndBridge.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace platform::win {
namespace {

// Text crosses to and from Qt as UTF-8. Bytes that are not valid UTF-8 become replacement
// characters and do not survive a round trip.
QString Q(const CString& text) { return QString::fromStdString(text.str()); }
CString C(const QString& text) { return CString(text.toStdString()); }

// Notifies the parent window of a user action on the control `widget`.
void Notify(QWidget* widget, UINT code)
{
    // Both lookups must succeed. A widget with no window object, or with no parent window to tell,
    // sends nothing and reports nothing.
    CWnd* control = CWnd::FromWidget(widget);
    CWnd* parent = ParentWindowOf(widget);
    if (control && parent)
        parent->NotifyFromChild(control->GetDlgCtrlID(), code, control->GetSafeHwnd());
}

void NotifyScroll(QSlider* slider, UINT code)
{
    CWnd* control = CWnd::FromWidget(slider);
    CWnd* parent = ParentWindowOf(slider);
    if (!control || !parent)
        return;
    UINT message = slider->orientation() == Qt::Horizontal ? WM_HSCROLL : WM_VSCROLL;
    // The position travels in the high word of wParam, which has 16 bits: 70000 would arrive as
    // 4464. A handler that needs the full value asks the control in lParam.
    parent->WindowProc(message, MAKEWPARAM(code, static_cast<unsigned>(slider->value())), HandleToLParam(control->GetSafeHwnd()));
}

// Tells the combo's parent when the combo's popup list opens.
class PopupWatcher : public QObject {
public:
    // The combo is also the QObject parent, so the watcher is deleted with it and m_combo stays
    // valid for the watcher's life.
    explicit PopupWatcher(QComboBox* combo)
        : QObject(combo), m_combo(combo)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            Notify(m_combo, CBN_DROPDOWN);
        // The event is only observed; returning true would keep the list from being shown
        // properly.
        return false;
    }

private:
    QComboBox* m_combo;
};

// NM_RELEASEDCAPTURE of a trackbar: sent once the release has been handled
// (its last scroll notification first), so the parent reads the final place.
void NotifyReleased(QSlider* slider)
{
    CWnd* control = CWnd::FromWidget(slider);
    CWnd* parent = ParentWindowOf(slider);
    if (!control || !parent)
        return;
    // The header lives on this stack frame. WindowProc is called directly, so the pointer in
    // lParam holds during the call, and a handler must not keep it.
    NMHDR header { control->GetSafeHwnd(), static_cast<UINT_PTR>(control->GetDlgCtrlID()), NM_RELEASEDCAPTURE };
    parent->WindowProc(WM_NOTIFY, static_cast<WPARAM>(header.idFrom), reinterpret_cast<LPARAM>(&header));
}

// An event filter sees the mouse release before the slider does. Notifying straight away would put
// NM_RELEASEDCAPTURE ahead of the TB_THUMBPOSITION and TB_ENDTRACK that the slider's own handling
// sends, so it is put off to the next turn of the event loop.
class SliderReleaseFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* slider = qobject_cast<QSlider*>(watched);
        if (slider && event->type() == QEvent::MouseButtonRelease && slider->isEnabled()) {
            // The slider may be destroyed before the timer fires. As the timer's context object it
            // cancels the call, and the guarded pointer is tested once more inside.
            QPointer<QSlider> guarded(slider);
            QTimer::singleShot(0, slider, [guarded] {
                if (guarded)
                    NotifyReleased(guarded);
            });
        }
        return false;
    }
};

// Turns a Qt slider action into a trackbar code. Adding steps map to the "down" codes and the
// minimum to TB_TOP, because a trackbar counts from its top. The default also takes 0, which is
// what a change without a recorded action reads as.
UINT ScrollCode(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        return TB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub:
        return TB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return TB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return TB_PAGEUP;
    case QAbstractSlider::SliderToMinimum:
        return TB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return TB_BOTTOM;
    default:
        return TB_THUMBTRACK;
    }
}

} // namespace

// Picks the connections by the widget's type; a label or progress bar gets none. Each lambda has
// its widget as context, so the connection ends with the widget. Call it once per widget, since a
// second call would send every notification twice. Setters such as SetCheck and SetCurSel block
// the widget's signals, so their changes raise nothing here.
void ConnectControlSignals(QWidget* widget, HWND)
{
    if (auto* b = qobject_cast<QAbstractButton*>(widget)) {
        // clicked comes from a click and not from setChecked, so checking a button from code sends
        // no BN_CLICKED.
        QObject::connect(b, &QAbstractButton::clicked, b, [b] { Notify(b, BN_CLICKED); });
    } else if (auto* e = qobject_cast<QLineEdit*>(widget)) {
        QObject::connect(e, &QLineEdit::textChanged, e, [e] { Notify(e, EN_CHANGE); });
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(widget)) {
        QObject::connect(e, &QPlainTextEdit::textChanged, e, [e] { Notify(e, EN_CHANGE); });
    } else if (auto* l = qobject_cast<QListWidget*>(widget)) {
        QObject::connect(l, &QListWidget::itemSelectionChanged, l, [l] { Notify(l, LBN_SELCHANGE); });
        QObject::connect(l, &QListWidget::itemDoubleClicked, l, [l] { Notify(l, LBN_DBLCLK); });
    } else if (auto* c = qobject_cast<QComboBox*>(widget)) {
        // activated fires when the user picks an entry, even the one already current, and not when
        // code changes the index.
        QObject::connect(c, &QComboBox::activated, c, [c] { Notify(c, CBN_SELCHANGE); });
        if (c->isEditable())
            QObject::connect(c, &QComboBox::editTextChanged, c, [c] { Notify(c, CBN_EDITCHANGE); });
        // The list's popup shown: CBN_DROPDOWN (the view is shown with its popup).
        c->view()->installEventFilter(new PopupWatcher(c));
    } else if (auto* s = qobject_cast<QSlider*>(widget)) {
        // The action comes before the value moves; the notification follows the
        // move, so the handler reads the new position.
        QObject::connect(s, &QAbstractSlider::actionTriggered, s, [s](int action) {
            s->setProperty("pwAction", action);
        });
        // A page step up from the keyboard, for example, records SliderPageStepAdd, moves the
        // value and sends TB_PAGEDOWN followed by TB_ENDTRACK. During a drag each move sends
        // TB_THUMBTRACK alone, and the end comes from sliderReleased.
        QObject::connect(s, &QAbstractSlider::valueChanged, s, [s] {
            int action = s->property("pwAction").toInt();
            // The action is used up here, so it cannot be taken for the cause of the next value
            // change.
            s->setProperty("pwAction", QVariant());
            NotifyScroll(s, s->isSliderDown() ? TB_THUMBTRACK : ScrollCode(action));
            if (!s->isSliderDown())
                NotifyScroll(s, TB_ENDTRACK);
        });
        // A drag ends with its final position first and then TB_ENDTRACK; NM_RELEASEDCAPTURE
        // follows from the release filter's timer.
        QObject::connect(s, &QAbstractSlider::sliderReleased, s, [s] {
            NotifyScroll(s, TB_THUMBPOSITION);
            NotifyScroll(s, TB_ENDTRACK);
        });
        s->installEventFilter(new SliderReleaseFilter(s));
    }
}

// Edits, lists and combos each have their own pair of codes. 0 means there is nothing to send; as
// it is also Win32's BN_CLICKED, passing it to a parent would read as a click.
UINT FocusNotification(const QWidget* widget, bool focusIn)
{
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget))
        return focusIn ? EN_SETFOCUS : EN_KILLFOCUS;
    if (qobject_cast<const QListWidget*>(widget))
        return focusIn ? LBN_SETFOCUS : LBN_KILLFOCUS;
    if (qobject_cast<const QComboBox*>(widget))
        return focusIn ? CBN_SETFOCUS : CBN_KILLFOCUS;
    return 0;
}

// Sets the state from code without any signal, so the parent is not notified. A null button or one
// already in the wanted state is left alone.
void SetButtonChecked(QAbstractButton* button, bool checked)
{
    if (!button || button->isChecked() == checked)
        return;
    QSignalBlocker block(button);
    QButtonGroup* group = button->group();
    // Qt refuses to uncheck the checked button of an exclusive group. Exclusivity is lifted for
    // the one call and then restored, which can leave the group with no button checked. The
    // group's signals are blocked too, because it reports toggles by itself.
    if (!checked && group && group->exclusive()) {
        QSignalBlocker blockGroup(group);
        group->setExclusive(false);
        button->setChecked(false);
        group->setExclusive(true);
        return;
    }
    button->setChecked(checked);
}

UINT ProgressPosMessage()
{
    // Registered on first use and then kept. Initialising a local static is thread-safe, which
    // matters because CProgressCtrl::SetPos also comes here from other threads.
    static const UINT id = RegisterWindowMessage("PW_PROGRESS_SETPOS");
    return id;
}

// The one place where a bar's value is set: out-of-range positions are pulled to the nearer end,
// so 120 on a bar from 0 to 100 becomes 100. A null widget or one of another kind is ignored.
void ApplyProgressPos(QWidget* widget, int pos)
{
    if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
        pos = std::clamp(pos, bar->minimum(), bar->maximum());
        if (bar->value() != pos) {
            // A bar repaints itself at once on a new value; a meter set fifty
            // times a second is drawn instead with the window's next paint,
            // together with whatever else changed since.
            bar->setUpdatesEnabled(false);
            bar->setValue(pos);
            bar->setUpdatesEnabled(true);
        }
    }
}

// ---- Bitmap button widget

BitmapButtonWidget::BitmapButtonWidget(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setProperty("pwDoubleClicks", true);
}

// Loads all three faces even when one fails, so the faces that were found are usable after a false
// result. An empty name is not a failure. The names are kept as asked for, found or not, and Name
// returns them.
bool BitmapButtonWidget::SetBitmaps(const std::string& up, const std::string& down, const std::string& disabled)
{
    bool ok = true;
    auto load = [&](const std::string& name, QPixmap& into) {
        // Cleared first, so an empty or unknown name drops the face of an earlier call instead of
        // leaving it on show.
        into = QPixmap();
        if (name.empty())
            return;
        into = LoadBitmap(name);
        if (into.isNull())
            ok = false;
    };
    m_names[0] = up;
    m_names[1] = down;
    m_names[2] = disabled;
    load(up, m_up);
    load(down, m_down);
    load(disabled, m_disabled);
    // An invalid QVariant removes the property, so a later successful load takes the mark away.
    setProperty("pwMissingBitmap", ok ? QVariant() : QVariant(true));
    update();
    return ok;
}

const std::string& BitmapButtonWidget::Name(char face) const
{
    // Any letter other than D and X gives the up name.
    return m_names[face == 'D' ? 1 : face == 'X' ? 2 : 0];
}

QSize BitmapButtonWidget::sizeHint() const
{
    // The size comes from the up bitmap alone, in device-independent pixels: 80 by 40 at a pixel
    // ratio of 2 gives 40 by 20. Without it a fixed size leaves room for the drawn caption.
    QSize s = BitmapSize();
    return s.isValid() ? s : QSize(40, 24);
}

// Disabled is tested before pressed, so a disabled button that is checked shows its disabled face.
// A face that was not loaded falls back to the up bitmap, and the framed caption appears when that
// is missing as well.
void BitmapButtonWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPixmap* face = &m_up;
    if (!isEnabled() && !m_disabled.isNull())
        face = &m_disabled;
    else if ((isDown() || isChecked()) && !m_down.isNull())
        face = &m_down;
    if (!face->isNull()) {
        // The bitmap is stretched to the whole widget; it appears at its own size only while the
        // widget has that size, which SizeToContent arranges.
        p.drawPixmap(rect(), *face);
        return;
    }
    p.fillRect(rect(), palette().button());
    p.setPen(palette().buttonText().color());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace platform::win

using namespace platform::win;

// ---- CButton

QAbstractButton* CButton::Button() const { return qobject_cast<QAbstractButton*>(GetWidget()); }

// Fails without a parent that has a widget. The new button becomes a Qt child of that widget and
// is destroyed with it.
BOOL CButton::Create(const CString& text, unsigned style, const CRect& rect, CWnd* parent, int id, bool checkBox)
{
    CheckUiThread("CButton::Create");
    if (!parent || !parent->GetWidget())
        return FALSE;
    // The casts give both arms of the conditional one common type, which the compiler needs.
    QAbstractButton* b = checkBox ? static_cast<QAbstractButton*>(new QCheckBox(Q(text), parent->GetWidget()))
                                  : static_cast<QAbstractButton*>(new QPushButton(Q(text), parent->GetWidget()));
    b->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    b->setEnabled(!(style & CreateDisabled));
    parent->RegisterChild(id, b);
    Attach(b, false);
    // Set explicitly because a Qt child added to a parent that is already on screen stays hidden
    // until it is shown.
    b->setVisible(style & CreateVisible);
    return TRUE;
}

int CButton::GetCheck() const
{
    QAbstractButton* b = Button();
    return b && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int check)
{
    CheckUiThread("CButton::SetCheck");
    // Only two states exist here: every value but BST_UNCHECKED checks the button, so an
    // indeterminate 2 reads back from GetCheck as BST_CHECKED.
    SetButtonChecked(Button(), check != BST_UNCHECKED);
}

// Changes only the pressed look. The checked state stays as it was and the parent hears nothing.
void CButton::SetState(BOOL pushed)
{
    CheckUiThread("CButton::SetState");
    if (QAbstractButton* b = Button()) {
        QSignalBlocker block(b);
        b->setDown(pushed != 0);
    }
}

// ---- CBitmapButton

BOOL CBitmapButton::LoadBitmaps(const char* up, const char* down, const char* focus, const char* disabled)
{
    CheckUiThread("CBitmapButton::LoadBitmaps");
    (void)focus;
    // dynamic_cast rather than qobject_cast, because BitmapButtonWidget does not declare Q_OBJECT.
    auto* b = dynamic_cast<BitmapButtonWidget*>(GetWidget());
    if (!b) {
        ReportMisuse("LoadBitmaps on a control that is not a bitmap button");
        return FALSE;
    }
    // Null names become empty ones, since a std::string must not be built from a null pointer; an
    // empty name means no bitmap for that face.
    bool ok = b->SetBitmaps(up ? up : "", down ? down : "", disabled ? disabled : "");
    if (!ok)
        ReportMisuse(std::string("unknown bitmap among ") + (up ? up : "") + ", " + (down ? down : "") + ", "
            + (disabled ? disabled : ""));
    // Done after a failure too: the up bitmap may have loaded although another one is unknown.
    SizeToContent();
    return ok ? TRUE : FALSE;
}

// The control's caption is the base name: a caption of PLAY loads PLAYU, PLAYD and PLAYX. The
// result is FALSE when any of the three is unknown, though the faces found are in use.
BOOL CBitmapButton::AutoLoad(int id, CWnd* parent)
{
    if (!SubclassDlgItem(id, parent))
        return FALSE;
    std::string base = GetWindowText().str();
    return LoadBitmaps((base + "U").c_str(), (base + "D").c_str(), nullptr, (base + "X").c_str());
}

// Without an up bitmap there is no size to take, and the control keeps the one it has.
void CBitmapButton::SizeToContent()
{
    if (auto* b = dynamic_cast<BitmapButtonWidget*>(GetWidget()))
        if (b->BitmapSize().isValid())
            b->resize(b->BitmapSize());
}

std::string CBitmapButton::BitmapName(char face) const
{
    auto* b = dynamic_cast<BitmapButtonWidget*>(GetWidget());
    return b ? b->Name(face) : std::string();
}

// ---- CEdit

QLineEdit* CEdit::Line() const { return qobject_cast<QLineEdit*>(GetWidget()); }
// An edit control stands on one of two widgets, so at most one of Line and Multi is non-null. With
// neither, the methods below change nothing and the getters give 0 or FALSE.
QPlainTextEdit* CEdit::Multi() const { return qobject_cast<QPlainTextEdit*>(GetWidget()); }

// A negative start drops the selection, and a negative or too large end means the end of the text:
// on "hello", (0, -1) selects 0 to 5. A start beyond the end selects backwards and leaves the
// caret at `end`. Signals are blocked throughout.
void CEdit::SetSel(int start, int end, BOOL)
{
    CheckUiThread("CEdit::SetSel");
    if (QLineEdit* e = Line()) {
        QSignalBlocker block(e);
        int length = e->text().size();
        if (start < 0) {
            e->deselect();
            return;
        }
        if (end < 0 || end > length)
            end = length;
        start = std::min(start, length);
        e->setSelection(start, end - start);
        // An empty range selects nothing, so the caret is placed explicitly.
        if (start == end)
            e->setCursorPosition(start);
    } else if (QPlainTextEdit* m = Multi()) {
        QSignalBlocker block(m);
        QTextCursor c = m->textCursor();
        // characterCount includes the document's closing paragraph mark, so "abc" counts 4 and its
        // last valid position is 3.
        int length = m->document()->characterCount() - 1;
        if (start < 0) {
            c.clearSelection();
        } else {
            if (end < 0 || end > length)
                end = length;
            c.setPosition(std::min(start, length));
            // Keeping the anchor at the start is what turns the second move into a selection.
            c.setPosition(end, QTextCursor::KeepAnchor);
        }
        // textCursor returned a copy, so the selection shows only once it is set back.
        m->setTextCursor(c);
    }
}

// Without a selection both values are the caret position. With one, start is the lower end
// whichever way it was made.
void CEdit::GetSel(int& start, int& end) const
{
    start = end = 0;
    if (QLineEdit* e = Line()) {
        if (e->hasSelectedText()) {
            start = e->selectionStart();
            end = start + e->selectedText().size();
        } else {
            start = end = e->cursorPosition();
        }
    } else if (QPlainTextEdit* m = Multi()) {
        QTextCursor c = m->textCursor();
        start = c.selectionStart();
        end = c.selectionEnd();
    }
}

DWORD CEdit::GetSel() const
{
    int start = 0, end = 0;
    GetSel(start, end);
    // Start goes in the low word and end in the high word: 3 to 7 gives 0x00070003. Positions
    // above 65535 do not fit, so long texts need the two-argument form.
    return static_cast<DWORD>(MAKEWPARAM(start, end));
}

// Replaces the selection, or inserts at the caret when there is none. Signals are blocked, so
// unlike Paste it sends no EN_CHANGE.
void CEdit::ReplaceSel(const CString& text, BOOL)
{
    CheckUiThread("CEdit::ReplaceSel");
    if (QLineEdit* e = Line()) {
        QSignalBlocker block(e);
        e->insert(Q(text));
    } else if (QPlainTextEdit* m = Multi()) {
        QSignalBlocker block(m);
        // Line ends are reduced to a single newline, so each counts as one position for GetSel and
        // SetSel.
        m->insertPlainText(Q(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    }
}

BOOL CEdit::SetReadOnly(BOOL readOnly)
{
    CheckUiThread("CEdit::SetReadOnly");
    if (QLineEdit* e = Line())
        e->setReadOnly(readOnly);
    else if (QPlainTextEdit* m = Multi())
        m->setReadOnly(readOnly);
    else
        return FALSE;
    return TRUE;
}

BOOL CEdit::IsReadOnly() const
{
    if (QLineEdit* e = Line())
        return e->isReadOnly();
    if (QPlainTextEdit* m = Multi())
        return m->isReadOnly();
    return FALSE;
}

// Zero or less restores 32767, QLineEdit's own default. The limit applies to single-line edits
// only; a multi-line one is left as it is.
void CEdit::LimitText(int maxChars)
{
    CheckUiThread("CEdit::LimitText");
    if (QLineEdit* e = Line())
        e->setMaxLength(maxChars > 0 ? maxChars : 32767);
}

int CEdit::GetLineCount() const
{
    // Counts paragraphs, not the rows that word wrap makes of them; an empty document has one.
    if (QPlainTextEdit* m = Multi())
        return m->document()->blockCount();
    return Line() ? 1 : 0;
}

// Clipboard and undo act as the user's keys would, so they notify.
void CEdit::Copy()
{
    if (QLineEdit* e = Line())
        e->copy();
    else if (QPlainTextEdit* m = Multi())
        m->copy();
}

void CEdit::Cut()
{
    CheckUiThread("CEdit::Cut");
    if (QLineEdit* e = Line())
        e->cut();
    else if (QPlainTextEdit* m = Multi())
        m->cut();
}

void CEdit::Paste()
{
    CheckUiThread("CEdit::Paste");
    if (QLineEdit* e = Line())
        e->paste();
    else if (QPlainTextEdit* m = Multi())
        m->paste();
}

// The multi-line branch works on a copy of the cursor. Removing text acts on the shared document,
// so the copy need not be set back.
void CEdit::Clear()
{
    CheckUiThread("CEdit::Clear");
    if (QLineEdit* e = Line())
        e->del();
    else if (QPlainTextEdit* m = Multi())
        m->textCursor().removeSelectedText();
}

void CEdit::Undo()
{
    CheckUiThread("CEdit::Undo");
    if (QLineEdit* e = Line())
        e->undo();
    else if (QPlainTextEdit* m = Multi())
        m->undo();
}

// ---- CStatic

BOOL CStatic::Create(const CString& text, unsigned style, const CRect& rect, CWnd* parent, int id)
{
    CheckUiThread("CStatic::Create");
    if (!parent || !parent->GetWidget())
        return FALSE;
    auto* label = new QLabel(Q(text), parent->GetWidget());
    label->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    label->setEnabled(!(style & CreateDisabled));
    parent->RegisterChild(id, label);
    Attach(label, false);
    label->setVisible(style & CreateVisible);
    return TRUE;
}

BOOL CStatic::SetBitmap(const char* name)
{
    CheckUiThread("CStatic::SetBitmap");
    auto* label = qobject_cast<QLabel*>(GetWidget());
    if (!label || !name)
        return FALSE;
    // The bitmap is requested at the label's size; a label with no area passes an invalid size
    // instead.
    QPixmap pixmap = LoadBitmap(name, label->size().isEmpty() ? QSize() : label->size());
    // The name and the missing mark are recorded before the failure is handled, so both can be
    // read afterwards. An unknown name leaves the previous picture in place.
    label->setProperty("pwBitmap", QString::fromUtf8(name));
    label->setProperty("pwMissingBitmap", pixmap.isNull() ? QVariant(true) : QVariant());
    if (pixmap.isNull()) {
        ReportMisuse(std::string("unknown bitmap ") + name);
        return FALSE;
    }
    label->setPixmap(pixmap);
    return TRUE;
}

void CStatic::SetIcon(StandardIcon icon)
{
    CheckUiThread("CStatic::SetIcon");
    auto* label = qobject_cast<QLabel*>(GetWidget());
    if (!label)
        return;
    // The warning picture also serves any value that the switch does not list.
    QStyle::StandardPixmap which = QStyle::SP_MessageBoxWarning;
    switch (icon) {
    case StandardIcon::Error:
        which = QStyle::SP_MessageBoxCritical;
        break;
    case StandardIcon::Information:
        which = QStyle::SP_MessageBoxInformation;
        break;
    case StandardIcon::Question:
        which = QStyle::SP_MessageBoxQuestion;
        break;
    default:
        break;
    }
    // The icon is square and fits the shorter side: a 48 by 32 label gets 32 pixels. A label
    // without area gets 32 as well.
    int side = std::min(label->width(), label->height());
    label->setPixmap(label->style()->standardIcon(which).pixmap(side > 0 ? side : 32));
}

// ---- CListBox

QListWidget* CListBox::List() const { return qobject_cast<QListWidget*>(GetWidget()); }

// With pwSort set, the string goes after every leading entry that is not greater, ignoring case:
// adding "b" to "a", "B", "c" returns 2. The scan stops at the first greater entry, so it relies
// on the list being in order already.
int CListBox::AddString(const CString& text)
{
    CheckUiThread("CListBox::AddString");
    QListWidget* l = List();
    if (!l)
        return LB_ERR;
    QSignalBlocker block(l);
    int index = l->count();
    if (l->property("pwSort").toBool()) {
        QString t = Q(text);
        index = 0;
        while (index < l->count() && QString::compare(l->item(index)->text(), t, Qt::CaseInsensitive) <= 0)
            ++index;
    }
    l->insertItem(index, Q(text));
    return index;
}

// A negative index appends, as does one equal to the count; anything larger is LB_ERR. The place
// given is used even in a sorted list, which can break the order AddString relies on.
int CListBox::InsertString(int index, const CString& text)
{
    CheckUiThread("CListBox::InsertString");
    QListWidget* l = List();
    if (!l || index > l->count())
        return LB_ERR;
    QSignalBlocker block(l);
    if (index < 0)
        index = l->count();
    l->insertItem(index, Q(text));
    return index;
}

int CListBox::DeleteString(int index)
{
    CheckUiThread("CListBox::DeleteString");
    QListWidget* l = List();
    if (!l || index < 0 || index >= l->count())
        return LB_ERR;
    QSignalBlocker block(l);
    // takeItem hands the item over to the caller, so it must be deleted here. The result is the
    // number of entries left.
    delete l->takeItem(index);
    return l->count();
}

void CListBox::ResetContent()
{
    CheckUiThread("CListBox::ResetContent");
    if (QListWidget* l = List()) {
        QSignalBlocker block(l);
        l->clear();
    }
}

int CListBox::GetCount() const { return List() ? List()->count() : 0; }

int CListBox::GetCurSel() const
{
    QListWidget* l = List();
    if (!l)
        return LB_ERR;
    if (l->selectionMode() == QAbstractItemView::ExtendedSelection) {
        // The caret item, as an extended list reports it.
        return l->currentRow() >= 0 ? l->currentRow() : LB_ERR;
    }
    // Outside extended mode the selection is read, not the current row, because a row can be
    // current without being selected.
    QList<QListWidgetItem*> selected = l->selectedItems();
    return selected.isEmpty() ? LB_ERR : l->row(selected.first());
}

int CListBox::SetCurSel(int index)
{
    CheckUiThread("CListBox::SetCurSel");
    QListWidget* l = List();
    if (!l)
        return LB_ERR;
    QSignalBlocker block(l);
    // The widget learns of selection changes from its selection model, so both are silenced. That
    // also silences the view's own repaint, hence the explicit viewport updates below.
    QSignalBlocker blockModel(l->selectionModel());
    // Every index outside the list clears the selection and returns LB_ERR. For -1, the usual way
    // to clear, that result is not a failure.
    if (index < 0 || index >= l->count()) {
        l->clearSelection();
        l->setCurrentRow(-1, QItemSelectionModel::Clear);
        l->viewport()->update();
        return index == -1 ? LB_ERR : LB_ERR;
    }
    l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    l->scrollToItem(l->item(index));
    l->viewport()->update();
    return index;
}

int CListBox::GetSel(int index) const
{
    QListWidget* l = List();
    if (!l || index < 0 || index >= l->count())
        return LB_ERR;
    return l->item(index)->isSelected() ? 1 : 0;
}

// A negative index selects or deselects every entry. As in SetCurSel, list and selection model are
// both silenced, so the viewport is updated by hand.
int CListBox::SetSel(int index, BOOL select)
{
    CheckUiThread("CListBox::SetSel");
    QListWidget* l = List();
    if (!l || index >= l->count())
        return LB_ERR;
    QSignalBlocker block(l);
    QSignalBlocker blockModel(l->selectionModel());
    if (index < 0) {
        for (int i = 0; i < l->count(); ++i)
            l->item(i)->setSelected(select != 0);
    } else {
        l->item(index)->setSelected(select != 0);
    }
    l->viewport()->update();
    return 0;
}

int CListBox::GetSelCount() const { return List() ? static_cast<int>(List()->selectedItems().size()) : LB_ERR; }

// Fills `indexes` in ascending order and returns how many were written. The array must have room
// for `max` entries; further selected ones are left out.
int CListBox::GetSelItems(int max, int* indexes) const
{
    QListWidget* l = List();
    if (!l || !indexes)
        return LB_ERR;
    int n = 0;
    for (int i = 0; i < l->count() && n < max; ++i)
        if (l->item(i)->isSelected())
            indexes[n++] = i;
    return n;
}

// On LB_ERR `text` keeps its old content. Otherwise the result is the length of the converted
// CString, which GetTextLen reports as well.
int CListBox::GetText(int index, CString& text) const
{
    QListWidget* l = List();
    if (!l || index < 0 || index >= l->count())
        return LB_ERR;
    text = C(l->item(index)->text());
    return text.GetLength();
}

int CListBox::GetTextLen(int index) const
{
    CString text;
    return GetText(index, text);
}

int CListBox::SetItemData(int index, DWORD_PTR data)
{
    CheckUiThread("CListBox::SetItemData");
    QListWidget* l = List();
    if (!l || index < 0 || index >= l->count())
        return LB_ERR;
    QSignalBlocker block(l);
    // The value is stored with the item itself, so it follows the entry when others are inserted
    // or removed before it. An entry that was never given one reads as 0.
    l->item(index)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(data));
    return 0;
}

DWORD_PTR CListBox::GetItemData(int index) const
{
    QListWidget* l = List();
    // A bad index gives LB_ERR cast to an unsigned type, which cannot be told from the same value
    // stored as data.
    if (!l || index < 0 || index >= l->count())
        return static_cast<DWORD_PTR>(LB_ERR);
    return static_cast<DWORD_PTR>(l->item(index)->data(Qt::UserRole).toULongLong());
}

namespace {
// Searches in a circle from the entry after startAfter, which is itself tried last: with 5 entries
// and startAfter 2 the order is 3, 4, 0, 1, 2. A negative or too large startAfter begins at 0, and
// each entry is tried once.
template <typename Match> int FindFrom(int count, int startAfter, Match match)
{
    if (count <= 0)
        return LB_ERR;
    int first = (startAfter < 0 || startAfter >= count) ? 0 : startAfter + 1;
    for (int n = 0; n < count; ++n) {
        int i = (first + n) % count;
        if (match(i))
            return i;
    }
    return LB_ERR;
}
} // namespace

int CListBox::FindStringExact(int startAfter, const CString& text) const
{
    QListWidget* l = List();
    if (!l)
        return LB_ERR;
    QString t = Q(text);
    return FindFrom(l->count(), startAfter,
        [&](int i) { return QString::compare(l->item(i)->text(), t, Qt::CaseInsensitive) == 0; });
}

// Case is ignored. An empty prefix matches the first entry tried.
int CListBox::FindString(int startAfter, const CString& prefix) const
{
    QListWidget* l = List();
    if (!l)
        return LB_ERR;
    QString t = Q(prefix);
    return FindFrom(l->count(), startAfter, [&](int i) { return l->item(i)->text().startsWith(t, Qt::CaseInsensitive); });
}

int CListBox::GetTopIndex() const
{
    QListWidget* l = List();
    if (!l || l->count() == 0)
        return 0;
    // Looks for the item just inside the viewport's top left corner; when none lies there the
    // result is 0.
    QListWidgetItem* top = l->itemAt(2, 2);
    return top ? l->row(top) : 0;
}

int CListBox::SetTopIndex(int index)
{
    CheckUiThread("CListBox::SetTopIndex");
    QListWidget* l = List();
    if (!l || index < 0 || index >= l->count())
        return LB_ERR;
    // The last entries cannot scroll all the way up, so GetTopIndex may afterwards report a
    // smaller index than the one given.
    l->scrollToItem(l->item(index), QAbstractItemView::PositionAtTop);
    return 0;
}

int CListBox::GetCaretIndex() const { return List() ? List()->currentRow() : LB_ERR; }

// ---- CComboBox

QComboBox* CComboBox::Combo() const { return qobject_cast<QComboBox*>(GetWidget()); }

int CComboBox::AddString(const CString& text)
{
    CheckUiThread("CComboBox::AddString");
    QComboBox* c = Combo();
    if (!c)
        return CB_ERR;
    QSignalBlocker block(c);
    int index = c->count();
    if (c->property("pwSort").toBool()) {
        // The same ordered insertion as in CListBox::AddString: equal strings go after those
        // already there.
        index = 0;
        while (index < c->count() && QString::compare(c->itemText(index), Q(text), Qt::CaseInsensitive) <= 0)
            ++index;
    }
    c->insertItem(index, Q(text));
    // A drop list shows no choice until one is made.
    if (c->count() == 1 && !c->isEditable())
        c->setCurrentIndex(-1);
    return index;
}

int CComboBox::InsertString(int index, const CString& text)
{
    CheckUiThread("CComboBox::InsertString");
    QComboBox* c = Combo();
    if (!c || index > c->count())
        return CB_ERR;
    QSignalBlocker block(c);
    if (index < 0)
        index = c->count();
    // Qt selects the first entry put into an empty combo. If nothing was chosen before the
    // insertion, that state is put back.
    int current = c->currentIndex();
    c->insertItem(index, Q(text));
    if (current < 0)
        c->setCurrentIndex(-1);
    return index;
}

int CComboBox::DeleteString(int index)
{
    CheckUiThread("CComboBox::DeleteString");
    QComboBox* c = Combo();
    if (!c || index < 0 || index >= c->count())
        return CB_ERR;
    QSignalBlocker block(c);
    c->removeItem(index);
    return c->count();
}

void CComboBox::ResetContent()
{
    CheckUiThread("CComboBox::ResetContent");
    if (QComboBox* c = Combo()) {
        QSignalBlocker block(c);
        c->clear();
    }
}

int CComboBox::GetCount() const { return Combo() ? Combo()->count() : 0; }

int CComboBox::GetCurSel() const
{
    QComboBox* c = Combo();
    return c && c->currentIndex() >= 0 ? c->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int index)
{
    CheckUiThread("CComboBox::SetCurSel");
    QComboBox* c = Combo();
    if (!c)
        return CB_ERR;
    QSignalBlocker block(c);
    // An index outside the list leaves no entry chosen and returns CB_ERR; with -1 that is the
    // expected outcome.
    if (index < 0 || index >= c->count()) {
        c->setCurrentIndex(-1);
        return CB_ERR;
    }
    c->setCurrentIndex(index);
    return index;
}

int CComboBox::GetLBText(int index, CString& text) const
{
    QComboBox* c = Combo();
    if (!c || index < 0 || index >= c->count())
        return CB_ERR;
    text = C(c->itemText(index));
    return text.GetLength();
}

int CComboBox::SetItemData(int index, DWORD_PTR data)
{
    CheckUiThread("CComboBox::SetItemData");
    QComboBox* c = Combo();
    if (!c || index < 0 || index >= c->count())
        return CB_ERR;
    QSignalBlocker block(c);
    c->setItemData(index, QVariant::fromValue<qulonglong>(data));
    return 0;
}

DWORD_PTR CComboBox::GetItemData(int index) const
{
    QComboBox* c = Combo();
    if (!c || index < 0 || index >= c->count())
        return static_cast<DWORD_PTR>(CB_ERR);
    return static_cast<DWORD_PTR>(c->itemData(index).toULongLong());
}

int CComboBox::FindStringExact(int startAfter, const CString& text) const
{
    QComboBox* c = Combo();
    if (!c)
        return CB_ERR;
    QString t = Q(text);
    return FindFrom(c->count(), startAfter,
        [&](int i) { return QString::compare(c->itemText(i), t, Qt::CaseInsensitive) == 0; });
}

BOOL CComboBox::GetDroppedState() const
{
    QComboBox* c = Combo();
    return c && c->view() && c->view()->isVisible() ? TRUE : FALSE;
}

// Opening the list from code also sends CBN_DROPDOWN, because PopupWatcher reacts to the view
// being shown, whoever asked for it.
void CComboBox::ShowDropDown(BOOL show)
{
    CheckUiThread("CComboBox::ShowDropDown");
    if (QComboBox* c = Combo()) {
        if (show)
            c->showPopup();
        else
            c->hidePopup();
    }
}

// ---- CSliderCtrl

QSlider* CSliderCtrl::Slider() const { return qobject_cast<QSlider*>(GetWidget()); }

void CSliderCtrl::SetRange(int minimum, int maximum, BOOL)
{
    CheckUiThread("CSliderCtrl::SetRange");
    if (QSlider* s = Slider()) {
        // A narrower range can move the value; with signals on, the parent would take that for a
        // scroll by the user.
        QSignalBlocker block(s);
        // An upper end below the lower one collapses the range: (10, 5) becomes 10 to 10.
        s->setRange(minimum, std::max(minimum, maximum));
    }
}

// Each one-sided setter passes the other end as it stands, so their order matters. Going from
// 20-30 to 0-10, setting the maximum first gives 20-20 and then the minimum gives 0-20. Set the
// minimum first when moving down, or use SetRange.
void CSliderCtrl::SetRangeMin(int minimum, BOOL redraw) { SetRange(minimum, GetRangeMax(), redraw); }
void CSliderCtrl::SetRangeMax(int maximum, BOOL redraw) { SetRange(GetRangeMin(), maximum, redraw); }
int CSliderCtrl::GetRangeMin() const { return Slider() ? Slider()->minimum() : 0; }
int CSliderCtrl::GetRangeMax() const { return Slider() ? Slider()->maximum() : 0; }

void CSliderCtrl::GetRange(int& minimum, int& maximum) const
{
    minimum = GetRangeMin();
    maximum = GetRangeMax();
}

int CSliderCtrl::GetPos() const { return Slider() ? Slider()->value() : 0; }

// The position is limited to the range and set in silence, so no WM_HSCROLL or WM_VSCROLL goes to
// the parent.
void CSliderCtrl::SetPos(int pos)
{
    CheckUiThread("CSliderCtrl::SetPos");
    if (QSlider* s = Slider()) {
        QSignalBlocker block(s);
        s->setValue(std::clamp(pos, s->minimum(), s->maximum()));
    }
}

void CSliderCtrl::SetTicFreq(int frequency)
{
    CheckUiThread("CSliderCtrl::SetTicFreq");
    if (QSlider* s = Slider())
        s->setTickInterval(std::max(0, frequency));
}

BOOL CSliderCtrl::SetTic(int position)
{
    QSlider* s = Slider();
    return s && position >= s->minimum() && position <= s->maximum() ? TRUE : FALSE;
}

void CSliderCtrl::ClearTics(BOOL)
{
    CheckUiThread("CSliderCtrl::ClearTics");
    if (QSlider* s = Slider())
        s->setTickInterval(0);
}

int CSliderCtrl::SetPageSize(int size)
{
    CheckUiThread("CSliderCtrl::SetPageSize");
    QSlider* s = Slider();
    if (!s)
        return 0;
    // Read before the change, since callers get the previous size back; SetLineSize does the same.
    int old = s->pageStep();
    s->setPageStep(size);
    return old;
}

int CSliderCtrl::SetLineSize(int size)
{
    CheckUiThread("CSliderCtrl::SetLineSize");
    QSlider* s = Slider();
    if (!s)
        return 0;
    int old = s->singleStep();
    s->setSingleStep(size);
    return old;
}

// ---- CProgressCtrl

QProgressBar* CProgressCtrl::Bar() const { return qobject_cast<QProgressBar*>(GetWidget()); }

// The handle is kept in an atomic so that SetPos on another thread has a target to post to without
// touching the widget.
void CProgressCtrl::OnAttached() { m_postTarget.store(GetSafeHwnd().value); }

void CProgressCtrl::SetRange32(int lower, int upper)
{
    CheckUiThread("CProgressCtrl::SetRange");
    if (QProgressBar* b = Bar()) {
        // Qt resets a value left outside the new range to one below the minimum, and the next step
        // lifts it to the minimum: a bar at 80 given the range 0 to 50 ends at 0.
        b->setRange(lower, std::max(lower, upper));
        ApplyProgressPos(b, b->value()); // the position stays inside the range
    }
}

void CProgressCtrl::GetRange(int& lower, int& upper) const
{
    QProgressBar* b = Bar();
    lower = b ? b->minimum() : 0;
    upper = b ? b->maximum() : 0;
}

int CProgressCtrl::SetPos(int pos)
{
    // Widgets may be touched on the UI thread only. Elsewhere the position is posted to the bar's
    // handle instead, widened through a signed type so that a negative one keeps its sign.
    if (!OnUiThread()) {
        ::PostMessage(HWND { m_postTarget.load() }, ProgressPosMessage(), static_cast<WPARAM>(static_cast<std::intptr_t>(pos)), 0,
            PostCoalesce);
        // The old position cannot be read from this thread, so 0 is returned whatever the bar
        // shows.
        return 0;
    }
    int old = GetPos();
    ApplyProgressPos(GetWidget(), pos);
    return old;
}

int CProgressCtrl::GetPos() const { return Bar() ? Bar()->value() : 0; }
