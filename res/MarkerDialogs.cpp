// The marker dialogs: the Markers property page (274), the marker editor (275)
// and the markers panel (279).
#include "res/ResourceParts.h"

#include "platform/win/Resources.h"
#include "res/ControlIds.h"

namespace res {

using namespace platform::win;
using K = ControlKind;

namespace {

DialogTemplate MarkersPage()
{
    DialogTemplate d;
    d.id = IDD_MARKERS_PAGE;
    d.caption = "Markers";
    d.w = 331;
    d.h = 242;
    d.controls = {
        { -1, K::GroupBox, "Markers", 7, 7, 317, 228 },
        { IDC_MARKERS_PAGE_LIST, K::ListBox, "", 14, 19, 244, 205, StyleNotify | StyleVScroll },
        { IDC_MARKERS_PAGE_EDIT, K::PushButton, "Edit", 266, 19, 50, 14 },
        { IDC_MARKERS_PAGE_DELETE, K::PushButton, "Delete", 266, 37, 50, 14 },
        { IDC_MARKERS_PAGE_CLEAR_ALL, K::PushButton, "Clear All", 266, 55, 50, 14 },
        { IDC_MARKERS_PAGE_SAVE, K::PushButton, "Save", 266, 192, 50, 14 },
        { IDC_MARKERS_PAGE_LOAD, K::PushButton, "Load", 266, 210, 50, 14 },
    };
    d.overlapsAllowed = { { -1, IDC_MARKERS_PAGE_LIST }, { -1, IDC_MARKERS_PAGE_EDIT },
        { -1, IDC_MARKERS_PAGE_DELETE }, { -1, IDC_MARKERS_PAGE_CLEAR_ALL }, { -1, IDC_MARKERS_PAGE_SAVE },
        { -1, IDC_MARKERS_PAGE_LOAD } };
    return d;
}

DialogTemplate MarkerEditor()
{
    DialogTemplate d;
    d.id = IDD_EDIT_MARKER;
    d.caption = "Edit Marker";
    d.w = 240;
    d.h = 102;
    // One line of text: Enter in it presses OK, and a marker never holds a line
    // break that would split its list line and its line of the marker file.
    d.controls = {
        { -1, K::Label, "Assign to key:", 7, 9, 50, 8 },
        { IDC_EDIT_MARKER_KEYS, K::DropList, "", 60, 7, 80, 120, StyleVScroll },
        { -1, K::Label, "Marker text:", 7, 25, 60, 8 },
        { IDC_EDIT_MARKER_TEXT, K::Edit, "", 7, 35, 226, 14, StyleAutoHScroll },
        { IDC_EDIT_MARKER_NO_ARCHIVE, K::CheckBox, "Don't Export This Note To Archive", 7, 55, 160, 10 },
        { IDC_EDIT_MARKER_SEPARATE_NOTE, K::CheckBox, "Add as separate note", 7, 68, 160, 10 },
        { 1, K::DefPushButton, "OK", 127, 81, 50, 14 },
        { 2, K::PushButton, "Cancel", 183, 81, 50, 14 },
    };
    return d;
}

DialogTemplate MarkersPanel()
{
    DialogTemplate d;
    d.id = IDD_MARKERS_PANEL;
    d.caption = "Markers";
    d.w = 168;
    d.h = 178;
    // The panel lays its controls out again whenever it is resized; the hidden
    // buttons keep places of their own.
    d.controls = {
        { IDC_MARKERS_PANEL_LIST, K::ListBox, "", 3, 3, 162, 150, StyleNotify | StyleVScroll },
        { IDC_MARKERS_PANEL_ADD, K::BitmapButton, "MYADDMARKER", 3, 158, 42, 14 },
        { IDC_MARKERS_PANEL_EDIT_MARKERS, K::PushButton, "Edit Markers", 52, 158, 56, 14, StyleNone,
            StateHidden },
        { IDC_MARKERS_PANEL_UP_BUTTON, K::BitmapButton, "MYMARKERAGENDAUP", 138, 158, 11, 14, StyleNone,
            StateHidden },
        { IDC_MARKERS_PANEL_DOWN_BUTTON, K::BitmapButton, "MYMARKERAGENDADOWN", 153, 158, 11, 14, StyleNone,
            StateHidden },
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
