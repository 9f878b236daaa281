// The view's foot-pedal members: the reader it owns, the support test and the
// reader's set-up of the initial update, the preferences copied into the
// reader, and the ticker's poll over a host made of the view's thread-safe
// state.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "engine/workers/FootPedalPoll.h"
#include "platform/pedal/PedalDevice.h"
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
        return m_view.m_pedal->m_virtualKeys.load() && !m_view.m_pedal->m_pedalPresent.load();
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
    if (!m_pedal)
        return;
    OptionSettingsFootPedal& p = *m_pedal;
    p.m_virtualKeys = m_virtualPedalKeys;
    p.m_leftKey = m_pedalLeftKey;
    p.m_centerKey = m_pedalCenterKey;
    p.m_rightKey = m_pedalRightKey;
    p.m_centerCtrl = m_pedalKeyModifiers[0];
    p.m_centerShift = m_pedalKeyModifiers[1];
    p.m_leftCtrl = m_pedalKeyModifiers[2];
    p.m_leftShift = m_pedalKeyModifiers[3];
    p.m_rightCtrl = m_pedalKeyModifiers[4];
    p.m_rightShift = m_pedalKeyModifiers[5];
    p.m_centerRecAction = m_pedalCenterRecAction;
    p.m_leftRecAction = m_pedalLeftRecAction;
    p.m_rightRecAction = m_pedalRightRecAction;
    // The ticker reads the switches and modes from the reader, never the view.
    p.m_centerEnabled = m_pedalCenterEnabled;
    p.m_leftEnabled = m_pedalLeftEnabled;
    p.m_rightEnabled = m_pedalRightEnabled;
    p.m_centerMode = m_pedalCenterMode;
    p.m_leftMode = m_pedalLeftMode;
    p.m_rightMode = m_pedalRightMode;
    p.m_rewindSeconds = m_rewindSeconds;
    p.m_forwardSeconds = m_forwardSeconds;
    p.m_autoRewindSeconds = m_autoRewindSeconds;
}

void CSndEditView::InitFootPedalReader()
{
    if (!FeatureFootPedal)
        return;
    if (!m_pedal)
        TestFootPedalSupport();
    m_pedal->m_virtualKeys = m_virtualPedalKeys;
    m_pedal->InitXkeysPedal(0);
    ApplyPedalPreferences();
}

void CSndEditView::PollFootPedal()
{
    if (!m_pedal)
        return;
    ViewFootPedalHost host(*this);
    ::PollFootPedal(host);
}
