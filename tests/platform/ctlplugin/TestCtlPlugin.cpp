// An ALSA control plugin for the tests: a sound card's mixer controls held in
// memory, shared by every handle of the process that opens the same variant,
// with change events sent to every subscribed handle as hardware does.
//   variant "mux":   Master, PCM, Line, Mic, Capture and an enumerated
//                    "Capture Source" (Line, Mic, Mix)
//   variant "mixer": Master, PCM, Line, Mic, CD, Capture with a capture switch
//                    on each source and no source list
#include <alsa/asoundlib.h>
#include <alsa/control_external.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace {

// One mixer control. `values` must hold `count` entries, because ReadValues and WriteValues loop
// to `count`. Integers and switches are bounded by `min` and `max`, both inclusive; an enumerated
// control is bounded by the size of `items` instead, so its `min` and `max` stay 0.
struct Element {
    const char* name;
    int type; // SND_CTL_ELEM_TYPE_*
    unsigned count;
    long min, max;
    std::vector<const char*> items;
    std::vector<long> values;
};

struct Instance;

// State shared by the handles of one variant. `mutex` guards the element values, `instances`, and
// each instance's `subscribed` and `events`. The element list itself, with names, types and
// ranges, does not change after construction, so the callbacks that describe elements read it
// without the lock.
struct Card {
    std::mutex mutex;
    std::vector<Element> elements;
    std::vector<Instance*> instances;
};

// One open handle. ALSA keeps using `ext` until the handle closes, so this lives on the heap and
// is deleted in Close.
struct Instance {
    snd_ctl_ext_t ext {};
    Card* card = nullptr;
    // An eventfd that becomes readable when an event is queued here, which is how a polling client
    // wakes up.
    int fd = -1;
    bool subscribed = false;
    std::deque<unsigned> events; // offsets of changed elements
};

constexpr int kInt = SND_CTL_ELEM_TYPE_INTEGER;
constexpr int kBool = SND_CTL_ELEM_TYPE_BOOLEAN;
constexpr int kEnum = SND_CTL_ELEM_TYPE_ENUMERATED;

Card& MuxCard()
{
    // Built on the first call and kept until the process ends, so values written through one
    // handle are still there after it closes and another opens.
    static Card card { {}, {
        { "Master Playback Volume", kInt, 2, 0, 31, {}, { 20, 20 } },
        { "Master Playback Switch", kBool, 2, 0, 1, {}, { 1, 1 } },
        { "PCM Playback Volume", kInt, 2, 0, 65535, {}, { 40000, 40000 } },
        { "Line Capture Volume", kInt, 2, 0, 31, {}, { 10, 10 } },
        { "Mic Capture Volume", kInt, 1, 0, 65535, {}, { 30000 } },
        { "Capture Volume", kInt, 2, 0, 31, {}, { 16, 16 } },
        { "Capture Switch", kBool, 2, 0, 1, {}, { 1, 1 } },
        { "Capture Source", kEnum, 1, 0, 0, { "Line", "Mic", "Mix" }, { 0 } },
    }, {} };
    return card;
}

Card& MixerCard()
{
    // Separate from the mux card: writes and events on one never reach the other. An element's
    // position in this list is its key, and key plus one is its numid.
    static Card card { {}, {
        { "Master Playback Volume", kInt, 2, 0, 31, {}, { 20, 20 } },
        { "Master Playback Switch", kBool, 2, 0, 1, {}, { 1, 1 } },
        { "PCM Playback Volume", kInt, 2, 0, 65535, {}, { 40000, 40000 } },
        { "Line Capture Volume", kInt, 2, 0, 31, {}, { 10, 10 } },
        { "Line Capture Switch", kBool, 2, 0, 1, {}, { 1, 1 } },
        { "Mic Capture Volume", kInt, 1, 0, 65535, {}, { 30000 } },
        { "Mic Capture Switch", kBool, 1, 0, 1, {}, { 0 } },
        { "CD Capture Switch", kBool, 2, 0, 1, {}, { 0, 0 } },
        { "Capture Volume", kInt, 2, 0, 31, {}, { 16, 16 } },
        { "Capture Switch", kBool, 2, 0, 1, {}, { 1, 1 } },
    }, {} };
    return card;
}

// Recovers the handle's state from `private_data`, which the open function sets before ALSA can
// make any callback.
Instance* Of(snd_ctl_ext_t* ext) { return static_cast<Instance*>(ext->private_data); }

