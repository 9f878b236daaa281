// The playback channel: the choice in the channel combo, and toggling between
// the left and right side of a two-channel recording, from the command and
// from the foot pedal's message.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "engine/recordarray/ChannelChoice.h"

void CSndEditView::ToggleLeftRightChannel()
{
    // From stereo or the right side to the left, from the left to the right.
    const int side = ToggledChannelSide(m_playChannelSide);
    m_channelIndex = side;
    m_comboChannel.SetCurSel(side);
    m_playChannelSide = side;
    m_audio.SetChannelMode(side);
    SafeUpdateData(FALSE);
}

bool CSndEditView::LeftRightToggleAllowed()
{
    return FeatureLeftRight && RecordArrayGetRecordChannels() == 2;
}

void CSndEditView::OnToggleLeftRight()
{
    if (LeftRightToggleAllowed())
        ToggleLeftRightChannel();
}

void CSndEditView::OnUpdateToggleLeftRight(CCmdUI* ui)
{
    ui->Enable(LeftRightToggleAllowed() && (m_transport.m_canPlay.load() || m_isPlaying.load()));
}

void CSndEditView::OnPlaybackChannelChange()
{
    SafeUpdateData(TRUE);
    const int n = m_comboChannel.GetCurSel();
    m_channelIndex = n;
    // While recording the choice names what read-back plays; the recorders
    // keep their channels until the next take.
    if (!m_isRecording.load()) {
        const PlaybackChannelChoice choice = ChannelChoiceForIndex(n);
        m_playChannelPair = choice.pair;
        m_playChannelSide = choice.side;
        m_audio.SetChannelMode(m_playChannelSide);
    }
    m_stereoMixName = ChannelLabelForIndex(n);
    if (m_isPlaying.load()) {
        if (m_monitorMode.load() == 1) {
            StopPlaybackOnly();
            OnMonitorLive();
        } else if (m_monitoring) {
            StopPlaybackOnly();
        } else {
            StopPlaybackOnly();
            PlayFrom(m_playStart);
        }
    }
    RestoreNoteFocus();
}
