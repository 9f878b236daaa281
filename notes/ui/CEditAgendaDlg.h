// CEditAgendaDlg: edits an agenda (dialog 241), either the recording's live agenda
// or an agenda template file, on a working copy; items can be built from the
// lines of a text file.
#pragma once

#include "notes/bookmarks/Bookmarks.h"
#include "platform/text/CString.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialog.h"
#include "res/ControlIds.h"

#include <string>
#include <vector>

class CSndEditView;

class CEditAgendaDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_EDIT_AGENDA;
    explicit CEditAgendaDlg(CWnd* parent = nullptr);

    // The list to edit (copied into the working copy), or none for an empty one.
    void SetAgendaSource(CBookmarks* source);
    CBookmarks& WorkingCopy() { return m_working; }

    // Details as stored to details as edited: an escaped "\\par" gives "\par",
    // "\par" a line break, "\\" one backslash; one pass from left to right.
    static std::string UnescapeDetails(const std::string& details);
    // A line of an agenda text file as the list shows it: tabs become five blanks.
    static std::string TextFileLine(const std::string& line);

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnClose() override;

    void OnAddNewItem();
    void OnEditItem();
    void OnDeleteItem();
    void OnUp();
    void OnDown();
    void OnCopyFromTemplate();
    void OnOpenTextFile();
    void OnCreateItemFromText();
    void OnEditMarkers();

    // Loads the lines of a text file into the text-lines list; false (after the
    // warning) when the file cannot be opened.
    bool LoadTextFile(const std::string& path);

    // The dialog's data, in the order the callers set them.
    CString m_textFilePath;
    CString m_templateName;
    CString m_title;
    CString m_markersHint;
    CSndEditView* m_view = nullptr;
    // Set by "Create New Template...": the close box closes this view's panel.
    CSndEditView* m_closePanelView = nullptr;
    int m_liveMode = 0;

private:
    void FillItems(int select);
    int SelectedItem() const;
    // Adds an item right after the selected one (at the top when none), the
    // items after it moving one number on.
    void AddAfterSelected(const std::string& title, const std::string& details);
    void MoveSelected(int step);
    void FreeTextLines();
    void Warn(const std::string& text, const char* title);

    CBookmarks m_working;
    CBookmarks* m_source = nullptr;
    // The text-lines list's lines; each line's item data is its index here.
    std::vector<std::string> m_lines;
    CListBox m_items;
    CListBox m_textLines;

    DECLARE_MESSAGE_MAP()
};
