// A scripted pedal for tests: devices to list, reports to deliver, a device
// that goes, and a record of misuse (a read or close of a handle not open).
#pragma once

#include "platform/pedal/PedalDevice.h"

#include <array>
#include <atomic>
#include <deque>
#include <mutex>
#include <set>

namespace platform::pedal {

class ScriptedPedal : public PedalBackend {
public:
    // Lists one pedal (vendor 0x05F3) with the given usage page.
    explicit ScriptedPedal(uint32_t usagePage = 0x0C, bool present = true);

    // Queues a report whose byte 1 holds the pedal bits.
    void Press(uint8_t bits);
    // The device goes: its reads fail from now on.
    void Unplug() { m_gone = true; }
    void SetOpenFails(bool fails) { m_openFails = fails; }
    void SetDevices(std::vector<FoundDevice> devices);

    std::vector<FoundDevice> Find(uint32_t vendor) override;
    int Open(const std::string& path) override;
    int Read(int handle, uint8_t* buf, int size) override;
    void CloseHandle(int handle) override;

    std::atomic<int> reads { 0 };
    std::atomic<int> opens { 0 };
    // Reads or closes of a handle that was not open.
    std::atomic<int> misuse { 0 };

private:
    std::mutex m_lock;
    std::vector<FoundDevice> m_devices;
    std::deque<std::array<uint8_t, kReportBytes>> m_pending;
    std::set<int> m_open;
    int m_next = 100;
    std::atomic<bool> m_gone { false };
    std::atomic<bool> m_openFails { false };
};

} // namespace platform::pedal
