// OptionSettingsMarkers: the "Markers" property page (274). It lists the 24
// markers, edits one through the marker dialog, deletes one, clears all, and
// saves or loads the set as a marker text file. It works on its own copies of
// the three tables; its owner fills them before the sheet runs and takes them
// back after OK, so Cancel drops every change, a Load included.
#pragma once

#include "notes/ui/MarkersSheet.h"
#include "platform/win/Controls.h"
#include "platform/win/PropertySheet.h"
#include "res/ControlIds.h"

class CSndEditView;

class OptionSettingsMarkers : public CPropertyPage {
public:
    static constexpr UINT IDD = IDD_MARKERS_PAGE;

    OptionSettingsMarkers();

    // Whole copies in; the view only gives Save and Load their starting folder.
    void SetMarkers(const MarkerTables& tables, CSndEditView* view);
    void GetMarkers(MarkerTables& tables) const;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    void FillList();
    void OnEdit();
    void OnListDblClk();
    void OnDelete();
    void OnClearAll();
    void SaveMarkerFile();
    void LoadMarkerFile();

    std::vector<std::string> m_texts;
    std::vector<uint16_t> m_noArchive;
    std::vector<uint16_t> m_separateNote;
    CSndEditView* m_pView = nullptr;

private:
    MarkerTables Tables() const;
    void TakeTables(const MarkerTables& tables);
    std::string StartFolder() const;
    int Box(const char* text, const char* caption, unsigned flags);

    CListBox m_list;
    DECLARE_MESSAGE_MAP()
};
