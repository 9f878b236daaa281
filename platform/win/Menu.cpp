// Menus over QMenuBar and QMenu.
#include "platform/win/Menu.h"

#include "platform/win/Frame.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace platform::win {
namespace {

QString Q(const CString& t) { return QString::fromStdString(t.str()); }

// The frame a menu (bar or popup) belongs to, found through its parents.
CFrameWnd* FrameOf(QObject* object)
{
    // The search starts at the object itself and climbs the QObject parents, so it depends on
    // items and popups being parented to the menu that holds them. A menu not yet placed under a
    // frame gives null.
    for (QObject* o = object; o; o = o->parent())
        if (auto* w = qobject_cast<QWidget*>(o))
            if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromWidget(w)))
                return frame;
    return nullptr;
}

QAction* MakeCommand(QWidget* menu, UINT id, const QString& text)
{
    auto* action = new QAction(text, menu);
    action->setData(QVariant::fromValue<uint>(id));
    // The frame and the id are looked up when the command fires, not when it is made. The item can
    // therefore move to another menu or get a new id through ModifyMenu and still send the right
    // command; outside a frame it does nothing.
    QObject::connect(action, &QAction::triggered, action, [action] {
        if (CFrameWnd* frame = FrameOf(action))
            frame->RunCommand(ActionId(action));
    });
    return action;
}

QAction* MakeSeparator(QWidget* menu)
{
    auto* action = new QAction(menu);
    action->setSeparator(true);
    return action;
}

QMenu* MakePopup(QWidget* parent, const QString& text)
{
    auto* popup = new QMenu(text, parent);
    // Lets the frame bring the items up to date just before they are seen. A popup made directly
    // with new QMenu lacks this connection.
    QObject::connect(popup, &QMenu::aboutToShow, popup, [popup] {
        if (CFrameWnd* frame = FrameOf(popup))
            frame->UpdatePopup(popup);
    });
    return popup;
}

} // namespace

// An action without stored data, such as a separator or a popup's own action, reads as 0.
UINT ActionId(const QAction* action) { return action ? action->data().toUInt() : 0; }

void BuildMenuItems(QWidget* menu, const std::vector<MenuItemTemplate>& items)
{
    for (const MenuItemTemplate& item : items) {
        QString text = QString::fromStdString(item.text);
        // An item with children is a popup whatever its id; id 0 with a text is a popup that has
        // no items yet; id 0 without a text is a separator. Anything else is a command.
        if (!item.popup.empty() || (item.id == 0 && !item.text.empty())) {
            QMenu* popup = MakePopup(menu, text);
            BuildMenuItems(popup, item.popup);
            menu->addAction(popup->menuAction());
        } else if (item.id == 0) {
            menu->addAction(MakeSeparator(menu));
        } else {
            menu->addAction(MakeCommand(menu, static_cast<UINT>(item.id), text));
        }
    }
}

} // namespace platform::win

using namespace platform::win;

CMenu::~CMenu() { DestroyMenu(); }

BOOL CMenu::LoadMenu(UINT id)
{
    const MenuTemplate* menu = FindMenu(static_cast<int>(id));
    if (!menu)
        return FALSE;
    // The old menu goes only once the template is found, so an unknown id leaves the present menu
    // untouched.
    DestroyMenu();
    auto* bar = new QMenuBar;
    // Keeps the bar inside the window on platforms that would otherwise move it to a system-wide
    // menu bar.
    bar->setNativeMenuBar(false);
    BuildMenuItems(bar, menu->items);
    m_menu = bar;
    m_owned = true;
    return TRUE;
}

BOOL CMenu::CreatePopupMenu()
{
    DestroyMenu();
    m_menu = new QMenu;
    m_owned = true;
    return TRUE;
}

BOOL CMenu::DestroyMenu()
{
    // The wrappers go first. They do not own their popups, so clearing them deletes no QMenu.
    m_subMenus.clear();
    // A menu that has a parent is deleted by that parent, so only an owned menu without one is
    // deleted here. m_menu is a QPointer and reads as null if Qt has already destroyed the widget.
    if (m_owned && m_menu && !m_menu->parent())
        delete m_menu.data();
    m_menu = nullptr;
    m_owned = false;
    return TRUE;
}

