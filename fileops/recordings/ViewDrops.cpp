// Files dropped on the main view: the view's window takes drags that carry
// URLs and hands the dropped ones to the open.
#include "shell/view/CSndEditView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QObject>
#include <QVariant>
#include <QUrl>
#include <QWidget>

namespace {

// Handles drag-enter and drop events for the view's widget and lets other events through.
// AcceptFileDrops installs it once; a drop then becomes a list of URL texts for OnDropFiles. It
// keeps only a reference, so the view must outlive the filter.
class DropFilter : public QObject {
public:
    DropFilter(CSndEditView& view, QObject* parent)
        : QObject(parent)
        , m_view(view)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::DragEnter) {
            auto* drag = static_cast<QDragEnterEvent*>(event);
            // A drag without URLs stays unaccepted, but the widget's own handler does not see it
            // either.
            if (drag->mimeData() && drag->mimeData()->hasUrls())
                drag->acceptProposedAction();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            std::vector<std::string> urls;
            if (drop->mimeData())
                for (const QUrl& url : drop->mimeData()->urls())
                    urls.push_back(url.toString().toStdString());
            drop->acceptProposedAction();
            m_view.OnDropFiles(urls);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CSndEditView& m_view;
};

} // namespace

void CSndEditView::AcceptFileDrops()
{
    QWidget* widget = GetWidget();
    // The property marks the widget as set up, so a repeated call adds no second filter.
    if (!widget || widget->property("acceptsFileDrops").toBool())
        return;
    widget->setProperty("acceptsFileDrops", true);
    widget->setAcceptDrops(true);
    // The widget is the parent and deletes the filter with itself.
    widget->installEventFilter(new DropFilter(*this, widget));
}
