// Message boxes on Qt: shown on the UI thread, posted from other threads.
#include "platform/win/MessageBox.h"
#include "platform/win/TypingIntoBoxes.h"

#include "platform/win/Messages.h"
#include "platform/win/ModalEnd.h"
#include "platform/win/ModalService.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <utility>

namespace platform {
namespace {

// Keeps the printable characters typed into a box instead of letting them
// press its buttons.
class TypingCollector : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Enter, Escape and Tab are not printable and pass on, so the box can still be answered by
        // key, as do combinations with Ctrl, Alt or Meta. Shift is not tested, so capitals are
        // collected. A space counts as printable and therefore does not press the focused button.
        if (text.isEmpty() || !text.at(0).isPrint()
            || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        typed += text;
        return true;
    }
    QString typed;
};

// The innermost live TypingIntoBoxes, or null when nobody wants the typed text. It is a plain
// pointer without a lock.
TypingIntoBoxes* currentTyping = nullptr;

ModalAnswer ShowQtBox(QWidget* owner, const ModalRequest& request)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The icon is a number in the second hex digit, not a set of bits: MB_ICONWARNING, 0x30,
    // contains the bits of both error and question, so the whole digit is compared. Flags 0x2031
    // split into warning (0x30), OK and Cancel (0x1) and MB_TASKMODAL.
    switch (request.flags & 0xF0) {
    case MB_ICONERROR:
        icon = QMessageBox::Critical;
        break;
    case MB_ICONQUESTION:
        icon = QMessageBox::Question;
        break;
    case MB_ICONWARNING:
        icon = QMessageBox::Warning;
        break;
    case MB_ICONINFORMATION:
        icon = QMessageBox::Information;
        break;
    default:
        break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (request.flags & 0xF) {
    case MB_OKCANCEL:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case MB_YESNOCANCEL:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    case MB_YESNO:
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    default:
        break;
    }
    // On the heap and watched: when its owner goes while it is open (the
    // window destroyed from inside its loop), the box goes with it and the
    // answer is the safe one.
    QPointer<QMessageBox> box
        = new QMessageBox(icon, QString::fromStdString(request.title), QString::fromStdString(request.text), buttons, owner);
    // Window modality needs an owner to block. Without one, or with MB_TASKMODAL, the box blocks
    // the whole application instead.
    box->setWindowModality(owner && !(request.flags & MB_TASKMODAL) ? Qt::WindowModal : Qt::ApplicationModal);
    if (request.anchor)
        box->move(request.anchor->x, request.anchor->y);
    TypingCollector typing;
    if (currentTyping)
        QApplication::instance()->installEventFilter(&typing);
    // Runs a nested event loop, in which other code can run and even destroy the owner; `box` must
    // be tested again before it is used.
    const int pressed = box->exec();
    // Removing a filter that was never installed does nothing, so currentTyping need not be tested
    // again.
    QApplication::instance()->removeEventFilter(&typing);
    const std::string typed = typing.typed.toStdString();
    if (!box)
        return { SafeBoxAnswer(request.flags), typed };
    delete box.data();
    switch (pressed) {
    case QMessageBox::Yes:
        return { IDYES, typed };
    case QMessageBox::No:
        return { IDNO, typed };
    case QMessageBox::Cancel:
        return { IDCANCEL, typed };
    // Covers the OK button and any other result. A Yes/No box has no OK to report, so it falls
    // back to IDNO, the same answer SafeBoxAnswer gives.
    default:
        return { (request.flags & 0xF) == MB_YESNO ? IDNO : IDOK, typed };
    }
}

// Runs the box here and now (UI thread, or no application at all).
int RunBox(QWidget* owner, const ModalRequest& request)
{
    // The real box is handed to the modal service as a callback, so the service stands between
    // every request and the screen.
    const ModalAnswer answer = RunModal(request, [&]() -> ModalAnswer {
        // Widgets need a QApplication; a plain QCoreApplication is not enough. Without one the
        // message goes to stderr and the safe answer is returned.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            std::fprintf(stderr, "%s: %s\n", request.title.c_str(), request.text.c_str());
            return { SafeBoxAnswer(request.flags), {} };
        }
        return ShowQtBox(owner, request);
    });
    // Hands the typed text to the collector that is current after the box has closed, and only on
    // the UI thread.
    if (currentTyping && win::OnUiThread())
        currentTyping->Add(answer.text);
    return answer.result;
}

// Queues the box for the UI thread; `done` gets its answer there.
void PostBox(ModalRequest request, std::function<void(int)> done)
{
    // The request and the callback are moved into the closure, because the posting call may have
    // returned long before the box is shown.
    platform::win::PostToUiThread([request = std::move(request), done = std::move(done)] {
        // No owner is passed, so the box does not depend on a window that could be gone by the
        // time the queue reaches it.
        int result = RunBox(nullptr, request);
        if (done)
            done(result);
    });
}

