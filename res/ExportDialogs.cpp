// The conversion and export dialogs: file conversion (236), the simple and
// advanced MP3 export (246, 244), the conference-file export (273) and the
// edited copy (270). Group boxes frame the controls that lie inside them.
#include "res/ResourceParts.h"

#include <algorithm>

#include "platform/win/Resources.h"
#include "res/ControlIds.h"

namespace res {

using namespace platform::win;
using K = ControlKind;

namespace {

// Builds five dialog templates as plain tables and passes each one to RegisterDialog. A control
// row gives id, kind, text, x, y, width and height, then style and state where they are needed.
// The two MP3 builders share AddPaths and AddChannelRadios, which append to the list they are
// given, so the order of the calls is the order of the controls. Builders with group boxes finish
// with AllowFramedControls, which sees only the controls already in the list.
DialogTemplate FileConversion()
{
    DialogTemplate d;
    d.id = IDD_CONVERT;
    d.caption = "Tamberlyn  File Conversion";
    d.w = 230;
    d.h = 150;
    // Only the first of the four channel radios carries StyleGroup, which marks where the group
    // begins; keep it on whichever radio comes first. The New File Format box has its own id
    // instead of -1, so its overlap pairs are stored under that id.
    d.controls = {
        { -1, K::GroupBox, "Current File Format", 7, 7, 216, 26 },
        { IDC_CONVERT_SOURCE_TEXT, K::Label, "", 14, 19, 202, 8 },
        { -1, K::GroupBox, "No. of Channels Out", 7, 38, 84, 82 },
        { IDC_CONVERT_MONO, K::RadioButton, "Mono", 14, 52, 60, 10, StyleGroup },
        { IDC_CONVERT_STEREO, K::RadioButton, "Stereo", 14, 68, 60, 10 },
        { IDC_CONVERT_LEFT, K::RadioButton, "Left", 14, 84, 60, 10 },
        { IDC_CONVERT_RIGHT, K::RadioButton, "Right", 14, 100, 60, 10 },
        { IDC_CONVERT_NEW_FILE_FORMAT, K::GroupBox, "New File Format", 96, 38, 127, 82 },
        { -1, K::Label, "Channel Selection:", 103, 52, 112, 8 },
        { IDC_CONVERT_PAIR_LIST, K::DropList, "", 103, 62, 112, 80, StyleVScroll },
        { -1, K::Label, "New File Type:", 103, 82, 112, 8 },
        { IDC_CONVERT_TYPE_LIST, K::DropList, "", 103, 92, 112, 60, StyleVScroll },
        { 1, K::DefPushButton, "OK", 56, 128, 50, 14 },
        { 2, K::PushButton, "Cancel", 124, 128, 50, 14 },
    };
    // Must follow the complete list, as it compares the rows present now. The file type list runs
    // from y 92 to 152 when open, past the frame's end at 120; counted as 12 high it ends at 104
    // and is accepted.
    AllowFramedControls(d);
    return d;
}

// The input and output lines at the top of both MP3 dialogs.
void AddPaths(DialogTemplate& d)
{
    // Appends at the end, so the callers run this first to keep the paths at the head of the list.
    // The rows end at y 35 and both callers continue at y 41. The labels sit 2 units lower than
    // the edits to line up with the text inside them.
    d.controls.insert(d.controls.end(), {
        { -1, K::Label, "Input File:", 7, 9, 44, 8 },
        { IDC_MP3_INPUT_EDIT, K::Edit, "", 54, 7, 199, 12, StyleReadOnly | StyleAutoHScroll },
        { -1, K::Label, "Output File:", 7, 25, 44, 8 },
        { IDC_MP3_OUTPUT_EDIT, K::Edit, "", 54, 23, 199, 12, StyleReadOnly | StyleAutoHScroll },
    });
}

// The five channel radios in one row.
void AddChannelRadios(DialogTemplate& d, int y)
{
    // Only y differs between the callers: 102 in the simple dialog, 68 in the advanced one. The
    // radios are 44 wide and start every 46 units, so the last ends at 242, inside the Output
    // Format frame that ends at 253.
    d.controls.insert(d.controls.end(), {
        { IDC_MP3_MONO, K::RadioButton, "Mono", 14, y, 44, 10, StyleGroup },
        { IDC_MP3_STEREO, K::RadioButton, "Stereo", 60, y, 44, 10 },
        { IDC_MP3_LEFT, K::RadioButton, "Left", 106, y, 44, 10 },
        { IDC_MP3_RIGHT, K::RadioButton, "Right", 152, y, 44, 10 },
        { IDC_MP3_ALL, K::RadioButton, "All", 198, y, 44, 10 },
    });
}

// The simple dialog shares its bit rate, VoiceBoost, progress and status ids with Mp3Advanced, so
// a change to one of those ids touches both. The list is built in pieces so that the shared radios
// fall between the bit rate list and the check box, in the same order as on screen.
DialogTemplate Mp3Simple()
{
    DialogTemplate d;
    d.id = IDD_MP3_SIMPLE;
    d.caption = "Export to MP3 ";
    d.w = 260;
    d.h = 196;
    AddPaths(d);
    d.controls.insert(d.controls.end(), {
        { -1, K::GroupBox, "Input Format", 7, 41, 246, 26 },
        { IDC_MP3_SIMPLE_FORMAT_TEXT, K::Label, "", 14, 53, 232, 8 },
        { -1, K::GroupBox, "Output Format", 7, 72, 246, 64 },
        { IDC_MP3_BIT_RATE_LIST, K::ComboBox, "", 14, 84, 160, 80, StyleVScroll },
    });
    AddChannelRadios(d, 102);
    d.controls.insert(d.controls.end(), {
        { IDC_MP3_VOICEBOOST_CHECK, K::CheckBox, "Apply Export VoiceBoost", 14, 119, 120, 10 },
        { IDC_MP3_PROGRESS, K::ProgressBar, "", 7, 142, 246, 10 },
        { IDC_MP3_STATUS, K::Label, "", 7, 156, 246, 16 },
        { 1, K::DefPushButton, "Encode", 40, 176, 50, 14 },
        { IDC_MP3_ADVANCED_BUTTON, K::PushButton, "Advanced", 105, 176, 50, 14 },
        { 2, K::PushButton, "Cancel", 170, 176, 50, 14 },
    });
    AllowFramedControls(d);
    return d;
}

// The taller variant with the encoder settings. It has no Advanced button and shows the input
// properties as one line of text instead of a framed box.
DialogTemplate Mp3Advanced()
{
    DialogTemplate d;
    d.id = IDD_MP3_ADVANCED;
    d.caption = "Export to MP3 ";
    d.w = 260;
    d.h = 232;
    AddPaths(d);
    d.controls.insert(d.controls.end(), {
        { -1, K::Label, "Input File Properties:", 7, 41, 80, 8 },
        { IDC_MP3_INPUT_TEXT, K::Label, "", 90, 41, 163, 8 },
        { -1, K::GroupBox, "Output Format", 7, 54, 246, 118 },
    });
    AddChannelRadios(d, 68);
    // StyleGroup on CBR ends the group of channel radios; without it CBR and VBR would join them,
    // and choosing one would clear the channel. The quality list starts disabled and the bit rate
    // list enabled, which suits CBR as the opening choice, though no radio is checked here.
    d.controls.insert(d.controls.end(), {
        { IDC_MP3_CBR, K::RadioButton, "CBR:", 14, 88, 36, 10, StyleGroup },
        { IDC_MP3_BIT_RATE_LIST, K::ComboBox, "", 54, 86, 160, 80, StyleVScroll },
        { IDC_MP3_VBR, K::RadioButton, "VBR:", 14, 106, 36, 10 },
        { IDC_MP3_QUALITY_LIST, K::DropList, "", 54, 104, 160, 80, StyleVScroll, StateDisabled },
        { IDC_MP3_DOWNMIX, K::CheckBox, "Allow Downmix", 14, 124, 80, 10 },
        { IDC_MP3_INTENSITY, K::CheckBox, "Allow Intensity", 100, 124, 80, 10 },
        { IDC_MP3_VOICEBOOST_CHECK, K::CheckBox, "Apply Export VoiceBoost", 14, 142, 120, 10 },
        { IDC_MP3_PROGRESS, K::ProgressBar, "", 7, 178, 246, 10 },
        { IDC_MP3_STATUS, K::Label, "", 7, 192, 246, 16 },
        { 1, K::DefPushButton, "Encode", 70, 212, 50, 14 },
        { 2, K::PushButton, "Cancel", 140, 212, 50, 14 },
    });
    AllowFramedControls(d);
    return d;
}

// Has no group boxes, so it needs no overlap pairs. The status and progress ids are the same as in
// EditedCopy.
DialogTemplate ConferenceExport()
{
    DialogTemplate d;
    d.id = IDD_CF3;
    d.caption = "Export to Conference (CF3) File";
    d.w = 240;
    d.h = 84;
    d.controls = {
        { IDC_CF3_VOICEBOOST_CHECK, K::CheckBox, "Apply Export VoiceBoost", 7, 7, 120, 10 },
        { -1, K::Label, "Status:", 7, 26, 30, 8 },
        { IDC_EXPORT_RUN_STATUS, K::Edit, "", 40, 24, 193, 12, StyleReadOnly | StyleAutoHScroll },
        { IDC_EXPORT_RUN_PROGRESS, K::ProgressBar, "", 7, 44, 226, 10 },
        { 1, K::DefPushButton, "Start Export...", 50, 62, 70, 14 },
        { 2, K::PushButton, "Cancel", 130, 62, 60, 14 },
    };
    return d;
}

DialogTemplate EditedCopy()
{
    DialogTemplate d;
    d.id = IDD_EDITED_COPY;
    d.caption = "Create Edited Copy";
    d.w = 420;
    d.h = 228;
    // Three columns, at x 7 to 177, 183 to 245 and 251 to 413, with the buttons between the lists.
    // Only the original list has StyleExtendedSel, so several sections can be selected there at
    // once. The file type list reaches y 224 when open but is one line high when closed, clear of
    // the progress bar at 192.
    d.controls = {
        { -1, K::Label, "Original Audio Sections", 7, 7, 170, 8 },
        { IDC_EDITED_COPY_ORIGINAL, K::ListBox, "", 7, 17, 170, 150,
            StyleVScroll | StyleNotify | StyleExtendedSel },
        { IDC_EDITED_COPY_EXPORT, K::PushButton, "Export ->", 183, 30, 62, 14 },
        { IDC_EDITED_COPY_EXPORT_ALL, K::PushButton, "Export All ->", 183, 48, 62, 14 },
        { IDC_EDITED_COPY_REMOVE, K::PushButton, "<- Remove", 183, 72, 62, 14 },
        { IDC_EDITED_COPY_REMOVE_ALL, K::PushButton, "<- Remove All", 183, 90, 62, 14 },
        { IDC_EDITED_COPY_EDIT_NOTE, K::PushButton, "Edit Note", 183, 114, 62, 14 },
        { IDC_EDITED_COPY_MOVE_UP, K::PushButton, "Move Up", 183, 136, 62, 14 },
        { IDC_EDITED_COPY_MOVE_DOWN, K::PushButton, "Move Down", 183, 154, 62, 14 },
        { -1, K::Label, "Exported Audio Sections", 251, 7, 162, 8 },
        { IDC_EDITED_COPY_EXPORTED, K::ListBox, "", 251, 17, 162, 150, StyleVScroll | StyleNotify },
        { -1, K::Label, "Export File Type:", 7, 176, 60, 8 },
        { IDC_EDITED_COPY_FILE_TYPE, K::DropList, "", 70, 174, 60, 50, StyleVScroll },
        { -1, K::Label, "Status:", 140, 176, 28, 8 },
        { IDC_EXPORT_RUN_STATUS, K::Edit, "", 170, 174, 243, 12, StyleReadOnly | StyleAutoHScroll },
        { IDC_EXPORT_RUN_PROGRESS, K::ProgressBar, "", 7, 192, 406, 10 },
        { 1, K::DefPushButton, "Start Export...", 140, 208, 70, 14 },
        { 2, K::PushButton, "Cancel", 220, 208, 60, 14 },
    };
    return d;
}

} // namespace

// The builders are local to this source, so a new dialog can be reached only once it is registered
// here.
void RegisterExportDialogs()
{
    RegisterDialog(FileConversion());
    RegisterDialog(Mp3Simple());
    RegisterDialog(Mp3Advanced());
    RegisterDialog(ConferenceExport());
    RegisterDialog(EditedCopy());
}

} // namespace res
