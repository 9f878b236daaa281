// COptionSettingsDevices: the "Hardware" page (166) choosing the recording,
// playback, monitor and array devices, the removable devices, buffers and
// priorities; and, without a window, the removable-device detection a record
// start runs ("RemovableDevices.txt" in the program folder, the built-in
// "USB" rule, then a card with one input line and no controls).
#pragma once

#include "engine/recordarray/DevicePreferences.h"
#include "platform/win/PropertySheet.h"
#include "res/ControlIds.h"

#include <array>
#include <string>
#include <vector>

class CMixerControls;
class CSndEditView;

class COptionSettingsDevices : public CPropertyPage {
public:
    static constexpr UINT IDD = IDD_HARDWARE;
    static constexpr int kArrayEntries = RecordingDevicePreferences::kArrayEntries;
    explicit COptionSettingsDevices(CMixerControls* mixer);

    void SetView(CSndEditView* view) { m_pView = view; }
    // The page starts from these devices, the Mic and Line switches and the
    // live monitoring delay in seconds.
    void SetValues(const DevicePreferences& devices, int micInput, int lineInput, float monitorDelay);

    int FindComboString(int comboId, const CString& text);
    void LoadRemovableNames();
    // 1 when a removable device was found; its names go into the page's
    // members and, with a view, into the view's.
    int DetectRemovableRecordingDevice(CSndEditView* view);
    int DetectRemovablePlaybackDevice(CSndEditView* view);
    void RefreshDeviceLists();

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // Whether OK found the devices changed (the sheet restarts the audio then).
    bool DevicesChanged() const { return m_okRan && m_devicesEditable == 1; }

    CMixerControls* m_pMixer = nullptr;
    CSndEditView* m_pView = nullptr;
    int m_micInput = 0;
    int m_lineInput = 0;
    int m_levelControl = 1;
    int m_numInputs = 0;
    int m_numOutputs = 0;
    int m_numMixers = 0;
    std::vector<std::string> m_removableNames;
    int m_devicesEditable = 0;
    // The devices as the page shows and edits them.
    DevicePreferences m_devices;
    float m_monitorDelay = 0.0f;

private:
    void FillDevices();
    void FillSources();
    void EnableByEdition();
    void Enable(std::initializer_list<int> ids, bool on);
    void Show(std::initializer_list<int> ids, bool on);
    void OnRecordDevice();
    void OnRecordSource();
    void OnArrayDevice();
    void OnSetRemovableRecord();
    void OnSetRemovablePlayback();
    void OnClearRemovableRecord();
    void OnClearRemovablePlayback();
    void OnAutoRecord();
    void OnAutoPlayback();
    void OnLiveMonitoring();
    void OnForce44k();
    void OnEditArray();
    void OnDeviceComboActivated();
    CString SelectedText(int comboId);
    bool m_okRan = false;
    bool m_refilling = false;
    DECLARE_MESSAGE_MAP()
};
