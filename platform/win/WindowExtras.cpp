// The active-window test, the key swallower and the list item height.
#include "platform/win/WindowExtras.h"

#include "platform/win/Controls.h"
#include "platform/win/Wnd.h"

#include <QApplication>
#include <QEvent>
#include <QListWidget>
#include <QStyledItemDelegate>

namespace platform::win {

namespace {

// Draws as the list always does, at a fixed line height.
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    FixedHeightDelegate(int height, QObject* parent)
        : QStyledItemDelegate(parent), m_height(height)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(m_height);
        return size;
    }
    int m_height;
};

// Eats every key event of the widgets it watches.
class KeySwallower : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::ShortcutOverride) {
            // Claimed here, so no shortcut runs; the key press that follows is eaten too.
            event->accept();
            return true;
        }
        return type == QEvent::KeyPress || type == QEvent::KeyRelease;
    }
};

} // namespace

void SwallowKeys(CWnd& window)
{
    QWidget* widget = window.GetWidget();
    if (!widget)
        return;
    auto* swallower = new KeySwallower(widget);
    widget->installEventFilter(swallower);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(swallower);
}

bool IsTopLevelActive(const CWnd& window)
{
    QWidget* widget = window.GetWidget();
    return widget && widget->window() && widget->window()->isActiveWindow();
}

void SetListItemHeight(CListBox& list, int pixels)
{
    auto* widget = qobject_cast<QListWidget*>(list.GetWidget());
    if (!widget || pixels <= 0)
        return;
    if (auto* delegate = dynamic_cast<FixedHeightDelegate*>(widget->itemDelegate()))
        delegate->m_height = pixels;
    else
        widget->setItemDelegate(new FixedHeightDelegate(pixels, widget));
    widget->doItemsLayout();
}

int GetListItemHeight(const CListBox& list)
{
    auto* widget = qobject_cast<QListWidget*>(list.GetWidget());
    if (!widget)
        return 0;
    if (auto* delegate = dynamic_cast<FixedHeightDelegate*>(widget->itemDelegate()))
        return delegate->m_height;
    return widget->count() > 0 ? widget->sizeHintForRow(0) : 0;
}

} // namespace platform::win
