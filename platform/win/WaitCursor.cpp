// The wait cursor over Qt's override cursor, set only on the UI thread of a
// running application.
#include "platform/win/WaitCursor.h"

#include "platform/win/Messages.h"

#include <QApplication>
#include <QCursor>
#include <atomic>

namespace {

std::atomic<int> shown { 0 };

// The override cursor needs a running application.
bool OnUiThreadOfApp()
{
    return qApp && platform::win::OnUiThread();
}

} // namespace

CWaitCursor::CWaitCursor()
{
    shown.fetch_add(1);
    if (OnUiThreadOfApp())
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

CWaitCursor::~CWaitCursor()
{
    if (OnUiThreadOfApp())
        QApplication::restoreOverrideCursor();
    shown.fetch_sub(1);
}

int CWaitCursor::Depth()
{
    return shown.load();
}
