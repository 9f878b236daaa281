// The "Monitor Audio" dialog (288): channel list, level meters with their
// scale, the monitor device's volume and the "Off" button.
#include "res/ResourceParts.h"

#include "platform/win/Resources.h"
#include "res/ControlIds.h"

namespace res {

using namespace platform::win;
using K = ControlKind;

void RegisterMonitorDialog()
{
    DialogTemplate d;
    d.id = IDD_MONITOR_DLG;
    d.caption = "Monitor Audio";
    d.w = 114;
    d.h = 116;
    d.controls = {
        { -1, K::Label, "Channel", 7, 7, 60, 8 },
        { IDC_MONITOR_DLG_CHANNEL_LIST, K::DropList, "", 7, 16, 100, 90, StyleVScroll },
        { IDC_MONITOR_DLG_LEVEL_METER, K::Label, "Level Meter", 7, 33, 60, 8 },
        { IDC_MONITOR_DLG_UPPER_METER, K::ProgressBar, "", 7, 43, 100, 6 },
        { IDC_MONITOR_DLG_SCALE, K::Bitmap, IDB_METER_SCALE, 8, 50, 98, 2 },
        { IDC_MONITOR_DLG_LOWER_METER, K::ProgressBar, "", 7, 53, 100, 6 },
        { IDC_MONITOR_DLG_PLAYBACK_LABEL, K::Label, "Playback Level", 7, 63, 60, 8 },
        { IDC_MONITOR_DLG_VOLUME, K::Trackbar, "", 7, 72, 100, 16, StyleNoTicks },
        { 1, K::DefPushButton, "Off", 36, 95, 42, 14 },
    };
    RegisterDialog(d);
}

} // namespace res
