// The program object, the message loop with its quit, and the single-document
// template.
#include "platform/win/App.h"

#include "platform/win/CursorBlink.h"
#include "platform/win/Messages.h"

#include <QApplication>

namespace {
// Set by the CWinApp constructor; the destructor clears it only while it still points to that
// object.
CWinApp* theAppObject = nullptr;
bool quitPosted = false;
int quitCode = 0;
} // namespace

namespace platform::win {

bool QuitPosted(int* code)
{
    // Written even when no quit is pending, so callers must go by the result.
    if (code)
        *code = quitCode;
    return quitPosted;
}

void ClearQuit()
{
    quitPosted = false;
    quitCode = 0;
}

} // namespace platform::win

void PostQuitMessage(int code)
{
    platform::win::CheckUiThread("PostQuitMessage");
    quitPosted = true;
    quitCode = code;
    // Before the loop runs this does nothing; Run looks at the flag instead.
    QCoreApplication::exit(code);
}

// ---- CSingleDocTemplate

CSingleDocTemplate::CSingleDocTemplate(UINT resourceId, DocumentFactory document, FrameFactory frame,
                                       ViewFactory view)
    : m_resourceId(resourceId)
    , m_makeDocument(std::move(document))
    , m_makeFrame(std::move(frame))
    , m_makeView(std::move(view))
{
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    // The window is destroyed while the view and document objects still exist; the three are then
    // released in the reverse order of their making.
    if (m_frame)
        m_frame->DestroyWindow();
    m_view.reset();
    m_frame.reset();
    m_document.reset();
}

BOOL CSingleDocTemplate::OpenNewDocument()
{
    m_document = m_makeDocument();
    // A factory that returns null fails the step just as a failed start does, and the later steps
    // are not tried.
    if (!m_document || !m_document->OnNewDocument())
        return FALSE;
    m_frame = m_makeFrame();
    if (!m_frame || !m_frame->LoadFrame(m_resourceId))
        return FALSE;
    m_view = m_makeView();
    if (!m_view || !m_view->Create(m_frame.get()))
        return FALSE;
    return TRUE;
}

// ---- CWinApp

CWinApp::CWinApp() { theAppObject = this; }

CWinApp::~CWinApp()
{
    // Done first, so AfxGetApp still finds this object while the windows and document end.
    m_template.reset();
    if (theAppObject == this)
        theAppObject = nullptr;
}

CWinApp* AfxGetApp() { return theAppObject; }

void CWinApp::AddDocTemplate(std::unique_ptr<CSingleDocTemplate> docTemplate) { m_template = std::move(docTemplate); }

BOOL CWinApp::ProcessShellCommand()
{
    if (!m_template)
        return FALSE;
    const BOOL made = m_template->OpenNewDocument();
    // Set on failure too: the frame if one was made, else null.
    m_pMainWnd = m_template->GetFrame();
    return made;
}

void CWinApp::CloseDocTemplate()
{
    // Cleared before the frame goes, so nothing run during the teardown finds it here.
    m_pMainWnd = nullptr;
    m_template.reset();
}

int CWinApp::Run()
{
    // Drops a quit left from before, which would otherwise keep the loop from starting.
    platform::win::ClearQuit();
    if (!InitInstance()) {
        int code = 1;
        // Without a pending quit, code has been overwritten with 0, so the failure code 1 is given
        // again here.
        m_exitCode = platform::win::QuitPosted(&code) ? code : 1;
    } else if (platform::win::QuitPosted(&m_exitCode)) {
        // Asked to quit during the start: the loop is never entered.
    } else {
        platform::win::StopCursorBlinkWhenIdle();
        m_exitCode = QApplication::exec();
    }
    // The quit counts as taken before ExitInstance runs; its code lives on in m_exitCode.
    platform::win::ClearQuit();
    return ExitInstance();
}
