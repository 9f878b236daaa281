// DDX: members to controls and back; a push changes a control only where it differs.
#include "platform/win/DataExchange.h"

#include <cmath>

#include "platform/win/Controls.h"
#include "platform/win/MessageBox.h"

#include <QAbstractButton>
#include <QAnyStringView>
#include <QButtonGroup>
#include <QComboBox>
#include <QListWidget>
#include <QSlider>

#include <cerrno>
#include <cstdlib>

using namespace platform::win;

namespace platform::win {
QString WidgetText(const QWidget* w);
void SetWidgetText(QWidget* w, const QString& text);
} // namespace platform::win

// The id is stored before the lookup, so a later Fail() knows which control the exchange was
// working on. Each DDX function calls this first and returns without touching its member when it
// gives null.
CWnd* CDataExchange::PrepareCtrl(int id)
{
    m_idLastControl = id;
    CWnd* control = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(id) : nullptr;
    if (!control)
        ReportMisuse("data exchange with control " + std::to_string(id) + ", which the window lacks");
    return control;
}

// Throws, so nothing after the call runs in the caller, and members exchanged earlier in the same
// pass keep their new values. The focus goes to the control of the last PrepareCtrl, and an edit
// also has its whole text selected, ready to be typed over.
void CDataExchange::Fail()
{
    if (CWnd* control = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(m_idLastControl) : nullptr) {
        control->SetFocus();
        if (auto* edit = dynamic_cast<CEdit*>(control))
            edit->SetSel(0, -1);
    }
    throw DataExchangeFailure {};
}

namespace {

QString Q(const CString& text) { return QString::fromStdString(text.str()); }

// Reads a number from a control; a text that is not one fails the exchange.
template <typename T, typename Parse>
void ExchangeNumber(CDataExchange* dx, int id, T& value, Parse parse, const char* complaint, const char* format)
{
    CWnd* control = dx->PrepareCtrl(id);
    if (!control)
        return;
    // Reading accepts spaces around the number and nothing else: " 42 " gives 42, while "42x"
    // stops at the x and fails. A blank field fails too, because begin then rests on the
    // terminator.
    if (dx->m_bSaveAndValidate) {
        std::string text = control->GetWindowText().str();
        const char* begin = text.c_str();
        while (*begin == ' ')
            ++begin;
        char* end = nullptr;
        // The C parsers set errno on a range error but do not clear it on success, so a stale
        // ERANGE would reject a good number.
        errno = 0;
        T parsed = parse(begin, &end);
        while (end && *end == ' ')
            ++end;
        if (*begin == '\0' || !end || *end != '\0' || errno == ERANGE) {
            platform::MessageBox(control->GetWidget() ? control->GetWidget()->window() : nullptr, complaint, "Tamberlyn",
                MB_ICONWARNING);
            // Does not return, so the member keeps its old value when the text is refused. The box
            // comes first because the throw would skip it.
            dx->Fail();
        }
        value = parsed;
    } else {
        CString text;
        text.Format(format, value);
        SetWidgetText(control->GetWidget(), Q(text));
    }
}

} // namespace

void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    CWnd* control = dx->PrepareCtrl(id);
    if (!control)
        return;
    // The form is exchanged at every refresh while recording or playing: a
    // field that shows its member's text already is compared in place, and
    // neither copied into a new string nor set again.
    const std::string& bytes = value.str();
    if (QWidget* w = control->GetWidget();
        w && QAnyStringView::equal(WidgetText(w), QUtf8StringView(bytes.data(), static_cast<qsizetype>(bytes.size()))))
        return;
    if (dx->m_bSaveAndValidate)
        value = control->GetWindowText();
    else
        SetWidgetText(control->GetWidget(), Q(value));
}

// Where long has 64 bits, strtol reads 3000000000 without complaint; the check against the 32-bit
// limits turns that into ERANGE before the cast could change the value.
void DDX_Text(CDataExchange* dx, int id, int& value)
{
    ExchangeNumber(
        dx, id, value,
        [](const char* s, char** end) {
            long v = std::strtol(s, end, 10);
            if (v < INT32_MIN || v > INT32_MAX)
                errno = ERANGE;
            return static_cast<int>(v);
        },
        "Please enter an integer.", "%d");
}

