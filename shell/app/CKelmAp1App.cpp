// The program object's start-up, single instance, commands and end.
#include "shell/app/CKelmAp1App.h"

#include "base/editions/Editions.h"
#include "engine/voiceboost/LevelArrays.h"
#include "platform/instance/InstanceLock.h"
#include "platform/instance/InstanceServer.h"
#include "platform/sys/Power.h"
#include "platform/sys/ScreenSaver.h"
#include "platform/win/CmdUI.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ModalEnd.h"
#include "res/Resources.h"
#include "shell/app/CAboutDlg.h"
#include "shell/dialogs/CKelmAp1Doc.h"
#include "shell/frame/CMainFrame.h"
#include "shell/view/CSndEditView.h"
#include "shell/view/AutomationScript.h"
#include "shell/view/StartupArguments.h"

#include <QDesktopServices>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

constexpr UINT kTemplateResource = 129;

instance::InstanceRequest RequestOfThisStart()
{
    instance::InstanceRequest request;
    const std::string& argument = FirstArgument.str();
    if (argument == "StopExit") {
        request.command = instance::InstanceCommand::StopExit;
    } else if (argument == "StopArchiveExit") {
        request.command = instance::InstanceCommand::StopArchiveExit;
    } else if (!argument.empty()) {
        request.command = instance::InstanceCommand::StartRecording;
        request.argument = argument;
        request.commandLine = CommandLine.str();
    }
    return request;
}

} // namespace

CKelmAp1App::CKelmAp1App()
{
    m_makePower = [] { return std::make_unique<sys::LogindPower>(); };
    m_makeScreenSaver = [] { return std::make_unique<sys::FreedesktopScreenSaver>(); };
    m_makeFrame = [] { return std::make_unique<CMainFrame>(); };
    m_makeView = [] { return std::make_unique<CSndEditView>(); };
    m_openUrl = [](const std::string& url) {
        return QDesktopServices::openUrl(QUrl::fromUserInput(QString::fromStdString(url)));
    };
}

CKelmAp1App::~CKelmAp1App()
{
    CloseDocTemplate();
    m_server.reset();
    m_lock.reset();
}

void CKelmAp1App::StartError(const std::string& text)
{
    std::fprintf(stderr, "tamberlyn: %s\n", text.c_str());
}

bool CKelmAp1App::TakeProgramDir()
{
    const size_t slash = m_programPath.rfind('/');
    if (slash == std::string::npos || slash + 1 > sizeof ProgramDir) {
        ProgramDir[0] = '\0';
        return false;
    }
    // The root folder is "/" itself.
    const std::string folder = slash == 0 ? std::string("/") : m_programPath.substr(0, slash);
    std::memcpy(ProgramDir, folder.c_str(), folder.size() + 1);
    ProgramDirString = folder;
    return ::chdir(ProgramDir) == 0;
}

