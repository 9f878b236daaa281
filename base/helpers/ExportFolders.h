// The export folders as the exports read them: copies of the view's Backup,
// LAN archive and web archive folders.
#pragma once

#include "platform/text/CString.h"

extern CString BackupPath;
extern CString LanArchivePath;
extern CString WebArchivePath;
