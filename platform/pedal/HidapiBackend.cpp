// The pedal backend over hidapi's hidraw backend. Reports are read without
// blocking; whether a device numbers its reports is read from its report
// descriptor in sysfs, so byte 0 of a report is its number, or 0.
#include "platform/pedal/PedalDevice.h"

#include <hidapi/hidapi.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

namespace platform::pedal {

namespace {

// True when the descriptor has a Report ID item: reports then start with
// their number.
bool DescriptorNumbersReports(const std::vector<uint8_t>& d)
{
    size_t i = 0;
    while (i < d.size()) {
        const uint8_t prefix = d[i];
        if (prefix == 0xFE) { // long item: size byte, tag byte, data
            if (i + 1 >= d.size())
                return false;
            i += 3 + d[i + 1];
            continue;
        }
        const size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
        if ((prefix & 0xFC) == 0x84)
            return true;
        i += 1 + size;
    }
    return false;
}

bool PathNumbersReports(const std::string& path)
{
    // The hidraw backend's paths are "/dev/hidrawN".
    const std::string node = std::filesystem::path(path).filename().string();
    std::ifstream in("/sys/class/hidraw/" + node + "/device/report_descriptor", std::ios::binary);
    if (!in)
        return false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DescriptorNumbersReports(bytes);
}

class Hidapi : public PedalBackend {
public:
    std::vector<FoundDevice> Find(uint32_t vendor) override
    {
        std::vector<FoundDevice> found;
        if (hid_init() != 0)
            return found;
        hid_device_info* list = hid_enumerate(static_cast<unsigned short>(vendor), 0);
        for (hid_device_info* d = list; d; d = d->next) {
            FoundDevice f;
            f.entry.productId = d->product_id;
            f.entry.usage = d->usage;
            f.entry.usagePage = d->usage_page;
            f.entry.interfaceNumber = static_cast<uint32_t>(d->interface_number);
            f.path = d->path ? d->path : "";
            found.push_back(f);
        }
        hid_free_enumeration(list);
        return found;
    }

    int Open(const std::string& path) override
    {
        if (hid_init() != 0)
            return -1;
        hid_device* device = hid_open_path(path.c_str());
        if (!device)
            return -1;
        hid_set_nonblocking(device, 1);
        std::lock_guard<std::mutex> hold(m_lock);
        const int handle = m_next++;
        m_open[handle] = { device, PathNumbersReports(path) };
        return handle;
    }

    int Read(int handle, uint8_t* buf, int size) override
    {
        Device d;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            auto it = m_open.find(handle);
            if (it == m_open.end())
                return -1;
            d = it->second;
        }
        if (d.numbered)
            return hid_read(d.device, buf, static_cast<size_t>(size));
        // Without numbers the report is the data alone: byte 0 becomes 0.
        const int n = hid_read(d.device, buf + 1, static_cast<size_t>(size - 1));
        if (n <= 0)
            return n;
        buf[0] = 0;
        return n + 1;
    }

    void CloseHandle(int handle) override
    {
        hid_device* device = nullptr;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            auto it = m_open.find(handle);
            if (it == m_open.end())
                return;
            device = it->second.device;
            m_open.erase(it);
        }
        hid_close(device);
    }

private:
    struct Device {
        hid_device* device = nullptr;
        bool numbered = false;
    };
    std::mutex m_lock;
    std::map<int, Device> m_open;
    int m_next = 0;
};

} // namespace

PedalBackend& HidapiBackend()
{
    static Hidapi backend;
    return backend;
}

bool HidSupported()
{
    std::error_code ec;
    if (!std::filesystem::is_directory("/sys/class/hidraw", ec))
        return false;
    return hid_init() == 0;
}

} // namespace platform::pedal
