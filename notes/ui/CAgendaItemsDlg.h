// CAgendaItemsDlg: the agenda panel (dialog 278), a modeless window beside the
// main window that lists the agenda items; Add Item puts the selected item into
// the notes at the current position. It never destroys itself: closing only
// asks the view, which destroys it on its next tick.
#pragma once

#include "notes/bookmarks/Bookmarks.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialog.h"
#include "platform/win/Gdi.h"
#include "res/ControlIds.h"

class CSndEditView;

class CAgendaItemsDlg : public CDialog {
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
    void SaveSelection();
    void OnAddItem();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override { }
    void OnCancel() override { }
    void OnClose() override;
    void OnTimer(UINT_PTR id) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnGetMinMaxInfo(MINMAXINFO* info) override;

    void OnDblclkList();
    void OnListFocus();
    void OnUp();
    void OnDown();

    CListBox& List() { return m_list; }

private:
    void StepSelection(int step);
    CSndEditView* m_view = nullptr;
    CBookmarks* m_agenda = nullptr;
    CBookmarks* m_notes = nullptr;
    CListBox m_list;
    CFont m_listFont;
    int m_listFilled = 0;

    DECLARE_MESSAGE_MAP()
};
