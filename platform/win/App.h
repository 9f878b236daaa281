// The program object and its single-document template. CWinApp runs the
// start-up (InitInstance), the message loop and the end (ExitInstance); the
// template makes the document, the main frame and its form view.
#pragma once

#include "platform/win/Document.h"
#include "platform/win/Frame.h"

#include <functional>
#include <memory>

// Makes one document, its frame and the view in it, from one resource id (the
// frame's menu and accelerators).
class CSingleDocTemplate {
public:
    using DocumentFactory = std::function<std::unique_ptr<CDocument>()>;
    using FrameFactory = std::function<std::unique_ptr<CFrameWnd>()>;
    using ViewFactory = std::function<std::unique_ptr<CFormView>()>;

    CSingleDocTemplate(UINT resourceId, DocumentFactory document, FrameFactory frame, ViewFactory view);
    ~CSingleDocTemplate(); // the view goes before its frame

    // A new empty document, then the frame (LoadFrame) and the view in it (its
    // initial update runs). FALSE when one of them fails; what was made is kept
    // until the template ends.
    BOOL OpenNewDocument();

    CDocument* GetDocument() const { return m_document.get(); }
    CFrameWnd* GetFrame() const { return m_frame.get(); }
    CFormView* GetView() const { return m_view.get(); }

private:
    UINT m_resourceId;
    DocumentFactory m_makeDocument;
    FrameFactory m_makeFrame;
    ViewFactory m_makeView;
    std::unique_ptr<CDocument> m_document;
    std::unique_ptr<CFrameWnd> m_frame;
    std::unique_ptr<CFormView> m_view;
};

class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // TRUE to run the message loop.
    virtual BOOL InitInstance() { return TRUE; }
    // Runs after the loop (or a failed start); its result is the exit code: the
    // code of the quit that ended the loop, 1 after a start that failed without one.
    virtual int ExitInstance() { return m_exitCode; }
    // Commands reach the program object last, after the view and the frame.
    virtual BOOL OnCmdMsg(UINT /*id*/, UINT /*code*/, CCmdUI* /*ui*/) { return FALSE; }
    virtual bool HandlesCommand(UINT /*id*/) const { return false; }

    // InitInstance, the message loop unless the start failed or already asked
    // to quit, then ExitInstance. Needs the QApplication. Returns the exit code.
    int Run();

    void AddDocTemplate(std::unique_ptr<CSingleDocTemplate> docTemplate);
    CSingleDocTemplate* GetDocTemplate() const { return m_template.get(); }
    // The shell command "new file": a new document with its frame and view;
    // the frame becomes the main window. FALSE when that fails.
    BOOL ProcessShellCommand();
    // Ends the frame, view and document (the main window is destroyed first).
    void CloseDocTemplate();

    CWnd* m_pMainWnd = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;

protected:
    int m_exitCode = 0;

private:
    std::unique_ptr<CSingleDocTemplate> m_template;
};

// The one program object (null before it is made and after its end).
CWinApp* AfxGetApp();

// Ends the message loop with `code`: at once when it runs, else as soon as it
// would start (so that Run does not enter it). UI thread.
void PostQuitMessage(int code);

namespace platform::win {
// Whether a quit was asked and not yet taken by a loop, and with which code.
bool QuitPosted(int* code = nullptr);
// Forgets an asked quit (tests; Run does it when it takes the quit).
void ClearQuit();
} // namespace platform::win
