// Where the layer's dialogs appear: owned by and in the middle of the window
// they belong to, unless their own code places them afterwards.
#pragma once

class CWnd;
class QWidget;

namespace platform::win {

// The window a dialog is owned by: the given widget's window, else the program's
// main window, else the active window (null when there is none).
QWidget* OwnerWindow(QWidget* given);

// Puts the built, not yet shown dialog window in the middle of its owner's window
// (of the screen without an owner), kept on the screen.
void PlaceOverOwner(CWnd& dialog);
// The same for a window of the given outer size that is no CWnd.
void PlaceOverOwner(QWidget* window, int outerWidth, int outerHeight);

} // namespace platform::win
