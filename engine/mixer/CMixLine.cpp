// CMixLine: opening mixers and lines, the slot rules, volumes and the
// selection of a source in its destination's list (or through its mute).
#include "engine/mixer/CMixLine.h"

#include <algorithm>
#include <cstring>
#include <vector>

using sound::MixerResult;

namespace {

CMixLine* g_live = nullptr; // the live lines, newest first (UI thread only)

// The component type a source code asks for; false when the code is none.
bool SourceComponent(int code, uint32_t* type)
{
    // The codes 3 and 7 to 10 have no meaning here and end up refused, with *type left unwritten.
    switch (code) {
    case 0: *type = sound::kSrcMicrophone; return true;
    case 1: *type = sound::kSrcCompactDisc; return true;
    case 2: *type = sound::kSrcSynthesizer; return true;
    case 4: *type = sound::kSrcWaveOut; return true;
    case 5: *type = sound::kSrcAuxiliary; return true;
    case 6: *type = sound::kSrcAnalog; return true;
    case 11: *type = sound::kSrcUndefined; return true;
    case 12: *type = sound::kSrcTelephone; return true;
    case 13: *type = sound::kSrcLine; return true;
    default: break;
    }
    // Larger codes already are component types and pass through unchanged: 4100 gives 4100, while
    // 4097 and 4103 are refused.
    if (code == 4096 || (code >= 4098 && code <= 4106 && code != 4103)) {
        *type = static_cast<uint32_t>(code);
        return true;
    }
    return false;
}

// Turns a failed call into an exception that carries the raw result as its second value. Running
// out of memory is reported as kNoMemory whatever code the caller passed.
void ThrowIf(MixerResult r, int code)
{
    if (r == MixerResult::NoMemory)
        throw CMixLine::ErrMixer { CMixLine::kNoMemory, static_cast<int>(r) };
    if (r != MixerResult::Ok)
        throw CMixLine::ErrMixer { code, static_cast<int>(r) };
}

} // namespace

CMixLine::CMixLine()
{
    // Reset does not touch caps, so they are cleared separately.
    Reset();
    caps = Caps {};
    m_next = g_live;
    if (g_live)
        g_live->m_prev = this;
    g_live = this;
}

CMixLine::~CMixLine()
{
    // A line without a predecessor is the head of the list, so the head moves on to its successor,
    // or to null when this was the last line.
    if (m_prev)
        m_prev->m_next = m_next;
    else
        g_live = m_next;
    if (m_next)
        m_next->m_prev = m_prev;
    Close(true);
}

CMixLine* CMixLine::FirstLive()
{
    return g_live;
}

// Puts the line back to its unopened state, releasing the mixer if one is held. The capabilities
// and the links of the live list stay as they are.
void CMixLine::Reset()
{
    mixerID = -1;
    hMixer.reset();
    srcType = kNone;
    dstType = kNone;
    dstLine = sound::MixerLine {};
    srcLine = sound::MixerLine {};
    for (Slot* s : { &volumeControl, &muteControl, &masterVolControl, &masterMuteControl, &muxControl,
             &mixerControl, &peakMeterControl })
        *s = Slot {};
}

int CMixLine::GetNumDevs()
{
    return static_cast<int>(sound::Mixer::Count());
}

void CMixLine::ReadCaps(int id)
{
    sound::MixerCaps c;
    // A negative id is refused before the cast, which would turn it into a huge unsigned number.
    const MixerResult r = id < 0 ? MixerResult::BadDeviceId : sound::Mixer::Caps(static_cast<unsigned>(id), c);
    if (r != MixerResult::Ok)
        throw ErrMMSysErr(r);
    // Reached only on success, so a failed query leaves the earlier capabilities in place.
    caps = Caps {};
    caps.szPname = c.name;
    caps.cDestinations = c.destinations;
}

// An id of -1 asks for the default input mixer; other negative ids go on to OpenChecked, which
// refuses them. The last parameter is ignored.
void CMixLine::Open(int id, uintptr_t window, uintptr_t)
{
    mixerID = -1;
    if (id == -1) {
        unsigned found = 0;
        const MixerResult r = sound::Mixer::DefaultInputMixer(found);
        // A missing driver is passed on as a system error, and other failures of the search become
        // kNoDefaultMixer.
        if (r == MixerResult::NoDriver)
            throw ErrMMSysErr(r);
        if (r != MixerResult::Ok)
            throw ErrMixer { kNoDefaultMixer, 0 };
        id = static_cast<int>(found);
    }
    OpenChecked(id, window);
}

