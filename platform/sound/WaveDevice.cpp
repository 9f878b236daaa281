// Device lists, names and formats, and the choice between the virtual card and
// ALSA for every query and open.
#include "platform/sound/WaveDevice.h"

#include "platform/sound/AlsaDevice.h"
#include "platform/sound/VirtualCard.h"

namespace sound {

// Sends each device list, query and open to the virtual card when its folder is set, otherwise to
// ALSA, and makes that choice anew at each call. A device number is a position in the list; for
// ALSA, AlsaName fetches the list again to turn the number into the id to open. The lists pass
// through Numbered, which tells equal names apart. The remaining helpers work out format bits,
// frame sizes and shortened names.
uint32_t StandardFormatBit(uint32_t rate, int channels, int bits)
{
    static const uint32_t rates[] = { 11025, 22050, 44100, 48000, 96000 };
    // Each rate has four bits: 44100 Hz is r = 2, so 16-bit stereo gets bit 2 * 4 + 2 + 1 = 11. A
    // format outside the table gives 0.
    for (int r = 0; r < 5; ++r)
        if (rates[r] == rate && (channels == 1 || channels == 2) && (bits == 8 || bits == 16))
            return 1u << (r * 4 + (channels - 1) * 2 + (bits == 16 ? 1 : 0));
    return 0;
}

std::string CutName(const std::string& name)
{
    if (name.size() <= kMaxNameLength)
        return name;
    // name[end] is the first byte to be dropped; if it continues a character, the whole character
    // goes. A three-byte character starting at byte 29 moves the cut from 31 to 29.
    size_t end = kMaxNameLength;
    // Step back over continuation bytes so no character is split.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.substr(0, end);
}

void MakeNamesUnique(std::vector<std::string>& names)
{
    // Names are compared as already changed, so an entry with a suffix no longer matches the plain
    // name: A, B, A becomes A, B, A(2).
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j)
            if (names[j] == names[i])
                names[j] += "(" + std::to_string(j) + ")";
}

WaveFormat MakeWaveFormat(uint16_t tag, int channels, uint32_t rate, int bitsPerSample)
{
    WaveFormat f;
    f.tag = tag;
    f.channels = static_cast<uint16_t>(channels);
    f.rate = rate;
    f.bitsPerSample = static_cast<uint16_t>(bitsPerSample);
    f.blockAlign = static_cast<uint16_t>(bitsPerSample / 8 * channels);
    // Needs blockAlign from the line above: 16-bit stereo at 44100 Hz gives 4 bytes a frame and
    // 176400 a second.
    f.bytesPerSecond = f.blockAlign * rate;
    return f;
}

namespace {

std::vector<DeviceInfo> Numbered(std::vector<DeviceInfo> list)
{
    std::vector<std::string> names;
    for (const DeviceInfo& d : list)
        names.push_back(d.name);
    MakeNamesUnique(names);
    // Only the name changes; the id stays what the back end opens.
    for (size_t i = 0; i < list.size(); ++i)
        list[i].name = names[i];
    return list;
}

} // namespace

std::vector<DeviceInfo> ListOutputDevices()
{
    return Numbered(virtualcard::Folder() ? virtualcard::ListOutputs() : alsa::ListOutputs());
}

std::vector<DeviceInfo> ListInputDevices()
{
    return Numbered(virtualcard::Folder() ? virtualcard::ListInputs() : alsa::ListInputs());
}

namespace {

// The ALSA name of a device number; false when there is no such device.
bool AlsaName(int device, bool output, std::string* name)
{
    // Tested before the range check, which would refuse -1.
    if (device == kDefaultDevice) {
        *name = "default";
        return true;
    }
    const std::vector<DeviceInfo> list = output ? alsa::ListOutputs(false) : alsa::ListInputs(false);
    if (device < 0 || static_cast<size_t>(device) >= list.size())
        return false;
    *name = list[device].id;
    return true;
}

} // namespace

Result OutputDevice::Query(int device, const WaveFormat& format, bool mapped)
{
    // The mapped flag has no effect on the virtual card, and the device number goes on unchanged,
    // kDefaultDevice included.
    if (auto folder = virtualcard::Folder())
        return virtualcard::QueryOutput(*folder, device, format);
    std::string name;
    if (!AlsaName(device, true, &name))
        return Result::NoDriver;
    return alsa::QueryOutput(name, format, mapped);
}

Result OutputDevice::Open(
    int device, const WaveFormat& format, bool mapped, std::unique_ptr<OutputDevice>& out)
{
    if (auto folder = virtualcard::Folder())
        return virtualcard::OpenOutput(*folder, device, format, out);
    std::string name;
    if (!AlsaName(device, true, &name))
        return Result::NoDriver;
    return alsa::OpenOutput(name, format, mapped, out);
}

// Recording has no mapped choice, so only the name and format go to ALSA.
Result InputDevice::Query(int device, const WaveFormat& format)
{
    if (auto folder = virtualcard::Folder())
        return virtualcard::QueryInput(*folder, device, format);
    std::string name;
    if (!AlsaName(device, false, &name))
        return Result::NoDriver;
    return alsa::QueryInput(name, format);
}

Result InputDevice::Open(int device, const WaveFormat& format, std::unique_ptr<InputDevice>& out)
{
    if (auto folder = virtualcard::Folder())
        return virtualcard::OpenInput(*folder, device, format, out);
    std::string name;
    if (!AlsaName(device, false, &name))
        return Result::NoDriver;
    return alsa::OpenInput(name, format, out);
}

} // namespace sound
