// Placing dialogs over their owners.
#include "platform/win/DialogPlace.h"

#include "platform/win/App.h"
#include "platform/win/System.h"
#include "platform/win/Wnd.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace platform::win {

QWidget* OwnerWindow(QWidget* given)
{
    if (given)
        return given->window();
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd && app->m_pMainWnd->GetWidget())
        return app->m_pMainWnd->GetWidget()->window();
    return QApplication::activeWindow();
}

void PlaceOverOwner(QWidget* window, int outerWidth, int outerHeight)
{
    QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    // The screen as the program's metrics give it, as every other place does.
    const QRect area(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    const QRect over = owner ? owner->frameGeometry() : area;
    QPoint place = over.center() - QPoint(outerWidth / 2, outerHeight / 2);
    // Its top-left corner on the screen first, then as much of the rest as fits.
    place.setX(std::max(area.left(), std::min(place.x(), area.right() + 1 - outerWidth)));
    place.setY(std::max(area.top(), std::min(place.y(), area.bottom() + 1 - outerHeight)));
    window->move(place);
}

void PlaceOverOwner(CWnd& dialog)
{
    if (!dialog.GetWidget())
        return;
    CRect own;
    dialog.GetWindowRect(&own);
    PlaceOverOwner(dialog.GetWidget(), own.Width(), own.Height());
}

} // namespace platform::win
