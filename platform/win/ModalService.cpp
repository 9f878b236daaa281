// The modal-interaction service and its test script.
#include "platform/win/ModalService.h"

#include "platform/win/Dialog.h"
#include "platform/win/ModalEnd.h"
#include "platform/win/ModalFaults.h"

#include <QApplication>
#include <QDialog>

#include <atomic>
#include <set>
#include <utility>

namespace platform {
namespace {

// Decides how each modal interaction is answered: by the innermost live test script, by a
// cancelled answer once interactions have been ended, by a recorded fault, or by running the real
// window. RunModal makes that choice in that order, and a script's Answer takes the next queued
// expectation and compares it with the request. Failures pass through ReportFailure, which keeps
// them for TakeModalFaults unless the script is lenient. The script, fault and per-script locks
// are taken one at a time and released before callbacks run, so a callback may come back into the
// service.
std::mutex scriptLock;
ModalScript* activeScript = nullptr;
std::atomic<int> modalDepth { 0 };
std::atomic<bool> interactionsEnded { false };

// A message box takes its answer from its button flags, since IDCANCEL is no button of, say, an
// MB_YESNO box, which gets IDNO.
ModalAnswer CancelledAnswer(const ModalRequest& request)
{
    return { request.kind == "MessageBox" ? SafeBoxAnswer(request.flags) : IDCANCEL, {} };
}

bool unscriptedAreFaults = false;
std::set<const ModalScript*> lenientScripts; // under scriptLock

std::mutex faultLock;
// The caller must hold faultLock for as long as it uses the reference.
std::vector<std::string>& Faults()
{
    static std::vector<std::string> faults;
    return faults;
}

void AddFault(const std::string& fault)
{
    std::lock_guard<std::mutex> hold(faultLock);
    Faults().push_back(fault);
}

// A failure of `script`: to its failure function, and a fault unless lenient.
void ReportFailure(const ModalScript* script, const ModalScript::FailureFn& onFailure, const std::string& failure)
{
    bool lenient = false;
    {
        // Released before the failure function runs, which may itself install a script or call
        // MakeLenient; the mutex is not recursive.
        std::lock_guard<std::mutex> hold(scriptLock);
        lenient = lenientScripts.contains(script);
    }
    if (!lenient)
        AddFault(failure);
    if (onFailure)
        onFailure(failure);
}

} // namespace

std::vector<std::string> TakeModalFaults()
{
    std::lock_guard<std::mutex> hold(faultLock);
    return std::exchange(Faults(), {});
}

void SetUnscriptedModalsAreFaults(bool on)
{
    std::lock_guard<std::mutex> hold(scriptLock);
    unscriptedAreFaults = on;
}

UnscriptedModalsAllowed::UnscriptedModalsAllowed(const std::string&)
{
    std::lock_guard<std::mutex> hold(scriptLock);
    // Keeping the old value lets these nest: an inner one saves and restores false, and the
    // outermost restores the original setting. They must end in reverse order.
    m_previous = std::exchange(unscriptedAreFaults, false);
}

UnscriptedModalsAllowed::~UnscriptedModalsAllowed()
{
    std::lock_guard<std::mutex> hold(scriptLock);
    unscriptedAreFaults = m_previous;
}

void MakeLenient(ModalScript& script, const std::string&)
{
    std::lock_guard<std::mutex> hold(scriptLock);
    lenientScripts.insert(&script);
}

ModalScript::ModalScript(FailureFn onFailure)
    : m_onFailure(std::move(onFailure))
{
    std::lock_guard<std::mutex> hold(scriptLock);
    // Scripts form a stack linked through m_previous, so they must be destroyed in reverse order
    // of construction.
    m_previous = activeScript;
    activeScript = this;
}

ModalScript::~ModalScript()
{
    {
        // Uninstalled first, so an interaction raised while the leftovers are reported goes to the
        // previous script.
        std::lock_guard<std::mutex> hold(scriptLock);
        activeScript = m_previous;
    }
    std::deque<Expected> left;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        left.swap(m_expected);
    }
    for (const Expected& e : left)
        ReportFailure(this, m_onFailure,
            "expected a box that never came: \"" + e.request.title + "\": \"" + e.request.text + "\"");
    // Done only after the reports above, which still look up the leniency. Without it, a later
    // script at the same address would be lenient too.
    std::lock_guard<std::mutex> hold(scriptLock);
    lenientScripts.erase(this);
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
    // Matched as decimal text: template 1120 is expected as "1120".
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

// Returns a copy, which includes the requests that were unexpected or did not match.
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

// A mismatch still uses up the expectation and returns its answer, but skips its step. With A and
// B expected, a first request for B fails against A, and the next request is then compared with B.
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
        ReportFailure(this, m_onFailure, failure);
    // Runs without m_lock, because a box opened by the step comes back through Answer. The
    // dialog's own entry is already gone, so such a box must be expected right after the dialog.
    if (step && request.dialog) {
        step(*request.dialog);
        if (platform::win::DialogStillOpen(*request.dialog)) {
            ReportFailure(this, m_onFailure, "the step left dialog " + request.text + " open");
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
    bool unscriptedIsFault = false;
    {
        std::lock_guard<std::mutex> hold(scriptLock);
        script = activeScript;
        unscriptedIsFault = unscriptedAreFaults;
    }
    if (script)
        return script->Answer(request);
    if (interactionsEnded.load())
        return CancelledAnswer(request);
    if (unscriptedIsFault) {
        AddFault("unexpected " + request.kind + " \"" + request.title + "\": \"" + request.text
            + "\" with no modal script installed");
        return { IDCANCEL, {} };
    }
    // Counts only real windows: a box opened over a dialog makes it 2.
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
    // Set before the windows are closed, so that RunModal finds it when their loops return.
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

// A window closed by EndModalInteractions whose RunModal has not yet returned will then report its
// own answer instead of the cancelled one.
void ResumeModalInteractions() { interactionsEnded = false; }

} // namespace platform
