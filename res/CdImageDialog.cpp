// The CD image and archive export dialog (253): export folder, folder name,
// title, format and time per folder, the section-marker choice of web
// archives, and two progress bars.
#include "res/ResourceParts.h"

#include "platform/win/Resources.h"
#include "res/ControlIds.h"

namespace res {

using namespace platform::win;
using K = ControlKind;

namespace {

// Builds the whole template afresh and returns it by value. The layout keeps a margin of 7 on a
// width of 300: Browse starts at 243 and is 50 wide, so it ends at 293, as do the edit fields at
// 70 plus 223.
DialogTemplate CdImageExport()
{
    DialogTemplate d;
    d.id = IDD_CD_IMAGE;
    d.caption = "Export to CD Image";
    d.w = 300;
    d.h = 214;
    // Each entry gives id, kind, text, x, y, width and height, then an optional style and start
    // state. Browse starts both hidden and disabled, so code that offers it has to undo both. The
    // Title label has id -1 and cannot be singled out by number. Start and Cancel carry 1 and 2,
    // which Windows defines as IDOK and IDCANCEL, the ids that Enter and Esc send.
    d.controls = {
        { IDC_CD_IMAGE_DIR_LABEL, K::Label, "Export Directory (as set in the Preferences dialog):", 7, 7, 230,
            8, StyleNoPrefix },
        { IDC_CD_IMAGE_EXPORT_DIR, K::Edit, "", 7, 17, 230, 12, StyleReadOnly | StyleAutoHScroll },
        { IDC_CD_IMAGE_BROWSE, K::PushButton, "Browse...", 243, 16, 50, 14, StyleNone,
            StateHidden | StateDisabled },
        { IDC_CD_IMAGE_FOLDER_LABEL, K::Label, "Folder Name:", 7, 36, 60, 8 },
        { IDC_CD_IMAGE_FOLDER_NAME, K::Edit, "", 70, 34, 223, 12, StyleAutoHScroll },
        { -1, K::Label, "Title:", 7, 53, 60, 8 },
        { IDC_CD_IMAGE_TITLE, K::Edit, "", 70, 51, 223, 12, StyleAutoHScroll },
        { IDC_CD_IMAGE_FORMAT_LABEL, K::Label, "Format:", 7, 71, 60, 8 },
        { IDC_CD_IMAGE_FORMAT, K::DropList, "", 70, 69, 100, 80, StyleVScroll },
        { IDC_CD_IMAGE_TIME_LABEL, K::Label, "Time per Folder:", 7, 89, 60, 8 },
        { IDC_CD_IMAGE_TIME_LIST, K::DropList, "", 70, 87, 100, 100, StyleVScroll },
        { IDC_CD_IMAGE_PRE_ROLL, K::CheckBox, "5 sec. Pre-roll\nPer Output Folder", 180, 68, 113, 20,
            StyleMultiLine },
        { IDC_CD_IMAGE_VOICEBOOST, K::CheckBox, "Apply Export VoiceBoost", 180, 90, 113, 10 },
        { IDC_CD_IMAGE_MARKERS, K::CheckBox, "Add section marker if item exceeds", 7, 107, 150, 10 },
        { IDC_CD_IMAGE_MARKER_MINUTES, K::Edit, "", 160, 106, 24, 12, StyleAutoHScroll },
        { IDC_CD_IMAGE_MARKER_LABEL, K::Label, "mins.", 188, 108, 30, 8 },
        { IDC_CD_IMAGE_PROGRESS_LABEL, K::Label, "Progress:", 7, 126, 286, 8, StyleNoPrefix },
        { IDC_CD_IMAGE_UPPER, K::ProgressBar, "", 7, 138, 286, 10 },
        { IDC_CD_IMAGE_LOWER, K::ProgressBar, "", 7, 154, 286, 10 },
        { 1, K::DefPushButton, "Start", 90, 190, 55, 14 },
        { 2, K::PushButton, "Cancel", 155, 190, 55, 14 },
    };
    return d;
}

} // namespace

// The template carries its own key, IDD_CD_IMAGE, in its id field, so nothing else is passed
// along.
void RegisterCdImageDialog()
{
    RegisterDialog(CdImageExport());
}

} // namespace res
