// The view's VoiceBoost commands: "Edit VoiceBoost...", the Options button that
// opens the real-time dialog, and the flag that says it is showing.
#include "shell/view/CSndEditView.h"

#include "engine/records/CVoiceBoost.h"
#include "prefs/voiceboost/CEditVoiceBoostDlg.h"
#include "prefs/voiceboost/CRealTimeVoiceBoost.h"

void CSndEditView::RealTimeVoiceBoostDelete::operator()(CRealTimeVoiceBoost* dialog) const
{
    if (!dialog)
        return;
    dialog->DestroyWindow();
    delete dialog;
}

void CSndEditView::OnEditVoiceBoost()
{
    CEditVoiceBoostDlg dialog(this);
    dialog.SetValues(LiveVoiceBoost);
    if (dialog.DoModal() != IDOK)
        return;
    LiveVoiceBoost.CopyFrom(dialog.m_record);
    PlaybackVoiceBoost.CopyFrom(LiveVoiceBoost);
}

void CSndEditView::OnOptionsButton()
{
    if (m_voiceBoostShown.load() == 1)
        return;
    m_pRealTimeVoiceBoost.reset();
    m_pRealTimeVoiceBoost.reset(new CRealTimeVoiceBoost(this));
    CRealTimeVoiceBoost& dialog = *m_pRealTimeVoiceBoost;
    dialog.SetView(this);
    dialog.m_bitrateClass = m_fileFormat.bitrateClass;
    if (!dialog.Create(CRealTimeVoiceBoost::IDD, this))
        return;
    // At its stored offset from the main window, with its own size, kept on the
    // screen; the offset it ends up at is the one remembered.
    CRect own;
    dialog.GetWindowRect(&own);
    int x = m_voiceBoostPos.x, y = m_voiceBoostPos.y, w = own.Width(), h = own.Height();
    KeepPanelOnScreen(&dialog, x, y, w, h);
    m_voiceBoostPos = CPoint(x, y);
    dialog.ShowWindow(SW_SHOW);
    m_voiceBoostShown = 1;
}

void CSndEditView::ResetVoiceBoostPanelFlag() { m_voiceBoostShown = 0; }
