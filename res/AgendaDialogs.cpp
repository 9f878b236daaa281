// The agenda dialogs: the agenda editor (241), the agenda item editor (243) and
// the agenda panel (278) that sits beside the main window.
#include "res/ResourceParts.h"

#include "platform/win/Resources.h"
#include "res/ControlIds.h"

namespace res {

using namespace platform::win;
using K = ControlKind;

namespace {

DialogTemplate AgendaEditor()
{
    DialogTemplate d;
    d.id = IDD_EDIT_AGENDA;
    d.caption = "Edit Agenda";
    d.w = 400;
    d.h = 269;
    d.controls = {
        { IDC_EDIT_AGENDA_ITEMS_GROUP, K::GroupBox, "Agenda Items", 7, 7, 190, 200 },
        { IDC_EDIT_AGENDA_ITEMS, K::ListBox, "", 14, 19, 176, 130, StyleNotify | StyleVScroll },
        { IDC_EDIT_AGENDA_ADD_NEW, K::PushButton, "Add New Item", 14, 153, 84, 14 },
        { IDC_EDIT_AGENDA_EDIT_ITEM, K::PushButton, "Edit Item", 106, 153, 84, 14 },
        { IDC_EDIT_AGENDA_DELETE_ITEM, K::PushButton, "Delete Item", 14, 171, 84, 14 },
        { IDC_EDIT_AGENDA_UP, K::PushButton, "Up", 106, 171, 40, 14 },
        { IDC_EDIT_AGENDA_DOWN, K::PushButton, "Down", 150, 171, 40, 14 },
        { IDC_EDIT_AGENDA_COPY_TEMPLATE, K::PushButton, "Copy Agenda From Template", 14, 189, 176, 14 },
        { IDC_EDIT_AGENDA_TEXT_GROUP, K::GroupBox, "Agenda Text File", 203, 7, 190, 200 },
        { IDC_EDIT_AGENDA_TEXT_FILE, K::Edit, "", 210, 20, 136, 12, StyleReadOnly | StyleAutoHScroll },
        { IDC_EDIT_AGENDA_OPEN, K::PushButton, "Open", 350, 19, 36, 14 },
        { IDC_EDIT_AGENDA_TEXT_LINES, K::ListBox, "", 210, 37, 176, 148,
            StyleNotify | StyleExtendedSel | StyleVScroll },
        { IDC_EDIT_AGENDA_CREATE_FROM_TEXT, K::PushButton, "Create Item from Text File", 210, 189, 176, 14 },
        // The template file being edited; shown only in template mode.
        { IDC_EDIT_AGENDA_TEMPLATE_NAME, K::Edit, "", 7, 211, 386, 12, StyleReadOnly | StyleAutoHScroll },
        { IDC_EDIT_AGENDA_MARKERS_HINT, K::Label,
            "Markers are saved with this agenda, click here to edit them:", 7, 230, 220, 8 },
        { IDC_EDIT_AGENDA_EDIT_MARKERS, K::PushButton, "Edit Markers", 230, 227, 60, 14 },
        // The title travels with the dialog's data but is never shown, nor is Save As.
        { IDC_EDIT_AGENDA_TITLE, K::Edit, "", 7, 248, 60, 12, StyleAutoHScroll, StateHidden },
        { IDC_EDIT_AGENDA_SAVE_AS, K::PushButton, "Save As...", 70, 248, 50, 14, StyleNone, StateHidden },
        { 1, K::DefPushButton, "OK", 283, 248, 50, 14 },
        { 2, K::PushButton, "Cancel", 343, 248, 50, 14 },
    };
    return d;
}

DialogTemplate AgendaItemEditor()
{
    DialogTemplate d;
    d.id = IDD_AGENDA_ITEM;
    d.caption = "Edit Agenda Item";
    d.w = 260;
    d.h = 130;
    d.controls = {
        { -1, K::Label, "Title:", 7, 9, 26, 8 },
        { IDC_AGENDA_ITEM_TITLE, K::Edit, "", 36, 7, 217, 12, StyleAutoHScroll },
        { -1, K::Label, "Details:", 7, 25, 28, 8 },
        { IDC_AGENDA_ITEM_DETAILS, K::Edit, "", 36, 23, 217, 80,
            StyleMultiLine | StyleWantReturn | StyleVScroll },
        { 1, K::DefPushButton, "OK", 145, 109, 50, 14 },
        { 2, K::PushButton, "Cancel", 203, 109, 50, 14 },
    };
    return d;
}

// The panel is resized by its own code (the list fills it, the buttons go along
// the bottom); the template gives its first look at the smallest size allowed.
DialogTemplate AgendaPanel()
{
    DialogTemplate d;
    d.id = IDD_AGENDA_PANEL;
    d.caption = "Current Agenda Items";
    d.w = 168;
    d.h = 174;
    d.controls = {
        { IDC_AGENDA_PANEL_LIST, K::ListBox, "", 3, 3, 161, 143, StyleNotify | StyleVScroll },
        { IDC_AGENDA_PANEL_ADD_ITEM, K::BitmapButton, "MYADDAGENDAITEM", 63, 153, 42, 14 },
        { IDC_AGENDA_PANEL_UP_BUTTON, K::BitmapButton, "MYMARKERAGENDAUP", 3, 153, 11, 14, StyleNone,
            StateHidden },
        { IDC_AGENDA_PANEL_DOWN_BUTTON, K::BitmapButton, "MYMARKERAGENDADOWN", 16, 153, 11, 14, StyleNone,
            StateHidden },
        { IDC_AGENDA_PANEL_EDIT_AGENDA, K::PushButton, "Edit Agenda", 115, 153, 50, 14, StyleNone,
            StateHidden },
        { IDC_AGENDA_PANEL_TITLE, K::Edit, "", 29, 155, 30, 12, StyleAutoHScroll, StateHidden },
    };
    return d;
}

} // namespace

void RegisterAgendaDialogs()
{
    RegisterDialog(AgendaEditor());
    RegisterDialog(AgendaItemEditor());
    RegisterDialog(AgendaPanel());
}

} // namespace res
