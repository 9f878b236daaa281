// CDialog: modal and modeless dialogs from templates.
#include "platform/win/Dialog.h"

#include "platform/win/DialogPlace.h"
#include "platform/win/ModalService.h"
#include "platform/win/Resources.h"
#include "platform/win/TemplateBuilder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace platform::win;

// The close box, Escape and Return are turned into BN_CLICKED notifications further down, so they
// reach the same OnOK and OnCancel handlers as a click on the button.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_nIDTemplate(templateId), m_pParentWnd(parent)
{
}

CDialog::~CDialog() = default;

QDialog* CDialog::GetDialogWidget() const { return qobject_cast<QDialog*>(GetWidget()); }

// A result of -1 means "not ended yet". It is reset with each new widget, before OnInitDialog
// runs, so one object can be shown again and an early EndDialog is noticed.
QDialog* CDialog::MakeDialogWidget(bool modal)
{
    QWidget* owner = OwnerWindow(m_pParentWnd ? m_pParentWnd->GetWidget() : nullptr);
    auto* widget = new QDialog(owner);
    widget->setModal(modal);
    Attach(widget, true);
    m_modal = modal;
    m_nModalResult = -1;
    return widget;
}

// The template is looked up first, so an unknown id leaves no half-made window. The size is locked
// after the controls are built, and placing comes last so that it works with the final size.
bool CDialog::BuildWindow(bool modal)
{
    const DialogTemplate* dialog = FindDialog(static_cast<int>(m_nIDTemplate));
    if (!dialog) {
        ReportMisuse("no dialog template " + std::to_string(m_nIDTemplate));
        return false;
    }
    QDialog* widget = MakeDialogWidget(modal);
    BuildTemplate(*this, *dialog);
    widget->setFixedSize(widget->size());
    PlaceOverOwner(*this);
    return true;
}

// Returns -1 when the template is unknown. The second FindDialog needs no null check, since
// BuildWindow has just found the same id.
INT_PTR CDialog::DoModal()
{
    CheckUiThread("CDialog::DoModal");
    if (!BuildWindow(true))
        return -1;
    OnInitDialog();
    return RunModalLoop(std::to_string(m_nIDTemplate), FindDialog(static_cast<int>(m_nIDTemplate))->caption);
}

INT_PTR CDialog::RunModalLoop(const std::string& key, const std::string& caption)
{
    QDialog* widget = GetDialogWidget();
    // OnInitDialog may already have called EndDialog or destroyed the window; the loop is then
    // skipped and the stored result is returned.
    if (m_nModalResult == -1 && GetWidget()) {
        platform::ModalRequest request;
        request.kind = "Dialog";
        request.title = caption;
        request.text = key;
        request.dialog = this;
        if (platform::ModalScriptActive() && widget) {
            // The script's step acts on the dialog as shown.
            widget->show();
        }
        platform::ModalAnswer answer = platform::RunModal(request, [&]() -> platform::ModalAnswer {
            // The widget is fetched again when the callback runs, not captured earlier, because
            // the window may have gone by then.
            if (QDialog* d = GetDialogWidget()) {
                m_inExec = true;
                d->exec();
                m_inExec = false;
            }
            return { m_nModalResult, {} };
        });
        // A result set by EndDialog wins; the answer's own result counts when nothing has ended
        // the dialog, as when the callback was not run.
        if (m_nModalResult == -1)
            m_nModalResult = answer.result;
    }
    DestroyWindow();
    m_modal = false;
    return m_nModalResult;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    CheckUiThread("CDialog::Create");
    m_nIDTemplate = templateId;
    // A null parent keeps the one given to the constructor.
    if (parent)
        m_pParentWnd = parent;
    if (!BuildWindow(false))
        return FALSE;
    // A modeless dialog is a tool window of its owner: it stays in front of the
    // main window, leaves the task bar alone and goes with it when minimised.
    if (QWidget* widget = GetWidget())
        widget->setWindowFlag(Qt::Tool, true);
    OnInitDialog();
    // Fetched again because OnInitDialog can destroy the window; Create still returns TRUE then.
    if (QWidget* widget = GetWidget()) {
        widget->show();
        widget->raise();
    }
    return TRUE;
}

