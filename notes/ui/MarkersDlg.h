// MarkersDlg: the modeless markers panel (279). It lists the 24 markers; a click
// on "Add" (or a double click on a line) puts the selected marker into the notes,
// and the hidden "Edit Markers" runs the one-page "Edit Current Markers" sheet.
// The panel never destroys itself: closing it asks the view, whose UI tick
// destroys it.
#pragma once

#include "notes/ui/CompanionPanel.h"
#include "notes/ui/MarkersSheet.h"
#include "res/ControlIds.h"

class MarkersDlg : public CompanionPanel {
public:
    static constexpr UINT IDD = IDD_MARKERS_PANEL;
    // The panel's smallest size, in pixels.
    static constexpr int kMinWidth = 250;
    static constexpr int kMinHeight = 266;
    // The Up and Down buttons, kept hidden.

    explicit MarkersDlg(CWnd* parent = nullptr);

    void SetView(CSndEditView* view) { m_view = view; }
    void SetMarkers(const std::vector<std::string>& labels, const std::vector<uint16_t>& noArchive,
        const std::vector<uint16_t>& separateNote);
    void FillList();
    // The view's entry to the "Edit Current Markers" sheet.
    void EditMarkers() { OnEditMarkers(); }
    // Remembers the selection in the view and asks the view to close the panel.
    void SaveSelection() override;
    const MarkerTables& Markers() const { return m_markers; }

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMove(int x, int y) override;

    void OnAddMarker();
    void OnDblClkList();
    void OnSelChangeList();
    void OnSetFocusList();
    void OnEditMarkers();

private:
    void FocusNoteEntry();
    void ReturnFocus() override { FocusNoteEntry(); }
    void PlaceButtons(int cx, int top) override;

    MarkerTables m_markers;
    CBitmapButton m_addButton;
    CBitmapButton m_upButton;
    CBitmapButton m_downButton;
    DECLARE_MESSAGE_MAP()
};
