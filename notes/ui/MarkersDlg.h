// MarkersDlg: the modeless markers panel (279). It lists the 24 markers; a click
// on "Add" (or a double click on a line) puts the selected marker into the notes,
// and the hidden "Edit Markers" runs the one-page "Edit Current Markers" sheet.
// The panel never destroys itself: closing it asks the view, whose UI tick
// destroys it.
#pragma once

#include "notes/ui/MarkersSheet.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialog.h"
#include "platform/win/Gdi.h"
#include "res/ControlIds.h"

class CSndEditView;

class MarkersDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_MARKERS_PANEL;
    static constexpr UINT_PTR kFocusTimer = 1;
    // The Up and Down buttons, kept hidden.

    explicit MarkersDlg(CWnd* parent = nullptr);

    void SetView(CSndEditView* view) { m_pView = view; }
    void SetMarkers(const std::vector<std::string>& labels, const std::vector<uint16_t>& noArchive,
        const std::vector<uint16_t>& separateNote);
    void FillList();
    // The view's entry to the "Edit Current Markers" sheet.
    void EditMarkers() { OnEditMarkers(); }
    // Remembers the selection in the view and asks the view to close the panel.
    void SaveSelection();
    const MarkerTables& Markers() const { return m_markers; }

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override { }
    void OnCancel() override { }
    void OnClose() override;
    void OnTimer(UINT_PTR id) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMove(int x, int y) override;
    void OnGetMinMaxInfo(MINMAXINFO* info) override;

    void OnAddMarker();
    void OnDblClkList();
    void OnSelChangeList();
    void OnSetFocusList();
    void OnUp();
    void OnDown();
    void OnEditMarkers();

private:
    void FocusNoteEntry();

    CSndEditView* m_pView = nullptr;
    MarkerTables m_markers;
    CFont m_listFont;
    CListBox m_list;
    CBitmapButton m_addButton;
    CBitmapButton m_upButton;
    CBitmapButton m_downButton;
    bool m_laidOut = false;
    DECLARE_MESSAGE_MAP()
};
