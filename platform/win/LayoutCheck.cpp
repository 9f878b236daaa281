// The layout check and the window pictures.
#include "platform/win/LayoutCheck.h"

#include "platform/win/Resources.h"
#include "platform/win/TemplateBuilder.h"
#include "platform/win/Wnd.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>

#include <cstdlib>
#include <set>

namespace platform::win {
namespace {

// Gives the text as drawn, since a mnemonic marker takes no width: each '&' that has a character
// after it is skipped and that character is copied unseen. "&Save" gives "Save" and "A && B" gives
// "A & B"; an '&' at the very end has nothing to mark and is kept.
QString Plain(const QString& text)
{
    // '&' marks a mnemonic; "&&" is one '&'.
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// Labels a control for the problem lines, such as: control 12 "&Save". The text is quoted raw,
// with its '&', so it can be searched for in the template. The id is -1 when the widget has no
// CWnd, and a control without text gets the id alone.
std::string Name(QWidget* w)
{
    CWnd* window = CWnd::FromWidget(w);
    int id = window ? window->GetDlgCtrlID() : -1;
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        text = b->text();
    else if (auto* l = qobject_cast<QLabel*>(w))
        text = l->text();
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        text = g->title();
    std::string name = "control " + std::to_string(id);
    if (!text.isEmpty())
        name += " \"" + text.toStdString() + "\"";
    return name;
}

int IdOf(QWidget* w)
{
    CWnd* window = CWnd::FromWidget(w);
    return window ? window->GetDlgCtrlID() : -1;
}

// Why the control's text does not fit, or "".
std::string CutText(QWidget* w)
{
    QFontMetrics fm(w->font());
    QRect r = w->rect();
    if (auto* l = qobject_cast<QLabel*>(w)) {
        // A label that shows a picture or nothing has no text to cut.
        if (!l->pixmap().isNull() || l->text().isEmpty())
            return {};
        QString text = l->text();
        int flags = static_cast<int>(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
        // The text is laid out at the label's real width with a height of 100000, so that the
        // height can grow freely and need.height() tells how much the wrapped text takes.
        QRect need = fm.boundingRect(QRect(0, 0, r.width(), 100000), flags, text);
        // A word longer than the line is cut by the system, not wrapped.
        for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            if (fm.horizontalAdvance(word) > r.width())
                return "word \"" + word.toStdString() + "\" is wider than the label";
        // With word wrap on, only the height decides, as the width was already given to the
        // layout; without it both directions count.
        if (need.height() > r.height() || (!l->wordWrap() && need.width() > r.width()))
            return "needs " + std::to_string(need.width()) + " x " + std::to_string(need.height()) + " px, has "
                + std::to_string(r.width()) + " x " + std::to_string(r.height());
        return {};
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        // 16 px are added to the title's own width: a 90 px title needs 106, so it is reported in
        // a box 100 px wide.
        int need = fm.horizontalAdvance(Plain(g->title())) + 16;
        return need > r.width() ? "title needs " + std::to_string(need) + " px, has " + std::to_string(r.width()) : std::string();
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (b->text().isEmpty())
            return {};
        // A caption broken into lines (a multi-line button) is as wide as its widest line.
        const QStringList lines = Plain(b->text()).split(QLatin1Char('\n'));
        int textWidth = 0;
        for (const QString& line : lines)
            textWidth = std::max(textWidth, fm.horizontalAdvance(line));
        int room = r.width();
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
            QStyle::PixelMetric indicator = qobject_cast<QCheckBox*>(b) ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth;
            // The square or circle and the gap after it come out of the room, as the current style
            // measures them. With 13 and 6 px, a check box 100 px wide leaves 81 px for its text.
            room -= b->style()->pixelMetric(indicator, nullptr, b) + b->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
        } else if (qobject_cast<QPushButton*>(b)) {
            room -= 6; // the button's raised edge, 3 px a side
        } else {
            return {}; // drawn buttons show bitmaps
        }
        if (textWidth > room)
            return "text needs " + std::to_string(textWidth) + " px, has " + std::to_string(room);
        // The first line takes the full font height and each further one a line spacing: three
        // lines at height 15 and spacing 16 need 15 + 2 * 16 = 47 px.
        const int textHeight = fm.height() + static_cast<int>(lines.size() - 1) * fm.lineSpacing();
        if (textHeight > r.height())
            return "text needs " + std::to_string(textHeight) + " px of height, has " + std::to_string(r.height());
        return {};
    }
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        int arrow = c->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, c) + 6;
        // Every item is measured, not just the current one, because the user may choose any of
        // them later. The first that does not fit is reported and ends the search.
        for (int i = 0; i < c->count(); ++i) {
            int need = fm.horizontalAdvance(c->itemText(i)) + arrow;
            if (need > r.width())
                return "item \"" + c->itemText(i).toStdString() + "\" needs " + std::to_string(need) + " px, has "
                    + std::to_string(r.width());
        }
        return {};
    }
    // Only the height is checked: a line edit scrolls sideways, so a long text in it is no layout
    // fault.
    if (qobject_cast<QLineEdit*>(w)) {
        if (fm.height() > r.height())
            return "a line needs " + std::to_string(fm.height()) + " px of height, has " + std::to_string(r.height());
    }
    return {};
}

} // namespace

