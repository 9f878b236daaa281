// User actions on widgets, for tests and dialog steps.
#include "platform/win/UserInput.h"

#include "platform/win/Messages.h"
#include "platform/win/Wnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTabWidget>

// QtGui's first step with a key from the keyboard: the window's shortcuts (the
// menu bar's Alt+letter among them) see the key before the focused widget.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
    const QString& text, bool autorep, ushort count);

namespace platform::win::user {

void Click(CWnd& control)
{
    CheckUiThread("user::Click");
    // click() toggles a checkable button and emits its signals as a mouse click does; a widget
    // that is no button is left alone.
    if (auto* b = qobject_cast<QAbstractButton*>(control.GetWidget()); b && b->isEnabled())
        b->click();
}

void DoubleClick(CWnd& control)
{
    CheckUiThread("user::DoubleClick");
    QWidget* w = control.GetWidget();
    if (!w || !w->isEnabled())
        return;
    // A first click, then the double-click event the second press makes.
    Click(control);
    QPointF centre(w->width() / 2.0, w->height() / 2.0);
    // Sent straight to the widget, so its handlers have run when this returns.
    QMouseEvent event(QEvent::MouseButtonDblClick, centre, w->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void SetCheck(CWnd& control, bool checked)
{
    // A click cannot clear the checked button of an exclusive group: asking for false there leaves
    // it checked until another is clicked.
    if (auto* b = qobject_cast<QAbstractButton*>(control.GetWidget()); b && b->isChecked() != checked)
        Click(control);
}

void SetText(CWnd& edit, const CString& text)
{
    CheckUiThread("user::SetText");
    QString t = QString::fromStdString(text.str());
    if (auto* e = qobject_cast<QLineEdit*>(edit.GetWidget())) {
        // Inserting over a selection is an edit that can be undone and that the validator sees;
        // setText would clear the undo history.
        e->selectAll();
        e->insert(t);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(edit.GetWidget())) {
        m->selectAll();
        m->insertPlainText(t);
    } else if (auto* c = qobject_cast<QComboBox*>(edit.GetWidget()); c && c->lineEdit()) {
        // Only an editable combo box has a line edit; the others are left as they are.
        c->lineEdit()->selectAll();
        c->lineEdit()->insert(t);
    }
}

void Type(CWnd& edit, const CString& text)
{
    CheckUiThread("user::Type");
    QString t = QString::fromStdString(text.str());
    if (auto* e = qobject_cast<QLineEdit*>(edit.GetWidget()))
        e->insert(t);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(edit.GetWidget()))
        m->insertPlainText(t);
}

void Select(CWnd& control, int index)
{
    CheckUiThread("user::Select");
    if (auto* l = qobject_cast<QListWidget*>(control.GetWidget())) {
        if (index < 0)
            l->clearSelection();
        else
            l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    } else if (auto* c = qobject_cast<QComboBox*>(control.GetWidget())) {
        // Setting the index signals only a change, and `activated` is kept for a user's choice. It
        // is emitted by hand, so picking the current item again is reported too.
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
}

void DoubleClickItem(CWnd& list, int index)
{
    CheckUiThread("user::DoubleClickItem");
    if (auto* l = qobject_cast<QListWidget*>(list.GetWidget()); l && index >= 0 && index < l->count()) {
        // The first click of a double click selects the item, so handlers of the second find it
        // current.
        Select(list, index);
        emit l->itemDoubleClicked(l->item(index));
    }
}

void DragSlider(CWnd& slider, int pos)
{
    CheckUiThread("user::DragSlider");
    if (auto* s = qobject_cast<QSlider*>(slider.GetWidget())) {
        // The order matters: while the slider is down a new position counts as a drag and emits
        // sliderMoved, and letting go emits sliderReleased. Positions outside the range are
        // clamped, so 120 on a 0 to 100 slider gives 100.
        s->setSliderDown(true);
        s->triggerAction(QAbstractSlider::SliderMove);
        s->setSliderPosition(pos);
        s->setSliderDown(false);
    }
}

void PressKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    CheckUiThread("user::PressKey");
    if (!target)
        return;
    QString text;
    // As the keyboard gives it: an Alt+letter carries its letter too.
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde && !(modifiers & Qt::ControlModifier))
        text = QChar(key).toLower();
    // Return lies outside the printable range above, so its text is set here.
    if (key == Qt::Key_Return)
        text = QStringLiteral("\r");
    // A key a shortcut takes never reaches the widget.
    if (qt_sendShortcutOverrideEvent(target, 0, key, modifiers, text, false, 1))
        return;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

void PressKey(CWnd& window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* w = window.GetWidget();
    if (!w)
        return;
    QWidget* focus = w->window()->focusWidget();
    // The focused widget of the whole top-level window is used only if it lies inside `window`.
    // Otherwise the key goes to the window's own focus widget, and last to the window itself.
    // focusWidget() answers even while the window is not active.
    PressKey(focus && w->isAncestorOf(focus) ? focus : (w->focusWidget() ? w->focusWidget() : w), key, modifiers);
}

void SelectPage(CWnd& sheet, int index)
{
    CheckUiThread("user::SelectPage");
    // The search goes through all descendants and takes the first tab widget found.
    if (QWidget* w = sheet.GetWidget())
        if (auto* tabs = w->findChild<QTabWidget*>())
            tabs->setCurrentIndex(index);
}

void CloseBox(CWnd& window)
{
    CheckUiThread("user::CloseBox");
    // close() sends a close event that the window may refuse, so it can still be open afterwards.
    if (QWidget* w = window.GetWidget())
        w->close();
}

void ClickId(CWnd& parent, int id)
{
    // An id without a control does nothing.
    if (CWnd* control = parent.GetDlgItem(id))
        Click(*control);
}

} // namespace platform::win::user
