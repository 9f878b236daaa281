// Menu 129, the main window's menu bar, and accelerator table 129, the keys the
// main window takes before the focused control.
#include "res/ResourceParts.h"

#include <string>

#include "platform/win/Resources.h"

namespace res {

using namespace platform::win;

namespace {

MenuItemTemplate Item(int id, std::string text) { return { id, std::move(text), {} }; }
MenuItemTemplate Separator() { return {}; }
MenuItemTemplate Popup(std::string text, std::vector<MenuItemTemplate> items)
{
    return { 0, std::move(text), std::move(items) };
}

MenuTemplate MainMenu()
{
    MenuTemplate m;
    m.id = 129;
    m.items = {
        Popup("&File", {
            Item(57600, "&New...\tCtrl+N"), Item(57601, "&Open...\tCtrl+O"), Item(32857, "Open Last File"),
            Item(32931, "Open Backup"), Item(32799, "A&ppend..."), Item(57602, "&Close\tCtrl+W"),
            Separator(),
            Item(32915, "Restart..."), Item(32914, "Delete..."), Item(32921, "Rename..."),
            Item(32824, "&File Properties..."), Item(32794, "Make Backup..."), Item(32920, "Auto Archive..."),
            Item(32877, "Copy Filename to Clipboard"),
            Separator(),
            Item(32826, "&Convert..."), Item(32870, "Import from MP3..."), Item(32853, "Export to MP3..."),
            Item(32879, "Create Edited Copy..."), Item(32881, "Export to Conference File (CF3)..."),
            Item(32861, "Export To CD Image..."), Item(32867, "Manage LAN Archives..."),
            Item(32872, "Manage Web Archives..."), Item(32856, "Export Notes..."),
            Separator(),
            Item(57665, "E&xit"),
        }),
        Popup("&Edit", {
            Item(57644, "Cancel Undo"), Item(32805, "Preferences..."), Item(32841, "Edit VoiceBoost..."),
            Separator(),
            Item(32924, "Note Copy...\tCtrl+C"), Item(32925, "Note Paste...\tCtrl+V"),
            Separator(),
            Item(32935, "Undo\tCtrl+Z"),
        }),
        Popup("&View", { Item(32912, "Markers"), Item(32913, "Agenda") }),
        Popup("&Agenda", {
            Item(32846, "Copy Agenda From Template..."), Item(32929, "Edit Markers..."),
            Item(32847, "Edit Agenda..."), Item(32848, "Clear All Agenda Items"),
            Separator(),
            Item(32849, "Create New Template..."), Item(32850, "Edit Template..."),
            Item(32863, "Save As Template..."),
        }),
        Popup("&Controls", {
            Item(32938, "&Record\tr"), Item(32939, "&Stop\ts"), Item(32940, "&Play\tp"), Item(32941, "P&ause\ta"),
            Separator(),
            Item(32942, "&Begin\tb"), Item(32943, "Re&wind\tw"), Item(32944, "&Forward\tf"),
            Separator(),
            Item(32945, "&Options\to"), Item(32946, "&Monitor\tm"),
            Separator(),
            Item(32947, "&New Note\tn"), Item(32948, "&Edit\te"), Item(32949, "De&lete\tl"),
            Item(32950, "F&ind\ti"), Item(32951, "Find &Up\tu"), Item(32952, "Find &Down\td"),
        }),
        Popup("&Help", {
            Item(32803, "Help"),
            Separator(),
            Item(32876, "Online Support"), Item(32919, "Online Sales"),
            Separator(),
            Item(57664, "&About..."),
        }),
    };
    return m;
}

AcceleratorTable MainAccelerators()
{
    AcceleratorTable t;
    t.id = 129;
    t.entries = {
        { "Ctrl+Z", 32935 },
        // Enter is one key to the user: the main and the keypad Enter both count.
        { "Return", 32911 }, { "Enter", 32911 },
        { "Ctrl+Return", 32917 }, { "Ctrl+Enter", 32917 },
        { "Ins", 32918 },
        { "Ctrl+C", 32924 }, { "Ctrl+V", 32925 }, { "Ctrl+F", 32916 },
        { "Ctrl+N", 57600 }, { "Ctrl+O", 57601 }, { "Ctrl+W", 57602 },
    };
    // The marker keys: F1..F12 and Shift+F1..Shift+F12 in command order.
    for (int k = 1; k <= 12; ++k)
        t.entries.push_back({ "F" + std::to_string(k), 32886 + k });
    for (int k = 1; k <= 12; ++k)
        t.entries.push_back({ "Shift+F" + std::to_string(k), 32898 + k });
    return t;
}

} // namespace

void RegisterMainMenu()
{
    RegisterMenu(MainMenu());
    RegisterAccelerators(MainAccelerators());
}

} // namespace res
