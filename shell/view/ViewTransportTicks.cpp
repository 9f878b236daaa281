// The ticker's polls as the transport switches them, and the watch values a
// new take starts from.
#include "shell/view/CSndEditView.h"

#include "shell/dialogs/DebugTrace.h"

// Switches the ticker's two polls on and off through the view's thread object, traces a stop that
// reports failure, and zeroes the level and CPU figures.
void CSndEditView::SetRecordingTicks(int on)
{
    // With no thread object there is no poll to switch, so both directions do nothing.
    if (!m_pUIThread)
        return;
    if (on)
        m_pUIThread->StartRecordingTicks();
    else if (!m_pUIThread->StopRecordingTicks())
        WriteDebugTrace("The recording poll did not end in time; its ticks are off.");
}

void CSndEditView::SetPlaybackTicks(int on)
{
    if (!m_pUIThread)
        return;
    if (on)
        m_pUIThread->StartPlaybackTicks();
    else if (!m_pUIThread->StopPlaybackTicks())
        WriteDebugTrace("The playback poll did not end in time; its ticks are off.");
}

void CSndEditView::ResetRecordingWatch()
{
    m_lowLevelNoted = 0;
    m_lowLevelSince = 0;
    m_highLevelSince = 0;
    // Sum and count are cleared together, so neither carries over without the other.
    m_workers.m_cpuMaxBuffers = 0;
    m_workers.m_cpuMaxSinceWarning = 0;
    m_workers.m_cpuSum = 0;
    m_workers.m_cpuCount = 0;
    m_workers.m_cpuAverage = 0;
}
