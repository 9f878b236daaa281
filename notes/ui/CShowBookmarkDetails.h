// CShowBookmarkDetails: the read-only note details box (dialog 289).
#pragma once

#include "platform/text/CString.h"
#include "platform/win/Dialog.h"
#include "res/ControlIds.h"

// Declares a details box that holds its own copies of the texts it shows, so the note they came
// from is not touched through it.
class CSndEditView;

class CShowBookmarkDetails : public CDialog {
public:
    static constexpr UINT IDD = IDD_NOTE_DETAILS;
    explicit CShowBookmarkDetails(CWnd* parent = nullptr);

    // Only the pointer is kept; the dialog does not own the view.
    void SetView(CSndEditView* view) { m_view = view; }
    void SetDetails(const CString& time, const CString& timeOfDay, const CString& title, const CString& text);

    void DoDataExchange(CDataExchange* dx) override;

    CString m_time;
    CString m_timeOfDay;
    CString m_title;
    CString m_text;

private:
    CSndEditView* m_view = nullptr;
};
