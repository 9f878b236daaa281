// CExportEditedAudio: the edited-copy dialog (270). The recording's notes are
// listed as sections on the left; the chosen ones, in order, on the right.
// Start asks for the output, completes the list with the recording's start
// and stop, and runs an EditedCopyJob on the job's thread, followed by a
// timer; the lists and buttons stay disabled while it runs.
#pragma once

#include <string>
#include <vector>

#include "fileops/export/EditedCopyJob.h"
#include "fileops/export/ExportRunDialog.h"
#include "platform/win/MessageMap.h"
#include "res/ControlIds.h"

class CListBox;
class CSndEditView;

class CExportEditedAudio : public CExportRunDialog {
public:
    static constexpr UINT IDD = IDD_EDITED_COPY;

    explicit CExportEditedAudio(CWnd* parent = nullptr);
    ~CExportEditedAudio() override;

    void SetBookmarks(CBookmarks& notes) { m_job.sourceNotes.CopyFrom(notes); }
    // The view that plays the note editor's preview.
    void SetView(CSndEditView* view) { m_view = view; }
    // The recording, its length (for the "End of Audio" note), its type and
    // the files an output may not be.
    void SetSource(const std::string& path, double lengthSeconds, int recordingType, uint32_t exportCopy,
        std::vector<std::string> protectedFiles);
    // 0 when the save dialog was cancelled.
    int ChooseOutputFile();

    BOOL OnInitDialog() override;
    void OnOK() override;

    void OnExport();
    void OnExportAll();
    void OnRemove();
    void OnRemoveAll();
    void OnMoveUp();
    void OnMoveDown();
    void OnEditNote();
    void OnSelchangeExported();
    void OnSelchangeOriginal();

    const EditedCopyJob& Job() const { return m_job; }
    EditedCopyJob& Job() { return m_job; }
    // The notes as this dialog left them (edited through "Edit Note").
    CBookmarks& Notes() { return m_job.sourceNotes; }

    // A note was edited in this dialog.
    int m_notesChanged = 0;

protected:
    void EnableControls(bool enable) override;

private:
    CListBox& Original();
    CListBox& Exported();
    void AppendLine(int note);
    void MoveSelected(int step);
    void UpdateMoveButtons();
    void FillOriginal(int selectNote);

    EditedCopyJob m_job;
    CSndEditView* m_view = nullptr;
    double m_lengthSeconds = 0;
    int m_originalCount = 0;
    DECLARE_MESSAGE_MAP()
};
