// The wait cursor over Qt's override cursor, set only on the UI thread of a
// running application.
#include "platform/win/WaitCursor.h"

#include <QApplication>
#include <QCursor>
#include <QThread>
#include <atomic>

namespace {

std::atomic<int> shown { 0 };

bool OnUiThread()
{
    return qApp && QThread::currentThread() == qApp->thread();
}

} // namespace

CWaitCursor::CWaitCursor()
{
    shown.fetch_add(1);
    if (OnUiThread())
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

CWaitCursor::~CWaitCursor()
{
    if (OnUiThread())
        QApplication::restoreOverrideCursor();
    shown.fetch_sub(1);
}

int CWaitCursor::Depth()
{
    return shown.load();
}
