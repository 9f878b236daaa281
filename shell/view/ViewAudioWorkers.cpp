// The view's side of its audio workers as the transport drives them: the
// pause and resume handshakes, the ticker's recording and playback polls, the
// UI tick's timer, and the watch values a new take starts from. The workers'
// host, the ticker and the restart of the audio system come with the view's
// life cycle; until then the ticks and the restart do nothing.
#include "shell/view/CSndEditView.h"

#include "shell/view/TransportGlobals.h"

int Exiting = 0;

void CSndEditView::PausePlaybackthread()
{
    m_workers.PausePlaybackthread();
}

void CSndEditView::ResumePlaybackThread()
{
    m_workers.ResumePlaybackThread();
}

void CSndEditView::PauseRecordThread()
{
    m_workers.PauseRecordThread();
}

void CSndEditView::ResumeRecordThread()
{
    m_workers.ResumeRecordThread();
}

void CSndEditView::StopTickTimer()
{
    KillTimer(9);
}

void CSndEditView::CountSoundDevices() { }

void CSndEditView::RestartAudioSystem() { }

void CSndEditView::SavePreferences() { }

void CSndEditView::SetRecordingTicks(int /*on*/) { }

void CSndEditView::SetPlaybackTicks(int /*on*/) { }

void CSndEditView::ResetRecordingWatch()
{
    m_workers.m_lowLevelSince = 0;
    m_workers.m_highLevelSince = 0;
    m_workers.m_cpuMaxBuffers = 0;
    m_workers.m_cpuMaxSinceWarning = 0;
    m_workers.m_cpuSum = 0;
    m_workers.m_cpuCount = 0;
    m_workers.m_cpuAverage = 0;
}
