// The modal-interaction service and its test script.
#include "platform/win/ModalService.h"

namespace platform {
namespace {

std::mutex scriptLock;
ModalScript* activeScript = nullptr;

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
    m_expected.push_back({ ModalRequest { kind, title, text, 0 }, ModalAnswer { result, answerText } });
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
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_seen.push_back(request);
        if (m_expected.empty()) {
            failure = "unexpected " + request.kind + " \"" + request.title + "\": \"" + request.text + "\"";
        } else {
            Expected next = m_expected.front();
            m_expected.pop_front();
            if (next.request.kind != request.kind || next.request.title != request.title
                || next.request.text != request.text) {
                failure = "expected " + next.request.kind + " \"" + next.request.title + "\": \""
                    + next.request.text + "\" but got " + request.kind + " \"" + request.title + "\": \""
                    + request.text + "\"";
            }
            answer = next.answer;
        }
    }
    if (!failure.empty())
        m_onFailure(failure);
    return answer;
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
    return realWindow();
}

} // namespace platform
