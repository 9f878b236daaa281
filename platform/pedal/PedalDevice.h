// The foot pedal's library calls: list the devices of a vendor, set one up for
// reading, read its latest report, close it. One lock is held around each of
// the four calls, so a set-up on the UI thread never closes a handle while the
// ticker reads it. The devices come from a backend: hidapi (hidraw) for users,
// a scripted pedal in tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::pedal {

// One device entry, four 32-bit values; the pedal's data interface has usage
// page 0x0C in the third.
struct PedalEntry {
    uint32_t productId = 0;
    uint32_t usage = 0;
    uint32_t usagePage = 0;
    uint32_t interfaceNumber = 0;
};
static_assert(sizeof(PedalEntry) == 16);

constexpr int kReportBytes = 8;
// ReadLast: the device is gone or its read failed.
constexpr int kDeviceGone = 507;
// Setup / ReadLast / Close on an index no enumeration gave.
constexpr int kBadIndex = 1;
// Setup: the device could not be opened.
constexpr int kOpenFailed = 2;

// A device the backend found: its entry and the path it opens by.
struct FoundDevice {
    PedalEntry entry;
    std::string path;
};

// Where devices come from. Reports are read without blocking.
class PedalBackend {
public:
    virtual ~PedalBackend() = default;
    virtual std::vector<FoundDevice> Find(uint32_t vendor) = 0;
    // A handle (>= 0), or -1 when the device cannot be opened.
    virtual int Open(const std::string& path) = 0;
    // Bytes of one pending report put into buf, 0 when none is pending, -1 on
    // an error or a device that went. Byte 0 is the report number (0 for a
    // device without numbered reports).
    virtual int Read(int handle, uint8_t* buf, int size) = 0;
    virtual void CloseHandle(int handle) = 0;
};

// Lists up to `capacity` devices of `vendor` into entries; *count is how many.
// 0 (also when none is found).
int Enumerate(uint32_t vendor, PedalEntry* entries, int capacity, int* count);
// Opens device `index` of the last enumeration for reading, without blocking;
// a handle already open there is closed first. 0 on success.
int Setup(int index);
// Drains the reports pending on device `index` and gives the newest; when none
// is pending, the last one again (a pedal held down stays down). 0, or
// kDeviceGone on a read error or a device that went (the handle stays open
// until Close).
int ReadLast(int index, uint8_t report[kReportBytes]);
// Closes device `index`. 0.
int Close(int index);

// The system can give HID devices: /sys/class/hidraw exists and the library
// starts.
bool HidSupported();

// The backend in use (hidapi unless a test set another). Setting one closes
// every open handle of the previous backend; null restores hidapi.
void SetBackend(PedalBackend* backend);
PedalBackend& HidapiBackend();

} // namespace platform::pedal
