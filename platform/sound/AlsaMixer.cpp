// The ALSA back end of the mixer layer: a card's simple mixer elements seen as
// destinations, sources and controls. Speakers: "Master" (volume, playback
// switch as mute) with the other playback elements as sources ("PCM" as
// "Wave"). Wave-in: "Capture" (volume, switch as on/off) with the capture
// elements as sources; an enumerated "Capture Source" or "Input Source", or an
// exclusive group of capture switches, is the single-select list, else the
// capture switches form the multiple-select list. Volumes map linearly onto
// 0..65535; a multichannel volume moves its loudest channel, keeping the
// balance.
#include <alsa/asoundlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/sound/MixerBackend.h"

namespace sound {

namespace {

// Tells Read and Write which ALSA calls serve a control. EnumList and SwitchList carry one value
// per list item; the other four carry exactly one. The play and capture variants differ in the
// channel set and in the getter and setter used.
enum class Op { PlayVolume, PlayMute, CaptureVolume, CaptureOnOff, EnumList, SwitchList };

// Ties one control to the ALSA elements behind it. The pointers are borrowed from the open mixer
// handle, so a binding must not be used once that handle is closed. The vector holds at least one
// element, which lets Read and Write take elems[0] without a check.
struct Binding {
    Op op;
    std::vector<snd_mixer_elem_t*> elems; // one, or one per list item
};

// Matches by substring and by case, and the first hit in table order wins. "Front Mic Boost" gives
// kSrcMicrophone, while "Headphone" gives kSrcUndefined because its "phone" is lower case. A name
// that contains two of the words takes the earlier entry, so the order of the table matters.
uint32_t SourceType(const std::string& name)
{
    static const std::pair<const char*, uint32_t> kinds[] = { { "Mic", kSrcMicrophone }, { "Line", kSrcLine },
        { "CD", kSrcCompactDisc }, { "Aux", kSrcAuxiliary }, { "Phone", kSrcTelephone },
        { "Synth", kSrcSynthesizer } };
    for (const auto& k : kinds)
        if (name.find(k.first) != std::string::npos)
            return k.second;
    return kSrcUndefined;
}

// Never returns 0: an element that reports no channel for the chosen direction counts as mono.
// That matters because MixerTopology::Number reads a source's channel count of 0 as "not set" and
// fills in the destination's.
uint32_t Channels(snd_mixer_elem_t* e, bool playback)
{
    uint32_t n = 0;
    for (int ch = 0; ch <= SND_MIXER_SCHN_LAST; ++ch) {
        const auto c = static_cast<snd_mixer_selem_channel_id_t>(ch);
        if (playback ? snd_mixer_selem_has_playback_channel(e, c) : snd_mixer_selem_has_capture_channel(e, c))
            ++n;
    }
    return std::max<uint32_t>(n, 1);
}

// Lists channels in ascending id order, the same on each call for the same element. WriteVolume
// relies on this to pair raw values with ids by index. The mono fallback keeps the result
// non-empty, so a caller may take the first entry.
std::vector<snd_mixer_selem_channel_id_t> ChannelIds(snd_mixer_elem_t* e, bool playback)
{
    std::vector<snd_mixer_selem_channel_id_t> ids;
    for (int ch = 0; ch <= SND_MIXER_SCHN_LAST; ++ch) {
        const auto c = static_cast<snd_mixer_selem_channel_id_t>(ch);
        if (playback ? snd_mixer_selem_has_playback_channel(e, c) : snd_mixer_selem_has_capture_channel(e, c))
            ids.push_back(c);
    }
    if (ids.empty())
        ids.push_back(SND_MIXER_SCHN_MONO);
    return ids;
}

// Owns a control handle of its own, apart from the mixer's, and closes it when destroyed. The
// watcher waits on Fd(), empties the pending events with Drain() and then compares State() texts.
// The events only say that something happened; the text decides whether a value differs.
class ChangeSource : public MixerChangeSource {
public:
    explicit ChangeSource(snd_ctl_t* ctl)
        : m_ctl(ctl)
    {
        // Only a handle with exactly one descriptor gives a usable m_fd. Otherwise it stays -1,
        // which poll() ignores, so a waiter would never be woken by this source.
        pollfd pfd {};
        if (snd_ctl_poll_descriptors(m_ctl, &pfd, 1) == 1)
            m_fd = pfd.fd;
    }
    ~ChangeSource() override { snd_ctl_close(m_ctl); }
    int Fd() const override { return m_fd; }
    void Drain() override
    {
        snd_ctl_event_t* ev;
        snd_ctl_event_alloca(&ev);
        // The handle was opened non-blocking, so a read on an empty queue returns an error and
        // ends the loop. The cap of 4096 keeps a steady stream of events from holding the caller
        // here; events left over keep the descriptor readable for the next round.
        for (int i = 0; i < 4096 && snd_ctl_read(m_ctl, ev) > 0; ++i) {
        }
    }
    // Every readable element's id and values.
    std::string State() override
    {
        std::string out;
        snd_ctl_elem_list_t* list;
        snd_ctl_elem_list_alloca(&list);
        // The first call has no space for ids and only yields the number of elements. The space is
        // then allocated for that count, and the second call below fills in the ids.
        if (snd_ctl_elem_list(m_ctl, list) < 0)
            return out;
        const unsigned count = snd_ctl_elem_list_get_count(list);
        if (snd_ctl_elem_list_alloc_space(list, count) < 0)
            return out;
        if (snd_ctl_elem_list(m_ctl, list) == 0) {
            // The alloca memory lives until the function returns, so value and info are allocated
            // once before the loop and reused; inside it the stack would grow with each element.
            snd_ctl_elem_value_t* value;
            snd_ctl_elem_value_alloca(&value);
            snd_ctl_elem_info_t* info;
            snd_ctl_elem_info_alloca(&info);
            for (unsigned i = 0; i < snd_ctl_elem_list_get_used(list); ++i) {
                const unsigned numid = snd_ctl_elem_list_get_numid(list, i);
                snd_ctl_elem_info_set_numid(info, numid);
                snd_ctl_elem_value_set_numid(value, numid);
                // An element that can't be described or read is left out of the text entirely. If
                // it becomes readable later, the text changes and counts as a change.
                if (snd_ctl_elem_info(m_ctl, info) < 0 || snd_ctl_elem_read(m_ctl, value) < 0)
                    continue;
                out += std::to_string(numid) + ":";
                // Reads at most 128 values of an element. Types not handled below, such as byte
                // arrays, add a 0 for each value, so a change in one of them alone leaves the text
                // the same. An integer element with id 5 and values 40 and 38 adds the line "5: 40
                // 38".
                const unsigned n = std::min(snd_ctl_elem_info_get_count(info), 128u);
                const snd_ctl_elem_type_t type = snd_ctl_elem_info_get_type(info);
                for (unsigned k = 0; k < n; ++k) {
                    long v = 0;
                    if (type == SND_CTL_ELEM_TYPE_ENUMERATED)
                        v = snd_ctl_elem_value_get_enumerated(value, k);
                    else if (type == SND_CTL_ELEM_TYPE_BOOLEAN || type == SND_CTL_ELEM_TYPE_INTEGER)
                        v = snd_ctl_elem_value_get_integer(value, k);
                    else if (type == SND_CTL_ELEM_TYPE_INTEGER64)
                        v = static_cast<long>(snd_ctl_elem_value_get_integer64(value, k));
                    out += " " + std::to_string(v);
                }
                out += "\n";
            }
        }
        snd_ctl_elem_list_free_space(list);
        return out;
    }

private:
    snd_ctl_t* m_ctl;
    int m_fd = -1;
};

// Serves one open card. Build lays out the lines and bindings once; afterwards a control's id,
// less one, is the index of its binding in m_bindings. The object owns the mixer handle and closes
// it when destroyed, which also ends the life of the element pointers the bindings hold.
class Backend : public Mixer::Backend {
public:
    Backend(std::string ctl, snd_mixer_t* mixer)
        : m_ctl(std::move(ctl))
        , m_mixer(mixer)
    {
    }
    ~Backend() override { snd_mixer_close(m_mixer); }

