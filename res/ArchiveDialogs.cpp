// The archive manager's dialogs: the manager (259) and its rename dialog (260).
#include "res/ResourceParts.h"

#include "platform/win/Resources.h"

namespace res {

using namespace platform::win;
using K = ControlKind;

namespace {

DialogTemplate ManageArchives()
{
    DialogTemplate d;
    d.id = 259;
    d.caption = "Manage Archives";
    d.w = 300;
    d.h = 205;
    d.controls = {
        { -1, K::Label, "Folder Name:", 7, 9, 60, 8 },
        { 1257, K::Edit, "", 72, 7, 221, 13, StyleReadOnly | StyleAutoHScroll },
        { -1, K::Label, "Recording Title:", 7, 26, 60, 8 },
        { 1258, K::Edit, "", 72, 24, 221, 13, StyleReadOnly | StyleAutoHScroll | StyleNoPrefix },
        { 1008, K::PushButton, "Add To Archive", 72, 42, 80, 14 },
        { -1, K::Label, "Archived Recordings:", 7, 64, 100, 8 },
        { 1266, K::ListBox, "", 7, 75, 221, 123, StyleVScroll | StyleNotify | StyleNoPrefix },
        { 1267, K::PushButton, "Delete", 236, 75, 57, 14 },
        { 1268, K::PushButton, "Rename", 236, 93, 57, 14 },
        { 1272, K::PushButton, "Play", 236, 111, 57, 14 },
        { 1273, K::PushButton, "Up", 236, 129, 57, 14 },
        { 1274, K::PushButton, "Down", 236, 147, 57, 14 },
        { 1, K::DefPushButton, "Close", 236, 184, 57, 14 },
    };
    return d;
}

DialogTemplate EditArchiveNames()
{
    DialogTemplate d;
    d.id = 260;
    d.caption = "Edit Archive Names";
    d.w = 240;
    d.h = 92;
    d.controls = {
        { -1, K::Label, "Rename Folder to:", 7, 7, 120, 8 },
        { 1007, K::Edit, "", 7, 18, 226, 13, StyleAutoHScroll },
        { -1, K::Label, "Rename Title to:", 7, 37, 120, 8 },
        { 1008, K::Edit, "", 7, 48, 226, 13, StyleAutoHScroll },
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
