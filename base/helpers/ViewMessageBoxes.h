// The four message boxes of the main view, with the program's titles. The view holds
// one of these (owned by its window) and forwards its ConfirmBox, ErrorBox, WarningBox
// and FatalHardwareError to it; code below the view that has to ask or report takes a
// reference to it.
#pragma once

#include <functional>
#include <string>

class QWidget;

class CViewMessageBoxes {
public:
    explicit CViewMessageBoxes(QWidget* owner = nullptr)
        : m_owner(owner)
    {
    }

    void SetOwner(QWidget* owner) { m_owner = owner; }
    // Run after every error box: clears the stored errors of the play object and the
    // recorders so that the next operation starts clean.
    void SetClearStreamErrors(std::function<void()> fn) { m_clearStreamErrors = std::move(fn); }
    // How the process ends after a fatal hardware error (tests replace it).
    void SetExitProcess(std::function<void(int)> fn) { m_exitProcess = std::move(fn); }

    // "Tamberlyn Confirmation", Yes and No; returns IDYES or IDNO.
    int ConfirmBox(const std::string& text);
    // The same with the box's top-left corner at (x, y) on the screen.
    int ConfirmBoxAt(const std::string& text, int x, int y);
    // "Tamberlyn Error", then the stream errors are cleared.
    void ErrorBox(const std::string& text);
    // "Tamberlyn Warning"; returns the box's result.
    int WarningBox(const std::string& text);
    // "Tamberlyn Hardware Error", then the process ends at once with exit code 0.
    void FatalHardwareError();

private:
    QWidget* m_owner;
    std::function<void()> m_clearStreamErrors;
    std::function<void(int)> m_exitProcess;
};
