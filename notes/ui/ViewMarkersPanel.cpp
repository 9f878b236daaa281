// The view's markers panel: opening it (or asking it to close when it is open),
// destroying it at the UI tick, refreshing it from the agenda's marker tables, and
// the menu commands that reach it.
#include "shell/view/CSndEditView.h"

#include "notes/ui/CompanionPanels.h"
#include "notes/ui/MarkersDlg.h"

namespace {

// The cast holds because OpenMarkersPanel stores a MarkersDlg in the view's CDialog pointer.
MarkersDlg* Panel(CDialog* dialog) { return static_cast<MarkersDlg*>(dialog); }

} // namespace

void CSndEditView::OpenMarkersPanel()
{
    // An open panel is not created again; the flag stays set until DestroyMarkersPanel resets it.
    if (m_pMarkersDlg) {
        m_markersShown = 1;
        return;
    }
    auto panel = std::make_unique<MarkersDlg>(this);
    panel->SetView(this);
    // The tables go in before Create, which runs OnInitDialog. If Create fails, the unique_ptr
    // frees the panel and m_pMarkersDlg stays null.
    panel->SetMarkers(m_agenda.m_markerLabels, m_agenda.m_markerNoArchive, m_agenda.m_markerSeparateNote);
    if (!panel->Create(MarkersDlg::IDD, this))
        return;
    // From here the view owns the panel through a raw pointer, which DestroyMarkersPanel must
    // delete.
    m_pMarkersDlg = panel.release();
    m_pMarkersDlg->SetWindowText(" Markers");
    int x = m_markersRect.left, y = m_markersRect.top;
    int w = m_markersRect.Width(), h = m_markersRect.Height();
    KeepPanelOnScreen(m_pMarkersDlg, x, y, w, h);
    m_markersRect = CRect(CPoint(x, y), CSize(w, h));
    m_pMarkersDlg->ShowWindow(SW_SHOW);
    SetFocus();
    FocusNewNote();
}

void CSndEditView::DestroyMarkersPanel()
{
    if (!m_pMarkersDlg)
        return;
    // The member is cleared before DestroyWindow, so view code reached during the teardown finds
    // no panel.
    CDialog* panel = m_pMarkersDlg;
    m_pMarkersDlg = nullptr;
    panel->DestroyWindow();
    delete Panel(panel);
    m_markersShown = 0;
}

void CSndEditView::RefreshMarkersPanel()
{
    if (!m_pMarkersDlg)
        return;
    Panel(m_pMarkersDlg)->SetMarkers(m_agenda.m_markerLabels, m_agenda.m_markerNoArchive,
        m_agenda.m_markerSeparateNote);
    Panel(m_pMarkersDlg)->FillList();
}

void CSndEditView::OnMarkersMenu() { OpenMarkersPanel(); }

void CSndEditView::OnUpdateMarkersMenu(CCmdUI* ui)
{
    // In layout mode 2 the command also needs m_fullWidth.
    ui->Enable(m_fileState != 0 && IsAgendaRecordingType() && !(m_layoutMode == 2 && !m_fullWidth));
    ui->SetCheck(m_pMarkersDlg ? 1 : 0);
}

void CSndEditView::OnEditMarkersMenu()
{
    // Calling OpenMarkersPanel on an open panel would ask it to close, hence this test. The second
    // test covers a failed creation.
    if (!m_pMarkersDlg)
        OpenMarkersPanel();
    if (m_pMarkersDlg)
        Panel(m_pMarkersDlg)->EditMarkers();
    DockCompanionWindows();
}

void CSndEditView::OnUpdateEditMarkersMenu(CCmdUI* ui) { ui->Enable(m_fileState != 0); }
