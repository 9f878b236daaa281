// Registered messages, posting across threads inside a real modal loop, timers,
// and the UI-thread rule.
#include "WinFixture.h"

#include "platform/win/Controls.h"
#include "platform/win/Dialog.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ModalFaults.h"
#include "platform/win/ModalService.h"
#include "platform/win/Resources.h"
#include "tests/support/EventPump.h"

#include <QDialog>
#include <QProgressBar>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <set>
#include <thread>

using namespace platform::win;

namespace {

constexpr int kProbeDialog = 9101;

void RegisterProbeDialog()
{
    DialogTemplate d;
    d.id = kProbeDialog;
    d.caption = "Probe";
    d.w = 120;
    d.h = 60;
    d.controls = {
        { 1001, ControlKind::ProgressBar, "", 10, 10, 100, 8 },
        { IDOK, ControlKind::DefPushButton, "OK", 10, 40, 50, 14 },
        { IDCANCEL, ControlKind::PushButton, "Cancel", 64, 40, 50, 14 },
    };
    RegisterDialog(d);
}

} // namespace

TEST(RegisterWindowMessage, OneIdPerNameForEveryThread)
{
    UINT here = RegisterWindowMessage("UPDATE_ME_BABY");
    EXPECT_GE(here, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage("update_me_baby"), here); // case is ignored
    EXPECT_EQ(RegisterWindowMessage(""), 0u);

    // Many threads registering overlapping names at once get one id per name.
    std::vector<std::vector<UINT>> seen(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int n = 0; n < 50; ++n)
                seen[t].push_back(RegisterWindowMessage(("NAME_" + std::to_string(n)).c_str()));
            seen[t].push_back(RegisterWindowMessage("UPDATE_ME_BABY"));
        });
    for (auto& th : threads)
        th.join();
    std::set<UINT> distinct(seen[0].begin(), seen[0].end() - 1);
    EXPECT_EQ(distinct.size(), 50u);
    for (const auto& ids : seen) {
        EXPECT_EQ(ids, seen[0]);
        EXPECT_EQ(ids.back(), here);
    }
}

// A dialog that, inside its real modal loop, receives posts from two threads, a
// coalesced burst, its 10 ms timer, and a post meant for a window already gone.
class PostProbe : public CDialog {
public:
    PostProbe() : CDialog(kProbeDialog) { }

    static constexpr int kPerSender = 2000;
    UINT msgSeq = RegisterWindowMessage("PROBE_SEQUENCE");
    UINT msgBurst = RegisterWindowMessage("PROBE_BURST");
    UINT msgGone = RegisterWindowMessage("PROBE_GONE");
    std::vector<int> fromSender[2];
    std::vector<WPARAM> burst;
    int ticks = 0;
    bool goneDelivered = false;
    std::thread senders[2];
    BOOL goneFirstPost = FALSE, goneSecondPost = TRUE;

    class Gone : public CDialog {
    public:
        Gone(bool* delivered) : CDialog(kProbeDialog), m_delivered(delivered) { }
        LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override
        {
            if (m == RegisterWindowMessage("PROBE_GONE"))
                *m_delivered = true;
            return CDialog::WindowProc(m, w, l);
        }
        bool* m_delivered;
    };

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // A window that goes before its message is handled.
        {
            Gone gone(&goneDelivered);
            gone.Create(kProbeDialog, this);
            goneFirstPost = ::PostMessage(gone.GetSafeHwnd(), msgGone);
            HWND kept = gone.GetSafeHwnd();
            gone.DestroyWindow();
            goneSecondPost = ::PostMessage(kept, msgGone);
        }
        // A burst that coalesces into one delivery carrying the last values.
        std::thread burster([h = GetSafeHwnd(), m = msgBurst] {
            for (int i = 1; i <= 100; ++i)
                ::PostMessage(h, m, i, 0, PostCoalesce);
        });
        burster.join();
        for (int s = 0; s < 2; ++s)
            senders[s] = std::thread([h = GetSafeHwnd(), m = msgSeq, s] {
                for (int i = 0; i < kPerSender; ++i)
                    ::PostMessage(h, m, s, i);
            });
        SetTimer(5, 10);
        return TRUE;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == msgSeq)
            fromSender[wParam].push_back(static_cast<int>(lParam));
        else if (message == msgBurst)
            burst.push_back(wParam);
        else if (message == WM_TIMER && wParam == 5)
            ++ticks;
        if (fromSender[0].size() == kPerSender && fromSender[1].size() == kPerSender && ticks >= 3 && GetModalResult() == -1)
            EndDialog(IDOK);
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