// The "%g" format shows six significant digits, so 0.123456789 appears as 0.123457, and a later
// save stores that shorter number in the member.
void DDX_Text(CDataExchange* dx, int id, double& value)
{
    ExchangeNumber(
        dx, id, value, [](const char* s, char** end) { return std::strtod(s, end); }, "Please enter a number.", "%g");
}

// strtof accepts "inf" and "nan" as text, so the finite test marks them as ERANGE and
// ExchangeNumber refuses them with its box.
void DDX_Text(CDataExchange* dx, int id, float& value)
{
    ExchangeNumber(
        dx, id, value,
        [](const char* s, char** end) {
            const float v = std::strtof(s, end);
            if (!std::isfinite(v))
                errno = ERANGE;
            return v;
        },
        "Please enter a number.", "%g");
}

// A push treats each nonzero value as checked; a save writes back 1 or 0.
void DDX_Check(CDataExchange* dx, int id, int& value)
{
    CWnd* control = dx->PrepareCtrl(id);
    auto* button = control ? qobject_cast<QAbstractButton*>(control->GetWidget()) : nullptr;
    if (!button)
        return;
    if (dx->m_bSaveAndValidate)
        value = button->isChecked() ? 1 : 0;
    else
        SetButtonChecked(button, value != 0);
}

// The value is a position in the button group's list, not a control id. A button without a group
// counts as a group of one, giving 0 or -1.
void DDX_Radio(CDataExchange* dx, int id, int& value)
{
    CWnd* control = dx->PrepareCtrl(id);
    auto* first = control ? qobject_cast<QAbstractButton*>(control->GetWidget()) : nullptr;
    if (!first)
        return;
    QList<QAbstractButton*> buttons;
    if (first->group())
        buttons = first->group()->buttons();
    else
        buttons.append(first);
    if (dx->m_bSaveAndValidate) {
        value = -1;
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i]->isChecked())
                value = i;
    } else {
        // The other buttons are cleared before the wanted one is checked. With three buttons and
        // value 1, buttons 0 and 2 are cleared, then 1 is checked; with -1 or 3, all three end up
        // cleared.
        for (int i = 0; i < buttons.size(); ++i)
            if (i != value)
                SetButtonChecked(buttons[i], false);
        if (value >= 0 && value < buttons.size())
            SetButtonChecked(buttons[value], true);
    }
}

// The direction of the exchange does not matter here. An object that already has a window returns
// at once; otherwise PrepareCtrl reports a missing id and the binding is skipped.
void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    if (control.GetSafeHwnd())
        return;
    CWnd* existing = dx->PrepareCtrl(id);
    if (existing)
        control.SubclassDlgItem(id, dx->m_pDlgWnd);
}

void DDX_CBIndex(CDataExchange* dx, int id, int& value)
{
    CWnd* control = dx->PrepareCtrl(id);
    auto* combo = control ? qobject_cast<QComboBox*>(control->GetWidget()) : nullptr;
    if (!combo)
        return;
    if (dx->m_bSaveAndValidate) {
        value = combo->currentIndex();
    } else if (combo->currentIndex() != value) {
        // Signals are blocked so that a push is not taken for a choice by the user. An index
        // outside the list, such as 5 among 3 items, clears the selection.
        QSignalBlocker block(combo);
        combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
    }
}

// Works through the CListBox wrapper instead of the Qt widget, so GetDlgItem has to yield a
// CListBox for this id; with another wrapper type nothing is exchanged.
void DDX_LBIndex(CDataExchange* dx, int id, int& value)
{
    CWnd* control = dx->PrepareCtrl(id);
    auto* list = control ? dynamic_cast<CListBox*>(control) : nullptr;
    if (!list)
        return;
    if (dx->m_bSaveAndValidate)
        value = list->GetCurSel();
    else if (list->GetCurSel() != value)
        list->SetCurSel(value);
}

// Qt clamps the value to the slider's range: pushing 150 into 0 to 100 shows 100, while the member
// stays 150 until a save reads the slider.
void DDX_Slider(CDataExchange* dx, int id, int& value)
{
    CWnd* control = dx->PrepareCtrl(id);
    auto* slider = control ? qobject_cast<QSlider*>(control->GetWidget()) : nullptr;
    if (!slider)
        return;
    if (dx->m_bSaveAndValidate) {
        value = slider->value();
    } else if (slider->value() != value) {
        QSignalBlocker block(slider);
        slider->setValue(value);
    }
}
