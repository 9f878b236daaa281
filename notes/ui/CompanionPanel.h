// CompanionPanel: what the agenda and markers panels share. Each is a modeless
// window beside the main window around one list: Up and Down step the list's
// selection, a focus on the list hands the typing back to the note entry half a
// second later, keys pressed in the panel do nothing, Enter and Escape do not
// close it, closing it only remembers the selection (the view destroys the
// panel), and a resize stretches the list over the panel above a row of buttons.
#pragma once

#include "platform/win/Controls.h"
#include "platform/win/Dialog.h"
#include "platform/win/Gdi.h"

class CSndEditView;

class CompanionPanel : public CDialog {
public:
    static constexpr UINT_PTR kFocusTimer = 1;
    static constexpr UINT kFocusDelayMs = 500;

    CompanionPanel(UINT templateId, CWnd* parent, int minWidth, int minHeight);

    CListBox& List() { return m_list; }
    // Remembers the selection in the view and marks the panel shown.
    virtual void SaveSelection() = 0;

    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override { }
    void OnCancel() override { }
    void OnClose() override { SaveSelection(); }
    void OnTimer(UINT_PTR id) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnGetMinMaxInfo(MINMAXINFO* info) override;

    void OnUp() { StepSelection(-1); }
    void OnDown() { StepSelection(1); }

protected:
    // Moves the selection by `step`, kept on the list, and starts the focus return.
    void StepSelection(int step);
    void StartFocusReturn() { SetTimer(kFocusTimer, kFocusDelayMs); }
    // Gives the typing back to the main window's note entry.
    virtual void ReturnFocus() = 0;
    // Places the buttons of the row whose top is `top` in a panel `cx` wide.
    virtual void PlaceButtons(int cx, int top) = 0;

    CSndEditView* m_view = nullptr;
    CListBox m_list;
    CFont m_listFont;
    // The controls are made: sizes lay them out from now on.
    bool m_laidOut = false;

private:
    int m_minWidth;
    int m_minHeight;
    DECLARE_MESSAGE_MAP()
};
