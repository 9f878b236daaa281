// The playback channel of a two-channel recording: toggling between its left
// and right side, from the command and from the foot pedal's message.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"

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