// A modeless dialog is just hidden: its window lives on and the result is dropped. For a modal one
// the result is stored before done() makes exec() return, so RunModalLoop finds it.
void CDialog::EndDialog(int result)
{
    CheckUiThread("CDialog::EndDialog");
    QDialog* widget = GetDialogWidget();
    if (!m_modal) {
        if (widget)
            widget->hide();
        return;
    }
    m_nModalResult = result;
    if (widget)
        widget->done(result);
}

// Fills the controls from the members, so an override that skips this base call has to do so
// itself. DoModal and Create ignore the return value.
BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

// When a field does not read, the dialog stays open with the focus on that field.
void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The close box asks as Escape does.
    if (message == WM_CLOSE) {
        // A disabled Cancel button blocks closing, while a dialog without one still gets the
        // IDCANCEL command. Returning 0 keeps the message from the base class.
        CWnd* cancel = GetDlgItem(IDCANCEL);
        if (!cancel || cancel->IsWindowEnabled())
            NotifyFromChild(IDCANCEL, BN_CLICKED, cancel ? cancel->GetSafeHwnd() : HWND {});
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

// Looks at direct children for the first button marked pwDefault that has a wrapper, and falls
// back to IDOK.
int CDialog::GetDefID() const
{
    if (QWidget* w = GetWidget())
        for (QObject* child : w->children())
            if (auto* b = qobject_cast<QAbstractButton*>(child); b && b->property("pwDefault").toBool())
                if (CWnd* control = FromWidget(b))
                    return control->GetDlgCtrlID();
    return IDOK;
}

// TRUE means the key is used up. Releases of Return and Escape are swallowed as well, so the
// focused control does not see half a keystroke.
BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    if (msg->wParam != VK_RETURN && msg->wParam != VK_ESCAPE)
        return FALSE;
    if (msg->message != WM_KEYDOWN)
        return msg->message == WM_KEYUP;
    if (msg->wParam == VK_ESCAPE) {
        CWnd* cancel = GetDlgItem(IDCANCEL);
        if (!cancel || cancel->IsWindowEnabled())
            NotifyFromChild(IDCANCEL, BN_CLICKED, cancel ? cancel->GetSafeHwnd() : HWND {});
        return TRUE;
    }
    QWidget* focus = GetWidget() ? GetWidget()->focusWidget() : nullptr;
    // An edit marked pwWantReturn gets the key itself, to start a new line.
    if (auto* edit = qobject_cast<QPlainTextEdit*>(focus); edit && edit->property("pwWantReturn").toBool())
        return FALSE;
    auto* button = qobject_cast<QAbstractButton*>(focus);
    // Return clicks a focused push button in preference to the default one. Check boxes and radio
    // buttons are left out, so there it goes on to the default button.
    if (button && !qobject_cast<QCheckBox*>(button) && !qobject_cast<QRadioButton*>(button)) {
        if (CWnd* control = FromWidget(button))
            NotifyFromChild(control->GetDlgCtrlID(), BN_CLICKED, control->GetSafeHwnd());
        return TRUE;
    }
    int id = GetDefID();
    CWnd* control = GetDlgItem(id);
    if (!control || control->IsWindowEnabled())
        NotifyFromChild(id, BN_CLICKED, control ? control->GetSafeHwnd() : HWND {});
    return TRUE;
}

namespace platform::win {
// Turns false as soon as EndDialog stores a result, even if the modal loop has not returned yet.
bool DialogStillOpen(const CDialog& dialog) { return dialog.IsModal() && dialog.GetModalResult() == -1; }
} // namespace platform::win
