// Property sheets and their pages.
#include "platform/win/PropertySheet.h"

#include "platform/win/DialogPlace.h"
#include "platform/win/Resources.h"
#include "platform/win/TemplateBuilder.h"
#include "platform/win/Gdi.h"

#include <QDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

using namespace platform::win;

// ---- CPropertyPage

CPropertyPage::CPropertyPage(UINT templateId)
    : CDialog(templateId)
{
}

// A page whose template is not registered has an empty caption, so DoModal still gives it a tab,
// without text.
CString CPropertyPage::GetCaption() const
{
    const DialogTemplate* t = FindDialog(static_cast<int>(m_nIDTemplate));
    return t ? CString(t->caption) : CString();
}

void CPropertyPage::SetModified(BOOL changed) { m_modified = changed != 0; }

BOOL CPropertyPage::OnSetActive() { return TRUE; }
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

// The sheet's OK and Apply both come here, so a page that overrides just OnOK saves its values
// either way.
BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

bool CPropertyPage::BuildInto(QWidget* host)
{
    const DialogTemplate* t = FindDialog(static_cast<int>(m_nIDTemplate));
    // A page without a template stays unbuilt, and OK, Apply and Cancel pass over it.
    if (!t) {
        ReportMisuse("no page template " + std::to_string(m_nIDTemplate));
        return false;
    }
    Attach(host, false);
    BuildTemplate(*this, *t);
    // Set before OnInitDialog, so code run from there already sees the page as built.
    m_built = true;
    OnInitDialog();
    return true;
}

// ---- CPropertySheet

BEGIN_MESSAGE_MAP(CPropertySheet, CDialog)
    ON_COMMAND(ID_APPLY_NOW, &CPropertySheet::OnApplyNow)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet(const CString& caption, CWnd* parent, UINT selectPage)
    : CDialog(0, parent), m_caption(caption)
{
    m_psh.nStartPage = selectPage;
}

// The sheet keeps the bare pointer and never deletes it, so the page must live as long as the
// sheet uses it. Null is ignored.
void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (page)
        m_pages.push_back(page);
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

// Outside DoModal m_active is -1, and the page due to be shown first counts as active.
int CPropertySheet::GetActiveIndex() const { return m_active >= 0 ? m_active : static_cast<int>(m_psh.nStartPage); }

// Null while the sheet has no window, which is how SetActivePage tells the two cases apart. The
// search stops at direct children so that a tab widget inside a page is not taken for the sheet's
// own.
QTabWidget* CPropertySheet::Tabs() const
{
    return GetWidget() ? GetWidget()->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

BOOL CPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return FALSE;
    if (!Tabs()) {
        m_psh.nStartPage = static_cast<UINT>(index);
        return TRUE;
    }
    return Activate(index) ? TRUE : FALSE;
}

// Both a click on a tab and SetActivePage end here. The page being left may refuse through
// OnKillActive; otherwise the next page is built if this is its first showing, its tab is brought
// up and OnSetActive runs. The caller must pass an index within the page list.
bool CPropertySheet::Activate(int index)
{
    QTabWidget* tabs = Tabs();
    if (!tabs || m_switching)
        return false;
    if (index == m_active)
        return true;
    // The page handlers below can run code that asks for another switch; the flag turns such a
    // nested call away.
    m_switching = true;
    if (CPropertyPage* current = GetPage(m_active); current && current->IsBuilt() && !current->OnKillActive()) {
        // After a click the tab widget already shows the new tab, so it is put back, with signals
        // blocked to keep this from counting as another switch.
        QSignalBlocker block(tabs);
        tabs->setCurrentIndex(m_active);
        m_switching = false;
        return false;
    }
    CPropertyPage* next = GetPage(index);
    if (!next->IsBuilt())
        next->BuildInto(tabs->widget(index));
    {
        QSignalBlocker block(tabs);
        tabs->setCurrentIndex(index);
    }
    // Updated before OnSetActive, so GetActivePage called from there gives the new page.
    m_active = index;
    next->OnSetActive();
    m_switching = false;
    return true;
}

