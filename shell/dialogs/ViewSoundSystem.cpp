// The view's message when the sound system is not found: exit, or go on to the
// Hardware page of the preferences after a second warning.
#include "shell/view/CSndEditView.h"

#include "platform/win/System.h"
#include "shell/dialogs/CTamberlynMessageDlg.h"

namespace {
constexpr int kHardwarePage = 2;
}

void CSndEditView::WarnSoundSystemMissing()
{
    // True when the user chose EXIT on a message with these two texts.
    auto chooseExit = [this](const char* problem, const char* advice) {
        CTamberlynMessageDlg dlg(this);
        dlg.m_problemText = problem;
        dlg.m_adviceText = advice;
        return dlg.DoModal() == IDYES;
    };
    if (chooseExit("The Quendal sound system is not detected by the software. To fix this problem click EXIT, plug "
                   "in the sound system and turn it on, then restart Quendal.",
            "To work with a non-standard sound system, click CONTINUE and modify the Hardware settings. This "
            "should only be performed by a qualified technician.")) {
        platform::win::TerminateProcess(0);
        return;
    }
    if (chooseExit("Selecting Continue will display the Preferences Hardware dialog. Making changes to these "
                   "settings may result in the system failing to work correctly.",
            "To proceed with making changes to the hardware settings, click CONTINUE. \n\nIf you are not a "
            "qualified technician, click EXIT.")) {
        platform::win::TerminateProcess(0);
        return;
    }
    RunPreferencesSheet(kHardwarePage);
}
