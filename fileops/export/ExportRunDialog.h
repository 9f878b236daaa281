// CExportRunDialog: what the conference export and edited copy dialogs share
// while their job runs: the start of the job's thread, the timer that draws
// its progress (bar 1258) and status (1007) and ends the dialog when it is
// done, and Cancel, which asks before stopping a run.
#pragma once

#include "fileops/export/ExportThread.h"
#include "platform/win/Dialog.h"

class CExportRunDialog : public CDialog {
public:
    // `job` is the derived dialog's member: its destructor stops and joins it.
    CExportRunDialog(UINT templateId, CWnd* parent, ExportThread& job, UINT timerMs);
    ~CExportRunDialog() override;

    void OnCancel() override;
    void OnTimer(UINT_PTR id) override;
    bool Running() const { return m_started; }

protected:
    void SetStatus(const std::string& text);
    void StartRun();
    // The dialog's controls around a run.
    virtual void EnableControls(bool enable) = 0;

private:
    ExportThread& m_run;
    UINT m_timerMs;
    bool m_started = false;
    bool m_asking = false;
    bool m_cancelled = false;
};
