// The view's creation: the screen saver is held off, the mixer object made,
// the preferences folder found and the preferences file read, the sound
// devices chosen by the names the file kept, and the playback line set up for
// listening.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "engine/soundcard/CMissingSoundCardDlg.h"
#include "platform/win/System.h"
#include "prefs/file/PrefsRecord.h"

namespace {

// The devices by the names the preferences kept (the array's first and the
// headphones too in the editions that record several devices), then the
// record source by its name.
void SelectDevicesByName(CSndEditView& view)
{
    CMixerControls& mixer = *view.m_pMixer;
    const uintptr_t window = view.GetSafeHwnd().value;
    const std::string record = view.m_devices.record.device.str();
    const std::string playback = view.m_devices.playback.device.str();
    if (EditionCode == EDITION_HALDEN || EditionCode == EDITION_POMBREY) {
        // Every device of the array and the headphones must be there, else
        // the first devices stay.
        if (mixer.GetSoundInIDFromName(record) >= 0 && mixer.GetSoundInIDFromName(view.m_devices.record.arrayNames[0].str()) >= 0
            && mixer.GetSoundOutIDFromName(playback) >= 0 && mixer.GetSoundOutIDFromName(view.m_devices.playback.monitorDevice.str()) >= 0) {
            mixer.Init(record, playback, window, 0);
            view.RecordArraySetSoundInID(mixer.GetSoundInID());
            view.m_audio.SetSoundOutID(mixer.GetSoundOutID());
        }
    } else if (record.empty()) {
        mixer.Init(0, 0, window, 0);
    } else if (EditionCode == EDITION_VANTREL) {
        // Only a missing output stops this edition; it asks for the playback
        // card alone.
        constexpr int kOutputMissing = 1;
        if (mixer.Init(record, playback, window, 0) & kOutputMissing) {
            if (view.m_deviceHost.ShowMissingSoundCard("", playback, 0) == 1)
                mixer.Init(record, playback, window, 0);
            else
                mixer.Init(0, 0, window, 0);
        }
    } else if (mixer.Init(record, playback, window, 0) != 0) {
        const int answer = view.m_deviceHost.ShowMissingSoundCard(record, playback, 0);
        if (answer == 1) {
            mixer.Init(record, playback, window, 0);
        } else {
            mixer.Init(0, 0, window, 0);
            if (answer == CMissingSoundCardDlg::kUseInternalDevice)
                mixer.SelectRecordSource(0);
        }
    }
    if (EditionCode != EDITION_VANTREL && !mixer.SelectRecordSourceByName(view.m_prefsRecordSourceLine.str()))
        mixer.SelectRecordSource(0);
    view.m_audio.SetSoundOutID(mixer.GetSoundOutID());
}

} // namespace

int CSndEditView::OnCreate(void* createStruct)
{
    m_pMixer.reset();
    if (CFormView::OnCreate(createStruct) == -1)
        return -1;

    // A test puts in a switch of its own before the view is created.
    if (!m_screenSaver)
        m_screenSaver = std::make_unique<sys::FreedesktopScreenSaver>();
    ScreenSaverWasActive = m_screenSaver->IsActive() ? 1 : 0;
    m_screenSaver->SetActive(false);

    const uintptr_t window = GetSafeHwnd().value;
    m_pMixer = std::make_unique<CMixerControls>();
    m_pMixer->Init(0, 0, window, 0);
    if (m_pMixer->GetNumOutputDevs() == 0) {
        ErrorBox("You must have a playback Sound Card installed to run.");
        platform::win::TerminateProcess(0);
        return -1;
    }

    std::string folder;
    if (GetPrefsDirectory(&folder) != 0)
        return -1;
    bool fileRead = false;
    if (!ReadPreferences(folder, &fileRead))
        return -1;
    if (!fileRead) {
        // No preferences yet: the first devices, as the mixer object holds them.
        const char* input = m_pMixer->GetNumInputDevs() > 0 ? m_pMixer->GetSoundInName(0) : "";
        m_devices.record.device = input ? input : "";
        const char* output = m_pMixer->GetSoundOutName(0);
        m_devices.playback.device = output ? output : "";
    } else {
        SelectDevicesByName(*this);
        ResetRecordingMixer();
    }
    // An edition that records cannot work without a capture device: the user
    // ends the program or goes to the Hardware page.
    if (EditionCode != EDITION_TOBRIN && EditionCode != EDITION_VANTREL && m_pMixer->GetNumInputDevs() == 0)
        WarnSoundSystemMissing();
    return 0;
}

