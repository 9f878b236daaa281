// The mixer list, the calls every back end shares, the watcher thread that
// turns changes made elsewhere into notifications, and the notification sink.
#include "platform/sound/Mixer.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

#include "platform/sound/AlsaDevice.h"
#include "platform/sound/MixerBackend.h"
#include "platform/sound/VirtualCard.h"

namespace sound {

// ---------------------------------------------------------------- sink

namespace {

// Guards the g_sink pointer only, not the call through it.
std::mutex g_sinkMutex;
std::shared_ptr<const MixerNotifySink> g_sink;

// Copies the pointer under the lock and calls the sink after releasing it. The copy keeps the sink
// alive if it is replaced meanwhile, and a sink may itself call SetMixerNotifySink without
// deadlocking. Without a sink the message is dropped.
void Post(uintptr_t window, uint32_t message, uintptr_t wParam)
{
    std::shared_ptr<const MixerNotifySink> sink;
    {
        std::lock_guard lock(g_sinkMutex);
        sink = g_sink;
    }
    if (sink && *sink)
        (*sink)(window, message, wParam);
}

} // namespace

// An empty function becomes a null pointer, which turns notifications off. A Post that has already
// taken its copy may still call the former sink after this returns, so whatever that sink uses
// must outlive such a call.
void SetMixerNotifySink(MixerNotifySink sink)
{
    auto next = sink ? std::make_shared<const MixerNotifySink>(std::move(sink)) : nullptr;
    std::lock_guard lock(g_sinkMutex);
    g_sink = std::move(next);
}

// ---------------------------------------------------------------- helpers

uint32_t RawToVolume(long raw, long min, long max)
{
    // An empty or reversed range has no scale to map onto and would divide by zero below, so it
    // reads as 0.
    if (max <= min)
        return 0;
    raw = std::clamp(raw, min, max);
    // With a range of 0 to 87, a raw 64 gives 64 * 65535 / 87 = 48209.66, rounded to 48210.
    const double v = std::round(static_cast<double>(raw - min) * 65535.0 / static_cast<double>(max - min));
    return static_cast<uint32_t>(v);
}

// The inverse of RawToVolume, with volumes above 65535 cut to 65535. On a range of 0 to 87, 48210
// goes back to 64. Rounding to the nearest step on both sides lets a value survive the round trip
// as long as the range has no more than 65535 steps.
long VolumeToRaw(uint32_t volume, long min, long max)
{
    if (max <= min)
        return min;
    volume = std::min<uint32_t>(volume, 65535);
    return min + std::lround(static_cast<double>(volume) * static_cast<double>(max - min) / 65535.0);
}

// Fills in everything that follows from the layout: indexes, counts and control ids. Ids start at
// 1 and run through the whole topology, a destination's own controls before those of its sources.
// If the first destination has two controls and its only source has one, the next destination
// starts at id 4. It must run after the last line or control is added.
void MixerTopology::Number()
{
    uint32_t id = 0;
    auto number = [&](Line& line) {
        line.info.controls = static_cast<uint32_t>(line.controls.size());
        for (Control& c : line.controls) {
            c.info.id = ++id;
            c.info.items = static_cast<uint32_t>(c.texts.size());
        }
    };
    caps.destinations = static_cast<uint32_t>(destinations.size());
    for (size_t d = 0; d < destinations.size(); ++d) {
        Destination& dst = destinations[d];
        dst.line.info.destination = static_cast<uint32_t>(d);
        dst.line.info.source = kNoSource;
        dst.line.info.connections = static_cast<uint32_t>(dst.sources.size());
        number(dst.line);
        for (size_t s = 0; s < dst.sources.size(); ++s) {
            Line& src = dst.sources[s];
            src.info.destination = static_cast<uint32_t>(d);
            src.info.source = static_cast<uint32_t>(s);
            src.info.connections = 0;
            // A back end may leave a source's channels at 0 to take over the destination's count.
            if (src.info.channels == 0)
                src.info.channels = dst.line.info.channels;
            number(src);
        }
    }
}

// Returns null for an id that was not handed out, 0 included. The pointer leads into the
// topology's vectors, so it holds only while the topology is neither changed nor destroyed.
const MixerTopology::Control* MixerTopology::FindControl(uint32_t id) const
{
    for (const Destination& d : destinations) {
        for (const Control& c : d.line.controls)
            if (c.info.id == id)
                return &c;
        for (const Line& s : d.sources)
            for (const Control& c : s.controls)
                if (c.info.id == id)
                    return &c;
    }
    return nullptr;
}

// ---------------------------------------------------------------- the list

namespace {

// What is needed to open one mixer. A virtual entry uses `file` and leaves `pcm` empty; an ALSA
// entry does the reverse.
struct MixerEntry {
    std::string name;
    bool isVirtual = false;
    std::string file; // virtual: the state file
    bool input = false; // virtual: a recording device's mixer
    std::string pcm; // ALSA: the device the mixer belongs to
};

// Inputs first, then outputs of a name no earlier entry has; each list is
// numbered first, as the device lists are.
std::vector<MixerEntry> ListMixers()
{
    // Built afresh on each call, and a mixer's id is its index here. An id can therefore mean
    // another mixer once devices have come or gone.
    std::vector<MixerEntry> list;
    const auto folder = virtualcard::Folder();
    for (int pass = 0; pass < 2; ++pass) {
        const bool input = pass == 0;
        std::vector<DeviceInfo> devices;
        if (folder)
            devices = input ? virtualcard::ListInputs() : virtualcard::ListOutputs();
        else
            devices = input ? alsa::ListInputs(false) : alsa::ListOutputs(false);
        std::vector<std::string> names;
        for (const DeviceInfo& d : devices)
            names.push_back(d.name);
        // Runs over the whole device list before duplicates are dropped, so the names match those
        // DefaultInputMixer works out in the same way.
        MakeNamesUnique(names);
        for (size_t i = 0; i < devices.size(); ++i) {
            bool known = false;
            for (const MixerEntry& e : list)
                known = known || e.name == names[i];
            // A device that appears under the same name in both lists gets one mixer, the one from
            // the input pass.
            if (known)
                continue;
            MixerEntry e;
            e.name = names[i];
            e.isVirtual = folder.has_value();
            e.input = input;
            if (folder)
                e.file = (*folder / ((input ? "mixer-input" : "mixer-output") + devices[i].id + ".txt")).string();
            else
                e.pcm = devices[i].id;
            list.push_back(e);
        }
    }
    return list;
}

// The control device of an ALSA device: its own name when ALSA knows a
// control of that name, else its card's.
std::vector<std::string> CtlNames(const std::string& pcm)
{
    // The order is the order of trying. "front:CARD=PCH,DEV=0" gives itself and then
    // "hw:CARD=PCH"; "default" has no card part and gives only itself. With no comma after the
    // card, the rest of the string is the card's name.
    std::vector<std::string> names { pcm };
    const size_t at = pcm.find("CARD=");
    if (at != std::string::npos) {
        std::string card = pcm.substr(at + 5);
        card = card.substr(0, card.find(','));
        names.push_back("hw:CARD=" + card);
    }
    return names;
}

// An empty list means NoDriver for whatever id was asked; a nonempty list makes a high id
// BadDeviceId. For ALSA the first control name that opens wins, and if none does, the result of
// the last try is returned.
MixerResult OpenBackend(unsigned id, std::unique_ptr<Mixer::Backend>& out)
{
    const std::vector<MixerEntry> list = ListMixers();
    if (id >= list.size())
        return list.empty() ? MixerResult::NoDriver : MixerResult::BadDeviceId;
    const MixerEntry& e = list[id];
    if (e.isVirtual)
        return virtualmixer::Open(e.file, e.name, e.input, out);
    MixerResult r = MixerResult::Error;
    for (const std::string& ctl : CtlNames(e.pcm)) {
        r = alsamixer::Open(ctl, e.name, out);
        if (r == MixerResult::Ok)
            break;
    }
    return r;
}

} // namespace

unsigned Mixer::Count()
{
    return static_cast<unsigned>(ListMixers().size());
}

// Opens the mixer for the length of the call and closes it on return, so a card that can't be
// opened has no caps to give. `caps` is written only on success.
MixerResult Mixer::Caps(unsigned id, MixerCaps& caps)
{
    std::unique_ptr<Backend> backend;
    MixerResult r = OpenBackend(id, backend);
    if (r != MixerResult::Ok)
        return r;
    if ((r = backend->Injected(MixerCall::Caps)) != MixerResult::Ok)
        return r;
    caps = backend->Topology().caps;
    return MixerResult::Ok;
}

// Finds the default recording device's name first and then looks for the mixer of that name, since
// mixer ids and device ids are separate numberings. `id` is left alone unless the result is Ok.
MixerResult Mixer::DefaultInputMixer(unsigned& id)
{
    const std::vector<MixerEntry> list = ListMixers();
    if (list.empty())
        return MixerResult::NoDriver;
    std::string name;
    if (virtualcard::Folder()) {
        const auto inputs = virtualcard::ListInputs();
        if (!inputs.empty())
            name = inputs[0].name; // the virtual card's default input is its first
    } else {
        auto inputs = alsa::ListInputs(false);
        std::vector<std::string> names;
        for (const DeviceInfo& d : inputs)
            names.push_back(d.name);
        MakeNamesUnique(names);
        // The ALSA device is recognised by its id "default", but its unique name is what is kept,
        // as that is what the mixer list holds.
        for (size_t i = 0; i < inputs.size() && name.empty(); ++i)
            if (inputs[i].id == "default")
                name = names[i];
    }
    for (size_t i = 0; i < list.size(); ++i)
        if (!name.empty() && list[i].name == name) {
            id = static_cast<unsigned>(i);
            return MixerResult::Ok;
        }
    return MixerResult::BadDeviceId;
}

// ---------------------------------------------------------------- watcher

namespace {
// Live watchers of all mixers in the process, raised when one is built and lowered after its
// thread has been joined.
std::atomic<unsigned> g_watchers { 0 };
} // namespace

unsigned Mixer::WatcherCount()
{
    return g_watchers.load();
}

// Waits on the change source and posts one notification for every burst of
// changes that leaves the controls' values other than this mixer left them.
class Mixer::Watcher {
public:
    // Takes the starting state before the thread exists, so no lock is needed and the first
    // wake-up has something to compare with. The thread is started in the body, when the other
    // members are already built.
    Watcher(std::unique_ptr<MixerChangeSource> source, uintptr_t window, uintptr_t handle)
        : m_source(std::move(source))
        , m_window(window)
        , m_handle(handle)
        , m_stop(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
        m_state = m_source->State();
        m_thread = std::thread([this] { Run(); });
        g_watchers.fetch_add(1);
    }
    // The write makes m_stop readable, which ends either poll in Run. The join has to come before
    // close, or the thread could still be polling the descriptor. It must not run on the watcher's
    // own thread, for instance from within the sink, because a thread can't join itself.
    ~Watcher()
    {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(m_stop, &one, sizeof one);
        m_thread.join();
        close(m_stop);
        g_watchers.fetch_sub(1);
    }

