// The view's creation: the screen saver is held off, then the preferences
// folder is found and the preferences file read; the playback line is then
// set up for listening.
#include "shell/view/CSndEditView.h"

#include "prefs/file/PrefsRecord.h"

int CSndEditView::OnCreate(void* createStruct)
{
    if (CFormView::OnCreate(createStruct) == -1)
        return -1;

    // A test puts in a switch of its own before the view is created.
    if (!m_screenSaver)
        m_screenSaver = std::make_unique<sys::FreedesktopScreenSaver>();
    ScreenSaverWasActive = m_screenSaver->IsActive() ? 1 : 0;
    m_screenSaver->SetActive(false);

    std::string folder;
    if (GetPrefsDirectory(&folder) != 0)
        return -1;
    if (!ReadPreferences(folder))
        return -1;
    ResetRecordingMixer();
    return 0;
}
