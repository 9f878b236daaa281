// CMonitorDlg: the modeless "Monitor Audio" dialog (288). It chooses the channel
// of the record array that the monitor device plays back, shows that channel's
// level and sets the monitor device's volume with a mixer object of its own.
#pragma once

#include "platform/win/Dialog.h"
#include "res/ControlIds.h"

#include <memory>

class CMixerControls;
class CSndEditView;

class CMonitorDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_MONITOR_DLG;
    static constexpr UINT_PTR kMeterTimer = 1;

    explicit CMonitorDlg(CWnd* parent = nullptr);
    ~CMonitorDlg() override;

    void SetView(CSndEditView* view) { m_pView = view; }

    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void OnHScroll(UINT code, UINT pos, CWnd* scrollBar) override;
    void OnClose() override;
    void OnOK() override { CloseMonitor(); }
    void OnCancel() override { CloseMonitor(); }
    void OnChannelChange();
    void OnChannelDropDown();
    // "Off" and the close box: read-back ends at once; the view's UI tick
    // removes the window.
    void CloseMonitor();

    // The meter position of a peak: 20 log10(p) above 20, else the bottom (40).
    static int MeterLevel(unsigned peak);
    // The volume of a trackbar position 0..100 on the mixer's 0..65535 scale.
    static uint16_t VolumeOfPosition(int position);

    CSndEditView* m_pView = nullptr;
    int m_channel = 0;
    std::unique_ptr<CMixerControls> m_pMixer;
    int m_listDropped = 0;

private:
    void SetVolume(uint16_t v);
    DECLARE_MESSAGE_MAP()
};
