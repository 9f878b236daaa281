// CExportToCF3: the conference-file export dialog (273). It asks for the
// target at its start, runs a Cf3ExportJob on the job's thread at Start and
// follows it with a timer; Cancel during a run asks whether to stop it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fileops/export/Cf3ExportJob.h"
#include "fileops/export/ExportRunDialog.h"
#include "platform/win/MessageMap.h"
#include "res/ControlIds.h"

class CExportToCF3 : public CExportRunDialog {
public:
    static constexpr UINT IDD = IDD_CF3;

    explicit CExportToCF3(CWnd* parent = nullptr);
    ~CExportToCF3() override;

    void SetBookmarks(CBookmarks& notes) { m_job.sourceNotes.CopyFrom(notes); }
    void SetSource(const std::string& path, int recordingType, uint32_t exportCopy,
        std::vector<std::string> protectedFiles);
    // 0 when the save dialog was cancelled, else 1 with the target chosen.
    int AskTargetFile();

    BOOL OnInitDialog() override;
    // Start Export.
    void OnOK() override;
    const Cf3ExportJob& Job() const { return m_job; }

protected:
    void EnableControls(bool enable) override;

private:
    Cf3ExportJob m_job;
    DECLARE_MESSAGE_MAP()
};
