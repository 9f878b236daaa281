// The foot-pedal poll. While recording the pedals run their note actions; else
// the centre pedal starts and stops playback and the side pedals rewind, fast
// forward or toggle the channel. With the keyboard pedal the enable switches
// do not apply and the centre acts on its release.
#include "engine/workers/FootPedalPoll.h"

#include "engine/workers/WorkerGlobals.h"
#include "platform/sys/Clock.h"

namespace {

constexpr int kStartWaitPolls = 302;

void RecordAction(IFootPedalHost& host, int action, bool center)
{
    switch (action) {
    case 1:
        host.HandAddNote();
        break;
    case 2:
        host.PostViewMessage("ADD_NOTE_WITH_EDITOR");
        break;
    case 3:
        if (center)
            host.PostViewMessage("ADD_NEXT_AGENDA_ITEM");
        break;
    default:
        break;
    }
}

void SidePedal(IFootPedalHost& host, const FootPedalSettings& s, int event, bool keyboard)
{
    if (event == PEDAL_LEFT && (keyboard || s.leftEnabled))
        host.PostViewMessage(s.leftMode ? "REWIND_AUDIO" : "TOGGLE_LR_MESSAGENAME");
    else if (event == PEDAL_RIGHT && (keyboard || s.rightEnabled))
        host.PostViewMessage(s.rightMode ? "FASTFORWARD_AUDIO" : "TOGGLE_LR_MESSAGENAME");
}

} // namespace

void PollFootPedal(IFootPedalHost& host)
{
    const int event = host.PollPedalReader();
    const bool keyboard = host.PedalKeyboardInUse() != 0;
    const FootPedalSettings s = host.PedalSettings();

    if (host.IsRecording()) {
        if (event == PEDAL_CENTER_UP)
            RecordAction(host, s.centerRecAction, true);
        else if (event == PEDAL_LEFT)
            RecordAction(host, s.leftRecAction, false);
        else if (event == PEDAL_RIGHT)
            RecordAction(host, s.rightRecAction, false);
        return;
    }

    for (int polls = 0; host.StartingPlay() && polls < kStartWaitPolls; ++polls)
        sys::Sleep(10);

    if (host.IsPlaying()) {
        if (event == PEDAL_CENTER_DOWN) {
            // The keyboard pedal acts on the release only.
            if (!keyboard && s.centerEnabled && s.centerMode == 0 && !PedalLatch.load()) {
                host.PostViewMessage("STOP_PLAYBACK");
                PedalLatch = 1;
            }
        } else if (event == PEDAL_CENTER_UP) {
            if (keyboard) {
                host.PostViewMessage("STOP_PLAYBACK_FOOTPEDAL");
            } else if (s.centerEnabled) {
                if (s.centerMode == 1)
                    host.PostViewMessage("STOP_PLAYBACK_FOOTPEDAL");
                PedalLatch = 0;
            }
        } else {
            SidePedal(host, s, event, keyboard);
        }
        return;
    }

    if (!host.CanPlay())
        return;
    if (event == PEDAL_CENTER_DOWN) {
        if (!keyboard && s.centerEnabled && !PedalLatch.load()) {
            host.PostViewMessage("START_PLAYBACK");
            PedalLatch = 1;
        }
    } else if (event == PEDAL_CENTER_UP) {
        if (keyboard) {
            host.PostViewMessage("START_PLAYBACK");
            PedalLatch = 0;
        } else if (s.centerEnabled) {
            PedalLatch = 0;
        }
    } else {
        SidePedal(host, s, event, keyboard);
    }
}
