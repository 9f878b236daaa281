// The note details box.
#include "notes/ui/CShowBookmarkDetails.h"

#include "platform/win/DataExchange.h"
#include "res/ControlIds.h"

// Shows four texts of a note; SetDetails stores them in members, and the data exchange carries
// them to the controls, so they must be set before the dialog opens.
CShowBookmarkDetails::CShowBookmarkDetails(CWnd* parent)
    : CDialog(IDD, parent)
{
}

void CShowBookmarkDetails::SetDetails(
    const CString& time, const CString& timeOfDay, const CString& title, const CString& text)
{
    m_time = time;
    m_timeOfDay = timeOfDay;
    m_title = title;
    m_text = text;
}

void CShowBookmarkDetails::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_NOTE_DETAILS_TIME, m_time);
    DDX_Text(dx, IDC_NOTE_DETAILS_TIME_OF_DAY, m_timeOfDay);
    DDX_Text(dx, IDC_NOTE_DETAILS_TITLE, m_title);
    DDX_Text(dx, IDC_NOTE_DETAILS_TEXT, m_text);
}
