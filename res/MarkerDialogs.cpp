// The marker dialogs: the Markers property page (274), the marker editor (275)
// and the markers panel (279).
#include "res/ResourceParts.h"

#include "platform/win/Resources.h"

namespace res {

using namespace platform::win;
using K = ControlKind;

namespace {

DialogTemplate MarkersPage()
{
    DialogTemplate d;
    d.id = 274;
    d.caption = "Markers";
    d.w = 331;
    d.h = 242;
    d.controls = {
        { -1, K::GroupBox, "Markers", 7, 7, 317, 228 },
        { 1364, K::ListBox, "", 14, 19, 244, 205, StyleNotify | StyleVScroll },
        { 1008, K::PushButton, "Edit", 266, 19, 50, 14 },
        { 1367, K::PushButton, "Delete", 266, 37, 50, 14 },
        { 1361, K::PushButton, "Clear All", 266, 55, 50, 14 },
        { 1368, K::PushButton, "Save", 266, 192, 50, 14 },
        { 1369, K::PushButton, "Load", 266, 210, 50, 14 },
    };
    d.overlapsAllowed = { { -1, 1364 }, { -1, 1008 }, { -1, 1367 }, { -1, 1361 }, { -1, 1368 }, { -1, 1369 } };
    return d;
}

DialogTemplate MarkerEditor()
{
    DialogTemplate d;
    d.id = 275;
    d.caption = "Edit Marker";
    d.w = 240;
    d.h = 102;
    // One line of text: Enter in it presses OK, and a marker never holds a line
    // break that would split its list line and its line of the marker file.
    d.controls = {
        { -1, K::Label, "Assign to key:", 7, 9, 50, 8 },
        { 1365, K::DropList, "", 60, 7, 80, 120, StyleVScroll },
        { -1, K::Label, "Marker text:", 7, 25, 60, 8 },
        { 1008, K::Edit, "", 7, 35, 226, 14, StyleAutoHScroll },
        { 1289, K::CheckBox, "Don't Export This Note To Archive", 7, 55, 160, 10 },
        { 1483, K::CheckBox, "Add as separate note", 7, 68, 160, 10 },
        { 1, K::DefPushButton, "OK", 127, 81, 50, 14 },
        { 2, K::PushButton, "Cancel", 183, 81, 50, 14 },
    };
    return d;
}

DialogTemplate MarkersPanel()
{
    DialogTemplate d;
    d.id = 279;
    d.caption = "Markers";
    d.w = 168;
    d.h = 178;
    // The panel lays its controls out again whenever it is resized; the hidden
    // buttons keep places of their own.
    d.controls = {
        { 1364, K::ListBox, "", 3, 3, 162, 150, StyleNotify | StyleVScroll },
        { 1371, K::BitmapButton, "MYADDMARKER", 3, 158, 42, 14 },
        { 1370, K::PushButton, "Edit Markers", 52, 158, 56, 14, StyleNone, StateHidden },
        { 1008, K::BitmapButton, "MYMARKERAGENDAUP", 138, 158, 11, 14, StyleNone, StateHidden },
        { 1009, K::BitmapButton, "MYMARKERAGENDADOWN", 153, 158, 11, 14, StyleNone, StateHidden },
    };
    return d;
}

} // namespace

void RegisterMarkerDialogs()
{
    RegisterDialog(MarkersPage());
    RegisterDialog(MarkerEditor());
    RegisterDialog(MarkersPanel());
}

} // namespace res
