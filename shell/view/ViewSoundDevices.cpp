// The view's choice of sound devices before a record or play start: the saved
// names and switches of the Hardware preferences, the missing-card dialog, and
// the devices handed to the play object and the recorders.
#include "shell/view/CSndEditView.h"

#include "engine/recordarray/SoundDeviceSelection.h"
#include "engine/soundcard/CMissingSoundCardDlg.h"
#include "platform/win/MessageBox.h"
#include "platform/win/System.h"

namespace {

// What the selection asks of the view while it runs.
class ViewDeviceHost : public DeviceSelectionHost {
public:
    explicit ViewDeviceHost(CSndEditView& view)
        : m_view(view)
    {
    }
    int ShowMissingSoundCard(const std::string& recordingName, const std::string& playbackName,
        int playbackOnly) override
    {
        CMissingSoundCardDlg dlg(&m_view);
        dlg.m_playbackOnly = playbackOnly;
        dlg.SetDeviceNames(recordingName, playbackName);
        return static_cast<int>(dlg.DoModal());
    }
    bool ConfirmBox(const std::string& text) override { return m_view.ConfirmBox(text) == IDYES; }
    void WarningBox(const std::string& text) override { m_view.WarningBox(text); }
    void ExitProgram() override { platform::win::TerminateProcess(0); }
    // The input-source text and the removable-device detection belong to the
    // Hardware page, which is not in the program yet.
    void UpdateInputSourceText() override { }
    bool DetectRemovablePlaybackDevice(SoundDeviceSettings&) override { return false; }
    void DetectRemovableRecordingDevice(SoundDeviceSettings&) override { }

private:
    CSndEditView& m_view;
};

} // namespace

int CSndEditView::SelectSoundDevices(int forPlayback)
{
    SoundDeviceSettings settings;
    settings.m_recordDevice = m_recordDevice.str();
    settings.m_playbackDevice = m_playbackDevice.str();
    settings.m_removableRecordDevice = m_removableRecordDevice.str();
    settings.m_removablePlaybackDevice = m_removablePlaybackDevice.str();
    settings.m_monitorDevice = m_monitorDevice.str();
    settings.m_useRemovableRecord = m_useRemovableRecord;
    settings.m_autoRemovableRecord = m_autoRemovableRecord;
    settings.m_useRemovablePlayback = m_useRemovablePlayback;
    settings.m_autoRemovablePlayback = m_autoRemovablePlayback;
    settings.m_bSpeakers = m_bSpeakers;
    ViewDeviceHost host(*this);
    SoundDeviceSelection selection { settings, m_pMixer, &m_audio, m_recordArray, host };
    const int chosen = ::SelectSoundDevices(selection, forPlayback);
    m_removableRecordDevice = settings.m_removableRecordDevice;
    m_removablePlaybackDevice = settings.m_removablePlaybackDevice;
    m_arrayValid = m_recordArray.m_arrayValid;
    m_arrayBadDevice = m_recordArray.m_arrayBadDevice;
    return chosen;
}
