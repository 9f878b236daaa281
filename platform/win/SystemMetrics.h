// The screen and window metrics the program sizes its windows by, and the
// operating-system version it reports: read from Qt for users, injected in
// tests (1920 x 1080 at 96 dpi unless a test sets others).
#pragma once

namespace platform::win {

struct SystemMetrics {
    int screenWidth = 1920;   // the primary screen's full width
    int screenHeight = 1080;  // and height
    int virtualWidth = 1920;  // all screens together
    int virtualHeight = 1080;
    int monitorCount = 1;
    int workAreaBottom = 1080; // bottom edge of the primary screen's work area
    int dpi = 96;             // logical pixels per inch
    int menuHeight = 20;      // height of a window's menu bar
    int borderWidth = 1;
    int sizeFrameHeight = 4;  // the sizing frame's height
    int osMajor = 5;          // the version the program reports: 5.1
    int osMinor = 1;
};

// The metrics now: the injected ones when a test set them, else Qt's (UI thread).
SystemMetrics CurrentSystemMetrics();
// Injects metrics (tests); Reset goes back to Qt's.
void SetSystemMetrics(const SystemMetrics& metrics);
void ResetSystemMetrics();

// The operating-system version record, filled from the metrics' version.
struct OSVERSIONINFOA {
    unsigned long dwOSVersionInfoSize = 148;
    unsigned long dwMajorVersion = 0;
    unsigned long dwMinorVersion = 0;
    unsigned long dwBuildNumber = 0;
    unsigned long dwPlatformId = 2;
    char szCSDVersion[128] = {};
};
} // namespace platform::win

// FALSE when the record's size field is not the record's stored size (148).
int GetVersionExA(platform::win::OSVERSIONINFOA* info);
