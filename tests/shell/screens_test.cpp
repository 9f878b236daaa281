// Shots of the main form in every edition and of the small dialogs as the
// program builds them (1920 x 1080, 96 dpi), checked for what a user would see
// go wrong: a visible control outside its window, two visible controls over
// each other where the template does not put them so, a text cut off, a bitmap
// that does not resolve. The PNGs go to build/screens/.
#include "ShellFixture.h"

#include "engine/soundcard/CMissingSoundCardDlg.h"
#include "platform/win/ControlWidgets.h"
#include "platform/win/ModalService.h"
#include "platform/win/Resources.h"
#include "platform/win/TemplateBuilder.h"
#include "platform/win/UserInput.h"
#include "shell/dialogs/COSWarningDlg.h"
#include "shell/dialogs/CPauseConfirmDlg.h"
#include "shell/dialogs/CTamberlynMessageDlg.h"
#include "shell/view/CSndEditView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <set>
#include <string>
#include <vector>

using namespace platform::win;
namespace user = platform::win::user;

namespace {

QString ScreensDir()
{
    // Test executables live in build/<kind>/tests; the shots go to build/screens.
    QDir dir(QCoreApplication::applicationDirPath() + "/../../screens");
    dir.mkpath(".");
    return dir.absolutePath();
}

struct Shown {
    int id;
    QWidget* widget;
};

std::vector<Shown> VisibleControls(QWidget* host)
{
    std::vector<Shown> shown;
    for (QWidget* w : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->isVisibleTo(host))
            continue;
        CWnd* control = CWnd::FromWidget(w);
        shown.push_back({ control ? control->GetDlgCtrlID() : -1, w });
    }
    return shown;
}

// The problems a user would see in a built window; empty when none.
std::vector<std::string> LayoutProblems(CWnd& window)
{
    std::vector<std::string> problems;
    QWidget* host = window.GetWidget();
    const DialogTemplate* tmpl = TemplateOf(host);
    if (!tmpl)
        return { "no template" };
    std::set<std::pair<int, int>> allowed;
    for (auto [a, b] : tmpl->overlapsAllowed) {
        allowed.insert({ a, b });
        allowed.insert({ b, a });
    }
    const std::vector<Shown> shown = VisibleControls(host);
    const QRect inside = host->rect();
    QStyle* style = QApplication::style();
    const int indicator =
        style->pixelMetric(QStyle::PM_IndicatorWidth) + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);

    for (size_t i = 0; i < shown.size(); ++i) {
        const Shown& s = shown[i];
        const QRect r = s.widget->geometry();
        const std::string name = std::to_string(s.id) + " " + s.widget->metaObject()->className();
        if (!inside.contains(r))
            problems.push_back(name + " outside the window");
        for (size_t j = i + 1; j < shown.size(); ++j) {
            if (!r.intersects(shown[j].widget->geometry()))
                continue;
            if (s.id == -1 || shown[j].id == -1 || !allowed.count({ s.id, shown[j].id }))
                problems.push_back(name + " over " + std::to_string(shown[j].id));
        }

        const QFontMetrics m(s.widget->font());
        if (auto* bitmap = dynamic_cast<BitmapButtonWidget*>(s.widget)) {
            for (char face : { 'U', 'D', 'X' })
                if (!FindBitmap(bitmap->Name(face)))
                    problems.push_back(name + " bitmap " + bitmap->Name(face) + " unknown");
            if (bitmap->BitmapSize().isEmpty())
                problems.push_back(name + " has no bitmap");
        } else if (auto* label = qobject_cast<QLabel*>(s.widget)) {
            if (label->property("pwMissingBitmap").toBool())
                problems.push_back(name + " bitmap missing");
            if (!label->text().isEmpty()) {
                const QRect need =
                    m.boundingRect(QRect(0, 0, r.width(), 10000), Qt::TextWordWrap | label->alignment(), label->text());
                if (need.width() > r.width() || need.height() > r.height())
                    problems.push_back(name + " text cut: " + label->text().toStdString());
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(s.widget)) {
            const QStringList lines = button->text().split('\n');
            int widest = 0;
            for (const QString& line : lines)
                widest = std::max(widest, m.horizontalAdvance(QString(line).remove('&')));
            const int margin = qobject_cast<QPushButton*>(button) ? 8 : indicator;
            const int height = m.height() + (lines.size() - 1) * m.lineSpacing();
            if (widest + margin > r.width() || height > r.height() + 2)
                problems.push_back(name + " text cut: " + button->text().toStdString());
        } else if (auto* edit = qobject_cast<QLineEdit*>(s.widget)) {
            if (m.horizontalAdvance(edit->text()) + 4 > r.width())
                problems.push_back(name + " text cut: " + edit->text().toStdString());
        }
    }
    return problems;
}

