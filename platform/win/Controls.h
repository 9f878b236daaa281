// The controls, as thin wrappers over the Qt widgets a template or Create made:
// the state lives in the widget, so any number of wrapper objects may stand for
// one control. A change made through these calls never raises a notification
// (signals are blocked); a change made by the user always does, to the parent
// window: BN_CLICKED, BN_DOUBLECLICKED, EN_CHANGE, EN_SETFOCUS, EN_KILLFOCUS,
// LBN_SELCHANGE, LBN_DBLCLK, CBN_SELCHANGE, CBN_EDITCHANGE, and WM_HSCROLL /
// WM_VSCROLL with the trackbar codes (TB_THUMBTRACK while dragging, then
// TB_THUMBPOSITION and TB_ENDTRACK).
//
// All calls are for the UI thread (checked), except CProgressCtrl::SetPos.
#pragma once

#include "platform/win/Wnd.h"

#include <atomic>
#include <string>

class QAbstractButton;
class QLineEdit;
class QListWidget;
class QComboBox;
class QSlider;
class QProgressBar;
class QPlainTextEdit;

using DWORD_PTR = std::uintptr_t;

// Control kinds for Create (a subset of the template kinds).
enum CreateStyle : unsigned {
    CreateVisible = 1u << 0,
    CreateDisabled = 1u << 1,
};

class CButton : public CWnd {
public:
    // Makes a push button (or, with `checkBox`, a check box) inside `parent`.
    BOOL Create(const CString& text, unsigned style, const CRect& rect, CWnd* parent, int id, bool checkBox = false);
    int GetCheck() const; // BST_UNCHECKED, BST_CHECKED
    void SetCheck(int check);
    // Draws the button as pushed (or not) without clicking it.
    void SetState(BOOL pushed);

protected:
    QAbstractButton* Button() const;
};

// An owner-drawn button that shows bitmaps of the registry: one for up, one for
// down (pressed) and one for disabled, and is sized to its up bitmap. A double
// click gives BN_DOUBLECLICKED (and no second BN_CLICKED).
class CBitmapButton : public CButton {
public:
    // Names of the up, down, focused (unused: may be empty) and disabled
    // bitmaps. FALSE (and a misuse report) when a named bitmap is unknown.
    BOOL LoadBitmaps(const char* up, const char* down = nullptr, const char* focus = nullptr,
        const char* disabled = nullptr);
    // Binds to the control `id` of `parent` and loads its caption + "U", "D", "X".
    BOOL AutoLoad(int id, CWnd* parent);
    void SizeToContent();
    // The names in use ("" where none), for checks.
    std::string BitmapName(char face) const;
};

class CEdit : public CWnd {
public:
    // Selection in characters; end -1 (with start 0) selects all, start -1 selects none.
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    DWORD GetSel() const; // start in the low word, end in the high word
    // Replaces the selection (inserts at the caret) without a notification.
    void ReplaceSel(const CString& text, BOOL canUndo = FALSE);
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    BOOL IsReadOnly() const;
    void LimitText(int maxChars);
    int GetLineCount() const;
    void Copy();
    void Cut();
    void Paste();
    void Clear();
    void Undo();

private:
    QLineEdit* Line() const;
    QPlainTextEdit* Multi() const;
};

enum class StandardIcon { Warning, Error, Information, Question };

class CStatic : public CWnd {
public:
    // Makes a label (or with `icon`, an icon place) inside `parent`.
    BOOL Create(const CString& text, unsigned style, const CRect& rect, CWnd* parent, int id);
    // Shows a bitmap of the registry at the control's size; FALSE when unknown.
    BOOL SetBitmap(const char* name);
    void SetIcon(StandardIcon icon);
};

class CListBox : public CWnd {
public:
    int AddString(const CString& text); // sorted lists insert in order; returns the index
    int InsertString(int index, const CString& text); // -1 appends
    int DeleteString(int index);        // returns the count left, LB_ERR for a bad index
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;              // single-selection lists; LB_ERR for none
    int SetCurSel(int index);           // -1 clears
    int GetSel(int index) const;        // 1 selected, 0 not, LB_ERR bad index
    int SetSel(int index, BOOL select = TRUE); // extended lists; -1 means all
    int GetSelCount() const;
    // Fills up to `max` selected indexes in ascending order; returns how many.
    int GetSelItems(int max, int* indexes) const;
    int GetText(int index, CString& text) const;
    int GetTextLen(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    // The first item after `startAfter` (-1: from the top) whose whole text equals
    // `text` (case ignored), wrapping round; LB_ERR when none.
    int FindStringExact(int startAfter, const CString& text) const;
    // The same for a text that starts with `prefix`.
    int FindString(int startAfter, const CString& prefix) const;
    int GetTopIndex() const;
    int SetTopIndex(int index);
    int GetCaretIndex() const;

private:
    QListWidget* List() const;
};

class CComboBox : public CWnd {
public:
    int AddString(const CString& text);
    int InsertString(int index, const CString& text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const; // CB_ERR for none
    int SetCurSel(int index);
    int GetLBText(int index, CString& text) const;
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    int FindStringExact(int startAfter, const CString& text) const;
    BOOL GetDroppedState() const;
    void ShowDropDown(BOOL show = TRUE);

private:
    QComboBox* Combo() const;
};

class CSliderCtrl : public CWnd {
public:
    void SetRange(int minimum, int maximum, BOOL redraw = FALSE);
    void SetRangeMin(int minimum, BOOL redraw = FALSE);
    void SetRangeMax(int maximum, BOOL redraw = FALSE);
    int GetRangeMin() const;
    int GetRangeMax() const;
    void GetRange(int& minimum, int& maximum) const;
    int GetPos() const;
    void SetPos(int pos); // clamps to the range
    void SetTicFreq(int frequency);
    BOOL SetTic(int position); // ticks come at the frequency (one look for all)
    void ClearTics(BOOL redraw = FALSE);
    int SetPageSize(int size);
    int SetLineSize(int size);

private:
    QSlider* Slider() const;
};

// A progress bar or level meter. SetPos clamps to the range; from another
// thread it stores the value and posts one coalesced update to the control
// (values set before the update is drawn replace each other).
class CProgressCtrl : public CWnd {
public:
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int pos); // returns the previous position (on the UI thread; else 0)
    int GetPos() const;

protected:
    void OnAttached() override;

private:
    QProgressBar* Bar() const;
    std::atomic<std::uint64_t> m_postTarget { 0 };
};

namespace platform::win {
// The registered message that carries a progress position posted from another thread.
UINT ProgressPosMessage();
// Sets a progress bar widget from such a message (UI thread).
void ApplyProgressPos(QWidget* widget, int pos);
// Checks or clears a check box or radio button without a notification; clearing
// the checked radio of an exclusive group leaves the group with none.
void SetButtonChecked(QAbstractButton* button, bool checked);
} // namespace platform::win
