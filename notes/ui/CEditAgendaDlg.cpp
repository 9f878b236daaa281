// The agenda editor: items list with add, edit, delete and move, a template to
// copy from, agenda text files whose lines become items, the marker tables, and
// OK that copies the working copy back (live) or saves it as a template.
#include "notes/ui/CEditAgendaDlg.h"

#include "notes/ui/CEditAgendaItemDlg.h"
#include "notes/ui/NoteText.h"
#include "platform/text/TextCodec.h"
#include "platform/win/DataExchange.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageMap.h"
#include "res/ControlIds.h"
#include "shell/view/CSndEditView.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Edits an agenda in a working copy, m_working, so that cancelling leaves the source as it was.
// SetAgendaSource fills the copy before DoModal; the item commands change it and then call
// FillItems, which keeps list rows and item indices equal. Lines of a loaded text file are held in
// m_lines and can be picked to make new items. OnOK either copies the result back to the source or
// has the view write it to a template file. Handlers call UpdateData(TRUE) first, so that a later
// UpdateData(FALSE) does not overwrite what the user has typed.
constexpr size_t kShownTitle = 200;

// An empty line counts as blank too, since the search then finds nothing.
bool IsBlank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

} // namespace

BEGIN_MESSAGE_MAP(CEditAgendaDlg, CDialog)
    ON_WM_CLOSE()
    ON_BN_CLICKED(IDC_EDIT_AGENDA_ADD_NEW, &CEditAgendaDlg::OnAddNewItem)
    ON_BN_CLICKED(IDC_EDIT_AGENDA_EDIT_ITEM, &CEditAgendaDlg::OnEditItem)
    ON_LBN_DBLCLK(IDC_EDIT_AGENDA_ITEMS, &CEditAgendaDlg::OnEditItem)
    ON_BN_CLICKED(IDC_EDIT_AGENDA_DELETE_ITEM, &CEditAgendaDlg::OnDeleteItem)
    ON_BN_CLICKED(IDC_EDIT_AGENDA_UP, &CEditAgendaDlg::OnUp)
    ON_BN_CLICKED(IDC_EDIT_AGENDA_DOWN, &CEditAgendaDlg::OnDown)
    ON_BN_CLICKED(IDC_EDIT_AGENDA_COPY_TEMPLATE, &CEditAgendaDlg::OnCopyFromTemplate)
    ON_BN_CLICKED(IDC_EDIT_AGENDA_OPEN, &CEditAgendaDlg::OnOpenTextFile)
    ON_BN_CLICKED(IDC_EDIT_AGENDA_CREATE_FROM_TEXT, &CEditAgendaDlg::OnCreateItemFromText)
    ON_BN_CLICKED(IDC_EDIT_AGENDA_EDIT_MARKERS, &CEditAgendaDlg::OnEditMarkers)
END_MESSAGE_MAP()

CEditAgendaDlg::CEditAgendaDlg(CWnd* parent)
    : CDialog(IDD, parent)
{
}

// The source is only pointed to, and live mode writes to it in OnOK, so it must outlive the
// dialog. A null source starts an empty agenda.
void CEditAgendaDlg::SetAgendaSource(CBookmarks* source)
{
    m_source = source;
    if (source)
        m_working.CopyFrom(*source);
    else
        m_working.ClearEntries();
    // Reset after the fill, so that OnOK judges by what happens in the dialog and not by the state
    // of the source.
    m_working.m_modified = 0;
}

// Turns stored details into text for the edit box by one pass from the left. A single backslash
// before par becomes a line break, while a doubled backslash is consumed as a pair and gives one
// literal backslash, so the par after it stays text. For example, a\parb becomes two lines, and
// a\\parb becomes a\parb on one line. Other characters pass through unchanged.
std::string CEditAgendaDlg::UnescapeDetails(const std::string& details)
{
    std::string out;
    out.reserve(details.size());
    for (size_t i = 0; i < details.size();) {
        if (details.compare(i, 5, "\\\\par") == 0) {
            out += "\\par";
            i += 5;
        } else if (details.compare(i, 4, "\\par") == 0) {
            out += "\r\n";
            i += 4;
        } else if (details.compare(i, 2, "\\\\") == 0) {
            out += '\\';
            i += 2;
        } else {
            out += details[i++];
        }
    }
    return out;
}

// A tab becomes five spaces wherever it stands; it is not aligned to a column.
std::string CEditAgendaDlg::TextFileLine(const std::string& line)
{
    std::string out;
    for (char c : line) {
        if (c == '\t')
            out += "     ";
        else
            out += c;
    }
    return out;
}

void CEditAgendaDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_EDIT_AGENDA_ITEMS, m_items);
    DDX_Control(dx, IDC_EDIT_AGENDA_TEXT_LINES, m_textLines);
    DDX_Text(dx, IDC_EDIT_AGENDA_TEXT_FILE, m_textFilePath);
    DDX_Text(dx, IDC_EDIT_AGENDA_TEMPLATE_NAME, m_templateName);
    DDX_Text(dx, IDC_EDIT_AGENDA_TITLE, m_title);
    DDX_Text(dx, IDC_EDIT_AGENDA_MARKERS_HINT, m_markersHint);
}

BOOL CEditAgendaDlg::OnInitDialog()
{
    // The hint must be set before the base call, which sends the member strings to the controls.
    if (m_markersHint.IsEmpty())
        m_markersHint = DocketMode ? "Markers are saved with this docket, click here to edit them:"
                                   : "Markers are saved with this agenda, click here to edit them:";
    CDialog::OnInitDialog();
    GetDlgItem(IDC_EDIT_AGENDA_SAVE_AS)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_EDIT_AGENDA_TEMPLATE_NAME)->ShowWindow(m_liveMode ? SW_HIDE : SW_SHOW);
    if (DocketMode) {
        SetWindowText(m_liveMode ? "Edit Docket" : "Edit Docket Template");
        SetDlgItemText(IDC_EDIT_AGENDA_COPY_TEMPLATE, "Copy Docket From Template");
        SetDlgItemText(IDC_EDIT_AGENDA_ITEMS_GROUP, "Docket Items");
        SetDlgItemText(IDC_EDIT_AGENDA_TEXT_GROUP, "Docket Text File");
    } else if (!m_liveMode) {
        SetWindowText("Edit Agenda Template");
    }
    FillItems(0);
    return TRUE;
}

// Refills the whole list from the working copy. A select value out of range, such as -1 for an
// emptied list, leaves no row selected.
void CEditAgendaDlg::FillItems(int select)
{
    m_items.ResetContent();
    for (const CBookmarks::Note& note : m_working.Notes())
        m_items.AddString(CString(notetext::ClipCharacters(note.title, kShownTitle)));
    if (select >= 0 && select < m_items.GetCount())
        m_items.SetCurSel(select);
}

// Returns -1 unless the row is also a valid index into m_working, so callers may index with any
// result of 0 or more.
int CEditAgendaDlg::SelectedItem() const
{
    const int s = m_items.GetCurSel();
    return s >= 0 && s < m_working.GetCount() ? s : -1;
}

void CEditAgendaDlg::AddAfterSelected(const std::string& title, const std::string& details)
{
    const int s = SelectedItem();
    const int count = m_working.GetCount();
    // The items after the selection are bumped before the new one is added, while their indices
    // still hold. With four items and row 1 selected, rows 2 and 3 are bumped, the new item goes
    // in with number 2, and row 2 is selected. After the last row there is nothing to bump.
    if (s >= 0 && s < count - 1)
        for (int i = s + 1; i < count; ++i)
            m_working.BumpTime(i);
    m_working.AppendNote(static_cast<uint32_t>(s + 1), title, details);
    FillItems(s + 1);
}

void CEditAgendaDlg::OnAddNewItem()
{
    UpdateData(TRUE);
    CEditAgendaItemDlg item(this);
    item.m_title = "Put your own title text here.";
    if (item.DoModal() != IDOK)
        return;
    AddAfterSelected(item.m_title.str(), item.m_details.str());
}

void CEditAgendaDlg::OnEditItem()
{
    UpdateData(TRUE);
    const int s = SelectedItem();
    // Without a chosen item the editor opens empty and its OK changes nothing.
    const CBookmarks::Note note = s >= 0 ? m_working.Notes()[static_cast<size_t>(s)] : CBookmarks::Note {};
    CEditAgendaItemDlg item(this);
    item.m_title = CString(note.title);
    item.m_details = CString(UnescapeDetails(note.text));
    if (item.DoModal() != IDOK || s < 0)
        return;
    // The item's own timeMs is passed back in, so an edit changes title and details but not its
    // place.
    m_working.ReplaceEntry(s, note.timeMs, 0, item.m_title.str(), item.m_details.str(), 0, 0, 0);
    FillItems(s);
}

