// CMixerControls: device and mixer lists, the three Init forms, format
// checks, record-source selection and the volume and mute calls. Every mixer
// error is caught here and ends the operation with its listed result.
#include "engine/mixer/CMixerControls.h"

#include <mutex>
#include <utility>

// Set by the main view from the system version; the mixer chooses its playback
// line by it.
int OsIsVista = 0;

namespace {

// GetMixerIDFromName gives this number when no mixer bears the name, and it goes on to Open
// unchanged. It has to differ from -1, which Open takes as a request for the default recording
// device's mixer.
constexpr int kNoMixer = 999;
constexpr int kWaveInDestination = 10;
constexpr int kSpeakersDestination = 8;

std::mutex g_probeMutex;
CMixerControls::OutputProbe g_probe;

// Hands out a copy, so the caller runs its checks after the lock is released and a later
// SetOutputProbe doesn't disturb them. The two functions are defaulted separately, so a test may
// replace just one.
CMixerControls::OutputProbe Probe()
{
    std::lock_guard lock(g_probeMutex);
    CMixerControls::OutputProbe p = g_probe;
    if (!p.query)
        p.query = [](int device, const sound::WaveFormat& f, bool mapped) {
            return sound::OutputDevice::Query(device, f, mapped);
        };
    if (!p.openDefault)
        p.openDefault = [](const sound::WaveFormat& f) {
            std::unique_ptr<sound::OutputDevice> dev;
            sound::Result r = sound::OutputDevice::Open(sound::kDefaultDevice, f, true, dev);
            if (r == sound::Result::Ok)
                dev->Close();
            return r;
        };
    return p;
}

} // namespace

void CMixerControls::SetOutputProbe(OutputProbe probe)
{
    std::lock_guard lock(g_probeMutex);
    g_probe = std::move(probe);
}

CMixerControls::CMixerControls()
{
    Reset();
}

CMixerControls::~CMixerControls()
{
    FreeMixLines();
    FreeDeviceLists();
}

// Zeroed ids look the same as a choice of device 0, so an id by itself doesn't show that a device
// exists; the counts do.
void CMixerControls::Reset()
{
    CallbackWnd = 0;
    CallbackInstance = 0;
    MixerID = SoundInID = SoundOutID = OutMixerID = CurSoundInID = CurSoundOutID = 0;
    RecordSourceName.clear();
    SoundInName.clear();
    SoundOutName.clear();
    RecordSourceCode = 0;
    pRecordLine.reset();
    pMixLine.reset();
    pPlaybackLine.reset();
    FreeDeviceLists();
}

void CMixerControls::FreeDeviceLists()
{
    InputDevs.clear();
    OutputDevs.clear();
    MixerDevs.clear();
    // The counts are kept apart from the vectors and bound the index checks and loops, so both
    // must be cleared together.
    numInputDevs = numOutputDevs = numMixerDevs = 0;
}

void CMixerControls::FreeMixLines()
{
    // A line's destructor closes its mixer without throwing.
    pRecordLine.reset();
    pMixLine.reset();
    pPlaybackLine.reset();
}

// The first holder keeps the plain name and later ones get their list position, not a running
// number: "Mic", "Line", "Mic" becomes "Mic", "Line", "Mic(2)". A device's name can therefore
// change when the devices before it change.
void CMixerControls::MakeNamesUnique(std::vector<DevEntry>& list)
{
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t j = i + 1; j < list.size(); ++j)
            if (list[j].name == list[i].name)
                list[j].name += "(" + std::to_string(j) + ")";
}

namespace {

// Fills `list` from the system's devices. Every device keeps its place, so a
// list position is the number the device opens by; a device is usable when it
// takes the `wanted` format (one whose formats could not be read is not).
int FillDeviceList(std::vector<DevEntry>& list, int& count, const std::vector<sound::DeviceInfo>& devices,
    uint32_t wanted, void (*makeNamesUnique)(std::vector<DevEntry>&))
{
    list.clear();
    count = 0;
    // An empty system list gives 1, with the list and count already cleared, so entries from an
    // earlier call don't survive.
    if (devices.empty())
        return 1;
    for (size_t i = 0; i < devices.size(); ++i)
        list.push_back({ static_cast<int>(i), devices[i].name, (devices[i].formats & wanted) ? 1 : 0,
            devices[i].usbBus ? 1 : 0 });
    makeNamesUnique(list);
    count = static_cast<int>(list.size());
    return 0;
}

} // namespace