    // A write of the owner: the watcher takes the values it leaves as its
    // own, so it posts nothing for them.
    template <class F> MixerResult OwnWrite(F write)
    {
        // The lock spans both the write and the new snapshot, so Run can't compare in between and
        // take the owner's change for someone else's. The write's events still wake the thread
        // later, but by then the state matches. The snapshot is taken after a failed write too, as
        // part of it may have taken effect.
        std::lock_guard lock(m_mutex);
        MixerResult r = write();
        m_state = m_source->State();
        return r;
    }

private:
    // Changes closer together than this make one notification.
    static constexpr int kCoalesceMs = 20;

    // Returns false when the thread should end: on a stop, or when poll fails for a reason other
    // than a signal. An interrupted poll returns true with *changed untouched, so the caller must
    // set it to false beforehand. The stop is looked at first and wins over a change.
    bool Wait(int timeoutMs, bool* changed)
    {
        pollfd fds[2] = { { m_stop, POLLIN, 0 }, { m_source->Fd(), POLLIN, 0 } };
        const int n = poll(fds, 2, timeoutMs);
        if (n < 0)
            return errno == EINTR;
        if (fds[0].revents)
            return false;
        *changed = (fds[1].revents & (POLLIN | POLLERR | POLLHUP)) != 0;
        return true;
    }

