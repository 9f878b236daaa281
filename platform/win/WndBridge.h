// Layer-private: the QObject that ties a widget to its window handle. It sits on
// the widget as a child, turns the widget's events (close, size, move, focus,
// double-clicks) into the window's messages, and hosts its timers. It knows the
// window only by handle, so a window object that is gone is never called.
#pragma once

#include "platform/win/Keys.h"
#include "platform/win/WinDefs.h"

#include <QObject>

class QWidget;
class CWnd;

namespace platform::win {

class WndBridge : public QObject {
public:
    WndBridge(QWidget* widget, HWND handle);
    HWND Handle() const { return m_handle; }
    static WndBridge* Of(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QWidget* m_widget;
    HWND m_handle;
};

// The nearest window object above `widget` (its parent window), or null.
CWnd* ParentWindowOf(const QWidget* widget);

// Makes a control widget's user actions notify its parent window (called once,
// when the widget gets its handle). Defined with the controls.
void ConnectControlSignals(QWidget* widget, HWND handle);
// The focus notification of a control kind (EN_SETFOCUS ...), or 0 for none.
UINT FocusNotification(const QWidget* widget, bool focusIn);

// Installs the application-wide key filter that gives windows their
// PreTranslateMessage (once; UI thread).
void InstallKeyRouter();

} // namespace platform::win