bool CMenu::IsMenuBar() const { return qobject_cast<QMenuBar*>(m_menu.data()) != nullptr; }

QMenuBar* CMenu::ReleaseBar()
{
    // Only the ownership is given up: m_menu stays set, so this object goes on working as a view
    // of the bar.
    m_owned = false;
    return qobject_cast<QMenuBar*>(m_menu.data());
}

void CMenu::AttachMenu(QWidget* menu)
{
    DestroyMenu();
    m_menu = menu;
    m_owned = false;
}

QList<QAction*> CMenu::Actions() const { return m_menu ? m_menu->actions() : QList<QAction*>(); }

int CMenu::GetMenuItemCount() const { return m_menu ? static_cast<int>(Actions().size()) : -1; }

UINT CMenu::GetMenuItemID(int pos) const
{
    QList<QAction*> actions = Actions();
    if (pos < 0 || pos >= actions.size() || actions[pos]->menu())
        return static_cast<UINT>(-1);
    return actions[pos]->isSeparator() ? 0 : ActionId(actions[pos]);
}

QAction* CMenu::FindAction(UINT id) const
{
    // Id 0 stands for "no command", so looking for it would be meaningless.
    if (!m_menu || id == 0)
        return nullptr;
    // Goes depth first in menu order and returns the first match. A popup is searched but never
    // matched itself, so popups can be reached by position only.
    std::function<QAction*(QWidget*)> search = [&](QWidget* menu) -> QAction* {
        for (QAction* a : menu->actions()) {
            if (QMenu* sub = a->menu()) {
                if (QAction* found = search(sub))
                    return found;
            } else if (!a->isSeparator() && ActionId(a) == id) {
                return a;
            }
        }
        return nullptr;
    };
    return search(m_menu);
}

