// Wave-out and wave-in devices with polled buffers, the device lists and their
// capabilities. The caller owns the buffers, hands them to a device, and polls
// their done flags; the device fills or drains them in the order they were
// handed over. Two back ends: ALSA, and the virtual sound card (a folder of WAV
// files named by TAMBERLYN_VIRTUAL_SOUND) for tests and machines without sound
// hardware.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sound {

// Names the folder of the virtual sound card; when set, the virtual card is the
// only sound hardware the program sees.
constexpr const char* kVirtualCardVariable = "TAMBERLYN_VIRTUAL_SOUND";

// The system's default device, in place of a device number.
constexpr int kDefaultDevice = -1;

// Device names are kept to this many bytes (room for a numbering suffix is the
// caller's business).
constexpr size_t kMaxNameLength = 31;

enum class Result {
    Ok,
    NoDriver, // no such device, or no sound system at all
    NoMemory,
    BadFormat, // the device cannot take the format
    Failed, // the device refused (busy, broken, gone)
    StillPlaying, // close asked while buffers are still queued
    NotOpen,
};

// Format tags of the wave format.
constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagALaw = 6;
constexpr uint16_t kTagMuLaw = 7;

struct WaveFormat {
    uint16_t tag = kTagPcm;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bitsPerSample = 0;
    uint16_t blockAlign = 0; // bytes of one frame
    uint32_t bytesPerSecond = 0;
};

// A buffer handed to a device. The caller owns the memory and must not touch
// it from the moment it is handed over until `done` is set again.
struct WaveBuffer {
    uint8_t* data = nullptr;
    uint32_t length = 0; // bytes to play, or room to record into
    std::atomic<uint32_t> bytesRecorded { 0 }; // capture: bytes the device put in
    std::atomic<bool> done { false };
};

// Standard formats a device reports, one bit each: 8 or 16 bits, mono or
// stereo, at 11025, 22050, 44100, 48000 and 96000 Hz.
uint32_t StandardFormatBit(uint32_t rate, int channels, int bits);

struct DeviceInfo {
    std::string name; // as the device reports it, cut to kMaxNameLength bytes; equal
                      // names numbered as MakeNamesUnique does
    std::string id; // how the back end opens it
    uint32_t formats = 0; // StandardFormatBit of every format it takes
    bool usbBus = false; // the card sits on the USB bus (a headset, a USB microphone)
};

// The devices of each kind, in device-number order.
std::vector<DeviceInfo> ListOutputDevices();
std::vector<DeviceInfo> ListInputDevices();

// Cuts a name to kMaxNameLength bytes without splitting a UTF-8 character.
std::string CutName(const std::string& name);

// Numbers equal names: for each entry i and each later entry j whose name
// equals entry i's at that moment, "(j)" is appended to entry j. Three devices
// of one name N at positions 0, 1, 2 become N, N(1) and N(2).
void MakeNamesUnique(std::vector<std::string>& names);

class OutputDevice {
public:
    // Whether device `device` (a device number or kDefaultDevice) can play
    // the format; `mapped` lets the sound system convert rate and format.
    static Result Query(int device, const WaveFormat& format, bool mapped);
    static Result Open(int device, const WaveFormat& format, bool mapped, std::unique_ptr<OutputDevice>& out);

    virtual ~OutputDevice() = default;
    // Brings the done flags up to date; call before looking at them. Failed
    // once the device has broken down: what was queued then is marked done
    // without having been played.
    virtual Result Poll() = 0;
    // Queues a buffer; buffers are played in the order they were written and
    // each is marked done once the device has played its last frame.
    virtual Result Write(WaveBuffer* buffer) = 0;
    // Stops at once; every queued buffer is marked done.
    virtual Result Reset() = 0;
    // Frames the device has played since it was opened or last reset: the
    // frame being heard now, not the last one queued.
    virtual uint64_t PlayedFrames() = 0;
    // Closes the device; StillPlaying (and nothing closed) while buffers are
    // queued. A device that is gone for good is closed all the same.
    virtual Result Close() = 0;
};

class InputDevice {
public:
    static Result Query(int device, const WaveFormat& format);
    static Result Open(int device, const WaveFormat& format, std::unique_ptr<InputDevice>& out);

    virtual ~InputDevice() = default;
    virtual void Poll() { }
    // Queues an empty buffer; buffers are filled in the order they were added
    // and each is marked done, with its bytes recorded, once it is full.
    virtual Result AddBuffer(WaveBuffer* buffer) = 0;
    virtual Result Start() = 0;
    // Stops recording; a partly filled buffer is marked done with what it
    // holds, the empty ones stay queued.
    virtual Result Stop() = 0;
    // Stops recording and marks every queued buffer done.
    virtual Result Reset() = 0;
    virtual Result Close() = 0;
    // True when samples were lost (the device had nowhere to put them) since
    // the last call; the call clears it.
    virtual bool TakeLost() = 0;
};

// Fills in block align and bytes per second from the other fields.
WaveFormat MakeWaveFormat(uint16_t tag, int channels, uint32_t rate, int bitsPerSample);

} // namespace sound
