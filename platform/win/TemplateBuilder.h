// The one builder of windows from templates: makes the Qt widgets of a dialog or
// form template at absolute positions, each with its control object, in the
// dialog font. Dialog units convert with fixed base units of 6 x 13 pixels
// (x px = x * 6 / 4, y px = y * 13 / 8), in Qt's device-independent pixels.
#pragma once

#include "platform/win/Resources.h"
#include "platform/win/WinDefs.h"

#include <QRect>
#include <QSize>

class CWnd;
class QWidget;

namespace platform::win {

constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;

// Dialog units to pixels, rounded to the nearest pixel.
int DluToPixelsX(int dlu);
int DluToPixelsY(int dlu);
QRect DluToPixels(int x, int y, int w, int h);
QSize TemplateClientSize(const DialogTemplate& dialog);

// Builds every control of `dialog` inside `window`'s widget (which must exist),
// gives the widget the dialog font and the template's client size, and
// registers each control under its id. Hidden and disabled states come from the
// template; radio buttons form groups from each StyleGroup (or the first after
// another kind of control) to the next.
void BuildTemplate(CWnd& window, const DialogTemplate& dialog);

// The template a window was built from (null for windows made otherwise).
const DialogTemplate* TemplateOf(const QWidget* widget);

} // namespace platform::win