TEST_F(WinTest, PostsTimersAndDestroyedWindowsInARealModalLoop)
{
    RegisterProbeDialog();
    PostProbe probe;
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        if (QDialog* d = probe.GetDialogWidget())
            d->done(-2);
    });
    guard.start(10000);
    platform::UnscriptedModalsAllowed real("a real modal loop is what is tested");
    INT_PTR result = probe.DoModal();
    for (auto& t : probe.senders)
        if (t.joinable())
            t.join();
    ASSERT_FALSE(timedOut);
    EXPECT_EQ(result, IDOK);
    for (int s = 0; s < 2; ++s) {
        ASSERT_EQ(probe.fromSender[s].size(), size_t(PostProbe::kPerSender));
        for (int i = 0; i < PostProbe::kPerSender; ++i)
            ASSERT_EQ(probe.fromSender[s][i], i) << "sender " << s;
    }
    EXPECT_EQ(probe.burst, std::vector<WPARAM> { 100 });
    EXPECT_GE(probe.ticks, 3);
    EXPECT_TRUE(probe.goneFirstPost);
    EXPECT_FALSE(probe.goneSecondPost);
    EXPECT_FALSE(probe.goneDelivered);
    // The dialog itself is gone now: posts to it are refused.
    EXPECT_FALSE(probe.PostMessage(probe.msgSeq));
}