    // Runs once, after the elements are loaded. It sorts each active element into the two
    // destinations, adds the recording list when all candidates are known, drops a destination
    // with nothing behind it, and finally puts the bindings in id order.
    void Build(const std::string& name)
    {
        m_topology.caps.name = name;
        MixerTopology::Destination speakers, wavein;
        speakers.line.info.componentType = kDstSpeakers;
        // The channel count of 2 stands only when no "Master" (or, for wave-in, no "Capture")
        // element turns up to replace it.
        speakers.line.info.name = "Speakers";
        speakers.line.info.channels = 2;
        wavein.line.info.componentType = kDstWaveIn;
        wavein.line.info.name = "Recording Control";
        wavein.line.info.channels = 2;
        bool hasPlayback = false, hasCapture = false;
        snd_mixer_elem_t* listEnum = nullptr;
        std::vector<snd_mixer_elem_t*> exclusive, switches;
        std::vector<std::string> exclusiveNames, switchNames;

        for (snd_mixer_elem_t* e = snd_mixer_first_elem(m_mixer); e; e = snd_mixer_elem_next(e)) {
            if (!snd_mixer_selem_is_active(e))
                continue;
            const std::string elemName = snd_mixer_selem_get_name(e);
            const bool pvol = snd_mixer_selem_has_playback_volume(e);
            const bool psw = snd_mixer_selem_has_playback_switch(e);
            const bool cvol = snd_mixer_selem_has_capture_volume(e);
            const bool csw = snd_mixer_selem_has_capture_switch(e);
            if (snd_mixer_selem_is_enumerated(e)) {
                // The first matching enumerated element becomes the recording list and is enough
                // to make the wave-in destination exist. Enumerated elements go no further than
                // this block, so they do not become lines of their own.
                if (!listEnum && (elemName == "Capture Source" || elemName == "Input Source")) {
                    listEnum = e;
                    hasCapture = true;
                }
                continue;
            }
            if (elemName == "Master") {
                hasPlayback = true;
                speakers.line.info.channels = Channels(e, true);
                if (pvol)
                    Add(speakers.line, kCtlVolume, "Master Volume", { Op::PlayVolume, { e } });
                if (psw)
                    Add(speakers.line, kCtlMute, "Master Mute", { Op::PlayMute, { e } });
                continue;
            }
            if (elemName == "Capture") {
                hasCapture = true;
                wavein.line.info.channels = Channels(e, false);
                if (cvol)
                    Add(wavein.line, kCtlVolume, "Recording Volume", { Op::CaptureVolume, { e } });
                if (csw)
                    Add(wavein.line, kCtlOnOff, "Recording Switch", { Op::CaptureOnOff, { e } });
                continue;
            }
            // This test and the capture test below are independent: an element with both playback
            // and capture parts becomes two sources, one under each destination, each with its own
            // controls and channel count.
            if (pvol || psw) {
                hasPlayback = true;
                MixerTopology::Line src;
                const bool wave = elemName == "PCM";
                src.info.name = (wave ? std::string("Wave") : elemName).substr(0, kMaxLineName);
                src.info.componentType = wave ? kSrcWaveOut : SourceType(elemName);
                src.info.channels = Channels(e, true);
                if (pvol)
                    Add(src, kCtlVolume, src.info.name + " Volume", { Op::PlayVolume, { e } });
                if (psw)
                    Add(src, kCtlMute, src.info.name + " Mute", { Op::PlayMute, { e } });
                speakers.sources.push_back(std::move(src));
            }
            if (cvol || csw) {
                hasCapture = true;
                MixerTopology::Line src;
                src.info.name = elemName.substr(0, kMaxLineName);
                src.info.componentType = SourceType(elemName);
                src.info.channels = Channels(e, false);
                if (cvol)
                    Add(src, kCtlVolume, src.info.name + " Volume", { Op::CaptureVolume, { e } });
                // A member of an exclusive group gets no on/off control of its own and is only
                // collected as an item. A plain capture switch gets both its own control and a
                // place among the candidates for the multiple-select list.
                if (csw && snd_mixer_selem_has_capture_switch_exclusive(e)) {
                    exclusive.push_back(e);
                    exclusiveNames.push_back(src.info.name);
                } else if (csw) {
                    Add(src, kCtlOnOff, src.info.name + " Switch", { Op::CaptureOnOff, { e } });
                    switches.push_back(e);
                    switchNames.push_back(src.info.name);
                }
                wavein.sources.push_back(std::move(src));
            }
        }
        if (listEnum) {
            std::vector<std::string> texts;
            // An error comes back negative and is treated as no items, in which case no list
            // control is added.
            const int items = std::max(snd_mixer_selem_get_enum_items(listEnum), 0);
            for (int i = 0; i < items; ++i) {
                // The buffer starts zeroed and ALSA is offered one byte less than its size, so the
                // text stays terminated. If a name can't be fetched, an empty text still takes its
                // slot, which keeps text positions equal to ALSA's item numbers.
                char text[64] = {};
                snd_mixer_selem_get_enum_item_name(listEnum, i, sizeof text - 1, text);
                texts.push_back(text);
            }
            if (!texts.empty())
                Add(wavein.line, kCtlMux, "Recording Source", { Op::EnumList, { listEnum } }, texts);
        } else if (!exclusive.empty()) {
            Add(wavein.line, kCtlMux, "Recording Source", { Op::SwitchList, exclusive }, exclusiveNames);
        } else if (!switches.empty()) {
            Add(wavein.line, kCtlMixer, "Recording Sources", { Op::SwitchList, switches }, switchNames);
        }
        // A missing destination shifts the ones after it: on a card with capture elements only,
        // wave-in is destination 0. Callers should find a destination by its component type, not
        // by a fixed index.
        if (hasPlayback)
            m_topology.destinations.push_back(std::move(speakers));
        if (hasCapture)
            m_topology.destinations.push_back(std::move(wavein));
        // The bindings in the order the controls will be numbered.
        auto bind = [&](const MixerTopology::Line& l) {
            for (const auto& c : l.controls)
                m_bindings.push_back(m_pending[c.info.id]);
        };
        // Must visit lines in the same order as Number() and run before it, because Number()
        // overwrites the ids that still hold places in m_pending. If "PCM" Volume was made first
        // (place 0) and "Master" Volume second (place 1), the master's control gets id 1 and
        // m_bindings[0] must be m_pending[1].
        for (const auto& d : m_topology.destinations) {
            bind(d.line);
            for (const auto& s : d.sources)
                bind(s);
        }
        m_pending.clear();
        m_topology.Number();
    }