void Shoot(CWnd& window, const QString& file)
{
    const QString path = ScreensDir() + "/" + file;
    ASSERT_TRUE(window.GetWidget()->grab().save(path)) << path.toStdString();
}

using ScreensTest = ShellTest;

TEST_F(ScreensTest, MainFormInEveryEdition)
{
    for (int edition = EDITION_LISKET; edition <= EDITION_TESSALY; ++edition) {
        SCOPED_TRACE(edition);
        InitTamberlynFeatures(edition);
        CFrameWnd frame;
        CSndEditView view;
    ASSERT_TRUE(CreateMainWindow(frame, view));
        view.m_strStatus = "Ready";
        view.m_strTime = "00:12:34";
        view.m_strDate = "May 12, 2026";
        view.m_strFileName = "Meeting 2026-05-12.wav";
        view.m_strTitle = "Council meeting";
        view.m_strNoteTime = "00:12:30";
        view.UpdateData(FALSE);
        view.m_listNotes.AddString("00:00:05  Start Recording");
        view.m_listNotes.AddString("00:12:30  Budget, item 4");
        frame.GetMainWindow()->show();
        for (const std::string& p : LayoutProblems(view))
            ADD_FAILURE() << p;
        Shoot(view, QString("shell_form291_edition%1.png").arg(edition));
    }
}

TEST_F(ScreensTest, SmallDialogs)
{
    std::vector<std::string> failures;
    platform::ModalScript script([&](const std::string& m) { failures.push_back(m); });
    auto check = [&](const QString& file, int cancelId) {
        return [&, file, cancelId](CDialog& d) {
            for (const std::string& p : LayoutProblems(d))
                ADD_FAILURE() << file.toStdString() << ": " << p;
            Shoot(d, file);
            user::ClickId(d, cancelId);
        };
    };
    script.ExpectDialog(261, check("shell_dialog261.png", IDOK))
        .ExpectDialog(362, check("shell_dialog362_recording.png", IDOK))
        .ExpectDialog(362, check("shell_dialog362_playback.png", IDOK))
        .ExpectDialog(249, check("shell_dialog249.png", IDCANCEL))
        .ExpectDialog(249, check("shell_dialog249_second.png", IDCANCEL))
        .ExpectDialog(258, check("shell_dialog258.png", 1279));

    COSWarningDlg().DoModal();
    CFrameWnd frame;
    CSndEditView view;
    ASSERT_TRUE(CreateMainWindow(frame, view));
    frame.GetMainWindow()->show();
    view.m_isRecording = 1;
    view.OnPause();
    view.m_isRecording = 0;
    view.OnPause();
    view.WarnSoundSystemMissing();
    CMissingSoundCardDlg missing;
    missing.SetDeviceNames("USB Audio CODEC", "Speakers (High Definition Aud");
    missing.DoModal();
    EXPECT_TRUE(script.AllAnswered());
    EXPECT_TRUE(failures.empty()) << failures.front();
}

} // namespace
