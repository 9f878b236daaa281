// The CD image and archive export dialog (253): export folder, folder name,
// title, format and time per folder, the section-marker choice of web
// archives, and two progress bars.
#include "res/ResourceParts.h"

#include "platform/win/Resources.h"

namespace res {

using namespace platform::win;
using K = ControlKind;

namespace {

DialogTemplate CdImageExport()
{
    DialogTemplate d;
    d.id = 253;
    d.caption = "Export to CD Image";
    d.w = 300;
    d.h = 214;
    d.controls = {
        { 1281, K::Label, "Export Directory (as set in the Preferences dialog):", 7, 7, 230, 8, StyleNoPrefix },
        { 1007, K::Edit, "", 7, 17, 230, 12, StyleReadOnly | StyleAutoHScroll },
        { 1008, K::PushButton, "Browse...", 243, 16, 50, 14, StyleNone, StateHidden | StateDisabled },
        { 1344, K::Label, "Folder Name:", 7, 36, 60, 8 },
        { 1257, K::Edit, "", 70, 34, 223, 12, StyleAutoHScroll },
        { -1, K::Label, "Title:", 7, 53, 60, 8 },
        { 1260, K::Edit, "", 70, 51, 223, 12, StyleAutoHScroll },
        { 1308, K::Label, "Format:", 7, 71, 60, 8 },
        { 1307, K::DropList, "", 70, 69, 100, 80, StyleVScroll },
        { 1311, K::Label, "Time per Folder:", 7, 89, 60, 8 },
        { 1310, K::DropList, "", 70, 87, 100, 100, StyleVScroll },
        { 1320, K::CheckBox, "5 sec. Pre-roll\nPer Output Folder", 180, 68, 113, 20, StyleMultiLine },
        { 1494, K::CheckBox, "Apply Export VoiceBoost", 180, 90, 113, 10 },
        { 1499, K::CheckBox, "Add section marker if item exceeds", 7, 107, 150, 10 },
        { 1500, K::Edit, "", 160, 106, 24, 12, StyleAutoHScroll },
        { 1501, K::Label, "mins.", 188, 108, 30, 8 },
        { 1309, K::Label, "Progress:", 7, 126, 286, 8, StyleNoPrefix },
        { 1258, K::ProgressBar, "", 7, 138, 286, 10 },
        { 1259, K::ProgressBar, "", 7, 154, 286, 10 },
        { 1, K::DefPushButton, "Start", 90, 190, 55, 14 },
        { 2, K::PushButton, "Cancel", 155, 190, 55, 14 },
    };
    return d;
}

} // namespace

void RegisterCdImageDialog()
{
    RegisterDialog(CdImageExport());
}

} // namespace res
