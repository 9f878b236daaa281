// COptionSettingsDevices: the "Hardware" page (166) choosing the recording,
// playback, monitor and array devices, the removable devices, buffers and
// priorities; and, without a window, the removable-device detection a record
// start runs ("RemovableDevices.txt" in the program folder, the built-in
// "USB" rule, then a card with one input line and no controls).
#pragma once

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
    static constexpr int kArrayEntries = 6;
    explicit COptionSettingsDevices(CMixerControls* mixer);

    void SetView(CSndEditView* view) { m_pView = view; }
    int SetValues(int micInput, int lineInput, int levelControl, int diskUpdateMs, const CString& removableRecordDevice,
        const CString& removablePlaybackDevice, const CString& removableRecordSource, const CString& recordDevice,
        const CString& playbackDevice, const CString& recordSource, int useRemovableRecord, int autoRemovableRecord,
        int useRemovablePlayback, int autoRemovablePlayback, int arrayDeviceCount, const CString& monitorDevice,
        float monitorDelay, int force44kPlayback, int force44kRecord, int allowSpeakerSelect, int liveMonitoring);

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
    std::array<int, kArrayEntries> m_arrayIds {};
    std::array<CString, kArrayEntries> m_arrayNames;
    int m_devicesEditable = 0;
    CString m_recordSource;
    CString m_playbackDevice;
    CString m_recordDevice;
    CString m_monitorDevice;
    int m_diskUpdateMs = 0;
    CString m_removableRecordSource;
    CString m_removableRecordDevice;
    CString m_removablePlaybackDevice;
    int m_useRemovableRecord = 0;
    int m_autoRemovableRecord = 0;
    int m_useRemovablePlayback = 0;
    int m_autoRemovablePlayback = 0;
    int m_arrayDeviceCount = 0;
    float m_monitorDelay = 0.0f;
    int m_force44kPlayback = 0;
    int m_force44kRecord = 0;
    int m_allowSpeakerSelect = 0;
    int m_liveMonitoring = 0;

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