std::string ScreensFolder()
{
    if (const char* env = std::getenv("TAMBERLYN_SCREENS"); env && *env)
        return env;
    QString cwd = QDir::currentPath();
    int at = cwd.lastIndexOf(QStringLiteral("/build/"));
    // A path that ends in "/build" has no slash after it, so the search above misses it. The 6 is
    // the length of "/build": "/src/app/build" has 14 characters and is cut at 8, giving
    // "/src/app/build/screens".
    if (at < 0 && cwd.endsWith(QStringLiteral("/build")))
        at = static_cast<int>(cwd.size()) - 6;
    if (at >= 0)
        return (cwd.left(at) + QStringLiteral("/build/screens")).toStdString();
    return (cwd + QStringLiteral("/build/screens")).toStdString();
}

// Collects the visible child controls while checking each one alone, then compares them in pairs,
// and saves the picture last. Problems do not stop the run, so one report lists them all and the
// picture is still attempted; only a window without a widget returns early.
LayoutReport CheckLayout(CWnd& window, const std::string& name, const std::string& folder)
{
    LayoutReport report;
    QWidget* host = window.GetWidget();
    if (!host) {
        report.problems.push_back("the window has no widget");
        return report;
    }
    // The window may never have been shown, and Qt applies style and fonts only on polishing;
    // without this the measurements could use the wrong font.
    host->ensurePolished();
    const DialogTemplate* t = TemplateOf(host);
    std::set<std::pair<int, int>> allowed;
    if (t)
        for (auto [a, b] : t->overlapsAllowed) {
            // Both orders are stored because the pair loop meets the controls in child order,
            // which need not be the order the template names them in.
            allowed.insert({ a, b });
            allowed.insert({ b, a });
        }
    std::vector<QWidget*> controls;
    for (QObject* child : host->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // Children that are windows of their own lie outside this layout, and those without a CWnd
        // are not controls of the program.
        if (!w || w->isWindow() || !CWnd::FromWidget(w))
            continue;
        // Tested before visibility, so a missing bitmap is reported for hidden controls too.
        if (w->property("pwMissingBitmap").toBool())
            report.problems.push_back(Name(w) + ": bitmap \"" + w->property("pwBitmap").toString().toStdString()
                + "\" is not in the registry");
        // Visibility is asked relative to the host: isVisible() would be false for every control
        // while the host itself is not shown.
        if (!w->isVisibleTo(host))
            continue;
        controls.push_back(w);
        QRect g = w->geometry();
        // Touching the edge is still inside: in a host 200 px wide, a control at x 150 may be 50
        // px wide, but not 51.
        if (!host->rect().contains(g))
            report.problems.push_back(Name(w) + " at " + std::to_string(g.x()) + "," + std::to_string(g.y()) + " "
                + std::to_string(g.width()) + " x " + std::to_string(g.height()) + " lies outside the window ("
                + std::to_string(host->width()) + " x " + std::to_string(host->height()) + ")");
        if (std::string cut = CutText(w); !cut.empty())
            report.problems.push_back(Name(w) + ": text cut off: " + cut);
    }
    for (size_t i = 0; i < controls.size(); ++i) {
        // Starting at i + 1 meets each pair once and never compares a control with itself.
        for (size_t j = i + 1; j < controls.size(); ++j) {
            QRect a = controls[i]->geometry(), b = controls[j]->geometry();
            QRect both = a.intersected(b);
            // Neighbours that only touch share no pixel: one covering x 0 to 49 and one starting
            // at 50 give an empty intersection.
            if (both.isEmpty())
                continue;
            // A group box is excused only when it holds the other control entirely; a control that
            // crosses its frame is still reported.
            bool groupAround = (qobject_cast<QGroupBox*>(controls[i]) && a.contains(b))
                || (qobject_cast<QGroupBox*>(controls[j]) && b.contains(a));
            if (groupAround || allowed.count({ IdOf(controls[i]), IdOf(controls[j]) }))
                continue;
            report.problems.push_back(Name(controls[i]) + " and " + Name(controls[j]) + " overlap by "
                + std::to_string(both.width()) + " x " + std::to_string(both.height()) + " px");
        }
    }
    QDir().mkpath(QString::fromStdString(folder));
    QString path = QString::fromStdString(folder + "/" + name + ".png");
    QPixmap picture = host->grab();
    // The path is reported only after a successful save, so an empty one tells the caller that no
    // picture was written.
    if (!picture.isNull() && picture.save(path, "PNG"))
        report.picture = path.toStdString();
    return report;
}

} // namespace platform::win