void CEditAgendaDlg::OnDeleteItem()
{
    UpdateData(TRUE);
    const int d = SelectedItem();
    if (d < 0)
        return;
    m_working.SetCurrent(d);
    m_working.DeleteEntry(d);
    const int count = m_working.GetCount();
    if (d < count - 1)
        for (int i = d; i < count; ++i)
            m_working.SetSequenceNumber(i);
    // Selects the item that moved up into the gap, or the new last row if the last one was
    // deleted: removing row 2 of three selects row 1. An emptied list gives -1, no selection.
    FillItems(d < count ? d : count - 1);
}

void CEditAgendaDlg::MoveSelected(int step)
{
    UpdateData(TRUE);
    const int s = SelectedItem();
    if (s < 0) {
        platform::MessageBox(GetWidget(), "Please select an agenda item to move.", "Tamberlyn Confirmation", MB_OK);
        return;
    }
    const int t = s + step;
    // Moving the first item up or the last one down does nothing.
    if (t < 0 || t >= m_working.GetCount())
        return;
    // Both items are copied before either is replaced, since the first ReplaceEntry overwrites one
    // of them. Moving row 2 up puts the old row 1 into row 2 with number 3 and the old row 2 into
    // row 1 with number 2; the selection follows the moved item to row 1.
    const CBookmarks::Note a = m_working.Notes()[static_cast<size_t>(s)];
    const CBookmarks::Note b = m_working.Notes()[static_cast<size_t>(t)];
    // Each place keeps its number and takes the other's title and details.
    m_working.ReplaceEntry(s, static_cast<uint32_t>(s + 1), 0, b.title, b.text, 0, 0, 0);
    m_working.ReplaceEntry(t, static_cast<uint32_t>(t + 1), 0, a.title, a.text, 0, 0, 0);
    FillItems(t);
}

void CEditAgendaDlg::OnUp() { MoveSelected(-1); }

void CEditAgendaDlg::OnDown() { MoveSelected(1); }

void CEditAgendaDlg::OnCopyFromTemplate()
{
    UpdateData(TRUE);
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Open;
    request.filter = "Tamberlyn Agenda Files (*.agd)|*.agd||";
    request.defaultExtension = "agd";
    if (m_view)
        request.startFolder = m_view->m_defaultDir.str();
    const platform::FileDialogResult chosen = platform::RunFileDialog(request, GetWidget());
    if (!chosen.ok)
        return;
    m_templateName = CString(chosen.path);
    GetDlgItem(IDC_EDIT_AGENDA_EDIT_ITEM)->EnableWindow(TRUE);
    // Only -1, a file that would not open, is reported here; a failure while reading returns 0 and
    // has already been reported.
    if (m_view && m_view->ReadAgendaFile(chosen.path, m_working) < 0)
        Warn("Failed to read agenda file!", "Tamberlyn");
    UpdateData(FALSE);
    FillItems(0);
}

// The file is opened before the old lines are freed, so a failed open keeps the text already
// loaded.
bool CEditAgendaDlg::LoadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        char text[600];
        std::snprintf(text, sizeof text, "The file %s could not be opened.", path.c_str());
        Warn(text, "Tamberlyn Warning");
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FreeTextLines();
    m_textFilePath = CString(path);
    // Shows the new path. It sends the other fields out as well, so the caller must have fetched
    // them with UpdateData(TRUE) first.
    UpdateData(FALSE);
    for (const std::string& line : textcodec::SplitTextLines(textcodec::DecodeTextFile(bytes))) {
        m_lines.push_back(TextFileLine(line));
        const int at = m_textLines.AddString(CString(m_lines.back()));
        // Each row carries its index in m_lines, through which OnCreateItemFromText finds the full
        // line again.
        m_textLines.SetItemData(at, m_lines.size() - 1);
    }
    if (m_textLines.GetCount() > 0)
        m_textLines.SetSel(0, TRUE);
    return true;
}

void CEditAgendaDlg::OnOpenTextFile()
{
    UpdateData(TRUE);
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Open;
    request.filter = "Text Files (*.txt)|*.txt||";
    const platform::FileDialogResult chosen = platform::RunFileDialog(request, GetWidget());
    if (chosen.ok)
        LoadTextFile(chosen.path);
}