void CMixLine::OpenChecked(int id, uintptr_t window)
{
    // The mixer is held in a local until its capabilities have been read, so the members never
    // take over one that is only half opened.
    std::unique_ptr<sound::Mixer> mixer;
    const MixerResult r
        = id < 0 ? MixerResult::BadDeviceId : sound::Mixer::Open(static_cast<unsigned>(id), window, mixer);
    if (r != MixerResult::Ok)
        throw ErrMMSysErr(r);
    try {
        ReadCaps(id);
    } catch (const ErrMixer&) {
        // Closes the new mixer and clears the whole line, including any mixer it held before, then
        // lets the caller see the original error.
        mixer.reset();
        Reset();
        throw;
    }
    hMixer = std::move(mixer);
    mixerID = id;
}

void CMixLine::Close(bool)
{
    // Closing a mixer cannot fail here: the watcher is joined and the handle
    // released in the mixer's destructor.
    hMixer.reset();
    Reset();
}

// Translates the codes 7 to 14 into destination types by position, so the table's order matters: 7
// gives kDstMonitor, 10 kDstWaveIn and 14 kDstDigital.
uint32_t CMixLine::CheckDestination(int code) const
{
    static const uint32_t types[] = { sound::kDstMonitor, sound::kDstSpeakers, sound::kDstHeadphones,
        sound::kDstWaveIn, sound::kDstUndefined, sound::kDstTelephone, sound::kDstLine, sound::kDstDigital };
    // The cast makes negative codes large, so they fail here as a bad source together with those
    // above 14; 0 to 6 are source codes and fail below as a bad destination.
    if (static_cast<unsigned>(code) > 14)
        throw ErrMixer { kBadSource, 0 };
    if (code < 7)
        throw ErrMixer { kBadDestination, 0 };
    return types[code - 7];
}

void CMixLine::FindDestination(int code)
{
    const uint32_t type = CheckDestination(code);
    sound::MixerLine dst;
    if (!hMixer || hMixer->Destination(type, dst) != MixerResult::Ok)
        throw ErrMixer { kBadDestination, 0 };
    // The members change only once the destination is found. The source type is cleared because
    // the old source belonged to the old destination, and initLineControls by code relies on this
    // to notice that nothing matched.
    dstType = code;
    dstLine = dst;
    srcType = kNone;
}

// Fills the source's slots or the master slots from the controls of one line. The list and peak
// meter slots are taken only when source is false. A line without controls leaves the slots as
// they were. The mixer must be open, which FindDestination has checked for both callers.
void CMixLine::FillSlots(const sound::MixerLine& line, bool source)
{
    if (line.controls == 0)
        return;
    std::vector<sound::MixerControl> list;
    ThrowIf(hMixer->Controls(line, list), kSystemCall);
    Slot& volume = source ? volumeControl : masterVolControl;
    Slot& mute = source ? muteControl : masterMuteControl;
    auto put = [](Slot& slot, const sound::MixerControl& c) {
        slot.filled = true;
        slot.control = c;
    };
    for (const sound::MixerControl& c : list) {
        // A real volume control replaces a fader, but a fader only takes an empty slot. From
        // empty, fader A then fader B keeps A; fader, volume, fader keeps the volume; of two
        // volumes the later one stays. Mute and on/off follow the same rule.
        if (c.type == sound::kCtlVolume || (c.type == sound::kCtlFader && !volume.filled))
            put(volume, c);
        else if (c.type == sound::kCtlMute || (c.type == sound::kCtlOnOff && !mute.filled))
            put(mute, c);
        else if (source)
            continue;
        else if (c.type == sound::kCtlMux)
            put(muxControl, c);
        else if (c.type == sound::kCtlMixer)
            put(mixerControl, c);
        else if (c.type == sound::kCtlPeakMeter)
            put(peakMeterControl, c);
    }
}

void CMixLine::initLineControls(int sourceCode, int destinationCode, std::string& name)
{
    uint32_t wanted = 0;
    // Checked before the mixer is asked for anything, so an unknown source code leaves the line
    // unchanged.
    if (!SourceComponent(sourceCode, &wanted))
        throw ErrMixer { kBadSource, 0 };
    FindDestination(destinationCode);
    for (uint32_t s = 0; s < dstLine.connections; ++s) {
        sound::MixerLine line;
        ThrowIf(hMixer->Source(dstLine.destination, s, line), kSystemCall);
        // The first source of the wanted type wins, even if the destination has several. The name
        // is written only on a match.
        if (line.componentType == wanted) {
            srcLine = line;
            name = line.name;
            srcType = sourceCode;
            break;
        }
    }
    if (srcType == kNone)
        throw ErrMixer { kBadSource, 0 };
    // A source without controls of its own borrows the volume and mute of its destination.
    FillSlots(srcLine.controls ? srcLine : dstLine, true);
    FillSlots(dstLine, false);
}