BOOL CKelmAp1App::InitInstance()
{
    // 1, 2. No edition yet; the program folder is the current folder. The
    // script paths of a command word are fixed to the caller's folder first.
    InitTamberlynFeatures(0);
    {
        std::error_code error;
        MakeScriptPathsAbsolute(m_arguments, std::filesystem::current_path(error).string());
    }
    const bool haveProgramDir = TakeProgramDir();

    // The meters start at rest.
    for (int i = 0; i < kLevelSlots; ++i) {
        LevelLeft[i] = 0;
        LevelRight[i] = 0;
        LevelLeftNext[i] = 0;
        LevelRightNext[i] = 0;
        LevelLeftLatest[i] = 0;
        LevelRightLatest[i] = 0;
    }

    // 4, 5. The arguments and the application's messages.
    MsgStopExit = RegisterWindowMessage("STOPEXIT");
    MsgStopArchiveExit = RegisterWindowMessage("STOPARCHIVEEXIT");
    MsgStartRecording = RegisterWindowMessage("STARTRECORDING");
    FirstArgument.Empty();
    CommandLine.Empty();
    ArgumentIsCommand = 0;

    std::string error;
    if (m_location) {
        m_instanceLocation = *m_location;
    } else if (!instance::FindInstanceLocation(&m_instanceLocation, &error)) {
        StartError(error);
        return FALSE;
    }

    // An argument is handed to a running instance; this start then ends.
    if (!m_arguments.empty() && !m_arguments[0].empty()) {
        FirstArgument = m_arguments[0];
        if (IsCommandWord(FirstArgument)) {
            ArgumentIsCommand = 1;
            const std::optional<std::string> line = MakeCommandLine(m_arguments);
            if (!line) {
                StartError("an argument holds a double quote, which a command line cannot carry");
                PostQuitMessage(2);
                return FALSE;
            }
            CommandLine = *line;
        }
        const instance::ForwardResult forwarded = FindRunningInstance();
        if (forwarded != instance::ForwardResult::NoInstance) {
            ReportForwardFailure(forwarded);
            PostQuitMessage(forwarded == instance::ForwardResult::Delivered ? 0 : 1);
            return FALSE;
        }
        // Nothing runs that could be stopped.
        if (FirstArgument.str() == "StopExit" || FirstArgument.str() == "StopArchiveExit") {
            PostQuitMessage(0);
            return FALSE;
        }
    }

    // The edition of this build.
    InitTamberlynFeatures(BuildEditionCode);

    // 8, 12. The class registration is the instance lock: taken atomically, so
    // of two starts at one moment only one runs; the other hands itself over.
    m_lock = std::make_unique<instance::InstanceLock>(m_instanceLocation.LockPath());
    for (int attempt = 0; !m_lock->TryTake(); ++attempt) {
        const instance::ForwardResult forwarded = FindRunningInstance();
        if (forwarded == instance::ForwardResult::NoInstance && attempt < 3)
            continue; // the holder ended in between: try again
        if (forwarded == instance::ForwardResult::NoInstance) {
            StartError("the instance lock " + m_instanceLocation.LockPath() + " cannot be taken");
            return FALSE;
        }
        ReportForwardFailure(forwarded);
        PostQuitMessage(forwarded == instance::ForwardResult::Delivered ? 0 : 1);
        return TRUE;
    }
    ClassRegistered = 1;

    // The open-file message is known by name; nothing carries it.
    MsgOpenFile = RegisterWindowMessage("TAMBERLYN_OPENFILE");

    // 10, 11. The resources and the single-document template.
    res::RegisterAll();
    AddDocTemplate(std::make_unique<CSingleDocTemplate>(
        kTemplateResource, [] { return std::make_unique<CKelmAp1Doc>(); },
        [this]() -> std::unique_ptr<CFrameWnd> { return m_makeFrame(); },
        [this]() -> std::unique_ptr<CFormView> {
            // The frame knows its view before the view's initial update runs.
            std::unique_ptr<CSndEditView> view = m_makeView();
            if (CMainFrame* frame = GetMainFrame()) {
                frame->m_pView = view.get();
                frame->UpdateTitle("");
            }
            return view;
        }));

    // The system's screen saver and power services, before the view is made.
    m_screenSaver = m_makeScreenSaver ? m_makeScreenSaver() : nullptr;
    sys::SetScreenSaver(m_screenSaver.get());
    m_power = m_makePower ? m_makePower() : nullptr;

    // The document, the main frame and the view.
    if (!ProcessShellCommand())
        return FALSE;
    CMainFrame* frame = GetMainFrame();
    frame->SetPower(m_power.get());
    // The window is shown as the view's last run left it: normal or maximized.
    m_nCmdShow = GetView()->m_windowShowState == SW_SHOWNORMAL ? SW_SHOWNORMAL : SW_SHOWMAXIMIZED;

    // Later starts are served from here on.
    m_server = std::make_unique<instance::InstanceServer>(m_instanceLocation, [this](const instance::InstanceRequest& r) {
        if (CMainFrame* f = GetMainFrame())
            f->OnInstanceRequest(r);
    });
    if (!m_server->Listen(&error)) {
        StartError(error);
        return FALSE;
    }

    // The main window is shown as the view's initial update asked.
    ShowMainWindow();

    // Without a program folder from the start, it is asked for again now that
    // the main window can carry the box.
    if (!haveProgramDir && !TakeProgramDir()) {
        platform::MessageBox(frame->GetWidget(),
                             "Cannot determine full path to " + ProductName
                                 + ". If using a shortcut, please insure that the Starts-in field has the correct path.",
                             "Error", MB_OK);
        return FALSE;
    }
    return TRUE;
}

