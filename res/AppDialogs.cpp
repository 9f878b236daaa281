// The About dialog (100).
#include "res/ResourceParts.h"

#include "platform/win/Resources.h"
#include "res/ControlIds.h"

namespace res {

using namespace platform::win;
using K = ControlKind;

void RegisterAppDialogs()
{
    DialogTemplate d;
    d.id = IDD_ABOUT;
    d.caption = "About";
    d.w = 246;
    d.h = 112;
    // 1226 gets the edition's about text and 1453 is emptied when the dialog starts.
    d.controls = {
        { IDC_ABOUT_TEXT, K::Label, "", 11, 10, 226, 20 },
        { IDC_ABOUT_EXTRA, K::Label, "", 11, 32, 226, 10 },
        { -1, K::Label, "MP3 encoding by the LAME library, MP3 decoding by libmpg123 (both under the GNU LGPL).",
          11, 46, 226, 20 },
        { -1, K::Label, "Web archives carry their playback program with its maker's own notice.", 11, 68, 226, 20 },
        { 1, K::DefPushButton, "OK", 189, 92, 50, 14 },
    };
    RegisterDialog(std::move(d));
}

} // namespace res
