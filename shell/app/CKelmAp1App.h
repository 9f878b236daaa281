// CKelmAp1App: the program object. Its start-up finds the program folder and
// the arguments, hands them to an instance that already runs (and ends), or
// becomes the running instance: it takes the instance lock, builds the
// document template with the main frame and view, and serves later starts. It
// answers About, Help and the two web pages, and ends the instance at exit.
#pragma once

#include "platform/instance/InstanceClient.h"
#include "platform/instance/InstanceLocation.h"
#include "platform/win/App.h"
#include "res/ControlIds.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace instance {
class InstanceLock;
class InstanceServer;
}
namespace sys {
class Power;
class ScreenSaver;
}
class CMainFrame;
class CSndEditView;

class CKelmAp1App : public CWinApp {
public:
    CKelmAp1App();
    ~CKelmAp1App() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL OnCmdMsg(UINT id, UINT code, CCmdUI* ui) override;
    bool HandlesCommand(UINT id) const override;

    // Hands this start's request (the argument and command line, or only "come
    // to the front") to the running instance. NoInstance when none runs.
    instance::ForwardResult FindRunningInstance();

    void OnAppAbout();
    void OnHelp();
    void OnOnlineSupport();
    void OnOnlineSales();

    // The session ends (SIGTERM, SIGINT, SIGHUP, the session manager): Exit,
    // so that recordings, notes and preferences are finished, then the window
    // goes. Open boxes end first; the exit follows once their loops return.
    void OnSessionEnd();

    CMainFrame* GetMainFrame() const;
    CSndEditView* GetView() const;

    // ---- What the start works with (main fills them in; tests choose their own)
    std::vector<std::string> m_arguments; // after the program name
    std::string m_programPath;            // the executable's full path
    std::optional<instance::InstanceLocation> m_location; // else the user's own folder
    std::function<std::unique_ptr<sys::Power>()> m_makePower;
    std::function<std::unique_ptr<sys::ScreenSaver>()> m_makeScreenSaver;
    std::function<std::unique_ptr<CMainFrame>()> m_makeFrame;
    std::function<std::unique_ptr<CSndEditView>()> m_makeView;
    int m_forwardTimeoutMs = 2000;
    // The maker's web site, for Online Support and Online Sales.
    std::string m_webSite = "https://www.tamberlyn.com";

    // The page or file the shell opens (QDesktopServices unless a test replaces it).
    std::function<bool(const std::string& url)> m_openUrl;

private:
    // Reports a start that cannot go on (on the standard error stream).
    static void StartError(const std::string& text);
    void ReportForwardFailure(instance::ForwardResult result);
    bool TakeProgramDir();
    void ShowMainWindow();
    // Opens a page or file with the shell, then shows the main window again.
    void OpenWithShell(const std::string& url);

    instance::InstanceLocation m_instanceLocation;
    std::unique_ptr<instance::InstanceLock> m_lock;
    std::unique_ptr<instance::InstanceServer> m_server;
    std::unique_ptr<sys::Power> m_power;
    std::unique_ptr<sys::ScreenSaver> m_screenSaver;
    // A session end waits for the modal loops to return; checked this often.
    static constexpr int kSessionEndRetryMs = 20;
    bool m_sessionEndPending = false;
};

// The program object.
extern CKelmAp1App theApp;
