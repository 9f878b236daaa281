// CAgendaItemsDlg: the agenda panel (dialog 278), a modeless window beside the
// main window that lists the agenda items; Add Item puts the selected item into
// the notes at the current position. It never destroys itself: closing only
// asks the view, which destroys it on its next tick.
#pragma once

#include "notes/bookmarks/Bookmarks.h"
#include "notes/ui/CompanionPanel.h"
#include "res/ControlIds.h"

class CAgendaItemsDlg : public CompanionPanel {
public:
    static constexpr UINT IDD = IDD_AGENDA_PANEL;
    // The panel's smallest size, in pixels.
    static constexpr int kMinWidth = 250;
    static constexpr int kMinHeight = 280;
    // The Up and Down buttons, kept hidden.
    explicit CAgendaItemsDlg(CWnd* parent = nullptr);

    void SetView(CSndEditView* view);
    void RefreshList();
    void UpdateListFont();
    void SaveSelection() override;
    void OnAddItem();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    void OnDblclkList();
    void OnListFocus();

private:
    void ReturnFocus() override;
    void PlaceButtons(int cx, int top) override;
    CBookmarks* m_agenda = nullptr;
    CBookmarks* m_notes = nullptr;
    int m_listFilled = 0;

    DECLARE_MESSAGE_MAP()
};