    const MixerTopology& Topology() const override { return m_topology; }

    // Returns one value for a volume or switch and one per item for a list. The id must be one
    // handed out by this topology, as it is used as an index without a check. On an error, values
    // may hold part of the result.
    MixerResult Read(const MixerTopology::Control& control, std::vector<uint32_t>& values) override
    {
        snd_mixer_handle_events(m_mixer); // take in what others changed
        const Binding& b = m_bindings[control.info.id - 1];
        snd_mixer_elem_t* e = b.elems[0];
        values.clear();
        switch (b.op) {
        case Op::PlayVolume:
        case Op::CaptureVolume: {
            long min = 0, max = 0, loudest = LONG_MIN;
            if (!RawVolumes(b, &min, &max, nullptr, &loudest))
                return MixerResult::Error;
            values.push_back(RawToVolume(loudest, min, max));
            return MixerResult::Ok;
        }
        case Op::PlayMute:
        case Op::CaptureOnOff: {
            // ALSA's playback switch is on when sound passes, so mute is its inverse. With left on
            // and right off, anyOn is true: the line reads as not muted (0), and a capture line in
            // the same state reads as on (1).
            const bool playback = b.op == Op::PlayMute;
            bool anyOn = false;
            for (auto ch : ChannelIds(e, playback)) {
                int on = 0;
                if ((playback ? snd_mixer_selem_get_playback_switch(e, ch, &on)
                              : snd_mixer_selem_get_capture_switch(e, ch, &on))
                    < 0)
                    return MixerResult::Error;
                anyOn = anyOn || on;
            }
            values.push_back(playback ? !anyOn : anyOn);
            return MixerResult::Ok;
        }
        case Op::EnumList: {
            unsigned item = 0;
            if (snd_mixer_selem_get_enum_item(e, SND_MIXER_SCHN_MONO, &item) < 0)
                return MixerResult::Error;
            // One flag per text, set for the chosen item alone: item 2 of 4 gives 0, 0, 1, 0.
            for (size_t i = 0; i < control.texts.size(); ++i)
                values.push_back(i == item);
            return MixerResult::Ok;
        }
        case Op::SwitchList:
            for (snd_mixer_elem_t* item : b.elems) {
                int on = 0;
                // The first channel speaks for the whole element here, unlike the on/off control
                // above, which looks at each channel.
                if (snd_mixer_selem_get_capture_switch(item, ChannelIds(item, false)[0], &on) < 0)
                    return MixerResult::Error;
                values.push_back(on != 0);
            }
            return MixerResult::Ok;
        }
        return MixerResult::Error;
    }

