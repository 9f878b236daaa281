// CExportToCDImage: the "Export to CD Image" dialog (253), used by the view's
// CD image command (kind 3) and by the archive callers (kind 1 LAN, 2 web,
// with or without a backup first). It takes the folder name, title, format
// and time per folder, then runs a CdImageJob on the job's own thread and
// follows it with timers; the dialog ends IDOK after a finished export,
// IDCANCEL after a started run that was cancelled or failed, 0 when closed
// before a run started.
//
// A caller sets the members below, then either runs DoModal, or (unattended,
// `m_archivePrompts` 0) gives `m_doneEvent`, calls Create(IDD, parent) (the
// window sizes itself to nothing), OnOK() to start, and waits on the event;
// when it is set the run has ended (`m_cancel` tells whether it failed), and
// the dialog's next timer tick ends it (RunResult()).
#pragma once

#include <atomic>
#include <string>

#include "fileops/cdimage/CdImageJob.h"
#include "platform/win/Dialog.h"
#include "platform/win/MessageMap.h"
#include "res/ControlIds.h"

class CBookmarks;
class CDoneEvent;
class CSndEditView;

class CExportToCDImage : public CDialog {
    // First: the members below refer to it.
    CdImageJob m_job;

public:
    static constexpr UINT IDD = IDD_CD_IMAGE;
    static constexpr UINT_PTR kExportTimer = 9735;
    static constexpr UINT_PTR kBackupTimer = 11;

    explicit CExportToCDImage(CWnd* parent = nullptr);
    ~CExportToCDImage() override;

    // The export folder is the source's own folder when `useSourceFolder` is
    // set, else `exportDir`; it always ends in "/".
    void SetSource(const std::string& sourcePath, const std::string& exportDir, int useSourceFolder);
    void SetFormat(int sampleRate, int sampleWidth, int channels, int style);

    BOOL OnInitDialog() override;
    // Start.
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(UINT_PTR id) override;
    void OnFormatChange();

    bool IsRunning() const { return m_started; }
    // How the dialog ended (IDOK, IDCANCEL, 0), -1 before: also for a window
    // made by Create, whose end only hides it.
    int RunResult() const { return m_runResult; }
    CdImageJob& Job() { return m_job; }

    // ---- Settings and state
    CBookmarks* m_notes = nullptr;
    std::string m_sourcePath;
    int m_openSource = 0;
    double m_recordingLength = 0.0;
    int m_sampleRate = 22050;
    int m_channels = 1;
    int m_sampleWidth = 2;
    std::string m_caption; // empty keeps "Export to CD Image"
    int m_useSourceFolder = 0;
    int m_showFormatChoices = 1; // 0 for archives
    int m_maxMinutes = 70;
    CSndEditView* m_view = nullptr;
    int m_recordingType = 0;
    int m_playMode = 0; // 0 browser, 1 the program, 2 both
    int m_kind = CdImageJob::kCdImage; // 1 LAN, 2 web, 3 CD image
    int m_style = CdImageJob::kWavTracks;
    int m_formatChoice = 0;
    int m_fileType = 0; // the recording's file type code
    int m_backupFirst = 0;
    // 0: the dialog stays invisible and shows no box (taken from the view by
    // default; callers without a view set it).
    int m_archivePrompts = 1;
    CDoneEvent* m_doneEvent = nullptr;
    // The run was cancelled or failed.
    std::atomic<bool>& m_cancel;
    std::string m_exportDir;
    std::string m_folderName;
    std::string m_title;
    std::string m_dirLabel; // "Export Directory (as set in the Preferences dialog):" or the archive's
    std::string m_progressLabel; // "Progress:" or "Auto Archive"
    int m_preRoll = 1;
    int m_applyVoiceBoost = 0;
    int m_sectionMarkers = 1;
    int m_sectionMinutes = 5;

private:
    bool m_started = false;
    bool m_asking = false;
    int m_runResult = -1;
    int m_timerTicks = 0;
    double m_timeLeft = 43200.0;
    int m_backupTick = 0;

    // 1 when the run started.
    int StartExport();
    void EnableInputs(bool enable);
    void ShowProgress(const std::string& text);
    void EndRun();
    void End(int result);
    DECLARE_MESSAGE_MAP()
};
