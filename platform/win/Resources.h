// The program's resources as the windowing layer sees them: dialog and form
// templates, menus, accelerator tables, the string table and drawn bitmaps. res/
// fills this registry once at start-up (res::RegisterAll); the layer builds windows,
// menus and shortcuts from what it finds here. Lookups of an id or a name that was
// never registered are errors the caller reports.
#pragma once

#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include <QPixmap>
#include <QSize>

namespace platform::win {

// What a control of a template is.
enum class ControlKind {
    Label,        // static text
    Edit,         // one-line or multi-line edit
    PushButton,
    DefPushButton, // the dialog's default button (Enter)
    CheckBox,
    RadioButton,
    GroupBox,
    BitmapButton, // owner-drawn button showing text+"U", "D", "X" bitmaps
    Bitmap,       // static picture of a bitmap resource (text is its name)
    Icon,         // static icon place
    ListBox,
    ComboBox,     // drop-down combo with an edit part
    DropList,     // drop-down list without an edit part
    Trackbar,
    ProgressBar,
};

// Style bits of a control beyond its kind.
enum ControlStyle : unsigned {
    StyleNone = 0,
    StyleReadOnly = 1u << 0,
    StyleMultiLine = 1u << 1,
    StyleCentre = 1u << 2,
    StyleRight = 1u << 3,
    StyleNoTicks = 1u << 4,       // trackbar without tick marks
    StyleVertical = 1u << 5,      // vertical trackbar or progress bar
    StyleNotify = 1u << 6,        // list box notifies selection changes and double-clicks
    StyleSort = 1u << 7,          // list box or combo sorts its items
    StyleExtendedSel = 1u << 8,   // list box with extended (shift/ctrl) selection
    StyleVScroll = 1u << 9,
    StyleAutoHScroll = 1u << 10,
    StylePassword = 1u << 11,
    StyleGroup = 1u << 12,        // first radio button of a group
    StyleWantReturn = 1u << 13,   // multi-line edit takes Enter as a new line
    StyleNoPrefix = 1u << 14,     // label shows '&' as itself
};

// Initial state of a control in its template.
enum ControlState : unsigned {
    StateNormal = 0,
    StateHidden = 1u << 0,
    StateDisabled = 1u << 1,
    StateChecked = 1u << 2,
};

// One control of a dialog or form template; positions and sizes in dialog units.
// A control without an id (a separator picture, a label nobody addresses) has id -1.
// text is the caption, or for Bitmap and BitmapButton the bitmap's name.
struct ControlTemplate {
    int id = -1;
    ControlKind kind = ControlKind::Label;
    std::string text;
    int x = 0, y = 0, w = 0, h = 0;
    unsigned style = StyleNone;
    unsigned state = StateNormal;
};

// A dialog or form template; size in dialog units. Controls that a template lets
// lie over each other (alternates at one place, a label over a list) are listed in
// overlapsAllowed as id pairs, so layout checks accept exactly those.
struct DialogTemplate {
    int id = 0;
    std::string caption;
    int w = 0, h = 0;
    bool isForm = false; // a form view's template (no caption, no frame)
    std::vector<ControlTemplate> controls;
    std::vector<std::pair<int, int>> overlapsAllowed;
};

// One item of a menu: a command (id > 0, text), a separator (id 0, empty text, no
// popup) or a popup (id 0, text, items in popup).
struct MenuItemTemplate {
    int id = 0;
    std::string text; // with '&' mnemonics and "\t" before the shortcut text
    std::vector<MenuItemTemplate> popup;
};

struct MenuTemplate {
    int id = 0;
    std::vector<MenuItemTemplate> items; // the top-level popups, in order
};

// One accelerator: a key sequence in Qt's portable text form ("Ctrl+Z", "Return",
// "Ctrl+Return", "Ins", "F5", "Shift+F5") and the command it sends.
struct AcceleratorEntry {
    std::string keys;
    int command = 0;
};

struct AcceleratorTable {
    int id = 0;
    std::vector<AcceleratorEntry> entries;
};

// Draws a bitmap at the size asked (device-independent pixels).
using BitmapPainter = std::function<QPixmap(QSize size)>;

// A drawn bitmap: its natural size (what a bitmap button is sized to) and painter.
struct BitmapResource {
    std::string name;
    QSize size;
    BitmapPainter paint;
};

// Registration (res/ at start-up; tests may register their own).
void RegisterDialog(DialogTemplate dialog);
void RegisterMenu(MenuTemplate menu);
void RegisterAccelerators(AcceleratorTable table);
void RegisterString(int id, std::string text);
void RegisterBitmap(BitmapResource bitmap);

// Lookups: null when the id or name is unknown.
const DialogTemplate* FindDialog(int id);
const MenuTemplate* FindMenu(int id);
const AcceleratorTable* FindAccelerators(int id);
const std::string* FindString(int id);
const BitmapResource* FindBitmap(const std::string& name);
// Bitmaps by number share the name space: a numbered resource is registered
// under its decimal text.

// The bitmap drawn at its natural size (or the size given), cached; a null pixmap
// when the name is unknown.
QPixmap LoadBitmap(const std::string& name, QSize size = QSize());

// Every registered name and id, for checks that walk all resources.
std::vector<int> DialogIds();
std::vector<std::string> BitmapNames();

} // namespace platform::win
