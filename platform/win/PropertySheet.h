// Property sheets: a modal dialog of tabbed pages, each page a dialog template.
// A page is built (its controls made, OnInitDialog run) when it is first shown.
// OK asks the active page to let go (OnKillActive: reads its controls; a failed
// read keeps the sheet open), then applies every page built so far (OnApply,
// whose default calls the page's OnOK) and ends with IDOK. Cancel, Escape and the
// close box run every built page's OnCancel and end with IDCANCEL. Scripts know a
// sheet as "Property sheet: " + caption (ModalScript::ExpectSheet).
#pragma once

#include "platform/win/Dialog.h"

#include <vector>

class QTabWidget;

constexpr DWORD PSH_NOAPPLYNOW = 0x0080;
constexpr int ID_APPLY_NOW = 0x3021;

struct PROPSHEETHEADER {
    DWORD dwFlags = 0;
    UINT nStartPage = 0;
};

class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(UINT templateId);

    // The page's tab text: the template's caption.
    CString GetCaption() const;
    bool IsBuilt() const { return m_built; }
    void SetModified(BOOL changed = TRUE);
    bool IsModified() const { return m_modified; }

    virtual BOOL OnSetActive();  // default: TRUE
    virtual BOOL OnKillActive(); // default: UpdateData(TRUE)
    virtual BOOL OnApply();      // default: OnOK(); TRUE
    void OnOK() override { }
    void OnCancel() override { }
    // Enter and Escape belong to the sheet.
    BOOL PreTranslateMessage(MSG*) override { return FALSE; }

    // Builds the page inside `host` (the sheet's tab) and runs OnInitDialog.
    bool BuildInto(QWidget* host);
    // The sheet's window went: the page is built again when next shown.
    void PostNcDestroy() override { m_built = false; }

private:
    bool m_built = false;
    bool m_modified = false;
};

class CPropertySheet : public CDialog {
public:
    explicit CPropertySheet(const CString& caption, CWnd* parent = nullptr, UINT selectPage = 0);

    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    // Before DoModal: the page shown first; while shown: switches to it.
    BOOL SetActivePage(int index);

    INT_PTR DoModal() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    PROPSHEETHEADER m_psh;

private:
    bool Activate(int index);
    void OnApplyNow();
    QTabWidget* Tabs() const;

    CString m_caption;
    std::vector<CPropertyPage*> m_pages;
    int m_active = -1;
    bool m_switching = false;
    DECLARE_MESSAGE_MAP()
};