    // Expects as many values as Read returns; Mixer::SetValues checks the count before it gets
    // here, and the code below indexes without checking again. Switches are set on all channels at
    // once, so channels that differed become equal.
    MixerResult Write(const MixerTopology::Control& control, const std::vector<uint32_t>& values) override
    {
        const Binding& b = m_bindings[control.info.id - 1];
        snd_mixer_elem_t* e = b.elems[0];
        switch (b.op) {
        case Op::PlayVolume:
        case Op::CaptureVolume:
            return WriteVolume(b, values[0]);
        case Op::PlayMute:
            return Ok(snd_mixer_selem_set_playback_switch_all(e, values[0] ? 0 : 1));
        case Op::CaptureOnOff:
            return Ok(snd_mixer_selem_set_capture_switch_all(e, values[0] ? 1 : 0));
        case Op::EnumList: {
            const auto it = std::find_if(values.begin(), values.end(), [](uint32_t v) { return v != 0; });
            if (it == values.end())
                return MixerResult::InvalidValue; // a single-select list always has one item chosen
            // The position of the first nonzero value is the item number; later nonzero values are
            // ignored. 0, 0, 1, 0 selects item 2.
            return Ok(snd_mixer_selem_set_enum_item(
                e, SND_MIXER_SCHN_MONO, static_cast<unsigned>(it - values.begin())));
        }
        case Op::SwitchList: {
            std::vector<uint32_t> now;
            // The current state is read first so that only items that differ are written. Entries
            // of `now` are 0 or 1, hence values[i] is reduced to a bool before comparing: 5 counts
            // as on.
            if (MixerResult r = Read(control, now); r != MixerResult::Ok)
                return r;
            const bool exclusive = control.info.type == kCtlMux;
            for (size_t i = 0; i < b.elems.size(); ++i) {
                // In an exclusive group switching one on switches the others off.
                if (now[i] == (values[i] != 0) || (exclusive && !values[i]))
                    continue;
                if (snd_mixer_selem_set_capture_switch_all(b.elems[i], values[i] ? 1 : 0) < 0)
                    return MixerResult::Error;
            }
            return MixerResult::Ok;
        }
        }
        return MixerResult::Error;
    }

