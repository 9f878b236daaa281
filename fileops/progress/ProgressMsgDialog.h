// ProgressMsgDialog: the modal file-processing dialog (147) that shows what an
// append or WAV conversion will do, runs it on a worker thread of its own after
// Begin, follows it with its progress bars, turns Cancel into Stop while it
// runs and reports the outcome.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "fileops/progress/ProgressJob.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialog.h"
#include "platform/win/MessageMap.h"
#include "platform/win/WaitCursor.h"
#include "res/ControlIds.h"

class ProgressMsgDialog : public CDialog, private IProgressSink {
public:
    static constexpr UINT IDD = IDD_PROGRESS;

    explicit ProgressMsgDialog(CWnd* parent = nullptr);
    ~ProgressMsgDialog() override;

    void SetOperation(int operation) { m_job.operation = operation; }
    void SetInputFileName(const char* name) { m_job.inputFileName = name ? name : ""; }
    void SetOutputFileName(const char* name) { m_job.outputFileName = name ? name : ""; }
    void SetApplyVoiceBoost(int apply) { m_applyVoiceBoost = apply; }
    void SetCodecIndex(int index) { m_codecIndex = index; }
    void SetOutputFormat(int rate, int sampleSizeCode, int channelCode);
    void SetMicPlacement(int placement) { m_micPlacement = placement; }
    void SetChannelCopy(int option) { m_job.channelCopy = option; }
    void SetAgcParameter(int flag) { m_job.agcChannelFlag = flag; }
    void SetOutputOption(int option) { m_job.monoMixOption = option; }

    BOOL OnInitDialog() override;
    // Begin.
    void OnOK() override;
    // Cancel, Stop or Dismiss.
    void OnCancel() override;
    void OnApplyVoiceBoost();

    ProgressJob& Job() { return m_job; }
    CProgressCtrl* Bar1() { return m_bar1.get(); }
    CProgressCtrl* Bar2() { return m_bar2.get(); }
    bool Running() const { return m_running; }

private:
    void RunOperation();
    void RequestStop();
    // Worker thread: a report of the job; posts one coalesced step message.
    void ProgressReported() override;
    LRESULT OnProgressStep(WPARAM, LPARAM);
    LRESULT OnRunEnded(WPARAM, LPARAM);
    // Makes a progress bar at a pixel rectangle scaled by the screen's DPI.
    std::unique_ptr<CProgressCtrl> CreateBar(int id, const CRect& rect, int range, const char* failTitle);
    void ShowOutcome(int result);
    void EnableChoices();
    void FollowCheckBox();
    bool PickCodecName();

    ProgressJob m_job;
    std::thread m_worker;
    std::atomic<int> m_result { 0 };
    bool m_running = false;
    int m_applyVoiceBoost = 0;
    int m_stopRequested = 0;
    int m_codecIndex = 0;
    int m_micPlacement = 0;
    std::unique_ptr<CProgressCtrl> m_bar1;
    std::unique_ptr<CProgressCtrl> m_bar2;
    std::unique_ptr<CWaitCursor> m_wait;
    DECLARE_MESSAGE_MAP()
};
