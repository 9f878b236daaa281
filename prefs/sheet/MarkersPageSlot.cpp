// The Markers page of the Preferences sheet: filled from the view's three marker
// tables; after OK its tables go back into the view and into both notes lists.
#include "prefs/sheet/MarkersPageSlot.h"

#include "prefs/markers/OptionSettingsMarkers.h"
#include "shell/view/CSndEditView.h"

std::unique_ptr<CPropertyPage> MakeMarkersPage(CSndEditView& view)
{
    MarkerTables tables;
    for (int i = 0; i < CSndEditView::kMarkerCount; ++i) {
        const auto at = static_cast<size_t>(i);
        tables.labels[at] = view.m_markerTexts[i].str();
        tables.noArchive[at] = static_cast<uint16_t>(view.m_markerNoArchive[i]);
        tables.separateNote[at] = static_cast<uint16_t>(view.m_markerAddNow[i]);
    }
    auto page = std::make_unique<OptionSettingsMarkers>();
    page->SetMarkers(tables, &view);
    return page;
}

void TakeMarkersPage(CPropertyPage& page, CSndEditView& view)
{
    MarkerTables tables;
    static_cast<OptionSettingsMarkers&>(page).GetMarkers(tables);
    for (int i = 0; i < CSndEditView::kMarkerCount; ++i) {
        const auto at = static_cast<size_t>(i);
        view.m_markerTexts[i] = tables.labels[at];
        view.m_markerNoArchive[i] = tables.noArchive[at];
        view.m_markerAddNow[i] = tables.separateNote[at];
    }
    // The same tables in the agenda and the notes list, agenda first.
    for (CBookmarks* list : { &view.m_agenda, &view.m_notes }) {
        list->m_markerLabels = tables.labels;
        list->m_markerNoArchive = tables.noArchive;
        list->m_markerSeparateNote = tables.separateNote;
    }
}