class Ticker : public CDialog {
public:
    Ticker() : CDialog(kProbeDialog) { }
    std::vector<UINT_PTR> ticks;
    void OnTimer(UINT_PTR id) override
    {
        ticks.push_back(id);
        if (id == 3)
            KillTimer(3); // a one-shot kills itself
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Ticker, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

TEST_F(WinTest, TimersRestartRepeatAndFireByHandInManualMode)
{
    RegisterProbeDialog();
    bool previous = SetManualTimers(true);
    Ticker t;
    t.Create(kProbeDialog);
    EXPECT_FALSE(t.FireTimer(9));
    t.SetTimer(9, 250);
    t.SetTimer(3, 10);
    t.SetTimer(9, 500); // setting again restarts with the new period
    EXPECT_EQ(t.TimerPeriod(9), 500u);
    PumpMessages();
    EXPECT_TRUE(t.ticks.empty()); // manual: nothing fires by itself
    EXPECT_TRUE(t.FireTimer(9));
    EXPECT_TRUE(t.FireTimer(3));
    EXPECT_FALSE(t.FireTimer(3));
    EXPECT_TRUE(t.FireTimer(9));
    EXPECT_EQ(t.ticks, (std::vector<UINT_PTR> { 9, 3, 9 }));
    t.KillTimer(9);
    EXPECT_FALSE(t.IsTimerSet(9));
    t.DestroyWindow();
    SetManualTimers(previous);
}


TEST_F(WinTest, WidgetsOffTheUiThreadAreMisuseButProgressIsPosted)
{
    RegisterProbeDialog();
    CDialog dialog(kProbeDialog);
    dialog.Create(kProbeDialog);
    CProgressCtrl meter;
    meter.SubclassDlgItem(1001, &dialog);
    meter.SetRange(40, 91);
    auto* bar = qobject_cast<QProgressBar*>(meter.GetWidget());
    ASSERT_TRUE(bar);
    {
        MisuseRecorder misuse;
        std::thread worker([&] {
            for (int v = 0; v <= 200; ++v)
                meter.SetPos(v); // allowed: stored and posted
            dialog.SetWindowText("from a worker"); // not allowed
            ::SendMessage(dialog.GetSafeHwnd(), WM_NULL); // not allowed
        });
        worker.join();
        auto reports = misuse.Reports();
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_NE(reports[0].find("SetWindowText"), std::string::npos);
        EXPECT_NE(reports[1].find("SendMessage"), std::string::npos);
    }
    // One coalesced update with the last value, clamped to the range.
    EXPECT_EQ(bar->value(), 40);
    PumpMessages();
    EXPECT_EQ(bar->value(), 91);
    meter.SetPos(10);
    EXPECT_EQ(meter.GetPos(), 40);
    dialog.DestroyWindow();
}

TEST_F(WinTest, BoxFromAWorkerIsPostedWhileTheUiThreadIsBusy)
{
    std::vector<std::string> failures;
    platform::ModalScript script([&](const std::string& m) { failures.push_back(m); });
    script.Expect("Tamberlyn Warning", "Disk nearly full", IDOK).Expect("Tamberlyn Confirmation", "Keep going?", IDYES);
    // The UI thread waits for the worker (as a park handshake does); the worker's
    // box must not wait for the UI thread.
    int answer = 0;
    std::thread worker([&] { answer = platform::MessageBox(nullptr, "Disk nearly full", "Tamberlyn Warning", MB_OK); });
    worker.join();
    EXPECT_EQ(answer, IDOK);
    EXPECT_TRUE(script.Seen().empty()); // not shown yet: the UI thread was busy
    PumpMessages();
    ASSERT_EQ(script.Seen().size(), 1u);
    EXPECT_FALSE(script.Seen()[0].anchor);

    // A question the worker waits for on its own answer, while the UI thread runs.
    std::shared_ptr<platform::PendingAnswer> pending;
    std::atomic<int> got { 0 };
    std::thread asker([&] {
        pending = platform::PostQuestion("Keep going?", "Tamberlyn Confirmation", MB_YESNO);
        got = pending->Wait(10000) ? pending->Result() : -1;
    });
    while (got.load() == 0)
        PumpMessages();
    asker.join();
    EXPECT_EQ(got.load(), IDYES);
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(WinTest, BoxesCanBePlacedAtAnAnchor)
{
    platform::ModalScript script([](const std::string& m) { ADD_FAILURE() << m; });
    script.Expect("Tamberlyn Confirmation", "Do you want to stop recording?", IDNO);
    EXPECT_EQ(platform::MessageBoxAt(nullptr, "Do you want to stop recording?", "Tamberlyn Confirmation", MB_YESNO,
                  { 120, 340 }),
        IDNO);
    ASSERT_EQ(script.Seen().size(), 1u);
    EXPECT_EQ(script.Seen()[0].anchor, (platform::BoxAnchor { 120, 340 }));
}

namespace {

// A window that notes the posted messages it gets; the first runs an event
// loop of its own, as a handler that shows a box does, until the last comes.
class LoopingReceiver : public CWnd {
public:
    LoopingReceiver() { Attach(new QWidget, true); }
    ~LoopingReceiver() override { DestroyWindow(); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != msg)
            return CWnd::WindowProc(message, wParam, lParam);
        got.push_back(static_cast<int>(wParam));
        if (wParam == 1) {
            QEventLoop loop;
            quitLoop = [&loop] { loop.quit(); };
            QTimer::singleShot(5000, &loop, [&] { timedOut = true; loop.quit(); });
            loop.exec();
            quitLoop = nullptr;
            got.push_back(-1); // the loop has ended
        } else if (wParam == 3 && quitLoop) {
            quitLoop();
        }
        return 0;
    }

    const UINT msg = RegisterWindowMessage("LOOPING_RECEIVER");
    std::vector<int> got;
    std::function<void()> quitLoop;
    bool timedOut = false;
};

} // namespace

// Messages posted together, behind one whose handler runs a loop of its own,
// are delivered by that loop, in order, with no later post to wake it.
TEST_F(WinTest, MessagesBehindOneThatRunsALoopAreDeliveredByThatLoop)
{
    LoopingReceiver receiver;
    std::thread poster([h = receiver.GetSafeHwnd(), m = receiver.msg] {
        PostingBatch batch;
        for (WPARAM n : { 1, 2, 3 })
            ::PostMessage(h, m, n, 0);
    });
    poster.join();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return receiver.got.size() >= 4; }, 10000));
    EXPECT_FALSE(receiver.timedOut);
    EXPECT_EQ(receiver.got, (std::vector<int> { 1, 2, 3, -1 }));
}
