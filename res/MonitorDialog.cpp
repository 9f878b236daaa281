// The "Monitor Audio" dialog (288): channel list, level meters with their
// scale, the monitor device's volume and the "Off" button.
#include "res/ResourceParts.h"

#include "platform/win/Resources.h"

namespace res {

using namespace platform::win;
using K = ControlKind;

void RegisterMonitorDialog()
{
    DialogTemplate d;
    d.id = 288;
    d.caption = "Monitor Audio";
    d.w = 114;
    d.h = 116;
    d.controls = {
        { -1, K::Label, "Channel", 7, 7, 60, 8 },
        { 1479, K::DropList, "", 7, 16, 100, 90, StyleVScroll },
        { 1417, K::Label, "Level Meter", 7, 33, 60, 8 },
        { 1013, K::ProgressBar, "", 7, 43, 100, 6 },
        { 1323, K::Bitmap, "265", 8, 50, 98, 2 },
        { 1012, K::ProgressBar, "", 7, 53, 100, 6 },
        { 1399, K::Label, "Playback Level", 7, 63, 60, 8 },
        { 1011, K::Trackbar, "", 7, 72, 100, 16, StyleNoTicks },
        { 1, K::DefPushButton, "Off", 36, 95, 42, 14 },
    };
    RegisterDialog(d);
}

} // namespace res
