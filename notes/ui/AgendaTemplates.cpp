// The main view's agenda template commands: agenda files, copying a template
// into the recording's agenda, editing the agenda, creating, editing and saving
// templates, and the enabling of the agenda and template menu items.
#include "shell/view/CSndEditView.h"

#include "notes/files/NotesFiles.h"
#include "notes/ui/CEditAgendaDlg.h"
#include "platform/win/FileDialog.h"

namespace {

// Agenda files ask nothing of the view beyond its lists and boxes; these
// answers stand in for the rest of what the notes files may ask.
class AgendaFilesHost : public NotesFilesHost {
public:
    std::string CurrentFilePath() override { return {}; }
    int RecordingTypeSetting() override { return 0; }
    bool TypeKeepsNotes(int) override { return true; }
    int GetRecordingType() override { return 0; }
    void NotesFileRead(const std::string&) override { }
};

// The file dialog every template command uses.
platform::FileDialogResult ChooseTemplate(platform::FileDialogRequest::Kind kind, const CString& folder, CWnd* owner)
{
    platform::FileDialogRequest request;
    request.kind = kind;
    request.filter = DocketMode ? "Tamberlyn Docket Files (*.agd)|*.agd||" : "Tamberlyn Agenda Files (*.agd)|*.agd||";
    request.defaultExtension = "agd";
    request.startFolder = folder.str();
    request.overwritePrompt = kind == platform::FileDialogRequest::Save;
    return platform::RunFileDialog(request, owner ? owner->GetWidget() : nullptr);
}

} // namespace

int CSndEditView::WriteAgendaFile(const std::string& path, CBookmarks& list)
{
    AgendaFilesHost host;
    CNotesFiles files(m_notes, m_agenda, m_boxes, host);
    return files.WriteAgendaFile(path, list);
}

int CSndEditView::ReadAgendaFile(const std::string& path, CBookmarks& list)
{
    AgendaFilesHost host;
    CNotesFiles files(m_notes, m_agenda, m_boxes, host);
    return files.ReadAgendaFile(path, list);
}

void CSndEditView::CopyAgendaFromTemplate(const std::string& path)
{
    if (!AllowNotesModification(nullptr, 1))
        return;
    DestroyAgendaPanel();
    // The template is read into a list of its own, so that a file that will not
    // open or breaks off part-way leaves the agenda as it was.
    CBookmarks read;
    const int result = ReadAgendaFile(path, read);
    if (result == 1) {
        const std::string title = m_agenda.m_title;
        m_agenda.CopyFrom(read);
        m_agenda.m_version = read.m_version;
        m_agenda.m_v4Value = read.m_v4Value;
        m_agenda.m_title = title; // the recording keeps its own title
    } else if (result < 0) {
        ErrorBox("Failed to read agenda file!");
    }
    RefreshMarkersPanel();
    OpenAgendaPanel();
    SafeUpdateData(FALSE);
    DockCompanionWindows();
}

void CSndEditView::OnCopyAgendaFromTemplate()
{
    const platform::FileDialogResult chosen = ChooseTemplate(platform::FileDialogRequest::Open, m_defaultDir, this);
    if (chosen.ok)
        CopyAgendaFromTemplate(chosen.path);
}

void CSndEditView::OnSaveAsTemplate()
{
    const platform::FileDialogResult chosen = ChooseTemplate(platform::FileDialogRequest::Save, m_defaultDir, this);
    if (!chosen.ok)
        return;
    m_templateName = CString(chosen.path);
    WriteAgendaFile(chosen.path, m_agenda);
}

// The three titles (notes, agenda, title field) after an agenda dialog's OK.
static void TakeAgendaTitle(CSndEditView& view, const CString& title)
{
    view.m_notes.m_title = title.str();
    view.m_agenda.m_title = title.str();
    view.m_strTitle = title;
}

void CSndEditView::OnEditAgenda()
{
    if (!AllowNotesModification("This file is 'write-protected'.  Would you like to make modifications to the agenda?", 1))
        return;
    CEditAgendaDlg dialog(this);
    dialog.m_templateName = m_templateName;
    dialog.m_title = CString(m_agenda.m_title);
    dialog.m_view = this;
    dialog.m_liveMode = 1;
    dialog.SetAgendaSource(&m_agenda);
    if (dialog.DoModal() == IDOK)
        TakeAgendaTitle(*this, dialog.m_title);
    for (int i = 0; i < CBookmarks::DefaultTextCount; ++i)
        m_notes.SetDefaultText(i, m_agenda.GetDefaultText(i));
    RefreshMarkersPanel();
    EnableNoteButtons();
    RefreshAgendaPanel();
    SafeUpdateData(FALSE);
}

void CSndEditView::OnCreateTemplate()
{
    CEditAgendaDlg dialog(this);
    dialog.m_title = CString(m_agenda.m_title);
    dialog.m_view = this;
    dialog.m_closePanelView = this;
    dialog.SetAgendaSource(nullptr);
    if (dialog.DoModal() == IDOK)
        TakeAgendaTitle(*this, dialog.m_title);
}

void CSndEditView::OnEditTemplate()
{
    const platform::FileDialogResult chosen = ChooseTemplate(platform::FileDialogRequest::Open, m_defaultDir, this);
    if (!chosen.ok)
        return;
    m_templateName = CString(chosen.path);
    CBookmarks list;
    if (ReadAgendaFile(chosen.path, list) < 0)
        ErrorBox("Failed to read agenda file!");
    CEditAgendaDlg dialog(this);
    dialog.m_templateName = m_templateName;
    dialog.m_title = CString(m_agenda.m_title);
    dialog.m_view = this;
    dialog.SetAgendaSource(&list);
    if (dialog.DoModal() == IDOK)
        TakeAgendaTitle(*this, dialog.m_title);
}

void CSndEditView::OnUpdateAgendaOfRecording(CCmdUI* ui)
{
    ui->Enable(m_fileState != 0 && IsAgendaRecordingType());
}

void CSndEditView::OnUpdateAgendaItems(CCmdUI* ui)
{
    ui->Enable(IsAgendaRecordingType() && m_agenda.GetCount() > 0);
}

void CSndEditView::OnUpdateTemplateCommands(CCmdUI* ui)
{
    ui->Enable(m_fileState == 0);
}