int CMixerControls::EnumInputDevs()
{
    // The format bit only sets the entry's supported flag; a device without 22050 Hz stereo 16-bit
    // stays in the list, which keeps positions equal to open numbers.
    return FillDeviceList(InputDevs, numInputDevs, sound::ListInputDevices(), sound::StandardFormatBit(22050, 2, 16),
        &MakeNamesUnique);
}

int CMixerControls::EnumOutputDevs()
{
    return FillDeviceList(OutputDevs, numOutputDevs, sound::ListOutputDevices(),
        sound::StandardFormatBit(44100, 2, 16), &MakeNamesUnique);
}

bool CMixerControls::EnumMixers()
{
    // NameMixers opens the mixers through this line and writes into the entries sized here, so
    // this must run first. Until then the entries are blank, with id 0 and no name.
    pMixLine = std::make_unique<CMixLine>();
    numMixerDevs = CMixLine::GetNumDevs();
    MixerDevs.assign(static_cast<size_t>(numMixerDevs), DevEntry {});
    return true;
}

void CMixerControls::NameMixers()
{
    for (int i = 0; i < numMixerDevs; ++i) {
        MixerDevs[i].id = i;
        MixerDevs[i].supported = 1;
        try {
            pMixLine->Open(i, CallbackWnd, CallbackInstance);
            MixerDevs[i].name = pMixLine->GetName();
        } catch (const CMixLine::ErrMixer&) {
            // A mixer that cannot be opened keeps its place without a name.
        }
        // Runs after success and failure alike, so the one line can be reused for the next mixer
        // and ends the loop closed. The name was copied into the entry beforehand.
        pMixLine->Close(true);
    }
}

// What every form of Init starts with: the lines closed, the lists and ids
// cleared, the callback kept, the mixers and the playback devices listed.
// 0, or EnumOutputDevs's code when no playback device can be listed.
int CMixerControls::BeginInit(uintptr_t window, uintptr_t instance)
{
    FreeMixLines();
    Reset();
    // Stored only after Reset, which zeroes both values; the later opens pass them on.
    CallbackWnd = window;
    CallbackInstance = instance;
    EnumMixers();
    return EnumOutputDevs();
}

// Picks device 0 for both directions and mixer 0, and leaves SoundInName and SoundOutName empty.
// Without a playback device it stops early: the mixer entries stay unnamed and the general line
// exists but is not opened.
void CMixerControls::Init(uintptr_t window, uintptr_t instance)
{
    if (BeginInit(window, instance) != 0)
        return;
    SoundOutID = CurSoundOutID = 0;
    if (EnumInputDevs() == 0)
        SoundInID = CurSoundInID = 0;
    NameMixers();
    MixerID = OutMixerID = 0;
    try {
        pMixLine->Open(0, CallbackWnd, CallbackInstance);
    } catch (const CMixLine::ErrMixer&) {
    }
    // Mixers that failed to open share the empty name, so they are numbered too: if mixers 1 and 3
    // have no name, 3 becomes "(3)".
    MakeNamesUnique(MixerDevs);
}

