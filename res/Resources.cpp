// res::RegisterAll: fills the resource registry once.
#include "res/Resources.h"

#include <mutex>

#include "res/ResourceParts.h"

namespace res {

// Calls the registration function of each resource group, behind a flag shared by all callers. A
// new group needs its call added here.
void RegisterAll()
{
    static std::once_flag once;
    // Threads arriving during the first run wait until it ends. If it throws, the flag stays unset
    // and the next call starts again from the top.
    std::call_once(once, [] {
        RegisterMainForm();
        RegisterSmallDialogs();
        RegisterFileopsDialogs();
        RegisterExportDialogs();
        RegisterProgressDialog();
        RegisterNoteDialogs();
        RegisterAgendaDialogs();
        RegisterMainMenu();
        RegisterButtonBitmaps();
        RegisterPlainBitmaps();
        RegisterPedalVoiceBoostDialogs();
        RegisterAppDialogs();
        RegisterPrefsDialogs();
        RegisterMonitorDialog();
        RegisterMarkerDialogs();
        RegisterFileDialogs();
        RegisterArchiveDialogs();
        RegisterBackupDialog();
        RegisterCdImageDialog();
    });
}

} // namespace res