    std::unique_ptr<MixerChangeSource> Watch() override
    {
        snd_ctl_t* ctl = nullptr;
        // Non-blocking mode is required: Drain() reads until the queue is empty and would
        // otherwise hang there. Until the ChangeSource takes the handle over, each failure path
        // has to close it itself.
        if (snd_ctl_open(&ctl, m_ctl.c_str(), SND_CTL_NONBLOCK) < 0)
            return nullptr;
        if (snd_ctl_subscribe_events(ctl, 1) < 0 || snd_ctl_poll_descriptors_count(ctl) < 1) {
            snd_ctl_close(ctl);
            return nullptr;
        }
        return std::make_unique<ChangeSource>(ctl);
    }

private:
    static MixerResult Ok(int err) { return err < 0 ? MixerResult::Error : MixerResult::Ok; }

    // Keeps controls and bindings in step: each call appends one of each. A control with texts is
    // flagged as a list, and its texts fix how many values it takes. It is for use during Build
    // only, as m_pending is emptied at the end.
    void Add(MixerTopology::Line& line, uint32_t type, const std::string& name, Binding binding,
        std::vector<std::string> texts = {})
    {
        MixerTopology::Control c;
        c.info.type = type;
        c.info.flags = kCtlFlagUniform | (texts.empty() ? 0 : kCtlFlagMultiple);
        c.info.name = name.substr(0, kMaxControlName);
        c.texts = std::move(texts);
        // Control ids are numbered in the order the lines are laid out, which
        // is not the order they are built in: until then the id holds the
        // place of the control's binding.
        c.info.id = static_cast<uint32_t>(m_pending.size());
        m_pending.push_back(std::move(binding));
        line.controls.push_back(std::move(c));
    }