void Close(snd_ctl_ext_t* ext)
{
    Instance* in = Of(ext);
    {
        // The instance leaves the list under the lock before its descriptor is closed and its
        // memory freed; otherwise a write through another handle could still queue an event on it.
        std::lock_guard lock(in->card->mutex);
        auto& list = in->card->instances;
        list.erase(std::remove(list.begin(), list.end(), in), list.end());
    }
    close(in->fd);
    delete in;
}

int ElemCount(snd_ctl_ext_t* ext) { return static_cast<int>(Of(ext)->card->elements.size()); }

int ElemList(snd_ctl_ext_t* ext, unsigned offset, snd_ctl_elem_id_t* id)
{
    snd_ctl_elem_id_set_interface(id, SND_CTL_ELEM_IFACE_MIXER);
    snd_ctl_elem_id_set_name(id, Of(ext)->card->elements.at(offset).name);
    return 0;
}

// Turns an element id into the key that the other callbacks use as an index into `elements`.
snd_ctl_ext_key_t FindElem(snd_ctl_ext_t* ext, const snd_ctl_elem_id_t* id)
{
    const auto& elements = Of(ext)->card->elements;
    // A numid counts from 1, and 0 means it was not set. Numid 3 gives key 2, "PCM Playback
    // Volume"; with 0 or a number past the end the name decides.
    const unsigned numid = snd_ctl_elem_id_get_numid(id);
    if (numid > 0 && numid <= elements.size())
        return numid - 1;
    const char* name = snd_ctl_elem_id_get_name(id);
    for (size_t i = 0; i < elements.size(); ++i)
        if (std::strcmp(elements[i].name, name) == 0)
            return i;
    return SND_CTL_EXT_KEY_NOT_FOUND;
}

int GetAttribute(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, int* type, unsigned* acc, unsigned* count)
{
    const Element& e = Of(ext)->card->elements.at(key);
    *type = e.type;
    *acc = SND_CTL_EXT_ACCESS_READWRITE;
    *count = e.count;
    return 0;
}

int GetIntegerInfo(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* min, long* max, long* step)
{
    const Element& e = Of(ext)->card->elements.at(key);
    *min = e.min;
    *max = e.max;
    *step = 1;
    return 0;
}

int GetEnumeratedInfo(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, unsigned* items)
{
    *items = static_cast<unsigned>(Of(ext)->card->elements.at(key).items.size());
    return 0;
}

// An item past the end answers -EINVAL, which for "Capture Source" means 3 and up. A name longer
// than `max` is cut to fit and still terminated.
int GetEnumeratedName(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, unsigned item, char* name, size_t max)
{
    const Element& e = Of(ext)->card->elements.at(key);
    if (item >= e.items.size())
        return -EINVAL;
    snprintf(name, max, "%s", e.items[item]);
    return 0;
}

// Copies under the lock, so a stereo pair is never read half updated by another handle. `T` is
// long for integers and switches, unsigned for enumerated items.
template <class T> int ReadValues(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, T* out)
{
    Card& card = *Of(ext)->card;
    std::lock_guard lock(card.mutex);
    const Element& e = card.elements.at(key);
    for (unsigned i = 0; i < e.count; ++i)
        out[i] = static_cast<T>(e.values[i]);
    return 0;
}

// Stores the values and tells the subscribed handles. It returns 1 if something changed and 0 if
// the values were already there, and in the second case no event goes out.
template <class T> int WriteValues(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, const T* in)
{
    Card& card = *Of(ext)->card;
    std::lock_guard lock(card.mutex);
    Element& e = card.elements.at(key);
    bool changed = false;
    for (unsigned i = 0; i < e.count; ++i) {
        long v = static_cast<long>(in[i]);
        // With three items an enumerated value may be 0 to 2; a volume with range 0 to 31 takes 31
        // and refuses 32.
        if (e.type == kEnum ? v >= static_cast<long>(e.items.size()) : v < e.min || v > e.max)
            return -EINVAL;
        // Accumulated over the channels: going from 20, 20 to 20, 25 sets it at the second
        // channel, and the element still yields a single event.
        changed = changed || v != e.values[i];
        e.values[i] = v;
    }
    if (!changed)
        return 0;
    // The writing handle gets the event too if it is subscribed. The limit of 256 keeps the queue
    // of a subscriber that does not read from growing; later events for it are dropped.
    for (Instance* other : card.instances)
        if (other->subscribed && other->events.size() < 256) {
            other->events.push_back(static_cast<unsigned>(key));
            const uint64_t one = 1;
            [[maybe_unused]] ssize_t n = write(other->fd, &one, sizeof one);
        }
    return 1;
}

// Switches come through the integer callbacks as well, as 0 or 1, since ALSA has no separate
// callback for booleans.
int ReadInteger(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* v) { return ReadValues(ext, key, v); }
int ReadEnumerated(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, unsigned* v) { return ReadValues(ext, key, v); }
int WriteInteger(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* v) { return WriteValues(ext, key, v); }
int WriteEnumerated(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, unsigned* v) { return WriteValues(ext, key, v); }

