// The archive manager's dialogs: the manager (259) and its rename dialog (260).
#include "res/ResourceParts.h"

#include "platform/win/Resources.h"
#include "res/ControlIds.h"

namespace res {

using namespace platform::win;
using K = ControlKind;

namespace {

// Describes the layout of two dialogs as data and registers them. Each builder fills a
// DialogTemplate with an id, a caption, a size and a control list, and RegisterArchiveDialogs
// hands the results to RegisterDialog. The builders have internal linkage, so that function is the
// only way their templates get out.
DialogTemplate ManageArchives()
{
    DialogTemplate d;
    d.id = IDD_ARCHIVES;
    d.caption = "Manage Archives";
    d.w = 300;
    d.h = 205;
    // The right-hand column starts at 236 and is 57 wide, which leaves a margin of 7 in the width
    // of 300. The list and the Close button both end at 198, so a change of height has to move
    // both.
    d.controls = {
        { -1, K::Label, "Folder Name:", 7, 9, 60, 8 },
        { IDC_ARCHIVES_FOLDER_NAME, K::Edit, "", 72, 7, 221, 13, StyleReadOnly | StyleAutoHScroll },
        { -1, K::Label, "Recording Title:", 7, 26, 60, 8 },
        { IDC_ARCHIVES_TITLE, K::Edit, "", 72, 24, 221, 13,
            StyleReadOnly | StyleAutoHScroll | StyleNoPrefix },
        { IDC_ARCHIVES_ADD, K::PushButton, "Add To Archive", 72, 42, 80, 14 },
        { -1, K::Label, "Archived Recordings:", 7, 64, 100, 8 },
        { IDC_ARCHIVES_LIST, K::ListBox, "", 7, 75, 221, 123, StyleVScroll | StyleNotify | StyleNoPrefix },
        { IDC_ARCHIVES_DELETE, K::PushButton, "Delete", 236, 75, 57, 14 },
        { IDC_ARCHIVES_RENAME, K::PushButton, "Rename", 236, 93, 57, 14 },
        { IDC_ARCHIVES_PLAY, K::PushButton, "Play", 236, 111, 57, 14 },
        { IDC_ARCHIVES_UP, K::PushButton, "Up", 236, 129, 57, 14 },
        { IDC_ARCHIVES_DOWN, K::PushButton, "Down", 236, 147, 57, 14 },
        { 1, K::DefPushButton, "Close", 236, 184, 57, 14 },
    };
    return d;
}

DialogTemplate EditArchiveNames()
{
    DialogTemplate d;
    d.id = IDD_EDIT_ARCHIVE;
    d.caption = "Edit Archive Names";
    d.w = 240;
    d.h = 92;
    // Both fields can be typed in here, whereas the manager shows its folder name and title
    // read-only.
    d.controls = {
        { -1, K::Label, "Rename Folder to:", 7, 7, 120, 8 },
        { IDC_EDIT_ARCHIVE_FOLDER_NAME, K::Edit, "", 7, 18, 226, 13, StyleAutoHScroll },
        { -1, K::Label, "Rename Title to:", 7, 37, 120, 8 },
        { IDC_EDIT_ARCHIVE_TITLE, K::Edit, "", 7, 48, 226, 13, StyleAutoHScroll },
        { 1, K::DefPushButton, "OK", 124, 71, 50, 14 },
        { 2, K::PushButton, "Cancel", 183, 71, 50, 14 },
    };
    return d;
}

} // namespace

void RegisterArchiveDialogs()
{
    RegisterDialog(ManageArchives());
    RegisterDialog(EditArchiveNames());
}

} // namespace res
