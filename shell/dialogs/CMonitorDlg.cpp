// The "Monitor Audio" dialog: channel choice, the channel's level meters, the
// monitor device's volume, and its close that hands the window back to the
// view's UI tick.
#include "shell/dialogs/CMonitorDlg.h"

#include "base/editions/Editions.h"
#include "engine/mixer/CMixerControls.h"
#include "engine/recordarray/ChannelChoice.h"
#include "engine/voiceboost/LevelArrays.h"
#include "platform/win/Controls.h"
#include "platform/win/MessageMap.h"
#include "res/ControlIds.h"
#include "shell/view/CSndEditView.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMeterBottom = 40;
constexpr int kMeterTop = 91;
} // namespace

BEGIN_MESSAGE_MAP(CMonitorDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_HSCROLL()
    ON_WM_CLOSE()
    ON_CBN_SELCHANGE(IDC_MONITOR_DLG_CHANNEL_LIST, &CMonitorDlg::OnChannelChange)
    ON_CBN_DROPDOWN(IDC_MONITOR_DLG_CHANNEL_LIST, &CMonitorDlg::OnChannelDropDown)
END_MESSAGE_MAP()

CMonitorDlg::CMonitorDlg(CWnd* parent)
    : CDialog(IDD, parent), m_pMixer(std::make_unique<CMixerControls>())
{
}

CMonitorDlg::~CMonitorDlg()
{
    // A dialog removed by Stop or the panel reset also ends the read-back.
    if (m_pView)
        m_pView->StopChannelMonitor(m_channel);
}

int CMonitorDlg::MeterLevel(unsigned peak)
{
    if (peak <= 20)
        return kMeterBottom;
    return static_cast<int>(20.0 * std::log10(static_cast<double>(peak)));
}

uint16_t CMonitorDlg::VolumeOfPosition(int position)
{
    return static_cast<uint16_t>(static_cast<int>(position / 100.0 * 65535.0));
}

BOOL CMonitorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_pView)
        return TRUE;
    auto* upper = static_cast<CProgressCtrl*>(GetDlgItem(IDC_MONITOR_DLG_UPPER_METER));
    auto* lower = static_cast<CProgressCtrl*>(GetDlgItem(IDC_MONITOR_DLG_LOWER_METER));
    auto* volume = static_cast<CSliderCtrl*>(GetDlgItem(IDC_MONITOR_DLG_VOLUME));
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_MONITOR_DLG_CHANNEL_LIST));
    for (CProgressCtrl* meter : { upper, lower }) {
        meter->SetPos(0);
        meter->SetRange(kMeterBottom, kMeterTop);
    }
    volume->SetRange(0, 100);
    volume->SetPos(0);

    // The monitor device is looked up among the devices the view's mixer
    // object has listed (this object has listed none before its Init).
    const int device = m_pView->m_pMixer ? m_pView->m_pMixer->GetSoundOutIDFromName(m_pView->m_devices.playback.monitorDevice.GetString()) : -1;
    m_pMixer->Init(device, device, GetSafeHwnd().value, 0);
    const bool hasVolume = m_pMixer->PlaybackVolumeAvailable();
    if (hasVolume)
        SetVolume(0);
    GetDlgItem(IDC_MONITOR_DLG_PLAYBACK_LABEL)->ShowWindow(hasVolume ? SW_SHOW : SW_HIDE);
    volume->ShowWindow(hasVolume ? SW_SHOW : SW_HIDE);
    upper->ShowWindow(SW_SHOW);
    lower->ShowWindow(SW_SHOW);
    GetDlgItem(IDC_MONITOR_DLG_SCALE)->ShowWindow(SW_SHOW);

    list->ResetContent();
    // Past the mix's own three entries, one pair for each channel above the first.
    const int channels = m_pView->RecordArrayGetChannels();
    const bool multichannel = EditionCode == EDITION_HALDEN || EditionCode == EDITION_POMBREY;
    for (const std::string& entry : ChannelComboEntries(multichannel ? channels : 1))
        list->AddString(entry.c_str());
    list->SetCurSel(m_channel);
    m_pView->StartChannelMonitor(m_channel);
    list->SetFocus();
    m_listDropped = 0;
    if (channels < 2) {
        list->EnableWindow(FALSE);
        upper->ShowWindow(SW_HIDE);
    }
    SetTimer(kMeterTimer, 200);
    return FALSE;
}

void CMonitorDlg::OnTimer(UINT_PTR id)
{
    if (id != kMeterTimer || !m_pView)
        return;
    // The focus moves inside the program only: a window is never activated or
    // raised, so typing in another program keeps its keyboard.
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton) && !m_listDropped) {
        if (!CWnd::GetFocus())
            m_pView->SetFocus();
        m_pView->RestoreNoteFocus();
    }
    auto* upper = static_cast<CProgressCtrl*>(GetDlgItem(IDC_MONITOR_DLG_UPPER_METER));
    auto* lower = static_cast<CProgressCtrl*>(GetDlgItem(IDC_MONITOR_DLG_LOWER_METER));
    if (m_channel <= 0) {
        upper->SetPos(MeterLevel(LevelRight[0].load()));
        lower->SetPos(MeterLevel(LevelLeft[0].load()));
    } else {
        const PlaybackChannelChoice choice = ChannelChoiceForIndex(m_channel);
        const int pair = std::min(choice.pair, kLevelSlots - 1);
        const unsigned peak = choice.side == 1 ? LevelLeft[pair].load() : LevelRight[pair].load();
        lower->SetPos(MeterLevel(peak));
        upper->SetPos(0);
    }
}

void CMonitorDlg::OnChannelChange()
{
    UpdateData(TRUE);
    const int sel = static_cast<CComboBox*>(GetDlgItem(IDC_MONITOR_DLG_CHANNEL_LIST))->GetCurSel();
    if (m_pView) {
        m_pView->StopChannelMonitor(m_channel);
        m_channel = sel;
        m_pView->StartChannelMonitor(m_channel);
    }
    m_listDropped = 0;
}

void CMonitorDlg::OnChannelDropDown() { m_listDropped = 1; }

void CMonitorDlg::OnHScroll(UINT /*code*/, UINT /*pos*/, CWnd* scrollBar)
{
    // Every move of the trackbar, its release included, sets the volume.
    if (!scrollBar || scrollBar->GetDlgCtrlID() != IDC_MONITOR_DLG_VOLUME)
        return;
    SetVolume(VolumeOfPosition(static_cast<CSliderCtrl*>(scrollBar)->GetPos()));
}

void CMonitorDlg::SetVolume(uint16_t v)
{
    if (!m_pMixer)
        return;
    if (!m_pMixer->SetMasterVolume(v))
        m_pMixer->SetPlaybackVolume(v);
}

void CMonitorDlg::OnClose() { CloseMonitor(); }

void CMonitorDlg::CloseMonitor()
{
    if (!IsWindowAlive())
        return;
    m_pMixer.reset();
    KillTimer(kMeterTimer);
    if (m_pView) {
        m_pView->StopChannelMonitor(m_channel);
        m_pView->m_monitorShown = 1;
    }
}