int Ask(QWidget* owner, ModalRequest request)
{
    if (win::OnUiThread())
        return RunBox(owner, request);
    // Another thread: never wait for the UI thread, which may be waiting for us.
    int safe = SafeBoxAnswer(request.flags);
    // The safe answer is computed above because the request is moved from here. With no callback,
    // the button the user presses later is dropped and the caller keeps the safe answer.
    PostBox(std::move(request), nullptr);
    return safe;
}

} // namespace

// Reads only the lowest hex digit, so icon and modality do not matter: 0x24 (question, Yes/No)
// gives IDNO and 0x23 (question, Yes/No/Cancel) gives IDCANCEL.
int SafeBoxAnswer(unsigned flags)
{
    switch (flags & 0xF) {
    case MB_YESNO:
        return IDNO;
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
        return IDCANCEL;
    default:
        return IDOK;
    }
}

int MessageBox(QWidget* owner, const std::string& text, const std::string& title, unsigned flags)
{
    ModalRequest request;
    request.kind = "MessageBox";
    request.title = title;
    request.text = text;
    request.flags = flags;
    return Ask(owner, std::move(request));
}

int MessageBoxAt(QWidget* owner, const std::string& text, const std::string& title, unsigned flags, BoxAnchor anchor)
{
    ModalRequest request;
    request.kind = "MessageBox";
    request.title = title;
    request.text = text;
    request.flags = flags;
    request.anchor = anchor;
    return Ask(owner, std::move(request));
}

bool MoveShownBox(const std::string& title, int x, int y)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    const QString wanted = QString::fromStdString(title);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The title must match exactly, and the first visible dialog that has it is moved; others
        // with the same title stay where they are.
        if (w->isVisible() && qobject_cast<QDialog*>(w) && w->windowTitle() == wanted) {
            w->move(x, y);
            return true;
        }
    }
    return false;
}

bool PendingAnswer::Wait(unsigned ms)
{
    std::unique_lock<std::mutex> hold(m_lock);
    // The condition is tested before sleeping and after each wake-up, so an answer set earlier
    // returns at once and a spurious wake-up does not count as one.
    return m_changed.wait_for(hold, std::chrono::milliseconds(ms), [this] { return m_answered.load(); });
}

// The result is stored before the flag, so a thread that polls Answered() without the lock never
// sees true with an old result. Holding the lock keeps the change from falling between a waiter's
// test and its sleep, which would lose the wake-up.
void PendingAnswer::Set(int result)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_result.store(result);
        m_answered.store(true);
    }
    m_changed.notify_all();
}

std::shared_ptr<PendingAnswer> PostQuestion(const std::string& text, const std::string& title, unsigned flags)
{
    auto answer = std::make_shared<PendingAnswer>();
    ModalRequest request;
    request.kind = "MessageBox";
    request.title = title;
    request.text = text;
    request.flags = flags;
    // With no event loop to post to, the box is run on the calling thread and the answer is
    // already set on return.
    if (!QCoreApplication::instance()) {
        answer->Set(RunBox(nullptr, request));
        return answer;
    }
    // The closure shares ownership of the answer, so it stays alive even if the worker stops
    // waiting and drops its pointer before the user answers.
    PostBox(std::move(request), [answer](int result) { answer->Set(result); });
    return answer;
}

// Nested objects form a chain: each remembers the one before it and the destructor restores it.
// They must therefore end in reverse order of creation, as local variables do.
TypingIntoBoxes::TypingIntoBoxes()
    : m_previous(currentTyping)
{
    currentTyping = this;
}

TypingIntoBoxes::~TypingIntoBoxes() { currentTyping = m_previous; }

// Returns the text and empties the store in one step, so the next call gives only what was typed
// since.
std::string TypingIntoBoxes::Take() { return std::exchange(m_typed, {}); }

TypingIntoBoxes* TypingIntoBoxes::Current() { return currentTyping; }

namespace {
std::atomic<int> beeps { 0 };
}

void MessageBeep()
{
    // Counted before the conditions, so BeepCount also includes beeps that make no sound: while a
    // modal script is active, without a QApplication, or on a thread other than the application's.
    ++beeps;
    if (!ModalScriptActive() && qobject_cast<QApplication*>(QCoreApplication::instance())
        && QThread::currentThread() == QCoreApplication::instance()->thread())
        QApplication::beep();
}

int BeepCount() { return beeps.load(); }

} // namespace platform