void CMixerControls::Init(int soundInID, int soundOutID, uintptr_t window, uintptr_t instance)
{
    if (BeginInit(window, instance) != 0)
        return;
    // As unsigned, -1 turns into a huge number, so this one test sends both negative and too large
    // ids to device 0. Device 0 exists here, because BeginInit returned 0 only with a filled list.
    if (static_cast<unsigned>(soundOutID) >= static_cast<unsigned>(numOutputDevs))
        soundOutID = 0;
    SoundOutID = CurSoundOutID = soundOutID;
    SoundOutName = OutputDevs[soundOutID].name;
    if (EnumInputDevs() != 0) {
        // With no recording device the id is 0 and SoundInName stays empty from Reset.
        SoundInID = CurSoundInID = 0;
    } else {
        if (static_cast<unsigned>(soundInID) >= static_cast<unsigned>(numInputDevs))
            soundInID = 0;
        SoundInID = CurSoundInID = soundInID;
        SoundInName = InputDevs[soundInID].name;
    }
    NameMixers();
    // The loop has no break, so the last mixer with the playback device's name wins, whereas
    // FindName returns the first. With no match, 999 becomes the mixer id.
    int match = kNoMixer;
    for (int i = 0; i < numMixerDevs; ++i)
        if (MixerDevs[i].name == SoundOutName)
            match = i;
    MixerID = OutMixerID = match;
    try {
        // A failed open is ignored: pMixLine stays in place, and setup goes on to the playback
        // line.
        pMixLine->Open(MixerID, CallbackWnd, CallbackInstance);
    } catch (const CMixLine::ErrMixer&) {
    }
    pPlaybackLine = std::make_unique<CMixLine>();
    try {
        // The first branch uses the playback device's list position as the mixer number; the
        // second uses the mixer matched by name above.
        if (OsIsVista)
            pPlaybackLine->OpenLineByName("Master Volume", kSpeakersDestination,
                GetSoundOutIDFromName(SoundOutName), CallbackWnd, CallbackInstance);
        else
            pPlaybackLine->OpenLineByName("Wave", kSpeakersDestination, OutMixerID, CallbackWnd, CallbackInstance);
    } catch (const CMixLine::ErrMixer&) {
        // A null line makes the playback volume calls return their fallback and lets MasterMixer
        // turn to the general line.
        pPlaybackLine.reset();
    }
}

int CMixerControls::Init(
    const std::string& soundInName, const std::string& soundOutName, uintptr_t window, uintptr_t instance)
{
    FreeMixLines();
    // The first pass only fills the lists so the names can be looked up; the second clears and
    // rebuilds everything with the ids found.
    Init(window, instance);
    const int in = GetSoundInIDFromName(soundInName);
    const int out = GetSoundOutIDFromName(soundOutName);
    Init(in, out, window, instance);
    // Bit 2 means the recording name was not found, bit 1 the playback name, so 3 means neither. A
    // missing name is not fatal: its -1 selects device 0 in the pass above.
    return (in == -1 ? 2 : 0) | (out == -1 ? 1 : 0);
}

// Lists the devices afresh and looks for the current names. The lists are replaced but the stored
// ids are not, so an id may no longer match its name afterwards. An empty recording list ends the
// check before the playback list is rebuilt.
bool CMixerControls::DevicesPresent()
{
    const bool built = EnumInputDevs() == 0 && EnumOutputDevs() == 0;
    return built && GetSoundInIDFromName(SoundInName) >= 0 && GetSoundOutIDFromName(SoundOutName) >= 0;
}

namespace {

int FindName(const std::vector<DevEntry>& list, const std::string& name, int none)
{
    for (const DevEntry& d : list)
        if (d.name == name)
            return d.id;
    return none;
}

// The pointer belongs to the list entry and lasts only until the list is rebuilt or cleared; an
// index out of range gives null.
const char* NameAt(const std::vector<DevEntry>& list, int n)
{
    return n >= 0 && static_cast<size_t>(n) < list.size() ? list[n].name.c_str() : nullptr;
}

} // namespace

int CMixerControls::GetSoundInIDFromName(const std::string& name) const { return FindName(InputDevs, name, -1); }
int CMixerControls::GetSoundOutIDFromName(const std::string& name) const { return FindName(OutputDevs, name, -1); }
int CMixerControls::GetMixerIDFromName(const std::string& name) const { return FindName(MixerDevs, name, kNoMixer); }
const char* CMixerControls::GetSoundInName(int n) const { return NameAt(InputDevs, n); }
const char* CMixerControls::GetSoundOutName(int n) const { return NameAt(OutputDevs, n); }
const char* CMixerControls::GetMixerName(int n) const { return NameAt(MixerDevs, n); }

