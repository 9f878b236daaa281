// The text cursor's idle watch: the focused edit stops repainting for its
// cursor once no input came for the spell, and a key or a click makes the
// cursor blink again.
#include "WinFixture.h"

#include "platform/win/CursorBlink.h"
#include "tests/support/EventPump.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyleHints>

#include <atomic>
#include <functional>

namespace {

// Counts the paint events of a widget.
class PaintCount : public QObject {
public:
    std::atomic<int> paints { 0 };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

int FlashTime() { return QGuiApplication::styleHints()->cursorFlashTime(); }

// Paints of the edit over `ms` of its event loop.
int PaintsOver(PaintCount& count, int ms)
{
    testsupport::PumpUntil([] { return false; }, 20);
    const int before = count.paints.load();
    testsupport::PumpUntil([] { return false; }, ms);
    return count.paints.load() - before;
}

TEST(CursorBlink, TheCursorHoldsStillWhenIdleAndBlinksAgainOnAKeyOrAClick)
{
    TestApp();
    QLineEdit edit;
    PaintCount count;
    edit.installEventFilter(&count);
    edit.show();
    edit.activateWindow();
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    const int blink = FlashTime();
    ASSERT_GT(blink, 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return edit.hasFocus(); }));
    EXPECT_GT(PaintsOver(count, 3 * blink / 2), 0) << "a blinking cursor repaints its edit";

    platform::win::StopCursorBlinkWhenIdle(300);
    ASSERT_TRUE(testsupport::PumpUntil([] { return FlashTime() == 0; }));
    EXPECT_EQ(PaintsOver(count, 3 * blink / 2), 0) << "a steady cursor leaves its edit alone";

    struct Row {
        const char* name;
        std::function<void()> input;
    };
    const Row rows[] = {
        { "a key", [&] {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
             QApplication::sendEvent(&edit, &press);
         } },
        { "a click", [&] {
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), edit.mapToGlobal(QPointF(4, 4)),
                 Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(&edit, &press);
         } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.input();
        EXPECT_EQ(FlashTime(), blink);
        // Input within the spell keeps it blinking; the spell's end stills it.
        testsupport::PumpUntil([] { return false; }, 150);
        row.input();
        testsupport::PumpUntil([] { return false; }, 200);
        EXPECT_EQ(FlashTime(), blink);
        ASSERT_TRUE(testsupport::PumpUntil([] { return FlashTime() == 0; }));
    }
    EXPECT_EQ(edit.text().toStdString(), "aa");

    platform::win::StopCursorBlinkWhenIdle(platform::win::kCursorBlinkIdleMs);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
    QApplication::sendEvent(&edit, &press);
    EXPECT_EQ(FlashTime(), blink);
}

} // namespace