void CKelmAp1App::ShowMainWindow()
{
    CMainFrame* frame = GetMainFrame();
    frame->ShowWindow(m_nCmdShow);
    frame->UpdateWindow();
}

void CKelmAp1App::ReportForwardFailure(instance::ForwardResult result)
{
    if (result != instance::ForwardResult::Failed)
        return;
    if (!instance::FitsRecord(RequestOfThisStart()))
        StartError("the argument and command line are longer than the 259 bytes the running instance "
                   "takes; nothing was handed over");
    else
        StartError("the running instance did not take the request");
}

instance::ForwardResult CKelmAp1App::FindRunningInstance()
{
    return instance::ForwardToRunningInstance(m_instanceLocation, RequestOfThisStart(), m_forwardTimeoutMs);
}

int CKelmAp1App::ExitInstance()
{
    m_server.reset();
    CloseDocTemplate();
    sys::SetScreenSaver(nullptr);
    m_screenSaver.reset();
    m_power.reset();
    // The class registration is let go only by the process that took it.
    if (ClassRegistered) {
        m_lock->Release();
        ClassRegistered = 0;
    }
    return CWinApp::ExitInstance();
}

CMainFrame* CKelmAp1App::GetMainFrame() const
{
    return GetDocTemplate() ? static_cast<CMainFrame*>(GetDocTemplate()->GetFrame()) : nullptr;
}

CSndEditView* CKelmAp1App::GetView() const
{
    return GetDocTemplate() ? static_cast<CSndEditView*>(GetDocTemplate()->GetView()) : nullptr;
}

bool CKelmAp1App::HandlesCommand(UINT id) const
{
    return id == ID_APP_ABOUT || id == ID_HELP_PAGE || id == ID_ONLINE_SUPPORT || id == ID_ONLINE_SALES;
}

BOOL CKelmAp1App::OnCmdMsg(UINT id, UINT code, CCmdUI* /*ui*/)
{
    if (code != CN_COMMAND || !HandlesCommand(id))
        return FALSE;
    switch (id) {
    case ID_APP_ABOUT: OnAppAbout(); break;
    case ID_HELP_PAGE: OnHelp(); break;
    case ID_ONLINE_SUPPORT: OnOnlineSupport(); break;
    case ID_ONLINE_SALES: OnOnlineSales(); break;
    }
    return TRUE;
}

void CKelmAp1App::OnAppAbout()
{
    CAboutDlg about(GetMainFrame());
    about.DoModal();
}

void CKelmAp1App::OpenWithShell(const std::string& url)
{
    m_openUrl(url);
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
    }
}

void CKelmAp1App::OnHelp() { OpenWithShell(ProgramDirString.str() + "/TamberlynDVhelp.html"); }

void CKelmAp1App::OnOnlineSupport() { OpenWithShell(m_webSite + "/CheckUpdate" + "8.0.26" + ".html"); }

void CKelmAp1App::OnOnlineSales() { OpenWithShell(m_webSite + "/onlinesales.html"); }

void CKelmAp1App::OnSessionEnd()
{
    // Nobody is there to answer: the boxes and dialogs open now end as
    // cancelled, and none is shown from here on.
    platform::EndModalInteractions();
    // Their callers still run inside the windows the exit destroys: the exit
    // waits until every modal loop has returned.
    if (platform::ModalDepth() > 0) {
        if (!m_sessionEndPending) {
            m_sessionEndPending = true;
            QTimer::singleShot(kSessionEndRetryMs, [this] {
                m_sessionEndPending = false;
                OnSessionEnd();
            });
        }
        return;
    }
    CSndEditView* view = GetView();
    CMainFrame* frame = GetMainFrame();
    // A recording is stopped without the stop question and finished.
    if (view && view->IsWindowAlive())
        view->StopAndExit();
    // The session will not wait for a question: the window goes now.
    if (frame && frame->IsWindowAlive())
        frame->DestroyWindow();
    else
        PostQuitMessage(0);
}