// The common lookup behind the calls that take an item and flags. A position counts within this
// menu alone, while a command id is searched through all popups below it. When `owner` is given,
// it receives the menu that directly holds the item, which is where removing or inserting has to
// happen.
QAction* CMenu::ItemAt(UINT item, UINT flags, QWidget** owner) const
{
    if (!m_menu)
        return nullptr;
    if (flags & MF_BYPOSITION) {
        QList<QAction*> actions = Actions();
        // The comparison is unsigned, so a position of -1 arrives as a huge number and is refused
        // too.
        if (item >= static_cast<UINT>(actions.size()))
            return nullptr;
        if (owner)
            *owner = m_menu;
        return actions[static_cast<int>(item)];
    }
    QAction* a = FindAction(item);
    if (a && owner) {
        // The menu that holds it.
        *owner = nullptr;
        // FindAction returns only the action, so a second walk finds the menu listing that same
        // pointer.
        std::function<bool(QWidget*)> holder = [&](QWidget* menu) {
            for (QAction* x : menu->actions()) {
                if (x == a) {
                    *owner = menu;
                    return true;
                }
                if (x->menu() && holder(x->menu()))
                    return true;
            }
            return false;
        };
        holder(m_menu);
    }
    return a;
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const
{
    QAction* a = ItemAt(item, flags, nullptr);
    // A missing item empties the caller's text and gives length 0, the same as an item without
    // text.
    text = a ? CString(a->text().toStdString()) : CString();
    return text.GetLength();
}

CMenu* CMenu::GetSubMenu(int pos)
{
    QList<QAction*> actions = Actions();
    if (pos < 0 || pos >= actions.size() || !actions[pos]->menu())
        return nullptr;
    QMenu* sub = actions[pos]->menu();
    // One wrapper is kept per popup, so repeated calls return the same pointer. It stays valid
    // until that popup is removed through this menu or this menu is destroyed or replaced.
    auto& wrapper = m_subMenus[sub];
    if (!wrapper) {
        wrapper = std::make_unique<CMenu>();
        wrapper->m_menu = sub;
    }
    return wrapper.get();
}

int CMenu::FindMenuItem(const CString& text) const
{
    QString t = Q(text);
    QList<QAction*> actions = Actions();
    for (int i = 0; i < actions.size(); ++i)
        if (!actions[i]->isSeparator() && actions[i]->text() == t)
            return i;
    return -1;
}

BOOL CMenu::RemoveMenu(UINT item, UINT flags)
{
    QWidget* owner = nullptr;
    QAction* a = ItemAt(item, flags, &owner);
    if (!a || !owner)
        return FALSE;
    owner->removeAction(a);
    if (QMenu* sub = a->menu()) {
        // Ends the wrapper GetSubMenu made for this popup; a pointer the caller still holds to it
        // must not be used after this.
        m_subMenus.erase(sub);
        // Deletion waits for the event loop, because the removal may run inside a handler of the
        // very item being removed.
        sub->deleteLater();
    } else {
        a->deleteLater();
    }
    return TRUE;
}

BOOL CMenu::InsertMenu(UINT item, UINT flags, UINT id, const CString& text, CMenu* popup)
{
    if (!m_menu)
        return FALSE;
    // New items go into this menu unless a command id is given; then ItemAt changes `owner` to the
    // popup holding that command.
    QWidget* owner = m_menu;
    QAction* before = nullptr;
    if (flags & MF_BYPOSITION) {
        QList<QAction*> actions = Actions();
        if (item < static_cast<UINT>(actions.size()))
            before = actions[static_cast<int>(item)];
    } else if (item != static_cast<UINT>(-1)) {
        before = ItemAt(item, MF_BYCOMMAND, &owner);
        if (!before)
            return FALSE;
    }
    QAction* added = nullptr;
    if (flags & MF_SEPARATOR) {
        added = MakeSeparator(owner);
    } else if (flags & MF_POPUP) {
        QMenu* sub = MakePopup(owner, Q(text));
        if (popup && popup->m_menu) {
            // actions() returns a copy of the list, so taking items out of the popup during the
            // loop is fine. The source popup ends up empty.
            for (QAction* a : popup->m_menu->actions()) {
                popup->m_menu->removeAction(a);
                // Without the new parent, the item would be deleted along with the old popup, and
                // FrameOf could not reach the frame from it.
                a->setParent(sub);
                // The window flags are passed along because setParent without them would turn a
                // nested popup into an ordinary embedded child widget.
                if (a->menu())
                    a->menu()->setParent(sub, a->menu()->windowFlags());
                sub->addAction(a);
            }
        }
        added = sub->menuAction();
    } else {
        added = MakeCommand(owner, id, Q(text));
    }
    // A null `before` makes Qt append the item at the end.
    owner->insertAction(before, added);
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT id, const CString& text, CMenu* popup)
{
    // As a position, -1 becomes the largest UINT, which lies past the end of the list, so
    // InsertMenu finds no item to insert before and appends.
    return InsertMenu(static_cast<UINT>(-1), flags | MF_BYPOSITION, id, text, popup);
}

BOOL CMenu::ModifyMenu(UINT item, UINT flags, UINT newId, const CString& text)
{
    QAction* a = ItemAt(item, flags, nullptr);
    if (!a)
        return FALSE;
    a->setText(Q(text));
    // A popup gets only the new text: ids belong to commands, and FindAction does not match
    // popups.
    if (!a->menu() && !(flags & MF_POPUP))
        a->setData(QVariant::fromValue<uint>(newId));
    return TRUE;
}

UINT CMenu::EnableMenuItem(UINT item, UINT flags)
{
    QAction* a = ItemAt(item, flags, nullptr);
    if (!a)
        return static_cast<UINT>(-1);
    UINT previous = a->isEnabled() ? MF_ENABLED : MF_GRAYED;
    // Either flag disables the item. Flags 0x0401, a position with MF_GRAYED, disable it; 0x0400
    // alone enables it. The result is the state before the call, with -1 for an item not found.
    a->setEnabled(!(flags & (MF_GRAYED | MF_DISABLED)));
    return previous;
}

UINT CMenu::CheckMenuItem(UINT item, UINT flags)
{
    QAction* a = ItemAt(item, flags, nullptr);
    if (!a)
        return static_cast<UINT>(-1);
    UINT previous = a->isChecked() ? MF_CHECKED : MF_UNCHECKED;
    // Must come first, since Qt ignores setChecked on an action that is not checkable.
    a->setCheckable(true);
    a->setChecked(flags & MF_CHECKED);
    return previous;
}