void CMixLine::initLineControls(const std::string& sourceName, int destinationCode)
{
    FindDestination(destinationCode);
    // This form leaves srcType at kNone even on success, so it needs a flag of its own to tell
    // whether the name was found.
    bool found = false;
    for (uint32_t s = 0; s < dstLine.connections && !found; ++s) {
        sound::MixerLine line;
        ThrowIf(hMixer->Source(dstLine.destination, s, line), kSystemCall);
        if (line.name == sourceName) {
            srcLine = line;
            found = true;
        }
    }
    if (!found)
        throw ErrMixer { kBadSource, 0 };
    FillSlots(srcLine.controls ? srcLine : dstLine, true);
    FillSlots(dstLine, false);
    // An empty slot has a control without a name, so a volume or mute still lacking after the fill
    // falls back to the destination's. The form that takes a source code has no such step.
    if (volumeControl.control.name.empty())
        volumeControl = masterVolControl;
    if (muteControl.control.name.empty())
        muteControl = masterMuteControl;
}

// Opening comes first because the search for the line needs the mixer. If the search throws, the
// mixer stays open until Close or the destructor releases it.
void CMixLine::OpenLine(
    int sourceCode, int destinationCode, int id, uintptr_t window, uintptr_t instance, std::string& name)
{
    Open(id, window, instance);
    initLineControls(sourceCode, destinationCode, name);
}

void CMixLine::OpenLineByName(
    const std::string& sourceName, int destinationCode, int id, uintptr_t window, uintptr_t instance)
{
    Open(id, window, instance);
    initLineControls(sourceName, destinationCode);
}

// Gives the number of sources of the destination and the number of controls of the microphone
// line, not of the destination. It returns 1 only if both were found, and changes no member. A
// code outside 7 to 14 throws.
int CMixLine::enumerateDestSourceCount(int destinationCode, int& connections, int& controls)
{
    const uint32_t type = CheckDestination(destinationCode);
    sound::MixerLine dst, mic;
    if (!hMixer || hMixer->Destination(type, dst) != MixerResult::Ok) {
        connections = 0;
        controls = 0;
        return 0;
    }
    connections = static_cast<int>(dst.connections);
    // Without a microphone the result is 0, yet connections keeps the count already found.
    if (hMixer->FirstSource(sound::kSrcMicrophone, mic) != MixerResult::Ok) {
        controls = 0;
        return 0;
    }
    controls = static_cast<int>(mic.controls);
    return 1;
}

// Returns the component type of source n, counted from 0, or kNone with the name untouched when n
// is out of range; 0 means there is no such destination. As a side effect the line switches to
// this destination and forgets its source type.
int CMixLine::getDestSourceName(int destinationCode, int n, std::string& name)
{
    const uint32_t type = CheckDestination(destinationCode);
    sound::MixerLine dst;
    if (!hMixer || hMixer->Destination(type, dst) != MixerResult::Ok)
        return 0;
    dstType = destinationCode;
    dstLine = dst;
    srcType = kNone;
    for (uint32_t i = 0; i < dst.connections; ++i) {
        sound::MixerLine line;
        // Sources before n are read as well, so a failure on one of them throws although it was
        // not asked for.
        ThrowIf(hMixer->Source(dst.destination, i, line), kSystemCall);
        if (static_cast<int>(i) == n) {
            name = line.name;
            return static_cast<int>(line.componentType);
        }
    }
    return kNone;
}

uint32_t CMixLine::ReadValue(const sound::MixerControl& c)
{
    if (!hMixer)
        throw ErrMixer { kSystemCall, static_cast<int>(MixerResult::Error) };
    std::vector<uint32_t> v;
    ThrowIf(hMixer->GetValues(c.id, v), kSystemCall);
    // Only the first value is used, so an empty answer must be caught before it is indexed.
    if (v.empty())
        throw ErrMixer { kSystemCall, static_cast<int>(MixerResult::InvalidValue) };
    return v[0];
}

// Does not check that a mixer is open. Its callers run ReadValue first, which throws if there is
// none.
void CMixLine::WriteValue(const sound::MixerControl& c, uint32_t value)
{
    ThrowIf(hMixer->SetValues(c.id, { value }), kSystemCall);
}