    // Gives the range, the loudest channel and, if `raw` is not null, each channel's value in
    // ChannelIds order. The caller must start *loudest at LONG_MIN, since it is only ever raised;
    // starting at 0 would be wrong for ranges below zero. On false the outputs may be partly
    // filled.
    bool RawVolumes(const Binding& b, long* min, long* max, std::vector<long>* raw, long* loudest)
    {
        snd_mixer_elem_t* e = b.elems[0];
        const bool playback = b.op == Op::PlayVolume;
        if ((playback ? snd_mixer_selem_get_playback_volume_range(e, min, max)
                      : snd_mixer_selem_get_capture_volume_range(e, min, max))
            < 0)
            return false;
        for (auto ch : ChannelIds(e, playback)) {
            long v = 0;
            if ((playback ? snd_mixer_selem_get_playback_volume(e, ch, &v)
                          : snd_mixer_selem_get_capture_volume(e, ch, &v))
                < 0)
                return false;
            if (raw)
                raw->push_back(v);
            *loudest = std::max(*loudest, v);
        }
        return true;
    }

    MixerResult WriteVolume(const Binding& b, uint32_t volume)
    {
        snd_mixer_elem_t* e = b.elems[0];
        const bool playback = b.op == Op::PlayVolume;
        long min = 0, max = 0, loudest = LONG_MIN;
        std::vector<long> raw;
        if (!RawVolumes(b, &min, &max, &raw, &loudest))
            return MixerResult::Error;
        const long target = VolumeToRaw(volume, min, max);
        const auto ids = ChannelIds(e, playback);
        const bool balanced = std::all_of(raw.begin(), raw.end(), [&](long v) { return v == raw[0]; });
        // Equal channels need no scaling. With all channels at the minimum there is no ratio to
        // keep, and the division below would be by zero, so they all move to the target together.
        if (balanced || loudest <= min)
            return Ok(playback ? snd_mixer_selem_set_playback_volume_all(e, target)
                               : snd_mixer_selem_set_capture_volume_all(e, target));
        // Scales each channel's distance from min by the same factor. With a range of 0 to 100,
        // channels at 80 and 40 and a volume of 32768, the target is 50: the loudest goes to 50
        // and the other to 40 * 50 / 80 = 25. Read then reports 32768 again. A failure midway
        // leaves the earlier channels moved.
        for (size_t i = 0; i < ids.size(); ++i) {
            const long v = min
                + std::lround(static_cast<double>(raw[i] - min) * static_cast<double>(target - min)
                    / static_cast<double>(loudest - min));
            if (v == raw[i])
                continue;
            const int err = playback ? snd_mixer_selem_set_playback_volume(e, ids[i], v)
                                     : snd_mixer_selem_set_capture_volume(e, ids[i], v);
            if (err < 0)
                return MixerResult::Error;
        }
        return MixerResult::Ok;
    }

    std::string m_ctl;
    snd_mixer_t* m_mixer;
    MixerTopology m_topology;
    std::vector<Binding> m_pending; // in the order the controls were made
    std::vector<Binding> m_bindings; // [control id - 1]
};

} // namespace

// Tries to open the card's control device and load its elements; `out` is set only on success.
// Ownership of the handles moves in steps, so each failure path closes exactly what is owned at
// that point.
MixerResult alsamixer::Open(const std::string& ctl, const std::string& name, std::unique_ptr<Mixer::Backend>& out)
{
    snd_hctl_t* hctl = nullptr;
    if (snd_hctl_open(&hctl, ctl.c_str(), SND_CTL_NONBLOCK) < 0)
        return MixerResult::Error;
    snd_mixer_t* mixer = nullptr;
    // Until the attach below, the two handles are separate, so a failure here must close the
    // control handle directly.
    if (snd_mixer_open(&mixer, 0) < 0) {
        snd_hctl_close(hctl);
        return MixerResult::NoMemory;
    }
    if (snd_mixer_attach_hctl(mixer, hctl) < 0) { // the mixer owns the handle from here on, even on failure
        snd_mixer_close(mixer);
        return MixerResult::Error;
    }
    // The simple element class has to be registered before loading, because it is what turns the
    // card's raw controls into the elements that Build walks.
    if (snd_mixer_selem_register(mixer, nullptr, nullptr) < 0 || snd_mixer_load(mixer) < 0) {
        snd_mixer_close(mixer);
        return MixerResult::Error;
    }
    auto backend = std::make_unique<Backend>(ctl, mixer);
    backend->Build(name);
    out = std::move(backend);
    return MixerResult::Ok;
}

} // namespace sound
