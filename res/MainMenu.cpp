// Menu 129, the main window's menu bar, and accelerator table 129, the keys the
// main window takes before the focused control.
#include "res/ResourceParts.h"

#include <string>

#include "platform/win/Resources.h"
#include "res/ControlIds.h"

namespace res {

using namespace platform::win;

namespace {

// An entry that sends a command; its own list of entries stays empty. In the text, & marks the
// mnemonic letter and a tab parts the label from the key shown beside it. The key is written again
// in MainAccelerators, so a change to Ctrl+N has to be made in both places.
MenuItemTemplate Item(int id, std::string text) { return { id, std::move(text), {} }; }
// A default-built template without a command, put between groups of entries.
MenuItemTemplate Separator() { return {}; }
// Opens a list instead of sending a command, hence the id 0. Both arguments come by value and are
// moved on, so the nested list is not copied again here.
MenuItemTemplate Popup(std::string text, std::vector<MenuItemTemplate> items)
{
    return { 0, std::move(text), std::move(items) };
}

// Builds the bar as one nested list, in the order the user sees. The six top letters F, E, V, A, C
// and H all differ, so Alt with a letter names one popup; a new popup needs a free letter.
MenuTemplate MainMenu()
{
    MenuTemplate m;
    m.id = IDR_MAIN_MENU;
    // In the Controls popup the letter after the tab repeats the one marked with &: Rewind uses w
    // and Delete uses l, because r and d belong to Record and Find Down. Its fifteen letters all
    // differ. They have no entry in MainAccelerators: a plain r in a table that comes before the
    // focused control would be lost to typing in a note.
    m.items = {
        Popup("&File",
            {
                Item(ID_FILE_NEW, "&New...\tCtrl+N"),
                Item(ID_FILE_OPEN, "&Open...\tCtrl+O"),
                Item(ID_OPEN_LAST_FILE, "Open Last File"),
                Item(ID_OPEN_BACKUP, "Open Backup"),
                Item(ID_APPEND, "A&ppend..."),
                Item(ID_FILE_CLOSE, "&Close\tCtrl+W"),
                Separator(),
                Item(ID_RESTART, "Restart..."),
                Item(ID_DELETE_FILE, "Delete..."),
                Item(ID_RENAME, "Rename..."),
                Item(ID_FILE_PROPERTIES, "&File Properties..."),
                Item(ID_MAKE_BACKUP, "Make Backup..."),
                Item(ID_AUTO_ARCHIVE, "Auto Archive..."),
                Item(ID_COPY_FILE_NAME, "Copy Filename to Clipboard"),
                Separator(),
                Item(ID_CONVERT, "&Convert..."),
                Item(ID_IMPORT_MP3, "Import from MP3..."),
                Item(ID_EXPORT_MP3, "Export to MP3..."),
                Item(ID_CREATE_EDITED_COPY, "Create Edited Copy..."),
                Item(ID_EXPORT_CF3, "Export to Conference File (CF3)..."),
                Item(ID_EXPORT_CD_IMAGE, "Export To CD Image..."),
                Item(ID_MANAGE_LAN_ARCHIVES, "Manage LAN Archives..."),
                Item(ID_MANAGE_WEB_ARCHIVES, "Manage Web Archives..."),
                Item(ID_EXPORT_NOTES, "Export Notes..."),
                Separator(),
                Item(ID_APP_EXIT, "E&xit"),
            }),
        Popup("&Edit",
            {
                Item(ID_CANCEL_UNDO, "Cancel Undo"),
                Item(ID_PREFERENCES, "Preferences..."),
                Item(ID_EDIT_VOICEBOOST, "Edit VoiceBoost..."),
                Separator(),
                Item(ID_NOTE_COPY, "Note Copy...\tCtrl+C"),
                Item(ID_NOTE_PASTE, "Note Paste...\tCtrl+V"),
                Separator(),
                Item(ID_UNDO_RECORDING, "Undo\tCtrl+Z"),
            }),
        Popup("&View", { Item(ID_VIEW_MARKERS, "Markers"), Item(ID_VIEW_AGENDA, "Agenda") }),
        Popup("&Agenda",
            {
                Item(ID_COPY_AGENDA_FROM_TEMPLATE, "Copy Agenda From Template..."),
                Item(ID_EDIT_MARKERS, "Edit Markers..."),
                Item(ID_EDIT_AGENDA, "Edit Agenda..."),
                Item(ID_CLEAR_AGENDA, "Clear All Agenda Items"),
                Separator(),
                Item(ID_CREATE_TEMPLATE, "Create New Template..."),
                Item(ID_EDIT_TEMPLATE, "Edit Template..."),
                Item(ID_SAVE_AS_TEMPLATE, "Save As Template..."),
            }),
        Popup("&Controls",
            {
                Item(ID_CONTROLS_RECORD, "&Record\tr"),
                Item(ID_CONTROLS_STOP, "&Stop\ts"),
                Item(ID_CONTROLS_PLAY, "&Play\tp"),
                Item(ID_CONTROLS_PAUSE, "P&ause\ta"),
                Separator(),
                Item(ID_CONTROLS_BEGIN, "&Begin\tb"),
                Item(ID_CONTROLS_REWIND, "Re&wind\tw"),
                Item(ID_CONTROLS_FORWARD, "&Forward\tf"),
                Separator(),
                Item(ID_CONTROLS_OPTIONS, "&Options\to"),
                Item(ID_CONTROLS_MONITOR, "&Monitor\tm"),
                Separator(),
                Item(ID_CONTROLS_NEW_NOTE, "&New Note\tn"),
                Item(ID_CONTROLS_EDIT_NOTE, "&Edit\te"),
                Item(ID_CONTROLS_DELETE, "De&lete\tl"),
                Item(ID_CONTROLS_FIND, "F&ind\ti"),
                Item(ID_CONTROLS_FIND_UP, "Find &Up\tu"),
                Item(ID_CONTROLS_FIND_DOWN, "Find &Down\td"),
            }),
        Popup("&Help",
            {
                Item(ID_HELP_PAGE, "Help"),
                Separator(),
                Item(ID_ONLINE_SUPPORT, "Online Support"),
                Item(ID_ONLINE_SALES, "Online Sales"),
                Separator(),
                Item(ID_APP_ABOUT, "&About..."),
            }),
    };
    return m;
}

// Binds keys to the command ids the menu uses, so Ctrl+O and the Open entry end in one command.
// Ins, Ctrl+F, the Enter keys and the marker keys have no menu entry and are bound here alone.
AcceleratorTable MainAccelerators()
{
    AcceleratorTable t;
    // The menu's id again: menus and accelerator tables are separate kinds of resource, so one
    // number can serve both.
    t.id = IDR_MAIN_MENU;
    t.entries = {
        { "Ctrl+Z", ID_UNDO_RECORDING },
        // Enter is one key to the user: the main and the keypad Enter both count.
        { "Return", ID_ADD_NOTE },
        { "Enter", ID_ADD_NOTE },
        { "Ctrl+Return", ID_FOCUS_NOTE_ENTRY },
        { "Ctrl+Enter", ID_FOCUS_NOTE_ENTRY },
        { "Ins", ID_ADD_NOTE_WITH_EDITOR },
        { "Ctrl+C", ID_NOTE_COPY },
        { "Ctrl+V", ID_NOTE_PASTE },
        { "Ctrl+F", ID_FOCUS_SEARCH },
        { "Ctrl+N", ID_FILE_NEW },
        { "Ctrl+O", ID_FILE_OPEN },
        { "Ctrl+W", ID_FILE_CLOSE },
    };
    // The marker keys: F1..F12 and Shift+F1..Shift+F12 in command order.
    for (int k = 1; k <= 12; ++k)
        t.entries.push_back({ "F" + std::to_string(k), ID_MARKER_KEY_FIRST - 1 + k });
    // Goes on where F12 stopped. The first loop gives F1 the id ID_MARKER_KEY_FIRST and F12 that
    // id + 11; here k = 1 gives + 12 and k = 12 gives + 23. The 24 ids must stay consecutive and
    // free of other commands, or a key would send the wrong one.
    for (int k = 1; k <= 12; ++k)
        t.entries.push_back({ "Shift+F" + std::to_string(k), ID_MARKER_KEY_FIRST + 11 + k });
    return t;
}

} // namespace

// Neither table refers to the other; they meet only in the command ids and the shared resource id.
void RegisterMainMenu()
{
    RegisterMenu(MainMenu());
    RegisterAccelerators(MainAccelerators());
}

} // namespace res
