// The modal-interaction service and its test script.
#include "platform/win/ModalService.h"

#include "platform/win/Dialog.h"
#include "platform/win/ModalEnd.h"

#include <QApplication>
#include <QDialog>

#include <atomic>

namespace platform {
namespace {

std::mutex scriptLock;
ModalScript* activeScript = nullptr;
std::atomic<int> modalDepth { 0 };
std::atomic<bool> interactionsEnded { false };

ModalAnswer CancelledAnswer(const ModalRequest& request)
{
    return { request.kind == "MessageBox" ? SafeBoxAnswer(request.flags) : IDCANCEL, {} };
}

} // namespace

ModalScript::ModalScript(FailureFn onFailure)
    : m_onFailure(std::move(onFailure))
{
    std::lock_guard<std::mutex> hold(scriptLock);
    m_previous = activeScript;
    activeScript = this;
}

ModalScript::~ModalScript()
{
    {
        std::lock_guard<std::mutex> hold(scriptLock);
        activeScript = m_previous;
    }
    std::lock_guard<std::mutex> hold(m_lock);
    for (const Expected& e : m_expected)
        m_onFailure(
            "expected a box that never came: \"" + e.request.title + "\": \"" + e.request.text + "\"");
}

ModalScript& ModalScript::Expect(const std::string& title, const std::string& text, int result,
    const std::string& answerText, const std::string& kind)
{
    std::lock_guard<std::mutex> hold(m_lock);
    ModalRequest request;
    request.kind = kind;
    request.title = title;
    request.text = text;
    m_expected.push_back({ request, ModalAnswer { result, answerText }, nullptr });
    return *this;
}

ModalScript& ModalScript::ExpectDialog(int templateId, DialogStep step)
{
    std::lock_guard<std::mutex> hold(m_lock);
    ModalRequest request;
    request.kind = "Dialog";
    request.text = std::to_string(templateId);
    m_expected.push_back({ request, ModalAnswer { IDCANCEL, {} }, std::move(step) });
    return *this;
}

ModalScript& ModalScript::ExpectSheet(const std::string& caption, DialogStep step)
{
    std::lock_guard<std::mutex> hold(m_lock);
    ModalRequest request;
    request.kind = "Dialog";
    request.text = "Property sheet: " + caption;
    m_expected.push_back({ request, ModalAnswer { IDCANCEL, {} }, std::move(step) });
    return *this;
}

std::deque<ModalRequest> ModalScript::Seen() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_seen;
}

bool ModalScript::AllAnswered() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_expected.empty();
}

ModalAnswer ModalScript::Answer(const ModalRequest& request)
{
    std::string failure;
    ModalAnswer answer;
    DialogStep step;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_seen.push_back(request);
        if (m_expected.empty()) {
            failure = "unexpected " + request.kind + " \"" + request.title + "\": \"" + request.text + "\"";
        } else {
            Expected next = m_expected.front();
            m_expected.pop_front();
            // A dialog is known by its template id; its caption is not matched.
            bool titleMatches = next.request.kind == "Dialog" || next.request.title == request.title;
            if (next.request.kind != request.kind || !titleMatches || next.request.text != request.text) {
                failure = "expected " + next.request.kind + " \"" + next.request.title + "\": \""
                    + next.request.text + "\" but got " + request.kind + " \"" + request.title + "\": \""
                    + request.text + "\"";
            } else {
                step = next.step;
            }
            answer = next.answer;
        }
    }
    if (!failure.empty())
        m_onFailure(failure);
    if (step && request.dialog) {
        step(*request.dialog);
        if (platform::win::DialogStillOpen(*request.dialog)) {
            m_onFailure("the step left dialog " + request.text + " open");
            request.dialog->EndDialog(IDCANCEL);
        }
    }
    return answer;
}

bool ModalScriptActive()
{
    std::lock_guard<std::mutex> hold(scriptLock);
    return activeScript != nullptr;
}

ModalAnswer RunModal(const ModalRequest& request, const std::function<ModalAnswer()>& realWindow)
{
    ModalScript* script = nullptr;
    {
        std::lock_guard<std::mutex> hold(scriptLock);
        script = activeScript;
    }
    if (script)
        return script->Answer(request);
    if (interactionsEnded.load())
        return CancelledAnswer(request);
    ++modalDepth;
    ModalAnswer answer = realWindow();
    --modalDepth;
    // Ended from outside: whatever the window said when it closed, it counts
    // as cancelled.
    return interactionsEnded.load() ? CancelledAnswer(request) : answer;
}

int ModalDepth() { return modalDepth.load(); }

void EndModalInteractions()
{
    interactionsEnded = true;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Ended as QDialog ends one, past any handler of the dialog's own that
    // would ask first or refuse.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible() && dialog->isModal())
            dialog->QDialog::done(QDialog::Rejected);
}

bool ModalInteractionsEnded() { return interactionsEnded.load(); }

void ResumeModalInteractions() { interactionsEnded = false; }

} // namespace platform