int CMixerControls::IsOutputSupported(int fileType, int channels, int rate, int bitsPerSample, int device)
{
    // Channels and bits must fit in 16 bits, and zero or negative values are refused before a
    // format is built from them.
    if (channels <= 0 || channels > 0xFFFF || rate <= 0 || bitsPerSample <= 0 || bitsPerSample > 0xFFFF)
        return 1;
    // Mu-law only for 8-bit AU data; a 16-bit AU file is linear PCM.
    const uint16_t tag = fileType == 4 && bitsPerSample == 8 ? sound::kTagMuLaw : sound::kTagPcm;
    const sound::WaveFormat f
        = sound::MakeWaveFormat(tag, channels, static_cast<uint32_t>(rate), bitsPerSample);
    const OutputProbe probe = Probe();
    // Stops at the first Ok: the device directly, the device through the mapper, the default
    // device through the mapper, and last a real open. A device is thus opened only when the three
    // queries have refused.
    if (probe.query(device, f, false) == sound::Result::Ok || probe.query(device, f, true) == sound::Result::Ok
        || probe.query(sound::kDefaultDevice, f, true) == sound::Result::Ok
        || probe.openDefault(f) == sound::Result::Ok)
        return 0;
    return 1;
}

int CMixerControls::GetRecordSourceCount(int& count, int& controls)
{
    const int m = GetMixerIDFromName(SoundInName);
    // Replaces the record line, so a source selected earlier is dropped and must be selected again
    // after counting.
    pRecordLine = std::make_unique<CMixLine>();
    try {
        pRecordLine->Open(m, CallbackWnd, CallbackInstance);
        return pRecordLine->enumerateDestSourceCount(kWaveInDestination, count, controls);
    } catch (const CMixLine::ErrMixer&) {
        return 0;
    }
}

int CMixerControls::GetRecordSourceName(int n, std::string& name)
{
    const int m = GetMixerIDFromName(SoundInName);
    pRecordLine = std::make_unique<CMixLine>();
    try {
        pRecordLine->Open(m, CallbackWnd, CallbackInstance);
        return pRecordLine->getDestSourceName(kWaveInDestination, n, name);
    } catch (const CMixLine::ErrMixer&) {
        // An unopened mixer gives the same 0 as an unreadable destination, apart from the 15 that
        // marks the end of the sources.
        return 0;
    }
}

// Works in two stages. If the opening callback throws, the line is dropped and the result is 0; if
// only the selection fails, the line stays open and its volume remains usable.
int CMixerControls::OpenRecordLine(const std::function<void(CMixLine&, int)>& open)
{
    const int m = GetMixerIDFromName(SoundInName);
    pRecordLine = std::make_unique<CMixLine>();
    try {
        open(*pRecordLine, m);
    } catch (const CMixLine::ErrMixer&) {
        pRecordLine.reset();
        return 0;
    }
    try {
        if (!pRecordLine->IsSelectedInMux())
            pRecordLine->SelectInMux(1);
        return 1;
    } catch (const CMixLine::ErrMixer& e) {
        // A destination without a selection list has nothing to switch, so the missing control
        // counts as success; other errors give 0.
        return e.code == CMixLine::kNoControl ? 1 : 0;
    }
}

int CMixerControls::SelectRecordSource(int sourceCode)
{
    // Set before the attempt, so the requested code is kept even when opening fails.
    // RecordSourceName changes only once OpenLine has returned.
    RecordSourceCode = sourceCode;
    return OpenRecordLine([&](CMixLine& line, int m) {
        std::string name;
        line.OpenLine(sourceCode, kWaveInDestination, m, CallbackWnd, CallbackInstance, name);
        RecordSourceName = name;
    });
}

int CMixerControls::SelectRecordSourceByName(const std::string& name)
{
    return OpenRecordLine([&](CMixLine& line, int m) {
        line.OpenLineByName(name, kWaveInDestination, m, CallbackWnd, CallbackInstance);
        RecordSourceName = name;
    });
}

bool CMixerControls::HasRecordVolume() const { return pRecordLine && pRecordLine->HasVolumeControl(); }
bool CMixerControls::PlaybackVolumeAvailable() const { return pPlaybackLine && pPlaybackLine->HasVolumeControl(); }

