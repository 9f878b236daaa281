// The main view's message boxes.
#include "base/helpers/ViewMessageBoxes.h"

#include "platform/win/MessageBox.h"

#include <cstdlib>

int CViewMessageBoxes::ConfirmBox(const std::string& text)
{
    // Every result other than IDYES becomes IDNO, so a caller never sees a third value.
    return platform::MessageBox(m_owner, text, "Tamberlyn Confirmation", MB_YESNO) == IDYES ? IDYES : IDNO;
}

int CViewMessageBoxes::ConfirmBoxAt(const std::string& text, int x, int y)
{
    return platform::MessageBoxAt(m_owner, text, "Tamberlyn Confirmation", MB_YESNO, platform::BoxAnchor { x, y })
            == IDYES
        ? IDYES
        : IDNO;
}

void CViewMessageBoxes::ErrorBox(const std::string& text)
{
    platform::MessageBox(m_owner, text, "Tamberlyn Error", MB_TASKMODAL | MB_ICONERROR);
    // The hook is optional: calling an empty std::function would throw std::bad_function_call.
    if (m_clearStreamErrors)
        m_clearStreamErrors();
}

int CViewMessageBoxes::WarningBox(const std::string& text)
{
    // With no button flag the style means a lone OK button, so the result carries no choice.
    return platform::MessageBox(m_owner, text, "Tamberlyn Warning", MB_TASKMODAL);
}

void CViewMessageBoxes::FatalHardwareError()
{
    platform::MessageBox(m_owner, "Tamberlyn has encountered a fatal error and needs to shut down.",
        "Tamberlyn Hardware Error", MB_TASKMODAL | MB_ICONERROR);
    // If the hook returns, so does this method, and the caller carries on; only the _Exit branch
    // is certain never to come back.
    if (m_exitProcess)
        m_exitProcess(0);
    else
        std::_Exit(0); // at once: no clean-up may wait on the worker that stopped answering
}
