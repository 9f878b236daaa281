// Menus from menu templates. A CMenu stands for a menu bar or a popup; positions
// count separators, as the program's code expects. Commands keep their ids on
// their QActions (CMenu::FindAction). Texts keep the template's form: '&' marks
// the mnemonic and "\t" leads the shortcut text shown at the right.
//
// A menu set on a frame (CFrameWnd::SetMenu) sends its commands to the frame as
// WM_COMMAND, after the command's update handler ran (a disabled command never
// runs); update handlers also run for every item when a popup opens, and an item
// with neither an update nor a command handler is disabled.
#pragma once

#include "platform/text/CString.h"
#include "platform/win/Resources.h"
#include "platform/win/WinDefs.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;

// Flags of the menu calls.
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;

class CMenu {
public:
    CMenu() = default;
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // Loads a fresh copy of a menu template as a menu bar; FALSE when unknown.
    BOOL LoadMenu(UINT id);
    // An empty popup (for AppendMenu with MF_POPUP).
    BOOL CreatePopupMenu();
    // Forgets (and deletes, when this object made it and nobody took it) the menu.
    BOOL DestroyMenu();

    int GetMenuItemCount() const;
    // The command id at a position: 0 for a separator, -1 for a popup or a bad position.
    UINT GetMenuItemID(int pos) const;
    // The item's text, with '&' and "\t": by position or command id.
    int GetMenuString(UINT item, CString& text, UINT flags) const;
    // The popup at a position (kept by this menu), or null.
    CMenu* GetSubMenu(int pos);
    // Position of the first item whose text equals `text` exactly, -1 for none.
    int FindMenuItem(const CString& text) const;

    // Removes an item (a popup with its items) by position or command id
    // (searched through the popups).
    BOOL RemoveMenu(UINT item, UINT flags);
    BOOL DeleteMenu(UINT item, UINT flags) { return RemoveMenu(item, flags); }
    // Inserts before `item` (position or command id; a position past the end
    // appends): a command (id, text), a separator (MF_SEPARATOR) or a popup
    // (MF_POPUP with `popup`, whose items move into this menu).
    BOOL InsertMenu(UINT item, UINT flags, UINT id = 0, const CString& text = CString(), CMenu* popup = nullptr);
    BOOL AppendMenu(UINT flags, UINT id = 0, const CString& text = CString(), CMenu* popup = nullptr);
    // Gives an item a new id and text (a popup keeps its items).
    BOOL ModifyMenu(UINT item, UINT flags, UINT newId, const CString& text);
    UINT EnableMenuItem(UINT item, UINT flags);
    UINT CheckMenuItem(UINT item, UINT flags);

    // The item of a command anywhere below this menu, or null.
    QAction* FindAction(UINT id) const;
    QWidget* GetQtMenu() const { return m_menu.data(); }
    bool IsMenuBar() const;
    // Takes the bar over from this object (the frame owns it from now on).
    QMenuBar* ReleaseBar();
    // Makes this object a view of an existing bar or popup (not owned).
    void AttachMenu(QWidget* menu);

private:
    QList<QAction*> Actions() const;
    QAction* ItemAt(UINT item, UINT flags, QWidget** owner) const;

    QPointer<QWidget> m_menu; // a QMenuBar or a QMenu
    bool m_owned = false;
    std::map<QMenu*, std::unique_ptr<CMenu>> m_subMenus;
};

namespace platform::win {
// Builds the items of a template into a bar or popup (ids stored on the actions).
void BuildMenuItems(QWidget* menu, const std::vector<MenuItemTemplate>& items);
// The command id of a menu item (0 for none).
UINT ActionId(const QAction* action);
} // namespace platform::win
