// Multi-line buttons: a check box, radio button or push button whose template
// marks it multi-line gets its caption broken into lines that fit its width
// (Qt's buttons do not wrap by themselves).
#pragma once

class CWnd;

namespace platform::win {

// Wraps the caption of every multi-line button of the window's template.
void WrapMultiLineButtons(CWnd& window);

} // namespace platform::win
