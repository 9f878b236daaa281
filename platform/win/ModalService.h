// The one path every modal interaction takes (message boxes now; file dialogs and
// dialogs' DoModal later). Users get the real Qt window; a test installs a script of
// the boxes it expects, and a box the script does not expect fails the test.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace platform {

struct ModalRequest {
    std::string kind; // "MessageBox", ...
    std::string title;
    std::string text;
    unsigned flags = 0;
};

struct ModalAnswer {
    int result = 0;
    std::string text; // for interactions that answer with a text (a chosen path ...)
};

// Runs one modal interaction: through the installed script when there is one, else
// through the given real window.
ModalAnswer RunModal(const ModalRequest& request, const std::function<ModalAnswer()>& realWindow);

// A script of expected modal interactions, in order. While it lives, every modal
// interaction is checked against its next entry and answered from it. A mismatch, an
// unexpected interaction, or an expectation left unmet when the script ends is
// reported through the failure function (a test passes one that fails the test).
class ModalScript {
public:
    using FailureFn = std::function<void(const std::string&)>;
    explicit ModalScript(FailureFn onFailure);
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    ModalScript& Expect(const std::string& title, const std::string& text, int result,
        const std::string& answerText = {}, const std::string& kind = "MessageBox");
    // Interactions seen so far (title and text), for checks beyond the script.
    std::deque<ModalRequest> Seen() const;
    bool AllAnswered() const;

private:
    friend ModalAnswer RunModal(const ModalRequest&, const std::function<ModalAnswer()>&);
    ModalAnswer Answer(const ModalRequest& request);

    struct Expected {
        ModalRequest request;
        ModalAnswer answer;
    };
    FailureFn m_onFailure;
    mutable std::mutex m_lock;
    std::deque<Expected> m_expected;
    std::deque<ModalRequest> m_seen;
    ModalScript* m_previous = nullptr;
};

} // namespace platform
