// The view's foot-pedal members: the reader it owns, the support test and the
// reader's set-up of the initial update, the preferences copied into the
// reader, and the ticker's poll over a host made of the view's thread-safe
// state.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "engine/workers/FootPedalPoll.h"
#include "platform/pedal/PedalDevice.h"
#include "platform/win/AsyncKeyState.h"
#include "prefs/pedal/OptionSettingsFootPedal.h"

namespace {

// The view as the pedal poll sees it from the ticker: atomics and posts only.
class ViewFootPedalHost : public IFootPedalHost {
public:
    explicit ViewFootPedalHost(CSndEditView& view)
        : m_view(view)
    {
    }
    void PostViewMessage(const std::string& name) override { m_view.m_workerHost.PostViewMessage(name); }
    int IsRecording() override { return m_view.m_isRecording.load(); }
    int IsPlaying() override { return m_view.m_isPlaying.load(); }
    int StartingPlay() override { return m_view.m_startingPlay.load(); }
    int CanPlay() override { return m_view.m_transport.m_canPlay.load(); }
    int PollPedalReader() override { return m_view.m_pedal->PollPedal(); }
    int PedalKeyboardInUse() override
    {
        return m_view.m_pedal->Published().virtualKeys && !m_view.m_pedal->m_pedalPresent.load();
    }
    FootPedalSettings PedalSettings() override { return m_view.m_pedal->Settings(); }
    // The view inserts the note (with the editor when its checks ask) on the UI thread.
    void HandAddNote() override { PostViewMessage("PEDAL_ADD_NOTE"); }

private:
    CSndEditView& m_view;
};

} // namespace

void CSndEditView::PedalReaderDelete::operator()(OptionSettingsFootPedal* reader) const { delete reader; }

void CSndEditView::TestFootPedalSupport()
{
    UsbUnsupported = platform::pedal::HidSupported() ? 0 : 1;
    if (!m_pedal)
        m_pedal.reset(new OptionSettingsFootPedal);
}

void CSndEditView::ApplyPedalPreferences()
{
    // The ticker reads the keys, switches and modes from the reader's
    // published copy, never the view.
    if (m_pedal)
        m_pedal->SetPreferences(m_pedalPrefs);
    // An idle ticker waits on what the old preferences needed.
    if (m_pUIThread)
        m_pUIThread->Wake();
}

void CSndEditView::InitFootPedalReader()
{
    if (!FeatureFootPedal)
        return;
    if (!m_pedal)
        TestFootPedalSupport();
    ApplyPedalPreferences();
    m_pedal->InitXkeysPedal(0);
    if (m_pUIThread)
        m_pUIThread->Wake();
}

void CSndEditView::PollFootPedal()
{
    if (!m_pedal)
        return;
    ViewFootPedalHost host(*this);
    ::PollFootPedal(host);
}

int CSndEditView::PedalWakeDescriptor()
{
    if (!m_pedal)
        return ITickerView::kNothingToWatch;
    // The USB pedal gives no word of a change: it is read every tick while
    // it is there.
    if (m_pedal->m_pedalPresent.load())
        return ITickerView::kPollEveryTick;
    if (!m_pedal->Published().virtualKeys)
        return ITickerView::kNothingToWatch;
    // The pedal keys change only with a key event, and the poll's latches
    // only with a poll after one: between events the idle ticker waits on
    // the keyboard (or polls when it cannot).
    const int keys = platform::win::KeyChangeDescriptor();
    return keys >= 0 ? keys : ITickerView::kPollEveryTick;
}
