// Breaking the captions of multi-line buttons at blanks to fit their width.
#include "platform/win/ButtonWrap.h"

#include "platform/win/Resources.h"
#include "platform/win/TemplateBuilder.h"
#include "platform/win/Wnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>

namespace platform::win {

namespace {

// Fills each line greedily: a word joins the line while the result stays within `width` pixels.
// Runs of blanks collapse to one, and a word wider than `width` gets a line of its own rather than
// being split.
QString Wrapped(const QString& text, const QFontMetrics& m, int width)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
        const QString candidate = line.isEmpty() ? word : line + ' ' + word;
        if (!line.isEmpty() && m.horizontalAdvance(candidate) > width) {
            lines << line;
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines.join('\n');
}

} // namespace

void WrapMultiLineButtons(CWnd& window)
{
    const DialogTemplate* tmpl = TemplateOf(window.GetWidget());
    if (!tmpl)
        return;
    QStyle* style = QApplication::style();
    const int indicator =
        style->pixelMetric(QStyle::PM_IndicatorWidth) + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    for (const ControlTemplate& c : tmpl->controls) {
        if (!(c.style & StyleMultiLine) || c.id < 0)
            continue;
        CWnd* control = window.GetDlgItem(c.id);
        auto* button = control ? qobject_cast<QAbstractButton*>(control->GetWidget()) : nullptr;
        if (!button)
            continue;
        // A push button gives up 8 pixels, so one 100 wide wraps at 92; other buttons give up the
        // indicator and the gap beside it.
        const int margin = qobject_cast<QPushButton*>(button) ? 8 : indicator;
        // Breaks left by an earlier call turn back into blanks, so a repeated call wraps afresh
        // for the current width and font.
        const QString text = button->text().replace('\n', ' ');
        button->setText(Wrapped(text, QFontMetrics(button->font()), button->width() - margin));
    }
}

} // namespace platform::win
