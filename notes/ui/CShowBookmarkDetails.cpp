// The note details box.
#include "notes/ui/CShowBookmarkDetails.h"

#include "platform/win/DataExchange.h"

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
    DDX_Text(dx, 1007, m_time);
    DDX_Text(dx, 1008, m_timeOfDay);
    DDX_Text(dx, 1179, m_title);
    DDX_Text(dx, 1168, m_text);
}
