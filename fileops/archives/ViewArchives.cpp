// The view's LAN and web archive commands: the manager filled from the view,
// and afterwards the title shown and the notes file written.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "fileops/archives/CArchivesDlg.h"

namespace {

// Opens the archive manager for either kind of archive and carries the result back into the view.
// The dialog gets pointers to the view's own notes and agenda, not copies, so the title is taken
// from m_agenda again once DoModal returns, before the notes file is written. Web mode is set
// after the filling and before DoModal.
void FillManager(CSndEditView& view, CArchivesDlg& dialog)
{
    dialog.m_view = &view;
    dialog.m_notes = &view.m_notes;
    dialog.m_agenda = &view.m_agenda;
    dialog.m_recordingPath = CurrentFilePath;
    dialog.m_recordingLength = view.GetRecordingLength();
    dialog.SetFormat(static_cast<int>(view.m_audio.GetSampleRate()), view.m_audio.GetSampleWidth(),
        view.m_audio.GetChannels());
    dialog.m_canAdd = view.m_transport.m_canPlay && view.TypeKeepsNotes() ? 1 : 0;
}

} // namespace

void CSndEditView::OnManageLanArchives()
{
    // Either feature is enough to open this manager; the web command applies the same test.
    if (!FeatureLanArchive && !FeatureWebArchive)
        return;
    CArchivesDlg dialog(this);
    FillManager(*this, dialog);
    dialog.DoModal();
    m_strTitle = m_agenda.m_title.c_str();
    WriteCurrentNotesFile();
    SafeUpdateData(FALSE);
}

void CSndEditView::OnManageWebArchives()
{
    if (!FeatureLanArchive && !FeatureWebArchive)
        return;
    CArchivesDlg dialog(this);
    FillManager(*this, dialog);
    dialog.SetWebMode();
    dialog.DoModal();
    m_strTitle = m_agenda.m_title.c_str();
    WriteCurrentNotesFile();
}

void CSndEditView::OnUpdateManageLanArchives(CCmdUI* ui) { ui->Enable(!(m_fileState != 0 && ExportBusy())); }

void CSndEditView::OnUpdateManageWebArchives(CCmdUI* ui) { OnUpdateManageLanArchives(ui); }