void SubscribeEvents(snd_ctl_ext_t* ext, int subscribe)
{
    Instance* in = Of(ext);
    std::lock_guard lock(in->card->mutex);
    in->subscribed = subscribe != 0;
}

int ReadEvent(snd_ctl_ext_t* ext, snd_ctl_elem_id_t* id, unsigned* mask)
{
    Instance* in = Of(ext);
    std::lock_guard lock(in->card->mutex);
    // The descriptor is drained only once the queue is empty, so it stays readable while events
    // remain. One read resets the counter however many writes it collected, and the lock keeps a
    // new event from slipping in between the check and the read.
    if (in->events.empty()) {
        uint64_t count;
        [[maybe_unused]] ssize_t n = read(in->fd, &count, sizeof count);
        return -EAGAIN;
    }
    const unsigned key = in->events.front();
    in->events.pop_front();
    snd_ctl_elem_id_set_interface(id, SND_CTL_ELEM_IFACE_MIXER);
    // The numid matches what FindElem accepts, so a client can look the element up directly from
    // the event.
    snd_ctl_elem_id_set_numid(id, key + 1);
    snd_ctl_elem_id_set_name(id, in->card->elements[key].name);
    *mask = SND_CTL_EVENT_MASK_VALUE;
    return 1;
}

// Filled by a lambda run once at load time. Callbacks not assigned here stay null.
const snd_ctl_ext_callback_t kCallbacks = [] {
    snd_ctl_ext_callback_t c {};
    c.close = Close;
    c.elem_count = ElemCount;
    c.elem_list = ElemList;
    c.find_elem = FindElem;
    c.get_attribute = GetAttribute;
    c.get_integer_info = GetIntegerInfo;
    c.get_enumerated_info = GetEnumeratedInfo;
    c.get_enumerated_name = GetEnumeratedName;
    c.read_integer = ReadInteger;
    c.read_enumerated = ReadEnumerated;
    c.write_integer = WriteInteger;
    c.write_enumerated = WriteEnumerated;
    c.subscribe_events = SubscribeEvents;
    c.read_event = ReadEvent;
    return c;
}();

} // namespace

// ALSA finds this function by its name, built from the plugin type. On failure it leaves
// `*handlep` untouched and returns the negative error.
extern "C" int _snd_ctl_tamberlyn_test_open(
    snd_ctl_t** handlep, const char* name, snd_config_t*, snd_config_t* conf, int mode)
{
    std::string variant = "mux";
    snd_config_iterator_t i, next;
    snd_config_for_each(i, next, conf)
    {
        snd_config_t* n = snd_config_iterator_entry(i);
        const char* id;
        if (snd_config_get_id(n, &id) < 0)
            continue;
        const char* value;
        if (std::strcmp(id, "variant") == 0 && snd_config_get_string(n, &value) == 0)
            variant = value;
    }
    auto* in = new Instance;
    // Anything other than "mixer", including no variant at all, opens the mux card.
    in->card = variant == "mixer" ? &MixerCard() : &MuxCard();
    // Non-blocking, because ReadEvent reads it while holding the card's mutex and the counter may
    // already be zero.
    in->fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    snd_ctl_ext_t& ext = in->ext;
    ext.version = SND_CTL_EXT_VERSION;
    ext.card_idx = 0;
    snprintf(ext.id, sizeof ext.id, "Tamberlyn");
    snprintf(ext.driver, sizeof ext.driver, "Tamberlyn test");
    snprintf(ext.name, sizeof ext.name, "Tamberlyn test card");
    snprintf(ext.longname, sizeof ext.longname, "Tamberlyn test card (%s)", variant.c_str());
    snprintf(ext.mixername, sizeof ext.mixername, "Tamberlyn test mixer");
    ext.poll_fd = in->fd;
    ext.callback = &kCallbacks;
    ext.private_data = in;
    const int err = snd_ctl_ext_create(&ext, name, mode);
    // The instance is not in the card's list yet, so closing the descriptor and deleting it undoes
    // everything.
    if (err < 0) {
        close(in->fd);
        delete in;
        return err;
    }
    {
        std::lock_guard lock(in->card->mutex);
        in->card->instances.push_back(in);
    }
    *handlep = ext.handle;
    return 0;
}
extern "C" {
// Exports the version symbol ALSA checks when loading the plugin; its argument must match the name
// inside the open function.
SND_CTL_PLUGIN_SYMBOL(tamberlyn_test);
}