namespace {

// Runs one call on a mixer line; a missing line or a mixer error gives the
// fallback, so the program carries on without the mixer.
template <typename Call>
auto OnLine(const std::unique_ptr<CMixLine>& line, decltype(std::declval<Call>()(std::declval<CMixLine&>())) fallback,
    Call call)
{
    if (!line)
        return fallback;
    try {
        return call(*line);
    } catch (const CMixLine::ErrMixer&) {
        return fallback;
    }
}

} // namespace

void CMixerControls::SetRecordVolume(int v)
{
    OnLine(pRecordLine, 0, [&](CMixLine& l) { l.SetVolume(static_cast<uint32_t>(v)); return 0; });
}

int CMixerControls::GetRecordVolume()
{
    // A 0 can be a real level, a missing line or a mixer error; HasRecordVolume tells whether
    // there is a control.
    return OnLine(pRecordLine, 0, [](CMixLine& l) { return static_cast<int>(l.GetLineVolume()); });
}

void CMixerControls::SetPlaybackVolume(int v)
{
    OnLine(pPlaybackLine, 0, [&](CMixLine& l) { l.SetVolume(static_cast<uint32_t>(v)); return 0; });
}

int CMixerControls::GetPlaybackVolume()
{
    return OnLine(pPlaybackLine, 0, [](CMixLine& l) { return static_cast<int>(l.GetVolume()); });
}

void CMixerControls::SetPlaybackMute(int mute)
{
    // Muting goes through the line's selection: mute 0 selects it, and other values deselect it.
    OnLine(pPlaybackLine, 0, [&](CMixLine& l) { l.SelectInMux(mute == 0); return 0; });
}

bool CMixerControls::SpeakersControl(HMIXER mixer, uint32_t type, sound::MixerControl& control)
{
    sound::MixerLine speakers;
    std::vector<sound::MixerControl> list;
    if (!mixer || mixer->Destination(sound::kDstSpeakers, speakers) != sound::MixerResult::Ok
        || mixer->Controls(speakers, list) != sound::MixerResult::Ok)
        return false;
    // The first control of the type wins, and the output is left untouched when none is found.
    for (const sound::MixerControl& c : list)
        if (c.type == type) {
            control = c;
            return true;
        }
    return false;
}

bool CMixerControls::SetSpeakersMute(uint32_t value)
{
    if (!pPlaybackLine)
        return false;
    HMIXER mixer = pPlaybackLine->GetHandle();
    sound::MixerControl mute;
    uint32_t now = 0;
    // The read supplies the control's id and shows that it answers; the value read is not used.
    // Unlike the master volume, this doesn't fall back to the general line.
    return ReadSpeakers(mixer, sound::kCtlMute, mute, now)
        && mixer->SetValues(mute.id, { value }) == sound::MixerResult::Ok;
}

bool CMixerControls::ReadSpeakers(HMIXER mixer, uint32_t type, sound::MixerControl& control, uint32_t& value)
{
    std::vector<uint32_t> now;
    if (!SpeakersControl(mixer, type, control) || mixer->GetValues(control.id, now) != sound::MixerResult::Ok
        || now.empty())
        return false;
    value = now[0];
    return true;
}

HMIXER CMixerControls::MasterMixer() const
{
    // The choice depends on the line existing, not on its being open, so a closed playback line
    // gives null. SpeakersControl accepts null and reports failure.
    return pPlaybackLine ? pPlaybackLine->GetHandle() : pMixLine ? pMixLine->GetHandle() : nullptr;
}

bool CMixerControls::SetMasterVolume(uint16_t v)
{
    HMIXER mixer = MasterMixer();
    sound::MixerControl volume;
    uint32_t now = 0;
    return ReadSpeakers(mixer, sound::kCtlVolume, volume, now)
        && mixer->SetValues(volume.id, { v }) == sound::MixerResult::Ok;
}

bool CMixerControls::GetMasterVolume(uint16_t& v)
{
    sound::MixerControl volume;
    uint32_t now = 0;
    if (!ReadSpeakers(MasterMixer(), sound::kCtlVolume, volume, now))
        return false;
    // Keeps the low 16 bits of the control's first value; on failure v is left as the caller had
    // it.
    v = static_cast<uint16_t>(now);
    return true;
}
