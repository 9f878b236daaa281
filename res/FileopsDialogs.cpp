// The file-operation dialogs: the archive list (286).
#include "res/ResourceParts.h"

#include "platform/win/Resources.h"
#include "res/ControlIds.h"

namespace res {

using namespace platform::win;
using K = ControlKind;

namespace {

// Builds and registers a single template, a list box of archives above OK and Cancel. The list
// ends at y 123 and the buttons start at 129, so no overlap pairs are needed.
DialogTemplate ArchiveList()
{
    DialogTemplate d;
    d.id = IDD_ARCHIVE_LIST;
    d.caption = "Archive Files";
    d.w = 200;
    d.h = 150;
    d.controls = {
        { IDC_ARCHIVE_LIST_ARCHIVES, K::ListBox, "", 7, 7, 186, 116, StyleVScroll | StyleNotify },
        { 1, K::DefPushButton, "OK", 41, 129, 50, 14 },
        { 2, K::PushButton, "Cancel", 109, 129, 50, 14 },
    };
    return d;
}

} // namespace

void RegisterFileopsDialogs()
{
    RegisterDialog(ArchiveList());
}

} // namespace res
