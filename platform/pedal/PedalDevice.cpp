// The four pedal calls over the backend in use, under one lock.
#include "platform/pedal/PedalDevice.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

namespace platform::pedal {

namespace {

// Keeps the list of pedals from the last enumeration and reads their newest reports through a
// replaceable backend. Enumerate fills the list, Setup opens an entry by its index, ReadLast
// drains its pending reports and Close releases the handle. All of them share one static
// PedalState and hold its lock for the whole call. An index is valid only for the latest
// enumeration, and ReadLast needs a successful Setup first.
struct OpenDevice {
    std::string path;
    int handle = -1;
    std::array<uint8_t, kReportBytes> last {};
};

struct PedalState {
    std::mutex lock;
    PedalBackend* backend = nullptr;
    std::vector<OpenDevice> devices; // the last enumeration, by index
};

PedalState& State()
{
    static PedalState state;
    return state;
}

// The caller must hold s.lock, as with the other Locked helpers; the mutex is not recursive, so
// they must not take it themselves. With no backend set, hidapi is chosen on first use.
PedalBackend& BackendLocked(PedalState& s)
{
    if (!s.backend)
        s.backend = &HidapiBackend();
    return *s.backend;
}

void CloseLocked(PedalState& s, OpenDevice& d)
{
    if (d.handle >= 0) {
        BackendLocked(s).CloseHandle(d.handle);
        d.handle = -1;
    }
}

void CloseAllLocked(PedalState& s)
{
    for (OpenDevice& d : s.devices)
        CloseLocked(s, d);
}

// The device of the last enumeration at `index`, or null.
OpenDevice* DeviceLocked(PedalState& s, int index)
{
    if (index < 0 || index >= static_cast<int>(s.devices.size()))
        return nullptr;
    return &s.devices[static_cast<size_t>(index)];
}

} // namespace

int Enumerate(uint32_t vendor, PedalEntry* entries, int capacity, int* count)
{
    PedalState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    std::vector<FoundDevice> found = BackendLocked(s).Find(vendor);
    // Devices beyond capacity are left out of the new list, so an open one among them is closed
    // below.
    const int n = std::min<int>(static_cast<int>(found.size()), std::max(capacity, 0));
    // Handles stay with their paths: a device open before keeps its handle when
    // it is listed again; one no longer listed is closed.
    std::vector<OpenDevice> next(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        entries[i] = found[static_cast<size_t>(i)].entry;
        next[static_cast<size_t>(i)].path = found[static_cast<size_t>(i)].path;
    }
    for (OpenDevice& old : s.devices) {
        if (old.handle < 0)
            continue;
        // Requiring a free entry keeps one handle from overwriting another when a path is listed
        // twice.
        auto same = std::find_if(next.begin(), next.end(),
            [&](const OpenDevice& d) { return d.path == old.path && d.handle < 0; });
        if (same != next.end()) {
            same->handle = old.handle;
            // The last report moves along, so a pedal held down still reads as held after a new
            // enumeration.
            same->last = old.last;
        } else {
            BackendLocked(s).CloseHandle(old.handle);
        }
    }
    s.devices = std::move(next);
    if (count)
        *count = n;
    return 0;
}

int Setup(int index)
{
    PedalState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    OpenDevice* d = DeviceLocked(s, index);
    if (!d)
        return kBadIndex;
    CloseLocked(s, *d);
    // A report from before the reopening must not be returned as current.
    d->last.fill(0);
    d->handle = BackendLocked(s).Open(d->path);
    return d->handle >= 0 ? 0 : kOpenFailed;
}

int ReadLast(int index, uint8_t report[kReportBytes])
{
    PedalState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    OpenDevice* found = DeviceLocked(s, index);
    if (!found)
        return kBadIndex;
    OpenDevice& d = *found;
    if (d.handle < 0)
        return kDeviceGone;
    // Drain everything pending: only the newest report counts.
    uint8_t buf[64];
    // This ends only because the backend's reads do not block and answer 0 when nothing is
    // pending.
    for (;;) {
        std::memset(buf, 0, sizeof buf);
        const int n = BackendLocked(s).Read(d.handle, buf, static_cast<int>(sizeof buf));
        if (n < 0)
            return kDeviceGone;
        if (n == 0)
            break;
        // Clearing first keeps bytes of a longer earlier report from showing behind a shorter one.
        d.last.fill(0);
        std::memcpy(d.last.data(), buf, static_cast<size_t>(std::min(n, kReportBytes)));
    }
    // With nothing new pending, the previous report is returned again, or zeros if none has come
    // since Setup.
    std::memcpy(report, d.last.data(), kReportBytes);
    return 0;
}

int Close(int index)
{
    PedalState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    OpenDevice* d = DeviceLocked(s, index);
    if (!d)
        return kBadIndex;
    // The entry stays listed, so Setup can reopen it by the same index; closing twice also answers
    // 0.
    CloseLocked(s, *d);
    return 0;
}

void SetBackend(PedalBackend* backend)
{
    PedalState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    // Handles belong to the backend that opened them, so they are closed before it is replaced.
    CloseAllLocked(s);
    s.devices.clear();
    s.backend = backend;
}

} // namespace platform::pedal
