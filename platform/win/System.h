// The system around the windows: screen metrics, the operating-system version the
// program reads, and process termination. Each is an interface with the real
// implementation for users and a test one (1920 x 1080 at 96 dpi, frame margins
// 0, version 5.1; a termination that is only recorded).
#pragma once

#include "platform/win/WinDefs.h"

#include <QMargins>
#include <QRect>

#include <atomic>
#include <string>

namespace platform::win {

struct OsVersion {
    DWORD major = 5;
    DWORD minor = 1;
    DWORD build = 2600;
    std::string servicePack = "Service Pack 3";
};

class ScreenMetrics {
public:
    virtual ~ScreenMetrics() = default;
    virtual QRect PrimaryScreen() = 0;   // the primary screen, pixels
    virtual QRect VirtualScreen() = 0;   // all screens together
    virtual QRect WorkArea() = 0;        // the primary screen less panels and task bars
    virtual int MonitorCount() = 0;
    virtual int Dpi() = 0;               // logical dots per inch
    virtual int CaptionHeight() = 0;     // a window's title bar
    virtual int MenuHeight() = 0;        // a one-line menu bar
    virtual int BorderWidth() = 0;       // a thin border
    virtual int SizeFrameHeight() = 0;   // a resizable window's frame
    // The window manager's frame around a top-level window (0 offscreen).
    virtual QMargins FrameMargins() = 0;
    virtual OsVersion Os() = 0;
};

// From Qt's screens and style; frame margins as last measured on a shown main
// window (0 before); the version 5.1, the only one whose paths the program keeps.
class SystemScreenMetrics : public ScreenMetrics {
public:
    QRect PrimaryScreen() override;
    QRect VirtualScreen() override;
    QRect WorkArea() override;
    int MonitorCount() override;
    int Dpi() override;
    int CaptionHeight() override;
    int MenuHeight() override;
    int BorderWidth() override;
    int SizeFrameHeight() override;
    QMargins FrameMargins() override;
    OsVersion Os() override { return {}; }
    // Records the margins measured on a shown top-level window.
    static void NoteFrameMargins(const QMargins& margins);
};

// Fixed values a test sets.
class TestScreenMetrics : public ScreenMetrics {
public:
    QRect primary { 0, 0, 1920, 1080 };
    QRect virtualScreen { 0, 0, 1920, 1080 };
    QRect workArea { 0, 0, 1920, 1040 };
    int monitors = 1;
    int dpi = 96;
    int caption = 18;
    int menu = 19;
    int border = 1;
    int sizeFrame = 4;
    QMargins frame { 0, 0, 0, 0 };
    OsVersion os;

    QRect PrimaryScreen() override { return primary; }
    QRect VirtualScreen() override { return virtualScreen; }
    QRect WorkArea() override { return workArea; }
    int MonitorCount() override { return monitors; }
    int Dpi() override { return dpi; }
    int CaptionHeight() override { return caption; }
    int MenuHeight() override { return menu; }
    int BorderWidth() override { return border; }
    int SizeFrameHeight() override { return sizeFrame; }
    QMargins FrameMargins() override { return frame; }
    OsVersion Os() override { return os; }
};

// The metrics in use (the system's unless a test installed others).
ScreenMetrics& Metrics();
// Installs metrics (null puts the system's back); the caller keeps them alive.
void SetMetrics(ScreenMetrics* metrics);

class ScopedMetrics {
public:
    explicit ScopedMetrics(ScreenMetrics* metrics);
    ~ScopedMetrics();
    ScopedMetrics(const ScopedMetrics&) = delete;
    ScopedMetrics& operator=(const ScopedMetrics&) = delete;

private:
    ScreenMetrics* m_previous;
};

// Ends the process with an exit code, at once or by leaving the message loop.
class ProcessControl {
public:
    virtual ~ProcessControl() = default;
    virtual void Terminate(int code) = 0;
    virtual void Quit(int code) = 0;
};

// Flushes the standard streams and ends the process at once; a quit ends the
// application's event loop once the messages before it were handled.
class SystemProcessControl : public ProcessControl {
public:
    void Terminate(int code) override;
    void Quit(int code) override;
};

// Records the code and returns; the caller goes on, so a test sees what happens
// after a fatal path asked to end.
class TestProcessControl : public ProcessControl {
public:
    void Terminate(int code) override
    {
        lastCode.store(code);
        calls.fetch_add(1);
    }
    void Quit(int code) override
    {
        lastQuitCode.store(code);
        quitCalls.fetch_add(1);
    }
    std::atomic<int> lastCode { -1 };
    std::atomic<int> calls { 0 };
    std::atomic<int> lastQuitCode { -1 };
    std::atomic<int> quitCalls { 0 };
};

// Installs a process control (null puts the system's back); returns the previous.
ProcessControl* SetProcessControl(ProcessControl* control);

// Ends the process through the installed control (any thread).
void TerminateProcess(int code);
// Asks the application to leave its message loop with the code (the windows and
// their close handling are skipped); through the installed control.
void PostQuitMessage(int code);

} // namespace platform::win

// System metrics by the indexes the program names.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CXSIZEFRAME = 32;
constexpr int SM_CYSIZEFRAME = 33;
constexpr int SM_XVIRTUALSCREEN = 76;
constexpr int SM_YVIRTUALSCREEN = 77;
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;
constexpr int SM_CMONITORS = 80;

// The metric from the installed ScreenMetrics; 0 for an index it does not know.
// Full-screen sizes are the work area less a caption.
int GetSystemMetrics(int index);
