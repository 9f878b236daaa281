// The note dialogs: the note editor (239) and the note details box (289).
#include "res/ResourceParts.h"

#include "platform/win/Resources.h"
#include "res/ControlIds.h"

namespace res {

using namespace platform::win;
using K = ControlKind;

namespace {

// Keeps a margin of 7 units at both sides: the width of 320 puts the right edge at 313, where the
// type list (262 + 51), the title (36 + 277) and Cancel (263 + 50) end.
DialogTemplate NoteEditor()
{
    DialogTemplate d;
    d.id = IDD_NOTE_EDITOR;
    d.caption = "Edit Note";
    d.w = 320;
    d.h = 172;
    // StyleWantReturn lets Enter start a new line in the details, while in the one-line fields it
    // is left to the default button. Ids 1 and 2 are Win32's IDOK and IDCANCEL, the commands for
    // Enter and Esc. The hidden type controls keep a free place in the first row.
    d.controls = {
        { -1, K::Label, "Time:", 7, 9, 26, 8 },
        { IDC_NOTE_EDITOR_TIME, K::Edit, "", 36, 7, 70, 12, StyleAutoHScroll },
        { -1, K::Label, "Time Of Day:", 114, 9, 45, 8 },
        { IDC_NOTE_EDITOR_TIME_OF_DAY, K::Edit, "", 162, 7, 70, 12, StyleReadOnly | StyleAutoHScroll },
        // The note's type is kept here but never offered.
        { -1, K::Label, "Type:", 240, 9, 20, 8, StyleNone, StateHidden },
        { IDC_NOTE_EDITOR_TYPE, K::DropList, "", 262, 7, 51, 80, StyleVScroll, StateHidden },
        { -1, K::Label, "Title:", 7, 25, 26, 8 },
        { IDC_NOTE_EDITOR_TITLE, K::Edit, "", 36, 23, 277, 12, StyleAutoHScroll },
        { -1, K::Label, "Details:", 7, 41, 28, 8 },
        { IDC_NOTE_EDITOR_DETAILS, K::Edit, "", 36, 39, 277, 70,
            StyleMultiLine | StyleWantReturn | StyleVScroll },
        { -1, K::GroupBox, "Export Options for Archive and CD-Image:", 7, 114, 182, 52 },
        { IDC_NOTE_EDITOR_NO_ARCHIVE, K::CheckBox, "Don't Export This Note To Archive", 14, 126, 170, 10 },
        { IDC_NOTE_EDITOR_CUT_AUDIO, K::CheckBox, "Cut Audio (from here to next Note)", 14, 139, 170, 10 },
        { IDC_NOTE_EDITOR_NEW_CD_FOLDER, K::CheckBox, "Start new CD-Image Folder here", 14, 152, 170, 10 },
        { IDC_NOTE_EDITOR_BACK, K::PushButton, "<<", 197, 117, 24, 14 },
        { IDC_NOTE_EDITOR_PLAY, K::PushButton, "Play", 224, 117, 32, 14 },
        { IDC_NOTE_EDITOR_STOP, K::PushButton, "Stop", 259, 117, 32, 14 },
        { IDC_NOTE_EDITOR_FORWARD, K::PushButton, ">>", 294, 117, 19, 14 },
        { 1, K::DefPushButton, "OK", 205, 151, 50, 14 },
        { 2, K::PushButton, "Cancel", 263, 151, 50, 14 },
    };
    // The export group's frame (no id) holds its three check boxes.
    d.overlapsAllowed = { { -1, IDC_NOTE_EDITOR_NO_ARCHIVE }, { -1, IDC_NOTE_EDITOR_CUT_AUDIO },
        { -1, IDC_NOTE_EDITOR_NEW_CD_FOLDER } };
    // The -1 in these pairs is also the id of the labels, so a pair names an id and not one
    // control. Another check box needs its own pair and a taller frame: the last one ends at 162,
    // the frame at 166.
    return d;
}

// The view-only counterpart of NoteEditor: its four edits are read-only, and OK is the one button,
// centred at (260 - 50) / 2 = 105.
DialogTemplate NoteDetails()
{
    DialogTemplate d;
    d.id = IDD_NOTE_DETAILS;
    d.caption = "Bookmark Details";
    d.w = 260;
    d.h = 149;
    // The details text scrolls but does without StyleWantReturn: nothing can be typed there, so
    // Enter stays free to press OK.
    d.controls = {
        { -1, K::Label, "Time:", 7, 9, 26, 8 },
        { IDC_NOTE_DETAILS_TIME, K::Edit, "", 36, 7, 70, 12, StyleReadOnly | StyleAutoHScroll },
        { -1, K::Label, "Time Of Day:", 114, 9, 45, 8 },
        { IDC_NOTE_DETAILS_TIME_OF_DAY, K::Edit, "", 162, 7, 91, 12, StyleReadOnly | StyleAutoHScroll },
        { -1, K::Label, "Title:", 7, 25, 26, 8 },
        { IDC_NOTE_DETAILS_TITLE, K::Edit, "", 36, 23, 217, 12, StyleReadOnly | StyleAutoHScroll },
        { -1, K::Label, "Details:", 7, 41, 28, 8 },
        { IDC_NOTE_DETAILS_TEXT, K::Edit, "", 36, 39, 217, 80,
            StyleReadOnly | StyleMultiLine | StyleVScroll },
        { 1, K::DefPushButton, "OK", 105, 128, 50, 14 },
    };
    return d;
}

} // namespace

void RegisterNoteDialogs()
{
    RegisterDialog(NoteEditor());
    RegisterDialog(NoteDetails());
}

} // namespace res
