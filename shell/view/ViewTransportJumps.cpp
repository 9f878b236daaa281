// The view's positioning: the Play, small Stop, Beginning, Rewind and Forward
// buttons, the jumps they and the foot pedal make, and the reopen before a
// replay.
#include "shell/view/CSndEditView.h"

// Moves the play position for the buttons and leaves the starting and stopping to OnPlay and
// StopPlaybackOnly. JumpBack and JumpForward keep one order: stop if playing, reopen if needed,
// skip, refresh the display, and play again only if sound was running.
void CSndEditView::OnPlayButton()
{
    OnPlay();
}

void CSndEditView::OnSmallStopButton()
{
    StopPlaybackOnly();
    RestoreNoteFocus();
}

void CSndEditView::OnBeginningButton()
{
    if (m_isPlaying) {
        // The stop's reload then leaves the form alone; the play refreshes it.
        m_sliderDragging = 1;
        StopPlaybackOnly();
        // Must follow the stop, which sets m_playStart itself and would overwrite the beginning
        // chosen here.
        OnBeginning();
        OnPlay();
    } else {
        OnBeginning();
    }
    RestoreNoteFocus();
}

void CSndEditView::OnRewindButton()
{
    JumpBack();
    RestoreNoteFocus();
}

// The second of two quick presses arrives as a double click, so it is treated as one more press.
void CSndEditView::OnRewindDoubleClick()
{
    OnRewindButton();
}

void CSndEditView::OnForwardButton()
{
    JumpForward();
    RestoreNoteFocus();
}

void CSndEditView::OnForwardDoubleClick()
{
    OnForwardButton();
}

void CSndEditView::PrepareReplay()
{
    if (m_audio.TestForReplay()) {
        m_audio.OpenFileWithDialog();
        // The reopened file is put at its end mark, so the skip that follows counts from there.
        // OnBeginning leaves this out because it seeks to its own place.
        m_audio.SeekToEndMark();
    }
}

void CSndEditView::JumpBack()
{
    // Kept in a local because the stop clears m_isPlaying.
    const bool wasPlaying = m_isPlaying;
    if (wasPlaying)
        StopPlaybackOnly();
    PrepareReplay();
    if (m_audio.SkipBack(m_pedalPrefs.rewindSeconds))
        ErrorBox("Error rewinding!");
    // Tells PlayFrom that the place was chosen, so near the end it does not go back to the start
    // of the last take.
    m_positionMoved = 1;
    m_atEndOfFile = 0;
    UpdatePositionDisplay(1);
    if (wasPlaying)
        OnPlay();
}

void CSndEditView::JumpForward()
{
    const bool wasPlaying = m_isPlaying;
    if (wasPlaying)
        StopPlaybackOnly();
    PrepareReplay();
    if (m_audio.SkipForward(m_pedalPrefs.forwardSeconds))
        ErrorBox("Error forwarding!");
    m_positionMoved = 1;
    UpdatePositionDisplay(1);
    if (wasPlaying)
        OnPlay();
}

void CSndEditView::StopAndAutoRewind()
{
    StopPlaybackOnly();
    // With zero seconds set, the stop position stands. Playback is not started again in either
    // case.
    if (m_pedalPrefs.autoRewindSeconds > 0) {
        if (m_audio.SkipBack(m_pedalPrefs.autoRewindSeconds))
            ErrorBox("Error rewinding!");
        m_positionMoved = 1;
    }
    UpdatePositionDisplay(1);
}

void CSndEditView::OnBeginning()
{
    if (m_audio.TestForReplay())
        m_audio.OpenFileWithDialog();
    // A line beginning at 60 starts from 59.0. m_position is read back after the seek, while
    // m_playStart keeps the time asked for.
    const double start = m_lineStart - 1.0;
    if (m_audio.SeekToTime(start))
        ErrorBox("Error rewinding file!");
    m_position = m_audio.GetCurrentTime();
    ShowPlayPosition(m_position);
    m_playStart = start;
    m_positionMoved = 1;
    m_atEndOfFile = 0;
}