INT_PTR CPropertySheet::DoModal()
{
    CheckUiThread("CPropertySheet::DoModal");
    QDialog* dialog = MakeDialogWidget(true);
    dialog->setFont(DialogFont());
    dialog->setWindowTitle(QString::fromStdString(m_caption.str()));
    auto* tabs = new QTabWidget(dialog);
    QSize pageSize(0, 0);
    for (CPropertyPage* page : m_pages) {
        const DialogTemplate* t = FindDialog(static_cast<int>(page->GetTemplateId()));
        QSize size = t ? TemplateClientSize(*t) : QSize(100, 50);
        // Takes the larger width and height separately: pages of 300x200 and 250x260 give 300x260.
        pageSize = pageSize.expandedTo(size);
        auto* host = new QWidget;
        tabs->addTab(host, QString::fromStdString(page->GetCaption().str()));
    }
    for (int i = 0; i < tabs->count(); ++i)
        tabs->widget(i)->setMinimumSize(pageSize);
    const int margin = 7;
    tabs->move(margin, margin);
    // The page hosts have no layout, so the tab widget's own hint leaves them
    // out: the tab row and frame around the largest page.
    tabs->resize(tabs->sizeHint().expandedTo(
        QSize(pageSize.width() + 4, pageSize.height() + tabs->tabBar()->sizeHint().height() + 4)));
    // Buttons at the bottom right, as the standard sheet has them.
    std::vector<std::pair<int, const char*>> buttons { { IDOK, "OK" }, { IDCANCEL, "Cancel" } };
    if (!(m_psh.dwFlags & PSH_NOAPPLYNOW))
        buttons.push_back({ ID_APPLY_NOW, "&Apply" });
    const QSize buttonSize(75, 23);
    // Lines up the last button with the right edge of the tabs. With tabs 400 wide and three
    // buttons, x starts at 7 + 400 - 243 + 6 = 170, and the last button runs from 332 to 407.
    int x = margin + tabs->width() - static_cast<int>(buttons.size()) * (buttonSize.width() + 6) + 6;
    int y = margin + tabs->height() + margin;
    for (auto [id, text] : buttons) {
        auto* b = new QPushButton(QString::fromUtf8(text), dialog);
        // Qt makes buttons in a dialog auto-default, which would let a focused Cancel or Apply
        // take Enter from OK.
        b->setAutoDefault(false);
        b->setDefault(id == IDOK);
        b->setProperty("pwDefault", id == IDOK);
        b->setGeometry(QRect(QPoint(x, y), buttonSize));
        RegisterChild(id, b);
        auto wrapper = std::make_unique<CWnd>();
        wrapper->Attach(b, false);
        AdoptChild(std::move(wrapper));
        x += buttonSize.width() + 6;
    }
    dialog->setFixedSize(margin * 2 + tabs->width(), y + buttonSize.height() + margin);
    PlaceOverOwner(*this);
    // Connected after the tabs are added, so adding them does not call Activate. The handle is
    // looked up on each signal, and nothing happens if it no longer leads to a sheet.
    QObject::connect(tabs, &QTabWidget::currentChanged, dialog, [h = GetSafeHwnd()](int index) {
        if (auto* sheet = dynamic_cast<CPropertySheet*>(platform::win::FromHandle(h)))
            sheet->Activate(index);
    });
    // With no page current, Activate has none to ask for leave and does not mistake the start page
    // for one already shown.
    m_active = -1;
    int start = static_cast<int>(m_psh.nStartPage) < GetPageCount() ? static_cast<int>(m_psh.nStartPage) : 0;
    if (GetPageCount() > 0)
        Activate(start);
    OnInitDialog();
    INT_PTR result = RunModalLoop("Property sheet: " + m_caption.str(), m_caption.str());
    m_active = -1;
    return result;
}

// A page whose OnApply fails keeps its modified mark, and the remaining pages are still applied.
void CPropertySheet::OnApplyNow()
{
    CPropertyPage* active = GetActivePage();
    if (active && active->IsBuilt() && !active->OnKillActive())
        return;
    for (CPropertyPage* page : m_pages)
        if (page->IsBuilt() && page->OnApply())
            page->SetModified(FALSE);
}

// Unlike Apply, this stops at the first page that refuses; pages before it have been applied by
// then.
void CPropertySheet::OnOK()
{
    CPropertyPage* active = GetActivePage();
    if (active && active->IsBuilt() && !active->OnKillActive())
        return;
    for (CPropertyPage* page : m_pages)
        if (page->IsBuilt() && !page->OnApply())
            return;
    EndDialog(IDOK);
}

void CPropertySheet::OnCancel()
{
    for (CPropertyPage* page : m_pages)
        if (page->IsBuilt())
            page->OnCancel();
    EndDialog(IDCANCEL);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* msg) { return CDialog::PreTranslateMessage(msg); }
