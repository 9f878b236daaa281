// Backup: the "Backup Files" dialog. Start prepares the backup folder and runs
// the copying (BackupJob) on a worker thread while a 500 ms timer shows a
// simulated progress; the dialog ends when the worker has ended and been
// joined: IDOK after every file was copied, IDCANCEL after a cancel or a
// failed copy. Without a window the same object serves as a BackupJob
// (PrepareBackupFolder, DoBackup, RunWithoutWindow) on any thread.
#pragma once

#include "fileops/backup/BackupJob.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialog.h"
#include "platform/text/CString.h"
#include "res/ControlIds.h"

#include <atomic>
#include <string>
#include <thread>

class Backup : public CDialog, public BackupJob {
public:
    static constexpr UINT IDD = IDD_BACKUP;
    static constexpr UINT_PTR kProgressTimer = 77;
    static constexpr UINT kTickMs = 500;

    explicit Backup(CWnd* parent = nullptr);
    ~Backup() override; // joins a worker still running

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnStart();
    void OnBrowse();
    void OnCancel() override;
    void OnOK() override { OnStart(); }
    void OnTimer(UINT_PTR id) override;
    // One timer tick's progress: the tick count wraps after m_steps.
    void AdvanceProgress();

    // BackupJob holds m_sourcePath, m_cancel, m_folderPath, m_fileSize,
    // m_copies, m_steps, m_notes, m_done, m_backupRoot and m_backupName.
    std::atomic<int> m_running { 0 };
    std::thread m_thread;
    double m_percent = 0;
    int m_ticks = 0;
    std::string m_caption = "Backup Files";
    std::string m_startText = "Begin Backup";
    CButton m_btnStart;
    CButton m_btnBrowse;
    CProgressCtrl m_progress;

private:
    void JoinWorker();
    bool m_asking = false;
    DECLARE_MESSAGE_MAP()
};
