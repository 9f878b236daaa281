// The playback channel: the choice in the channel combo, and toggling between
// the left and right side of a two-channel recording, from the command and
// from the foot pedal's message.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"

#include <cstdio>

namespace {
constexpr int kLeft = 1;
constexpr int kRight = 2;
} // namespace

void CSndEditView::ToggleLeftRightChannel()
{
    // From stereo or the right side to the left, from the left to the right.
    const int side = m_playChannelSide == kLeft ? kRight : kLeft;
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
        if (n <= 0) {
            m_playChannelPair = 0;
            m_playChannelSide = 0;
        } else {
            m_playChannelPair = (n - 1) / 2;
            m_playChannelSide = (n % 2) ? kLeft : kRight;
        }
        m_audio.SetChannelMode(m_playChannelSide);
    }
    if (n == 1) {
        m_stereoMixName = "(Left Mix Channel)";
    } else if (n == 2) {
        m_stereoMixName = "(Right Mix Channel)";
    } else if (n >= 3 && n <= 14) {
        char label[32];
        std::snprintf(label, sizeof label, "(Channel %d)", n - 2);
        m_stereoMixName = label;
    } else {
        m_stereoMixName = "(Stereo Mix)";
    }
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
