// CDialog: a dialog from a template. Modal through DoModal, which goes through the
// modal service (in tests a script step gets the built dialog and acts on it as a
// user would, so the dialog's own code runs), or modeless through Create.
//
// Keys: Enter presses the focused push button, else the default button (the
// template's DefPushButton, else IDOK); Escape and the close box give IDCANCEL.
// The default OnOK reads the controls (UpdateData(TRUE)) and ends with IDOK; the
// default OnCancel ends with IDCANCEL.
#pragma once

#include "platform/win/MessageBox.h"
#include "platform/win/Wnd.h"

class QDialog;

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Builds the dialog, runs OnInitDialog, and shows it modally (or hands it to
    // the test script); returns the EndDialog result (-1 when the template is
    // unknown). The window is destroyed (WM_DESTROY reaches the whole object)
    // before it returns.
    virtual INT_PTR DoModal();
    // Builds a modeless dialog owned by `parent`'s window, runs OnInitDialog and
    // shows it. The caller destroys it later with DestroyWindow.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    // Ends a modal dialog with `result`; hides a modeless one.
    void EndDialog(int result);

    virtual BOOL OnInitDialog(); // default: UpdateData(FALSE); TRUE
    virtual void OnOK();
    virtual void OnCancel();

    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT GetTemplateId() const { return m_nIDTemplate; }
    bool IsModal() const { return m_modal; }
    // The result EndDialog gave, -1 while the dialog runs.
    int GetModalResult() const { return m_nModalResult; }
    // The id Enter presses: the template's default push button, else IDOK.
    int GetDefID() const;
    QDialog* GetDialogWidget() const;

protected:
    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    // Makes the QDialog and its controls; false when the template is unknown.
    bool BuildWindow(bool modal);
    // Makes an empty QDialog owned by the parent's window (sheets fill it).
    QDialog* MakeDialogWidget(bool modal);
    // Runs the built dialog through the modal service (known to scripts by
    // `key`), destroys the window and returns the result.
    INT_PTR RunModalLoop(const std::string& key, const std::string& caption);

private:
    int m_nModalResult = -1;
    bool m_modal = false;
    bool m_inExec = false;
    DECLARE_MESSAGE_MAP()
};

namespace platform::win {
// True while a modal dialog waits for its end (the test script checks that a
// step ended the dialog it was given).
bool DialogStillOpen(const CDialog& dialog);
} // namespace platform::win