void CMixLine::SetVolume(uint32_t value)
{
    if (!volumeControl.filled)
        throw ErrMixer { kNoControl, 0 };
    // The value is dropped: the read proves that the mixer is open and the control answers before
    // anything is written.
    ReadValue(volumeControl.control);
    WriteValue(volumeControl.control, value);
}

int CMixLine::GetVolume()
{
    if (!volumeControl.filled)
        throw ErrMixer { kNoControl, 0 };
    return static_cast<int>(ReadValue(volumeControl.control));
}

int CMixLine::GetLineVolume()
{
    return GetVolume();
}

// Selects or deselects the source in the destination's list, preferring the mux to the mixer list,
// and works through a mute or on/off switch only if there is no list.
void CMixLine::SelectInMux(uint8_t select)
{
    if (muxControl.filled || mixerControl.filled) {
        const sound::MixerControl& list = muxControl.filled ? muxControl.control : mixerControl.control;
        // Zero subclass bits mark a list in which one entry is chosen at a time; otherwise each
        // entry is switched separately.
        const bool single = (list.type & sound::kCtlSubclassMask) == 0;
        // Without the multiple flag the control counts as one item, so only the first text can
        // match.
        const size_t items = (list.flags & sound::kCtlFlagMultiple) ? list.items : 1;
        std::vector<std::string> texts;
        ThrowIf(hMixer->ListTexts(list.id, texts), kSystemCall);
        size_t source = items;
        for (size_t i = 0; i < items && i < texts.size(); ++i)
            if (texts[i] == srcLine.name) {
                source = i;
                break;
            }
        // The value items stands for not found; a source that is not in the list changes nothing
        // and raises no error.
        if (source == items)
            return;
        std::vector<uint32_t> values;
        // The present values are read first because the write below sends the full set, and the
        // other entries of a multiple-choice list must keep theirs.
        ThrowIf(hMixer->GetValues(list.id, values), kSystemCall);
        if (values.size() < items)
            throw ErrMixer { kSystemCall, static_cast<int>(MixerResult::InvalidValue) };
        if (single) {
            // Deselecting falls back to the first entry, so one stays chosen. With three items and
            // the source at 2, selecting writes 0, 0, 1 and deselecting 1, 0, 0.
            const size_t chosen = select ? source : 0;
            for (size_t i = 0; i < items; ++i)
                values[i] = i == chosen ? 1 : 0;
        } else {
            // Only the source's own entry changes: 1, 1, 0 with the source at 2 becomes 1, 1, 1.
            values[source] = select ? 1 : 0;
        }
        ThrowIf(hMixer->SetValues(list.id, values), kSystemCall);
        return;
    }
    const Slot& mute = muteControl.filled ? muteControl : masterMuteControl;
    if (!mute.filled)
        throw ErrMixer { kNoControl, 0 };
    // A mute works the other way round: selecting writes 0 to a mute but 1 to an on/off switch,
    // whatever non-zero number was passed.
    const uint32_t value = mute.control.type == sound::kCtlMute ? !select : select != 0;
    ReadValue(mute.control);
    WriteValue(mute.control, value);
}

bool CMixLine::IsSelectedInMux()
{
    // Each failed pass empties one of the two slots, so the loop ends after at most two failures
    // and the mute decides. The emptied slot stays empty for later calls too, SelectInMux
    // included.
    while (muxControl.filled || mixerControl.filled) {
        Slot& slot = muxControl.filled ? muxControl : mixerControl;
        const sound::MixerControl& list = slot.control;
        const size_t items = (list.flags & sound::kCtlFlagMultiple) ? list.items : 1;
        std::vector<std::string> texts;
        if (hMixer->ListTexts(list.id, texts) != MixerResult::Ok) {
            slot = Slot {}; // forget the list that cannot be read, and try what remains
            continue;
        }
        for (size_t i = 0; i < items && i < texts.size(); ++i)
            if (texts[i] == srcLine.name) {
                std::vector<uint32_t> values;
                ThrowIf(hMixer->GetValues(list.id, values), kSystemCall);
                // Too few values count as not selected here, whereas SelectInMux throws in that
                // case.
                return i < values.size() && values[i] != 0;
            }
        return false;
    }
    // Only the line's own mute is consulted, not the master mute that SelectInMux may fall back
    // to.
    if (!muteControl.filled)
        throw ErrMixer { kNoControl, 0 };
    const uint32_t value = ReadValue(muteControl.control);
    if (muteControl.control.type == sound::kCtlMute)
        return value == 0;
    if (muteControl.control.type == sound::kCtlOnOff)
        return value != 0;
    return false;
}
