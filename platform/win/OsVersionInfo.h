// The operating-system version record the program reads, filled from the
// version the screen metrics report.
#pragma once

#include "platform/win/WinDefs.h"

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize = 148;
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 2;
    char szCSDVersion[128] = {};
};

// Fills the version; FALSE when the record's size field is not its stored size (148).
BOOL GetVersionExA(OSVERSIONINFOA* info);
