// SelectSoundDevices: the playback and recording paths, with the removable
// devices and the missing-card dialog.
#include "engine/recordarray/SoundDeviceSelection.h"

#include "base/editions/Editions.h"

namespace {

// Edition 15 leaves the input source as the system has it.
constexpr int kEditionKeepsInputSource = 15;
// Bits of the mixer's Init by names.
constexpr int kOutputMissing = 1 << 0;
// The bits combine, so 3 means that both are missing. Playback looks at the output bit alone;
// recording from the saved device needs a result of 0.
constexpr int kInputMissing = 1 << 1;

void SelectSourceOrFirst(CMixerControls& mixer, const std::string& name)
{
    // A saved source name may not exist on the current card; source 0 is then selected instead.
    if (!mixer.SelectRecordSourceByName(name))
        mixer.SelectRecordSource(0);
}

// The play object and every recorder take the devices the mixer holds.
void HandOverDevices(SoundDeviceSelection& s)
{
    // The play object may be null; the recorders get their devices either way.
    if (s.playObject)
        s.playObject->SetSoundOutID(s.mixer->GetSoundOutID());
    s.array.RecordArraySetSoundInID(s.mixer->GetSoundInID(), *s.mixer);
}

// Returns 1 as soon as the output is found and then leaves the recorders' devices alone. When the
// dialog supplies the answer, the recorders are updated too.
int SelectForPlayback(SoundDeviceSelection& s, std::string play, const std::string& record)
{
    SoundDeviceSettings& st = s.settings;
    CMixerControls& mixer = *s.mixer;
    const uintptr_t window = s.host.MixerWindow();
    // Detection replaces the name chosen by the caller. It has to run before
    // m_removablePlaybackDevice is read, because it may fill in that name.
    if (st.m_autoRemovablePlayback)
        play = s.host.DetectRemovablePlaybackDevice(st) ? st.m_removablePlaybackDevice : st.m_playbackDevice;

    int result = mixer.Init(record, play, window, 0);
    if (st.m_useRemovablePlayback) // a removable card may answer only at the second asking
        result = mixer.Init(record, play, window, 0);
    // A missing input does not stop playback: a result of 2 passes here, while 1 and 3 go on to
    // the dialog.
    if (!(result & kOutputMissing)) {
        if (s.playObject)
            s.playObject->SetSoundOutID(mixer.GetSoundOutID());
        return 1;
    }

    const bool removable = st.m_useRemovablePlayback != 0;
    const std::string shownRecord = removable ? st.m_removableRecordDevice : st.m_recordDevice;
    // The dialog shows the saved name, which can differ from the one just tried, for example when
    // play held the monitor device.
    const std::string shownPlay = removable ? st.m_removablePlaybackDevice : st.m_playbackDevice;
    const int answer = s.host.ShowMissingSoundCard(shownRecord, shownPlay, 1);
    int chosen = 0;
    if (answer == DeviceSelectionHost::kCardFound) {
        mixer.Init(shownRecord, shownPlay, window, 0);
        if (removable)
            SelectSourceOrFirst(mixer, st.m_removableRecordSource);
        else if (EditionCode != kEditionKeepsInputSource)
            SelectSourceOrFirst(mixer, st.m_recordSource);
        chosen = 1;
    } else if (answer == DeviceSelectionHost::kUseInternalDevice) {
        mixer.Init(0, 0, window, 0);
        if (EditionCode != kEditionKeepsInputSource) {
            if (removable)
                mixer.SelectRecordSource(0);
            else
                SelectSourceOrFirst(mixer, st.m_recordSource);
        }
        chosen = 1;
    }
    if (chosen)
        HandOverDevices(s);
    // Runs after a cancel as well, since the mixer has been initialised again by then even though
    // no device was handed over.
    s.host.UpdateInputSourceText();
    return chosen;
}

// Tries the removable card, then the saved device with the wanted output, then the saved device
// with the saved output, and asks the user last. A 0 tells the caller not to start.
int SelectForRecording(SoundDeviceSelection& s, const std::string& play)
{
    SoundDeviceSettings& st = s.settings;
    CMixerControls& mixer = *s.mixer;
    const uintptr_t window = s.host.MixerWindow();

    mixer.Init(0, 0, window, 0);
    // The Init by number above serves to count the inputs; the calls by name below set the real
    // devices.
    if (mixer.GetNumInputDevs() == 0) {
        if (s.host.ConfirmBox(kNoRecordingDeviceQuestion))
            s.host.ExitProgram();
        // Reached after No, and also after Yes when the host cannot end the program.
        return 0;
    }
    // Must come before the removable card is tried, because it may change the names used there.
    if (st.m_autoRemovableRecord)
        s.host.DetectRemovableRecordingDevice(st);

    // The removable card when it is there; when it is not, the default
    // device and then the dialog are tried as without it.
    if (st.m_useRemovableRecord
        && !(mixer.Init(st.m_removableRecordDevice, play, window, 0) & kInputMissing)) {
        SelectSourceOrFirst(mixer, st.m_removableRecordSource);
        s.array.RecordArraySetSoundInID(mixer.GetSoundInID(), mixer);
        // The bad-device flag is tested first: when it is set, m_arrayValid still holds the result
        // of an earlier check.
        if (s.array.m_arrayBadDevice) {
            s.host.WarningBox(kArrayBadDeviceWarning);
            return 0;
        }
        if (!s.array.m_arrayValid) {
            s.host.WarningBox(kArraySameDeviceWarning);
            return 0;
        }
        s.host.UpdateInputSourceText();
        return 1;
    }

    int result = mixer.Init(st.m_recordDevice, play, window, 0);
    // The second try swaps the wanted output for the saved one, so missing headphones do not
    // prevent recording. An output still missing after that counts as failure here.
    if (result)
        result = mixer.Init(st.m_recordDevice, st.m_playbackDevice, window, 0);
    if (result == 0) {
        SelectSourceOrFirst(mixer, st.m_recordSource);
        HandOverDevices(s);
        s.host.UpdateInputSourceText();
        return 1;
    }

    if (st.m_autoRemovableRecord) {
        mixer.Init(0, 0, window, 0);
        if (mixer.GetNumInputDevs() >= 1) {
            mixer.SelectRecordSource(0);
            return 1;
        }
    }

    const bool removable = st.m_useRemovableRecord != 0;
    // With no removable name saved, the dialog shows the normal recording device instead of a
    // blank.
    const std::string shownRecord =
        removable && !st.m_removableRecordDevice.empty() ? st.m_removableRecordDevice : st.m_recordDevice;
    const int answer = s.host.ShowMissingSoundCard(shownRecord, play, 0);
    int chosen = 0;
    if (answer == DeviceSelectionHost::kCardFound) {
        mixer.Init(shownRecord, play, window, 0);
        SelectSourceOrFirst(mixer, removable ? st.m_removableRecordSource : st.m_recordSource);
        chosen = 1;
    } else if (answer == DeviceSelectionHost::kUseInternalDevice) {
        if (removable) {
            mixer.Init(0, 0, window, 0);
            mixer.SelectRecordSource(0);
        }
        chosen = 1;
    }
    if (chosen)
        HandOverDevices(s);
    s.host.UpdateInputSourceText();
    return chosen;
}

} // namespace

// Works out the names to look for, then leaves the search to one of the two paths. An empty
// removable or monitor name falls back to m_playbackDevice: with the removable switch on and no
// removable name, the monitor device is not considered.
int SelectSoundDevices(SoundDeviceSelection& s, int forPlayback)
{
    const SoundDeviceSettings& st = s.settings;
    std::string play;
    if (st.m_useRemovablePlayback)
        play = st.m_removablePlaybackDevice.empty() ? st.m_playbackDevice : st.m_removablePlaybackDevice;
    else if (st.m_bSpeakers)
        play = st.m_playbackDevice;
    else
        play = st.m_monitorDevice.empty() ? st.m_playbackDevice : st.m_monitorDevice;
    const std::string record = st.m_useRemovableRecord && !st.m_removableRecordDevice.empty()
        ? st.m_removableRecordDevice
        : st.m_recordDevice;

    // Destroys the previous mixer, so pointers to it must not be kept across this call. Both paths
    // dereference s.mixer and need it made first.
    s.mixer = std::make_unique<CMixerControls>();
    return forPlayback ? SelectForPlayback(s, play, record) : SelectForRecording(s, play);
}
