// CArchivesDlg: the manager of a LAN or web archive (259): lists the archived
// recordings by title, adds the current recording through the archive
// exporter, deletes, renames, reorders and plays entries. Every change goes
// through the archive index's locked change, so the index on disk is re-read
// and only this change applied to it. Auto Archive uses AddToArchiveList on
// an object never shown.
#pragma once

#include "platform/archive/Arrays.h"
#include "platform/text/CString.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialog.h"
#include "platform/win/MessageMap.h"
#include "res/ControlIds.h"

#include <functional>
#include <string>
#include <vector>

class CBookmarks;
class CSndEditView;
namespace archiveindex {
struct Entries;
}

class CArchivesDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_ARCHIVES;

    explicit CArchivesDlg(CWnd* parent = nullptr);

    CButton m_btnDown;      // IDC_ARCHIVES_DOWN
    CButton m_btnUp;        // IDC_ARCHIVES_UP
    CButton m_btnPlay;      // IDC_ARCHIVES_PLAY
    CButton m_btnRename;    // IDC_ARCHIVES_RENAME
    CButton m_btnClose;     // 1
    CButton m_btnAdd;       // IDC_ARCHIVES_ADD
    CButton m_btnDelete;    // IDC_ARCHIVES_DELETE
    CListBox m_listArchives; // IDC_ARCHIVES_LIST
    CString m_folderName;   // IDC_ARCHIVES_FOLDER_NAME
    CString m_title;        // IDC_ARCHIVES_TITLE
    CBookmarks* m_notes = nullptr;
    CBookmarks* m_agenda = nullptr;
    CString m_recordingPath;
    double m_recordingLength = 0;
    int m_sampleRate = 22050;
    int m_channels = 1;
    int m_sampleWidth = 2;
    int m_canAdd = 0;
    CStringArray m_files;
    CStringArray m_titles;
    CString m_archiveDir;
    CSndEditView* m_view = nullptr;
    int m_webMode = 0;

    void SetFormat(int sampleRate, int sampleWidth, int channels);
    void SetWebMode();

    // Reads the index into the lists; an index that exists but cannot be read
    // is reported and gives an empty list.
    void LoadArchiveList();
    // Appends (m_folderName, m_title) to the index; 1 when written, else 0
    // (reported): an index that cannot be read, or whose lists or end mark
    // are missing, is left as it is.
    int AddToArchiveList();
    void RefreshList();
    // Removes a folder of the archive with everything in it; a link is
    // removed, never followed. 1 when it is gone (or was not there).
    int DeleteArchiveFolder(const CString& path);
    // Plays the selected LAN entry; 0 when nothing could be started.
    int LaunchArchiveViewer();
    // What the exporter's result does to the index: IDOK lists (or retitles)
    // its folder, IDCANCEL removes its entry and its folder.
    void ApplyExportResult(INT_PTR result, const CString& folderName, const CString& title);

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnAdd();
    void OnDelete();
    void OnRename();
    void OnUp();
    void OnDown();
    void OnPlay();
    void OnSelChange();
    void OnSelCancel();

    // How pages and programs are started (tests replace them): the page
    // opened with the desktop, the program with its argument list.
    static std::function<bool(const std::string& page)> s_openPage;
    static std::function<bool(const std::string& program, const std::vector<std::string>& args)> s_startProgram;

private:
    // The archive folder with a "/" at its end.
    std::string FolderPath() const;
    // Applies `change` to the index on disk (re-read under its lock); the
    // lists then hold the index as it is. False (reported) when not written.
    bool ChangeIndex(const std::function<bool(archiveindex::Entries&)>& change, bool refuseStructural = false);
    // Where the selected entry stands in `entries` (re-read), -1 when gone.
    int FindSelected(const archiveindex::Entries& entries, int line) const;
    void Move(int step);
    void EnableEntryButtons(bool enable);
    void Report(const std::string& problem);

    DECLARE_MESSAGE_MAP()
};
