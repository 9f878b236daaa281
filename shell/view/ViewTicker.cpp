// The view's side of the ticker thread: starting it once, and the form's
// refresh check while it ticks.
#include "shell/view/CSndEditView.h"

int UiTimerMs = 250;
int ViewStarted = 0;

void CSndEditView::StartUIThread()
{
    if (m_uiThreadStarted.load())
        return;
    // A ticker whose loop has ended (an audio restart) is joined and freed first.
    m_pUIThread.reset();
    m_uiThreadFailed = 0;
    auto ticker = std::make_unique<CTamberlynUIThread>();
    ticker->SetView(this);
    m_uiThreadStarted = 1;
    if (!ticker->CreateThread()) {
        m_uiThreadStarted = 0;
        m_uiThreadFailed = 1;
        WarningBox("Trouble starting playback process.");
        return;
    }
    m_pUIThread = std::move(ticker);
}

bool CSndEditView::TickerTicksOn() const
{
    return m_pUIThread && (m_pUIThread->m_recordingTicks.load() || m_pUIThread->m_playbackTicks.load());
}