void CEditAgendaDlg::OnCreateItemFromText()
{
    UpdateData(TRUE);
    const int count = m_textLines.GetSelCount();
    if (count <= 0)
        return;
    std::vector<int> chosen(static_cast<size_t>(count));
    const int got = m_textLines.GetSelItems(count, chosen.data());
    // A failed call returns a negative count, which is treated as nothing selected.
    chosen.resize(static_cast<size_t>(got > 0 ? got : 0));
    if (chosen.empty())
        return;
    const auto lineAt = [this](int i) { return m_lines[static_cast<size_t>(m_textLines.GetItemData(i))]; };
    const std::string title = lineAt(chosen.front());
    std::string details;
    for (size_t k = 1; k < chosen.size(); ++k)
        details += lineAt(chosen[k]) + "\r\n";
    AddAfterSelected(title, details);

    // An index of -1 clears the selection on all rows. If no further line with text is found, it
    // stays clear and the next press does nothing.
    m_textLines.SetSel(-1, FALSE);
    for (int i = chosen.back() + 1; i < m_textLines.GetCount(); ++i) {
        if (!IsBlank(lineAt(i))) {
            m_textLines.SetSel(i, TRUE);
            m_textLines.SetTopIndex(i);
            break;
        }
    }
}

void CEditAgendaDlg::OnEditMarkers()
{
    UpdateData(TRUE);
    if (!m_view)
        return;
    // The tables are edited as copies, so cancelling the marker sheet leaves the working agenda
    // unchanged.
    std::vector<std::string> labels = m_working.m_markerLabels;
    std::vector<uint16_t> noArchive = m_working.m_markerNoArchive;
    std::vector<uint16_t> separate = m_working.m_markerSeparateNote;
    if (m_working.GetCount() == 0) {
        // A new agenda starts from the markers the program is set up with.
        labels.resize(CSndEditView::kMarkerCount);
        noArchive.resize(CSndEditView::kMarkerCount);
        separate.resize(CSndEditView::kMarkerCount);
        for (size_t i = 0; i < labels.size(); ++i) {
            labels[i] = m_view->m_markerTexts[i].str();
            noArchive[i] = static_cast<uint16_t>(m_view->m_markerNoArchive[i]);
            separate[i] = static_cast<uint16_t>(m_view->m_markerAddNow[i]);
        }
    }
    if (m_view->EditMarkerTables(labels, noArchive, separate) != IDOK)
        return;
    m_working.m_markerLabels = labels;
    m_working.m_markerNoArchive = noArchive;
    m_working.m_markerSeparateNote = separate;
    // Makes OnOK offer to save a template even if only the markers changed and no template name is
    // set.
    m_working.m_modified = 1;
}

void CEditAgendaDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Live mode copies back to the source and writes no file. Otherwise a file is asked for when a
    // template name is set or the working copy is modified; with neither, the dialog just closes
    // with IDOK.
    if (m_liveMode) {
        if (m_source)
            m_source->CopyFrom(m_working);
        m_working.ClearEntries();
    } else if (!m_templateName.IsEmpty() || m_working.m_modified) {
        platform::FileDialogRequest request;
        request.kind = platform::FileDialogRequest::Save;
        request.filter = "Agenda Files (*.agd)|*.agd||";
        request.defaultExtension = "agd";
        request.fileName = m_templateName.str();
        request.overwritePrompt = true;
        const platform::FileDialogResult chosen = platform::RunFileDialog(request, GetWidget());
        if (!chosen.ok)
            return; // the user goes on editing
        m_templateName = CString(chosen.path);
        UpdateData(FALSE);
        // A template that could not be written keeps the dialog and its work.
        if (!m_view || m_view->WriteAgendaFile(chosen.path, m_working) != 1)
            return;
    }
    FreeTextLines();
    EndDialog(IDOK);
}

void CEditAgendaDlg::OnCancel()
{
    FreeTextLines();
    CDialog::OnCancel();
}

// Closing the window cancels and then, if m_closePanelView is set, also closes that view's agenda
// panel and returns the focus to its notes. OnCancel alone leaves the panel open.
void CEditAgendaDlg::OnClose()
{
    OnCancel();
    if (m_closePanelView) {
        m_closePanelView->DestroyAgendaPanel();
        m_closePanelView->RestoreNoteFocus();
    }
}

void CEditAgendaDlg::FreeTextLines()
{
    // The rows go before the lines that their item data points to. The window test allows a call
    // while the list control is not bound.
    if (m_textLines.GetSafeHwnd())
        m_textLines.ResetContent();
    m_lines.clear();
}

void CEditAgendaDlg::Warn(const std::string& text, const char* title)
{
    platform::MessageBox(GetWidget(), text, title, MB_OK | MB_ICONWARNING);
}