    // Waits without a time limit, pauses for kCoalesceMs, then compares. Three changes within 15
    // ms make one notification, and a value that is changed and put back within the pause makes
    // none.
    void Run()
    {
        for (;;) {
            bool changed = false;
            if (!Wait(-1, &changed))
                return;
            if (!changed)
                continue;
            // Let the rest of a burst arrive before looking (only a stop ends
            // the pause: the source stays readable until drained).
            pollfd stop = { m_stop, POLLIN, 0 };
            if (poll(&stop, 1, kCoalesceMs) > 0)
                return;
            bool post = false;
            {
                std::lock_guard lock(m_mutex);
                // Drained before the state is read: a change that comes in after the drain leaves
                // a new event and wakes the thread again. The other way round, its event could be
                // thrown away without its value having been seen.
                m_source->Drain();
                std::string now = m_source->State();
                if (now != m_state) {
                    m_state = std::move(now);
                    post = true;
                }
            }
            // Posted after the lock is released, so a sink that sets a value on this mixer can
            // enter OwnWrite without deadlocking.
            if (post)
                Post(m_window, MM_MIXM_CONTROL_CHANGE, m_handle);
        }
    }

    std::unique_ptr<MixerChangeSource> m_source;
    uintptr_t m_window;
    uintptr_t m_handle;
    int m_stop;
    std::mutex m_mutex; // the source and m_state
    std::string m_state;
    std::thread m_thread;
};

// ---------------------------------------------------------------- mixer

Mixer::Mixer(std::unique_ptr<Backend> backend)
    : m_backend(std::move(backend))
{
}

Mixer::~Mixer()
{
    m_watcher.reset(); // joined before the back end goes
}

// A window of 0 opens the mixer without a watcher, and so without a thread or notifications. The
// watcher comes last because it needs the finished mixer's handle. If it was asked for and can't
// be had, the whole open fails and `out` stays as it was.
MixerResult Mixer::Open(unsigned id, uintptr_t window, std::unique_ptr<Mixer>& out)
{
    std::unique_ptr<Backend> backend;
    MixerResult r = OpenBackend(id, backend);
    if (r != MixerResult::Ok)
        return r;
    if ((r = backend->Injected(MixerCall::Open)) != MixerResult::Ok)
        return r;
    std::unique_ptr<Mixer> mixer(new Mixer(std::move(backend)));
    if (window) {
        std::unique_ptr<MixerChangeSource> source = mixer->m_backend->Watch();
        if (!source)
            return MixerResult::Error;
        mixer->m_watcher = std::make_unique<Watcher>(std::move(source), window, mixer->Handle());
    }
    out = std::move(mixer);
    return MixerResult::Ok;
}

// The reference points into the back end's topology and is good only as long as this mixer lives.
const MixerCaps& Mixer::caps() const
{
    return m_backend->Topology().caps;
}

MixerResult Mixer::Destination(uint32_t componentType, MixerLine& line)
{
    if (MixerResult r = m_backend->Injected(MixerCall::Line); r != MixerResult::Ok)
        return r;
    for (const auto& d : m_backend->Topology().destinations)
        if (d.line.info.componentType == componentType) {
            line = d.line.info;
            return MixerResult::Ok;
        }
    return MixerResult::InvalidLine;
}

MixerResult Mixer::Source(uint32_t destination, uint32_t source, MixerLine& line)
{
    if (MixerResult r = m_backend->Injected(MixerCall::Line); r != MixerResult::Ok)
        return r;
    const auto& dsts = m_backend->Topology().destinations;
    if (destination >= dsts.size() || source >= dsts[destination].sources.size())
        return MixerResult::InvalidLine;
    line = dsts[destination].sources[source].info;
    return MixerResult::Ok;
}

// Searches destination by destination and stops at the first match. Where speakers and wave-in
// both have a microphone source and the speakers are listed first, the playback line is the one
// returned; Source() reaches the other.
MixerResult Mixer::FirstSource(uint32_t componentType, MixerLine& line)
{
    if (MixerResult r = m_backend->Injected(MixerCall::Line); r != MixerResult::Ok)
        return r;
    for (const auto& d : m_backend->Topology().destinations)
        for (const auto& s : d.sources)
            if (s.info.componentType == componentType) {
                line = s.info;
                return MixerResult::Ok;
            }
    return MixerResult::InvalidLine;
}

// Only the line's destination and source indexes are used, so a MixerLine kept from an earlier
// call works as well. A source of kNoSource means the destination's own line. On an error the
// caller's list is not cleared.
MixerResult Mixer::Controls(const MixerLine& line, std::vector<MixerControl>& controls)
{
    if (MixerResult r = m_backend->Injected(MixerCall::Controls); r != MixerResult::Ok)
        return r;
    const auto& dsts = m_backend->Topology().destinations;
    if (line.destination >= dsts.size())
        return MixerResult::InvalidLine;
    const auto& dst = dsts[line.destination];
    if (line.source != kNoSource && line.source >= dst.sources.size())
        return MixerResult::InvalidLine;
    const MixerTopology::Line& l = line.source == kNoSource ? dst.line : dst.sources[line.source];
    controls.clear();
    for (const auto& c : l.controls)
        controls.push_back(c.info);
    return MixerResult::Ok;
}

MixerResult Mixer::GetValues(uint32_t controlId, std::vector<uint32_t>& values)
{
    if (MixerResult r = m_backend->Injected(MixerCall::Get); r != MixerResult::Ok)
        return r;
    const MixerTopology::Control* c = m_backend->Topology().FindControl(controlId);
    if (!c)
        return MixerResult::InvalidControl;
    return m_backend->Read(*c, values);
}

MixerResult Mixer::SetValues(uint32_t controlId, const std::vector<uint32_t>& values)
{
    if (MixerResult r = m_backend->Injected(MixerCall::Set); r != MixerResult::Ok)
        return r;
    const MixerTopology::Control* c = m_backend->Topology().FindControl(controlId);
    if (!c)
        return MixerResult::InvalidControl;
    // A list takes one value per text, any other control exactly one: four recording sources need
    // four values, a volume one. The back ends count on this when they index the values.
    if (values.size() != std::max<size_t>(c->texts.size(), 1))
        return MixerResult::InvalidValue;
    std::vector<uint32_t> now;
    // The read also brings in changes made by others, so the comparison is with the present state
    // and not with what this mixer last wrote.
    if (MixerResult r = m_backend->Read(*c, now); r != MixerResult::Ok)
        return r;
    if (now == values)
        return MixerResult::Ok; // nothing to change: nothing written
    // With a watcher the write goes through it, so that this mixer's own change is not announced
    // back to its window. Without one there is no snapshot to keep up to date.
    if (m_watcher)
        return m_watcher->OwnWrite([&] { return m_backend->Write(*c, values); });
    return m_backend->Write(*c, values);
}

// Only list controls have texts; a volume or a switch gives InvalidControl just as an unknown id
// does. The order matches the values of GetValues, so text i belongs to value i.
MixerResult Mixer::ListTexts(uint32_t controlId, std::vector<std::string>& texts)
{
    if (MixerResult r = m_backend->Injected(MixerCall::Texts); r != MixerResult::Ok)
        return r;
    const MixerTopology::Control* c = m_backend->Topology().FindControl(controlId);
    if (!c || c->texts.empty())
        return MixerResult::InvalidControl;
    texts = c->texts;
    return MixerResult::Ok;
}

} // namespace sound
