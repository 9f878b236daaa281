// The ALSA back end: devices from ALSA's device hints, each open device with
// one driver thread that keeps ALSA fed (or drained) from the caller's queue of
// buffers, so the caller can poll done flags at its own pace.
#pragma once

#include "platform/sound/WaveDevice.h"

namespace sound::alsa {

// The devices of each kind; without formats the devices are not opened to
// ask which standard formats they take.
std::vector<DeviceInfo> ListOutputs(bool withFormats = true);
std::vector<DeviceInfo> ListInputs(bool withFormats = true);

// `pcm` is an ALSA device name ("default", a hint's name).
Result QueryOutput(const std::string& pcm, const WaveFormat& format, bool mapped);
Result OpenOutput(
    const std::string& pcm, const WaveFormat& format, bool mapped, std::unique_ptr<OutputDevice>& out);
Result QueryInput(const std::string& pcm, const WaveFormat& format);
Result OpenInput(const std::string& pcm, const WaveFormat& format, std::unique_ptr<InputDevice>& out);

} // namespace sound::alsa
