// The playback speed radios and the playback VoiceBoost box of the main form.
// Both act on the values in use, which the inline chain reads at every buffer,
// so the playing sound changes from the next device buffer on; the play
// object's processing switch rebuilds the chain when one of them turns it on.
#include "shell/view/CSndEditView.h"

#include "engine/records/CVoiceBoost.h"
#include "res/ControlIds.h"

namespace {
}

void CSndEditView::ApplyPlaybackSpeed(int mode)
{
    LiveVoiceBoost.m_speedMode = mode;
    if (mode != VB_SPEED_NORMAL)
        m_audio.SetMonitoring(1);
    else if (!m_bVoiceBoost)
        m_audio.SetMonitoring(0);
}

void CSndEditView::OnSpeedNormal()
{
    UpdateData(TRUE);
    ApplyPlaybackSpeed(VB_SPEED_NORMAL);
    RestoreNoteFocus();
}

void CSndEditView::OnSpeedSlow()
{
    UpdateData(TRUE);
    ApplyPlaybackSpeed(VB_SPEED_SLOW);
    RestoreNoteFocus();
}

void CSndEditView::OnSpeedFast()
{
    UpdateData(TRUE);
    ApplyPlaybackSpeed(VB_SPEED_FAST);
    RestoreNoteFocus();
}

void CSndEditView::OnVoiceBoostCheck()
{
    UpdateData(TRUE);
    SetPlaybackVoiceBoost(m_bVoiceBoost ? 1 : 0);
    RestoreNoteFocus();
}

void CSndEditView::SetPlaybackVoiceBoost(int on)
{
    m_bVoiceBoost = on ? 1 : 0;
    LiveVoiceBoost.m_processingOn = m_bVoiceBoost;
    if (on)
        m_audio.SetMonitoring(1);
    else if (LiveVoiceBoost.m_speedMode.load() == VB_SPEED_NORMAL)
        m_audio.SetMonitoring(0);
    UpdateData(FALSE);
}

// A file closing or the view starting: speed Normal with its radio checked.
void CSndEditView::ResetPlaybackSpeed()
{
    CheckRadioButton(IDC_SPEED_NORMAL, IDC_SPEED_FAST, IDC_SPEED_NORMAL);
    ApplyPlaybackSpeed(VB_SPEED_NORMAL);
}
