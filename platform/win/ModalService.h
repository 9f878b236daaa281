// The one path every modal interaction takes: message boxes, dialogs' DoModal,
// and file and folder dialogs. Users get the real Qt window; a test installs a
// script of the interactions it expects, and one the script does not expect
// fails the test. A scripted dialog step receives the built dialog and acts on it
// as a user would (platform/win/UserInput.h), so the dialog's own code runs.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

class CDialog;

namespace platform {

// Where a box is to appear: its top-left corner on the screen.
struct BoxAnchor {
    int x = 0;
    int y = 0;
    friend bool operator==(const BoxAnchor&, const BoxAnchor&) = default;
};

struct ModalRequest {
    std::string kind; // "MessageBox", "Dialog", ...
    std::string title;
    std::string text; // a dialog: its template id in decimal; a sheet: "Property sheet: " + caption
    unsigned flags = 0;
    std::optional<BoxAnchor> anchor;
    std::string folder; // a file dialog: the folder it opens in
    CDialog* dialog = nullptr; // the built dialog, for "Dialog"
};

struct ModalAnswer {
    int result = 0;
    std::string text; // for interactions that answer with a text (a chosen path ...)
};

// Runs one modal interaction: through the installed script when there is one, else
// through the given real window.
ModalAnswer RunModal(const ModalRequest& request, const std::function<ModalAnswer()>& realWindow);

// True while a script is installed.
bool ModalScriptActive();

// A script of expected modal interactions, in order. While it lives, every modal
// interaction is checked against its next entry and answered from it. A mismatch, an
// unexpected interaction, or an expectation left unmet when the script ends is
// reported through the failure function (a test passes one that fails the test).
class ModalScript {
public:
    using FailureFn = std::function<void(const std::string&)>;
    // A step acting on a dialog; it must end the dialog (press a button, Escape,
    // the close box) or the script reports a failure and the dialog is cancelled.
    using DialogStep = std::function<void(CDialog&)>;
    explicit ModalScript(FailureFn onFailure);
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    ModalScript& Expect(const std::string& title, const std::string& text, int result,
        const std::string& answerText = {}, const std::string& kind = "MessageBox");
    // Expects DoModal of the dialog with this template id and runs `step` on it.
    ModalScript& ExpectDialog(int templateId, DialogStep step);
    // Expects DoModal of the property sheet with this caption.
    ModalScript& ExpectSheet(const std::string& caption, DialogStep step);
    // Interactions seen so far, for checks beyond the script.
    std::deque<ModalRequest> Seen() const;
    bool AllAnswered() const;

private:
    friend ModalAnswer RunModal(const ModalRequest&, const std::function<ModalAnswer()>&);
    ModalAnswer Answer(const ModalRequest& request);

    struct Expected {
        ModalRequest request;
        ModalAnswer answer;
        DialogStep step;
    };
    FailureFn m_onFailure;
    mutable std::mutex m_lock;
    std::deque<Expected> m_expected;
    std::deque<ModalRequest> m_seen;
    ModalScript* m_previous = nullptr;
};

} // namespace platform
