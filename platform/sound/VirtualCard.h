// The virtual sound card: a folder (named by TAMBERLYN_VIRTUAL_SOUND) whose
// playback devices write WAV files and whose capture devices read them, paced
// by the program's clock. Playback device n (from 1) writes "output<n>.wav";
// capture device n reads "input<n>.wav", or gives a 1 kHz tone when there is
// no such file. The devices do their work whenever they are called (there is
// no thread): what the clock says has been played or recorded since the last
// call is done at the next one, so a test with a manual clock gets the same
// result on every run. A device named on a line of the folder's "unplugged"
// file is left out of the lists (the devices behind it keep their names), so
// a test can pull a card out and plug it in again. The folder's "devices" file
// may give a device another name and put it on the USB bus: lines of
// "input <n>" or "output <n>", a tab, the name, and optionally a tab and "usb".
// With a file "opens-once" in the folder a playback device refuses a second
// open while it is open, as a hardware device does.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/sound/WaveDevice.h"

namespace sound::virtualcard {

constexpr int kOutputDevices = 2;
constexpr int kInputDevices = 8;

// The folder of the virtual card, when the variable names one.
std::optional<std::filesystem::path> Folder();

std::vector<DeviceInfo> ListOutputs();
std::vector<DeviceInfo> ListInputs();

std::filesystem::path OutputFile(const std::filesystem::path& folder, int device);
std::filesystem::path InputFile(const std::filesystem::path& folder, int device);

Result QueryOutput(const std::filesystem::path& folder, int device, const WaveFormat& format);
Result OpenOutput(const std::filesystem::path& folder, int device, const WaveFormat& format,
    std::unique_ptr<OutputDevice>& out);
Result QueryInput(const std::filesystem::path& folder, int device, const WaveFormat& format);
Result OpenInput(const std::filesystem::path& folder, int device, const WaveFormat& format,
    std::unique_ptr<InputDevice>& out);

} // namespace sound::virtualcard
