// The scripted pedal of the tests.
#include "platform/pedal/ScriptedPedal.h"

#include <cstring>

namespace platform::pedal {

// Answers the backend calls from memory: a device list, a queue of reports and a set of open
// handles. Open adds a handle to the set, and Read takes the oldest report while its handle is
// there. The queue belongs to no handle, so whichever open one reads first gets the report.
ScriptedPedal::ScriptedPedal(uint32_t usagePage, bool present)
{
    if (present) {
        FoundDevice d;
        d.entry = { 0x0438, 1, usagePage, 0 };
        d.path = "scripted:0";
        m_devices.push_back(d);
    }
}

void ScriptedPedal::SetDevices(std::vector<FoundDevice> devices)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_devices = std::move(devices);
}

void ScriptedPedal::Press(uint8_t bits)
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::array<uint8_t, kReportBytes> report {};
    report[1] = bits;
    m_pending.push_back(report);
}

std::vector<FoundDevice> ScriptedPedal::Find(uint32_t vendor)
{
    std::lock_guard<std::mutex> hold(m_lock);
    return vendor == 0x05F3 ? m_devices : std::vector<FoundDevice> {};
}

int ScriptedPedal::Open(const std::string&)
{
    ++opens;
    if (m_openFails)
        return -1;
    std::lock_guard<std::mutex> hold(m_lock);
    // Numbers count up without reuse, so a stale handle still counts as misuse after a reopen.
    const int handle = m_next++;
    m_open.insert(handle);
    return handle;
}

int ScriptedPedal::Read(int handle, uint8_t* buf, int size)
{
    ++reads;
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_open.count(handle)) {
        ++misuse;
        return -1;
    }
    // Tested before the queue, so reports pending at an unplug are not delivered.
    if (m_gone)
        return -1;
    if (m_pending.empty())
        return 0;
    const auto report = m_pending.front();
    m_pending.pop_front();
    // A smaller buffer gets only the first bytes; the rest goes with the popped report.
    const int n = size < kReportBytes ? size : kReportBytes;
    std::memcpy(buf, report.data(), static_cast<size_t>(n));
    return n;
}

void ScriptedPedal::CloseHandle(int handle)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_open.erase(handle))
        ++misuse;
}

} // namespace platform::pedal
