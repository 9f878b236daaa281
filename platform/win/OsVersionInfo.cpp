// The version record from the installed screen metrics.
#include "platform/win/OsVersionInfo.h"

#include "platform/win/System.h"

#include <cstring>

// Copies the version from the metrics in force, so an installed replacement shows here too; a null
// or wrongly sized record is left untouched.
BOOL GetVersionExA(OSVERSIONINFOA* info)
{
    if (!info || info->dwOSVersionInfoSize != 148)
        return FALSE;
    const platform::win::OsVersion os = platform::win::Metrics().Os();
    info->dwMajorVersion = os.major;
    info->dwMinorVersion = os.minor;
    info->dwBuildNumber = os.build;
    std::strncpy(info->szCSDVersion, os.servicePack.c_str(), sizeof(info->szCSDVersion) - 1);
    return TRUE;
}
