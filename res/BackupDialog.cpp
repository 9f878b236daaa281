// The "Backup Files" dialog (264): where the backup folder goes, its name,
// the progress of the copy and the start and cancel buttons.
#include "res/ResourceParts.h"

#include "platform/win/Resources.h"
#include "res/ControlIds.h"

namespace res {

using namespace platform::win;
using K = ControlKind;

namespace {

DialogTemplate BackupFiles()
{
    DialogTemplate d;
    d.id = IDD_BACKUP;
    d.caption = "Backup Files";
    d.w = 300;
    d.h = 104;
    d.controls = {
        { -1, K::Label, "Backup Folder Location:", 7, 9, 84, 8 },
        { IDC_BACKUP_ROOT, K::Edit, "", 94, 7, 150, 12, StyleAutoHScroll },
        { IDC_BACKUP_BROWSE, K::PushButton, "Browse", 248, 6, 45, 14 },
        { -1, K::Label, "Backup Folder Name:", 7, 29, 84, 8 },
        { IDC_BACKUP_NAME, K::Edit, "", 94, 27, 199, 12, StyleAutoHScroll },
        { IDC_BACKUP_PROGRESS, K::ProgressBar, "", 7, 50, 286, 10 },
        { 1, K::DefPushButton, "Begin Backup", 80, 76, 70, 14 },
        { 2, K::PushButton, "Cancel", 160, 76, 60, 14 },
    };
    return d;
}

} // namespace

void RegisterBackupDialog()
{
    RegisterDialog(BackupFiles());
}

} // namespace res
