// The mixer layer: mixers with destinations (found by component type), the
// sources connected to each destination, and their controls (type, flags,
// list items and texts, values). Two back ends: ALSA's simple mixer and the
// virtual mixer of the virtual sound card. A mixer opened with a window posts
// MM_MIXM_CONTROL_CHANGE to it, through the notification sink, whenever a
// control changes elsewhere (another program, another mixer object, the
// virtual mixer's state file).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sound {

// Results of mixer calls; every failure carries one of these numbers.
enum class MixerResult : uint32_t {
    Ok = 0,
    Error = 1, // the back end failed
    BadDeviceId = 2, // no mixer of that number
    NoDriver = 6, // no sound system at all
    NoMemory = 7,
    InvalidParam = 11,
    InvalidLine = 1024, // no such destination or source
    InvalidControl = 1025, // no such control
    InvalidValue = 1026, // a value of the wrong count
};

// Component types of destinations.
constexpr uint32_t kDstUndefined = 0;
constexpr uint32_t kDstDigital = 1;
constexpr uint32_t kDstLine = 2;
constexpr uint32_t kDstMonitor = 3;
constexpr uint32_t kDstSpeakers = 4;
constexpr uint32_t kDstHeadphones = 5;
constexpr uint32_t kDstTelephone = 6;
constexpr uint32_t kDstWaveIn = 7;

// Component types of sources.
constexpr uint32_t kSrcUndefined = 0x1000;
constexpr uint32_t kSrcDigital = 0x1001;
constexpr uint32_t kSrcLine = 0x1002;
constexpr uint32_t kSrcMicrophone = 0x1003;
constexpr uint32_t kSrcSynthesizer = 0x1004;
constexpr uint32_t kSrcCompactDisc = 0x1005;
constexpr uint32_t kSrcTelephone = 0x1006;
constexpr uint32_t kSrcPcSpeaker = 0x1007;
constexpr uint32_t kSrcWaveOut = 0x1008;
constexpr uint32_t kSrcAuxiliary = 0x1009;
constexpr uint32_t kSrcAnalog = 0x100A;

// Control types.
constexpr uint32_t kCtlPeakMeter = 0x10020001;
constexpr uint32_t kCtlOnOff = 0x20010001;
constexpr uint32_t kCtlMute = 0x20010002;
constexpr uint32_t kCtlFader = 0x50030000;
constexpr uint32_t kCtlVolume = 0x50030001;
constexpr uint32_t kCtlMux = 0x70010001;
constexpr uint32_t kCtlMixer = 0x71010001;
// The subclass bits of a list type: 0 for a single-select list.
constexpr uint32_t kCtlSubclassMask = 0x0F000000;

// Control flags.
constexpr uint32_t kCtlFlagUniform = 0x1; // one value for all channels
constexpr uint32_t kCtlFlagMultiple = 0x2; // one value per list item

// Message posted to a mixer's window when one of its controls changed.
constexpr uint32_t MM_MIXM_LINE_CHANGE = 0x3D0;
constexpr uint32_t MM_MIXM_CONTROL_CHANGE = 0x3D1;

// Limits of names a mixer reports: a mixer's own name (a virtual mixer's
// state file), its lines' and controls' names. A mixer named as its device
// carries the device's numbered name, which may be longer.
constexpr size_t kMaxMixerName = 31;
constexpr size_t kMaxLineName = 63;
constexpr size_t kMaxControlName = 63;

struct MixerCaps {
    std::string name;
    uint32_t destinations = 0;
};

// A destination (source == kNoSource) or one of its sources.
constexpr uint32_t kNoSource = 0xFFFFFFFF;
struct MixerLine {
    uint32_t destination = 0; // index of the destination
    uint32_t source = kNoSource; // index of the source within it
    uint32_t componentType = 0;
    uint32_t channels = 0;
    uint32_t connections = 0; // a destination's number of sources
    uint32_t controls = 0;
    std::string name;
};

struct MixerControl {
    uint32_t id = 0;
    uint32_t type = 0;
    uint32_t flags = 0;
    uint32_t items = 0; // list items; 0 for a plain control
    std::string name;
};

// Posts a message to a window; called from the mixers' watcher threads.
using MixerNotifySink = std::function<void(uintptr_t window, uint32_t message, uintptr_t wParam)>;

// Installs the sink that delivers mixer notifications (the windowing layer's
// PostMessage); null removes it. Safe to call while watchers run: a post
// already under way finishes with the sink it started with.
void SetMixerNotifySink(MixerNotifySink sink);

// One open mixer. All its calls are made on the thread that opened it; the
// watcher it may own works on a handle of its own.
class Mixer {
public:
    // The number of mixers: one per distinct device name, inputs first, then
    // outputs whose name no input has; each is named as its device.
    static unsigned Count();
    static MixerResult Caps(unsigned id, MixerCaps& caps);
    // The number of the default recording device's mixer; BadDeviceId when
    // it has none.
    static MixerResult DefaultInputMixer(unsigned& id);
    // Opens mixer `id`. With a window (nonzero), a watcher posts
    // MM_MIXM_CONTROL_CHANGE (wParam: the mixer's handle) to it whenever a
    // control changes other than through this object.
    static MixerResult Open(unsigned id, uintptr_t window, std::unique_ptr<Mixer>& out);

    // The number of watcher threads running in the process.
    static unsigned WatcherCount();

    virtual ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // The handle that notifications carry.
    uintptr_t Handle() const { return reinterpret_cast<uintptr_t>(this); }
    const MixerCaps& caps() const;

    // The first destination of this component type.
    MixerResult Destination(uint32_t componentType, MixerLine& line);
    MixerResult Source(uint32_t destination, uint32_t source, MixerLine& line);
    // The first source of this component type on any destination.
    MixerResult FirstSource(uint32_t componentType, MixerLine& line);
    MixerResult Controls(const MixerLine& line, std::vector<MixerControl>& controls);
    // Values of a control: one for a plain control (a volume 0..65535, a
    // switch 0 or 1), one per item for a list.
    MixerResult GetValues(uint32_t controlId, std::vector<uint32_t>& values);
    // Writes only what differs from the control's present values.
    MixerResult SetValues(uint32_t controlId, const std::vector<uint32_t>& values);
    MixerResult ListTexts(uint32_t controlId, std::vector<std::string>& texts);

    class Backend;

private:
    class Watcher;
    explicit Mixer(std::unique_ptr<Backend> backend);
    std::unique_ptr<Backend> m_backend;
    std::unique_ptr<Watcher> m_watcher;
};

} // namespace sound
