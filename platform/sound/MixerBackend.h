// What a mixer back end gives the mixer layer: its topology (destinations,
// sources, controls with their list texts), reading and writing a control's
// values, and a handle of the watcher's own onto the mixer's state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sound/Mixer.h"

namespace sound {

struct MixerTopology {
    struct Control {
        MixerControl info;
        std::vector<std::string> texts; // one per list item
    };
    struct Line {
        MixerLine info;
        std::vector<Control> controls;
    };
    struct Destination {
        Line line;
        std::vector<Line> sources;
    };
    MixerCaps caps;
    std::vector<Destination> destinations;

    // Fills in indexes, counts and control ids (numbered from 1 in order).
    void Number();
    const Control* FindControl(uint32_t id) const;
};

// The watcher's own view of a mixer: a descriptor that becomes readable when
// something may have changed, and the values of every control as one text to
// compare. Used by the watcher thread only.
class MixerChangeSource {
public:
    virtual ~MixerChangeSource() = default;
    virtual int Fd() const = 0;
    // Consumes what made the descriptor readable.
    virtual void Drain() = 0;
    virtual std::string State() = 0;
};

// Calls a back end can be told to fail (the virtual mixer's state file).
enum class MixerCall { Open, Caps, Line, Controls, Get, Set, Texts };

class Mixer::Backend {
public:
    virtual ~Backend() = default;
    virtual const MixerTopology& Topology() const = 0;
    // Values as the layer gives them (see Mixer::GetValues).
    virtual MixerResult Read(const MixerTopology::Control& control, std::vector<uint32_t>& values) = 0;
    virtual MixerResult Write(const MixerTopology::Control& control, const std::vector<uint32_t>& values) = 0;
    // A change source on a handle of its own; null when none can be made.
    virtual std::unique_ptr<MixerChangeSource> Watch() = 0;
    // A failure the back end was told to give for this call, else Ok.
    virtual MixerResult Injected(MixerCall) const { return MixerResult::Ok; }
};

// Volumes are 0..65535 to the layer; a back end's raw range maps onto it
// linearly, so that every raw value comes back from its mapped value.
uint32_t RawToVolume(long raw, long min, long max);
long VolumeToRaw(uint32_t volume, long min, long max);

// The back ends.
namespace virtualmixer {
    // `file` holds the mixer's topology and values (a default topology while
    // it does not exist); `input`: the default topology of a recording device.
    MixerResult Open(const std::string& file, const std::string& name, bool input,
        std::unique_ptr<Mixer::Backend>& out);
} // namespace virtualmixer
namespace alsamixer {
    MixerResult Open(const std::string& ctl, const std::string& name, std::unique_ptr<Mixer::Backend>& out);
} // namespace alsamixer

} // namespace sound
