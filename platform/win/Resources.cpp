// The resource registry: templates, menus, accelerators, strings and bitmaps by id
// or name, filled once at start-up and read by the windowing layer.
#include "platform/win/Resources.h"

#include <iterator>

#include <map>
#include <mutex>

namespace platform::win {
namespace {

// Keeps the program's resources in maps keyed by id or name, one shared instance behind one lock.
// Registration fills the maps, and lookups hand out pointers into them, which stay valid because
// map nodes do not move when others are added. Bitmaps are stored as painters: LoadBitmap runs one
// on the first request for a name and size and keeps the pixmap, and registering the name again
// drops its kept pixmaps. The lock is not recursive, so no function here may call another while
// holding it.
struct Registry {
    std::mutex lock;
    std::map<int, DialogTemplate> dialogs;
    std::map<int, MenuTemplate> menus;
    std::map<int, AcceleratorTable> accelerators;
    std::map<int, std::string> strings;
    std::map<std::string, BitmapResource> bitmaps;
    // Drawn pixmaps by name and size.
    std::map<std::tuple<std::string, int, int>, QPixmap> cache;
};

Registry& registry()
{
    // Created on first use, so registration works even from another file's static initialisers.
    static Registry r;
    return r;
}

} // namespace

// Registering an id again overwrites the entry in place, so a pointer from an earlier FindDialog
// then shows the new template.
void RegisterDialog(DialogTemplate dialog)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    int id = dialog.id;
    r.dialogs[id] = std::move(dialog);
}

void RegisterMenu(MenuTemplate menu)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    int id = menu.id;
    r.menus[id] = std::move(menu);
}

void RegisterAccelerators(AcceleratorTable table)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    int id = table.id;
    r.accelerators[id] = std::move(table);
}

void RegisterString(int id, std::string text)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    r.strings[id] = std::move(text);
}

void RegisterBitmap(BitmapResource bitmap)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    std::string name = bitmap.name;
    // A bitmap drawn again under a name replaces the old drawing.
    for (auto it = r.cache.begin(); it != r.cache.end();)
        it = std::get<0>(it->first) == name ? r.cache.erase(it) : std::next(it);
    r.bitmaps[name] = std::move(bitmap);
}

// Templates, menus and tables are registered once at start-up and never removed,
// so a pointer handed out stays valid.
const DialogTemplate* FindDialog(int id)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    auto it = r.dialogs.find(id);
    return it == r.dialogs.end() ? nullptr : &it->second;
}

const MenuTemplate* FindMenu(int id)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    auto it = r.menus.find(id);
    return it == r.menus.end() ? nullptr : &it->second;
}

const AcceleratorTable* FindAccelerators(int id)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    auto it = r.accelerators.find(id);
    return it == r.accelerators.end() ? nullptr : &it->second;
}

// A registered but empty string gives a pointer to it, so callers can tell it from an unknown id.
const std::string* FindString(int id)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    auto it = r.strings.find(id);
    return it == r.strings.end() ? nullptr : &it->second;
}

const BitmapResource* FindBitmap(const std::string& name)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    auto it = r.bitmaps.find(name);
    return it == r.bitmaps.end() ? nullptr : &it->second;
}

QPixmap LoadBitmap(const std::string& name, QSize size)
{
    Registry& r = registry();
    BitmapPainter paint;
    {
        std::lock_guard<std::mutex> hold(r.lock);
        auto it = r.bitmaps.find(name);
        if (it == r.bitmaps.end())
            return QPixmap();
        // Settled before the cache lookup, so a default request for a 16x16 bitmap and an explicit
        // 16x16 one share an entry.
        if (!size.isValid() || size.isEmpty())
            size = it->second.size;
        auto cached = r.cache.find({ name, size.width(), size.height() });
        if (cached != r.cache.end())
            return cached->second;
        // The painter is copied so that it can run after the lock is released. A painter may
        // itself call LoadBitmap for another picture, which would deadlock if the lock were still
        // held.
        paint = it->second.paint;
    }
    QPixmap drawn = paint ? paint(size) : QPixmap();
    std::lock_guard<std::mutex> hold(r.lock);
    // Two threads that miss together both draw, and the later result stays. A null pixmap from a
    // missing painter is cached as well.
    r.cache[{ name, size.width(), size.height() }] = drawn;
    return drawn;
}

// The ids come in ascending order, as a copy, so the caller can use the registry while walking
// them.
std::vector<int> DialogIds()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    std::vector<int> ids;
    for (const auto& [id, d] : r.dialogs)
        ids.push_back(id);
    return ids;
}

std::vector<std::string> BitmapNames()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    std::vector<std::string> names;
    for (const auto& [name, b] : r.bitmaps)
        names.push_back(name);
    return names;
}

} // namespace platform::win
