// The main view's agenda panel: opening and closing it, adding an agenda item
// as a note, placing companion panels on the screen, and closing the child
// panels before a file change.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "notes/ui/CAgendaItemsDlg.h"
#include "notes/ui/MarkersSheet.h"
#include "notes/ui/PanelPlacement.h"
#include "platform/win/System.h"

namespace {

constexpr double kLiveFollowLead = 1.5;

// The wall time of a note made now.
uint32_t WallTimeNow() { return static_cast<uint32_t>(CBookmarks::NowSeconds()); }

} // namespace

void CSndEditView::AgendaPanelDelete::operator()(CAgendaItemsDlg* panel) const
{
    if (!panel)
        return;
    panel->DestroyWindow();
    delete panel;
}

void CSndEditView::OpenAgendaPanel()
{
    if (m_pAgendaDlg) {
        // An open panel is closed by the next tick.
        m_agendaShown = 1;
        return;
    }
    m_agendaShown = 0;
    std::unique_ptr<CAgendaItemsDlg, AgendaPanelDelete> panel(new CAgendaItemsDlg(this));
    panel->SetView(this);
    if (!panel->Create(CAgendaItemsDlg::IDD, this))
        return;
    m_pAgendaDlg = std::move(panel);
    int x = m_agendaRect.left, y = m_agendaRect.top;
    int w = m_agendaRect.Width(), h = m_agendaRect.Height();
    KeepPanelOnScreen(m_pAgendaDlg.get(), x, y, w, h);
    m_agendaRect = CRect(CPoint(x, y), CSize(w, h));
    if (CWnd* entry = GetDlgItem(IDC_NOTE_ENTRY))
        entry->SetFocus();
}

void CSndEditView::DestroyAgendaPanel()
{
    m_pAgendaDlg.reset();
}

void CSndEditView::RefreshAgendaPanel()
{
    if (m_pAgendaDlg)
        m_pAgendaDlg->RefreshList();
}

void CSndEditView::OnAgendaButton() { OpenAgendaPanel(); }

void CSndEditView::OnAgendaMenu() { OpenAgendaPanel(); }

void CSndEditView::OnUpdateAgendaMenu(CCmdUI* ui)
{
    ui->Enable(m_fileState != 0 && IsAgendaRecordingType() && !(m_layoutMode == 2 && !m_fullWidth));
    ui->SetCheck(m_pAgendaDlg ? 1 : 0);
}

void CSndEditView::AddNextAgendaItem()
{
    // The foot pedal's next agenda item goes through the open panel only.
    if (m_pAgendaDlg)
        m_pAgendaDlg->OnAddItem();
}

void CSndEditView::AddAgendaItemAsNote(int index)
{
    if (!m_fileState || !IsAgendaRecordingType() || (EditionCode == EDITION_HALDEN && m_notesListMode == 0))
        return;
    if (!AllowNotesModification()) {
        ClearNoteEntry();
        return;
    }
    double t = NoteTimeNow();
    if (!m_isRecording.load() && m_followLive.load())
        t += kLiveFollowLead;
    if (!m_agenda.SetCurrent(index))
        return;
    const uint32_t timeMs = static_cast<uint32_t>(t * 1000.0);
    const NoteKind kind = m_agenda.GetKind();
    const std::string title = m_agenda.GetTitle();
    const std::string text = m_agenda.GetText();
    const bool stamped = EditionCode == EDITION_VANTREL ? m_followLive != 0 : m_isRecording != 0;
    const uint32_t wallTime = stamped ? WallTimeNow() : 0;
    const int at = m_notes.InsertNoteWithWallTime(timeMs, wallTime, kind, title, text, 0, 0, 0);
    RefreshNotesList(1);
    m_listNotes.SetCurSel(at);
    EnableNoteButtons();
    SafeUpdateData(FALSE);
}

void CSndEditView::KeepPanelOnScreen(CWnd* panel, int& x, int& y, int& w, int& h)
{
    if (!panel)
        return;
    CRect main;
    if (CWnd* frame = GetParentFrame())
        frame->GetWindowRect(&main);
    else
        GetWindowRect(&main);
    const CSize screen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    const PanelPlace place = PlacePanel(main, screen, x, y, w, h);
    x = place.x;
    y = place.y;
    w = place.w;
    h = place.h;
    panel->SetWindowPos(&CWnd::wndTop, place.rect.left, place.rect.top, place.rect.Width(), place.rect.Height(), 0);
}

void CSndEditView::DestroyChildPanels(int keepAgenda)
{
    DestroyMarkersPanel();
    DestroyMonitorDialog();
    if (!keepAgenda)
        DestroyAgendaPanel();
    if (m_pRealTimeVoiceBoost) {
        m_pRealTimeVoiceBoost.reset();
        ResetVoiceBoostPanelFlag();
    }
}

// The agenda editor's Edit Markers: the one-page "Markers" sheet on the given
// tables, which take the page's tables after OK.
int CSndEditView::EditMarkerTables(std::vector<std::string>& labels, std::vector<uint16_t>& noArchive,
    std::vector<uint16_t>& separateNote)
{
    MarkerTables tables = MarkerTables::From(labels, noArchive, separateNote);
    if (!RunMarkersSheet("Markers", tables, this, GetParentFrame()))
        return IDCANCEL;
    labels = tables.labels;
    noArchive = tables.noArchive;
    separateNote = tables.separateNote;
    return IDOK;
}
