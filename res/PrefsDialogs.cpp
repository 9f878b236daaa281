// The pages of the Preferences sheet: Files (107), Options (269), Hardware (166)
// and Recording Options (167), all of one size (kPageW x kPageH), and the
// recording-array device dialog (287).
#include "res/ResourceParts.h"

#include "platform/win/Resources.h"
#include "res/ControlIds.h"

namespace res {

using namespace platform::win;
using K = ControlKind;

namespace {

// Builds five dialog templates as plain data for the windowing layer's registry. Each builder
// fills a local DialogTemplate with an id, a caption, a size in dialog units and a list of
// controls, and returns it by value; RegisterPrefsDialogs passes the results to RegisterDialog.
// Four builders share the page size below, while the device array dialog sets its own. No setting
// is stored here: edits, lists and sliders carry empty text. Positions are written by hand, so a
// control that moves or grows has to be checked against its neighbours.
constexpr int kPageW = 332;
// By DialogUnitsToPixels a page of 332 x 262 units is 498 x 425 pixels. The pages keep a margin of
// 7 units on the right, so wide groups start at 7 and are 318 wide, ending at 325. Changing either
// constant resizes the four pages but moves none of their controls.
constexpr int kPageH = 262;

// The record folder can be typed or browsed for, but the backup, LAN and webcast folders are
// read-only edits, so the user changes those through the Browse button on the same row.
DialogTemplate FilesPage()
{
    DialogTemplate d;
    d.id = IDD_FILES_PAGE;
    d.caption = "Files";
    d.w = kPageW;
    d.h = kPageH;
    // A row gives id, kind, text, x, y, width and height, then optionally style and state; a state
    // without a style needs StyleNone in between. Controls with id -1 share that value and cannot
    // be told apart by id, which is why the export group and its folder labels have ids of their
    // own. StyleGroup on "Browser" starts the set of three radios. "Both" is hidden and disabled
    // but keeps its place, 122 to 154, inside the group that ends at 157.
    d.controls = {
        { -1, K::GroupBox, "Preferred output file location", 7, 7, 318, 74 },
        { IDC_FILES_PAGE_RECORD_DIR, K::Edit, "", 14, 20, 250, 14, StyleAutoHScroll },
        { IDC_FILES_PAGE_BROWSE_RECORD, K::PushButton, "Browse", 270, 20, 50, 14 },
        { -1, K::Label, "Preferred output file prefix:", 14, 41, 100, 8 },
        { IDC_FILES_PAGE_PREFIX, K::Edit, "", 116, 39, 80, 14, StyleAutoHScroll },
        { IDC_FILES_PAGE_USE_LAST_DIR, K::CheckBox, "Always use last directory", 206, 41, 114, 10 },
        { -1, K::Label, "Recording time available at this location using the current Sound Quality:", 14, 58,
            180, 18 },
        { IDC_FILES_PAGE_TIME_AVAILABLE, K::Edit, "", 200, 60, 120, 14, StyleReadOnly },
        { IDC_FILES_PAGE_EXPORT_GROUP, K::GroupBox, "Export Settings", 7, 86, 318, 84 },
        { IDC_FILES_PAGE_BACKUP_LABEL, K::Label, "Backup / CD Folder:", 14, 100, 72, 8 },
        { IDC_FILES_PAGE_BACKUP_DIR, K::Edit, "", 88, 98, 176, 14, StyleReadOnly | StyleAutoHScroll },
        { IDC_FILES_PAGE_BROWSE_BACKUP, K::PushButton, "Browse", 270, 98, 50, 14 },
        { IDC_FILES_PAGE_STORE_IN_ORIGINAL, K::CheckBox, "Store Export Folders in Original File's Location",
            88, 115, 200, 10 },
        { IDC_FILES_PAGE_LAN_LABEL, K::Label, "LAN Archive:", 14, 132, 72, 8 },
        { IDC_FILES_PAGE_LAN_DIR, K::Edit, "", 88, 130, 176, 14, StyleReadOnly | StyleAutoHScroll },
        { IDC_FILES_PAGE_BROWSE_LAN, K::PushButton, "Browse", 270, 130, 50, 14 },
        { IDC_FILES_PAGE_WEB_LABEL, K::Label, "Webcast Archive:", 14, 150, 72, 8 },
        { IDC_FILES_PAGE_WEB_DIR, K::Edit, "", 88, 148, 176, 14, StyleReadOnly | StyleAutoHScroll },
        { IDC_FILES_PAGE_BROWSE_WEB, K::PushButton, "Browse", 270, 148, 50, 14 },
        { IDC_FILES_PAGE_AUTO_ARCHIVE, K::CheckBox, "Enable Auto Archive Button", 14, 177, 150, 10 },
        { -1, K::GroupBox, "Play exported recordings with", 7, 192, 150, 30 },
        { IDC_FILES_PAGE_PLAY_BROWSER, K::RadioButton, "Browser", 14, 205, 50, 10, StyleGroup },
        { IDC_FILES_PAGE_PLAY_PROGRAM, K::RadioButton, "Tamberlyn", 68, 205, 52, 10 },
        { IDC_FILES_PAGE_PLAY_BOTH, K::RadioButton, "Both", 122, 205, 32, 10, StyleNone,
            StateHidden | StateDisabled },
        { -1, K::GroupBox, "Recording Health", 165, 192, 160, 62 },
        { IDC_FILES_PAGE_HEALTH, K::Edit, "", 172, 204, 146, 44,
            StyleReadOnly | StyleMultiLine | StyleVScroll },
    };
    return d;
}

// The id says display page although the caption is "Options"; look for the IDC_DISPLAY_PAGE names
// when working on this page.
DialogTemplate OptionsPage()
{
    DialogTemplate d;
    d.id = IDD_DISPLAY_PAGE;
    d.caption = "Options";
    d.w = kPageW;
    d.h = kPageH;
    // Each speed slider is paired with an edit on its row, and one Defaults button, centred
    // between the two rows, stands for both. In the window group the check boxes end at 154 and
    // the right column starts at 160. The two hidden check boxes share the last row, 14 to 80 and
    // 84 to 154, so either can be shown without moving anything. The font list is 90 high because,
    // as in Windows templates, a drop list's height includes the opened list, not just the closed
    // box.
    d.controls = {
        { -1, K::GroupBox, "Level Detection", 7, 7, 318, 54 },
        { IDC_DISPLAY_PAGE_LOW_NOTES, K::CheckBox, "Add Bookmarks When Audio Level is Low", 14, 19, 180, 10 },
        { IDC_DISPLAY_PAGE_LEVEL_DEFAULTS, K::PushButton, "Defaults", 270, 17, 50, 14 },
        { -1, K::Label, "Low Volume Level:", 14, 39, 70, 8 },
        { IDC_DISPLAY_PAGE_LOW_DB, K::Edit, "", 86, 37, 30, 14 },
        { -1, K::Label, "dB", 120, 39, 14, 8 },
        { -1, K::Label, "Low Volume Min. Time:", 148, 39, 82, 8 },
        { IDC_DISPLAY_PAGE_LOW_SECONDS, K::Edit, "", 232, 37, 30, 14 },
        { -1, K::Label, "secs.", 266, 39, 24, 8 },
        { -1, K::GroupBox, "Playback Speed", 7, 66, 318, 54 },
        { -1, K::Label, "Slow Down", 14, 81, 40, 8 },
        { IDC_DISPLAY_PAGE_SLOW_SLIDER, K::Trackbar, "", 56, 78, 150, 16, StyleNoTicks },
        { IDC_DISPLAY_PAGE_SLOW_EDIT, K::Edit, "", 210, 79, 44, 14 },
        { -1, K::Label, "Speed Up", 14, 101, 40, 8 },
        { IDC_DISPLAY_PAGE_SPEED_SLIDER, K::Trackbar, "", 56, 98, 150, 16, StyleNoTicks },
        { IDC_DISPLAY_PAGE_SPEED_EDIT, K::Edit, "", 210, 99, 44, 14 },
        { IDC_DISPLAY_PAGE_SPEED_DEFAULTS, K::PushButton, "Defaults", 270, 88, 50, 14 },
        { -1, K::GroupBox, "Window Options", 7, 125, 318, 100 },
        { IDC_DISPLAY_PAGE_POPUP, K::CheckBox, "Enable Popup Display Feature", 14, 138, 140, 10 },
        { IDC_DISPLAY_PAGE_SMALL, K::CheckBox, "Small Popup Window", 14, 152, 140, 10 },
        { IDC_DISPLAY_PAGE_TOUCH, K::CheckBox, "Optimize for touch screen", 14, 166, 140, 10 },
        { IDC_DISPLAY_PAGE_FULL_SCREEN, K::CheckBox, "Force display to full screen only", 14, 180, 140, 10 },
        { IDC_DISPLAY_PAGE_ACCESSIBILITY, K::CheckBox, "Enable Accessibility Controls", 14, 194, 140, 10 },
        { IDC_DISPLAY_PAGE_NOTES_MODE, K::CheckBox, "Enable Notes", 14, 208, 66, 10, StyleNone, StateHidden },
        { IDC_DISPLAY_PAGE_LIVE_TRANSCRIPTION, K::CheckBox, "Enable Vantrel", 84, 208, 70, 10, StyleNone,
            StateHidden },
        { IDC_DISPLAY_PAGE_LAYOUT_FIRST, K::RadioButton, "Display Floating Popups", 160, 138, 162, 10,
            StyleGroup },
        { IDC_DISPLAY_PAGE_LAYOUT_FLOATING_CLOSE, K::RadioButton,
            "Display Floating Popups, Close on Selection", 160, 152, 162, 10 },
        { IDC_DISPLAY_PAGE_LAYOUT_LAST, K::RadioButton, "Display Popups over Main Window", 160, 166, 162,
            10 },
        { -1, K::Label, "Select Font Size:", 160, 184, 64, 8 },
        { IDC_DISPLAY_PAGE_FONT, K::DropList, "", 226, 182, 40, 90, StyleVScroll },
    };
    return d;
}

// Two columns: recording from 7 to 162 and playback from 170 to 325. The buffer rows at 179 and
// 195 and the 44.1 kHz boxes at 229 line up across both, so a row moved on one side should be
// moved on the other.
DialogTemplate HardwarePage()
{
    DialogTemplate d;
    d.id = IDD_HARDWARE;
    d.caption = "Hardware";
    d.w = kPageW;
    d.h = kPageH;
    // The array label, Edit button and list start hidden, leaving a gap between the input source
    // and the removable device group at 89 until they are shown. In the bottom row the speaker
    // check box is only hidden, while the four controls before it are disabled as well, so showing
    // one of those is not enough to make it usable.
    d.controls = {
        // Recording side.
        { -1, K::Label, "Default Recording Device:", 7, 7, 150, 8 },
        { IDC_HARDWARE_RECORD_COMBO, K::DropList, "", 7, 17, 155, 100, StyleVScroll },
        { -1, K::Label, "Input Source:", 7, 34, 150, 8 },
        { IDC_HARDWARE_SOURCE_COMBO, K::DropList, "", 7, 44, 155, 100, StyleVScroll },
        { IDC_HARDWARE_ARRAY_LABEL, K::Label, "First Recording Array Device:", 7, 62, 112, 8, StyleNone,
            StateHidden },
        { IDC_HARDWARE_ARRAY_EDIT, K::PushButton, "Edit", 122, 59, 40, 12, StyleNone, StateHidden },
        { IDC_HARDWARE_ARRAY_COMBO, K::DropList, "", 7, 72, 155, 100, StyleVScroll, StateHidden },
        { -1, K::GroupBox, "Removable Recording Device:", 7, 89, 155, 84 },
        { IDC_HARDWARE_REMOVABLE_RECORD, K::Edit, "", 12, 100, 145, 12, StyleReadOnly | StyleAutoHScroll },
        { IDC_HARDWARE_REMOVABLE_SOURCE, K::Edit, "", 12, 114, 145, 12, StyleReadOnly | StyleAutoHScroll },
        { IDC_HARDWARE_USE_REMOVABLE_RECORD, K::CheckBox, "Use Removable Device If Present", 12, 129, 145,
            10 },
        { IDC_HARDWARE_AUTO_RECORD, K::CheckBox, "Automatic Removable Device Selection", 12, 141, 145, 10 },
        { IDC_HARDWARE_SET_REMOVABLE_RECORD, K::PushButton, "Set Default Device as Removable", 11, 155, 116,
            13 },
        { IDC_HARDWARE_CLEAR_RECORD, K::PushButton, "Clear", 129, 155, 29, 13 },
        { -1, K::Label, "Recording Priority:", 7, 181, 70, 8 },
        { IDC_HARDWARE_PRIORITY, K::DropList, "", 80, 179, 82, 60 },
        { -1, K::Label, "Buffer Size (mSec.):", 7, 197, 70, 8 },
        { IDC_HARDWARE_RECORD_BUFFER, K::DropList, "", 80, 195, 82, 60 },
        { -1, K::Label, "Disk Update Time:", 7, 213, 68, 8 },
        { IDC_HARDWARE_DISK_UPDATE, K::Edit, "", 80, 211, 38, 13 },
        { -1, K::Label, "milliseconds", 121, 213, 44, 8 },
        { IDC_HARDWARE_FORCE_44K_RECORD, K::CheckBox, "Force Recording at 44.1KHz.", 7, 229, 150, 10 },
        // Kept for the values they carry; never shown.
        { IDC_HARDWARE_MIC_INPUT, K::CheckBox, "Mic Input", 7, 245, 48, 10, StyleNone,
            StateHidden | StateDisabled },
        { IDC_HARDWARE_LINE_INPUT, K::CheckBox, "Line Input", 58, 245, 48, 10, StyleNone,
            StateHidden | StateDisabled },
        { IDC_HARDWARE_LEVEL_CONTROL, K::CheckBox, "Level", 109, 245, 36, 10, StyleNone,
            StateHidden | StateDisabled },
        { IDC_HARDWARE_ARRAY_COUNT, K::Edit, "", 148, 244, 20, 12, StyleNone, StateHidden | StateDisabled },
        { IDC_HARDWARE_ALLOW_SPEAKER, K::CheckBox, "Allow Speaker Output Selection", 172, 245, 140, 10,
            StyleNone, StateHidden },
        // Playback side.
        { -1, K::Label, "Default Speaker Device Selection:", 170, 7, 155, 8 },
        { IDC_HARDWARE_PLAYBACK_COMBO, K::DropList, "", 170, 17, 155, 100, StyleVScroll },
        { IDC_HARDWARE_LIVE_MONITORING, K::CheckBox, "Enable Live Monitoring", 170, 34, 150, 10 },
        { -1, K::Label, "Headphone Monitor Device Selection:", 170, 48, 155, 8 },
        { IDC_HARDWARE_MONITOR_COMBO, K::DropList, "", 170, 58, 155, 100, StyleVScroll },
        { -1, K::Label, "Monitor Delay:", 170, 78, 56, 8 },
        { IDC_HARDWARE_MONITOR_DELAY, K::Edit, "", 228, 76, 36, 13 },
        { -1, K::Label, "secs.", 268, 78, 24, 8 },
        { -1, K::GroupBox, "Removable Playback Device:", 170, 94, 155, 70 },
        { IDC_HARDWARE_REMOVABLE_PLAYBACK, K::Edit, "", 175, 106, 145, 12, StyleReadOnly | StyleAutoHScroll },
        { IDC_HARDWARE_USE_REMOVABLE_PLAYBACK, K::CheckBox, "Use Removable Device If Present", 175, 121, 145,
            10 },
        { IDC_HARDWARE_AUTO_PLAYBACK, K::CheckBox, "Automatic Removable Device Selection", 175, 133, 145,
            10 },
        { IDC_HARDWARE_SET_REMOVABLE_PLAYBACK, K::PushButton, "Set Default Device as Removable", 174, 146,
            116, 13 },
        { IDC_HARDWARE_CLEAR_PLAYBACK, K::PushButton, "Clear", 292, 146, 29, 13 },
        { -1, K::Label, "Playback Buffers:", 170, 181, 70, 8 },
        { IDC_HARDWARE_PLAY_BUFFERS, K::DropList, "", 243, 179, 82, 80 },
        { -1, K::Label, "Buffer Size (mSec.):", 170, 197, 70, 8 },
        { IDC_HARDWARE_PLAY_BUFFER_MS, K::DropList, "", 243, 195, 82, 80 },
        { IDC_HARDWARE_FORCE_44K_PLAYBACK, K::CheckBox, "Force Playback at 44.1KHz.", 170, 229, 150, 10 },
    };
    return d;
}

// A group of radios at (x, top) with rows of 12 units.
void RadioGroup(DialogTemplate& d, int x, int top, int w, const char* title,
    std::vector<std::pair<int, const char*>> radios)
{
    // The box is sized from the number of radios: four give 14 + 48 = 62 units, nine give 122. The
    // cast is needed because size() is unsigned and wider than int, and a braced list does not
    // accept that narrowing. An empty list would leave a bare box 14 units high.
    d.controls.push_back({ -1, K::GroupBox, title, x, top, w, 14 + 12 * static_cast<int>(radios.size()) });
    // The first radio starts 11 units down to clear the title. The last one then ends 5 units
    // above the bottom edge: with two radios at top 52 they take 63 to 73 and 75 to 85, and the
    // box ends at 90.
    int y = top + 11;
    // Only the first radio gets StyleGroup. That separates this set from the radios added before
    // it; without it, neighbouring sets would act as one and choosing a sample size could clear
    // the sample rate.
    bool first = true;
    for (const auto& [id, text] : radios) {
        // Indented 5 units from the left edge of the box and ending 4 units short of its right
        // edge, so a narrow box also limits the length of the texts.
        d.controls.push_back({ id, K::RadioButton, text, x + 5, y, w - 9, 10, first ? StyleGroup : StyleNone });
        first = false;
        y += 12;
    }
}

DialogTemplate RecordingOptionsPage()
{
    DialogTemplate d;
    d.id = IDD_RECORDING;
    d.caption = "Recording Options";
    d.w = kPageW;
    d.h = kPageH;
    // Nine radios make the box end at 7 + 122 = 129, just above the 2-Channel check box at 132. A
    // tenth would push it to 141 and over that check box, so the controls below must move down
    // first.
    RadioGroup(d, 7, 7, 94, "Sound Quality",
        { { IDC_RECORDING_TYPE_MULTICHANNEL, "MultiChannel(MP3)" }, { IDC_RECORDING_TYPE_MEETING, "Meeting" },
            { IDC_RECORDING_TYPE_DICTATION, "Dictation" }, { IDC_RECORDING_TYPE_LECTURE, "Lecture" },
            { IDC_RECORDING_TYPE_CD, "CD (Compact Disc)" }, { IDC_RECORDING_TYPE_CUSTOM, "Custom" },
            { IDC_RECORDING_TYPE_MEETING_STEREO, "Meeting (stereo)" },
            { IDC_RECORDING_TYPE_MEETING_2CHANNEL, "Meeting (2-channel)" },
            { IDC_RECORDING_TYPE_CONFERENCE, "Conference" } });
    d.controls.push_back({ IDC_RECORDING_TWO_CHANNEL, K::CheckBox, "2-Channel", 12, 132, 84, 10 });
    // Starts hidden under the 2-Channel check box, with its place in the column kept free.
    d.controls.push_back(
        { IDC_RECORDING_DEVICE_COUNT, K::DropList, "", 12, 146, 50, 90, StyleVScroll, StateHidden });
    // This frame runs from 103 to 325 and from 7 to 193, around the type, the name, the six input
    // and output radio sets and the two lists at the bottom right. It is written by hand, so it
    // does not grow with the sets inside it.
    d.controls.push_back({ -1, K::GroupBox, "Custom", 103, 7, 222, 186 });
    d.controls.push_back({ -1, K::Label, "Type:", 108, 20, 22, 8 });
    d.controls.push_back({ IDC_RECORDING_TYPE_LIST, K::DropList, "", 132, 18, 110, 90, StyleVScroll });
    d.controls.push_back({ IDC_RECORDING_SET_DEFAULTS, K::PushButton, "Set Defaults", 246, 17, 74, 14 });
    d.controls.push_back({ -1, K::Label, "Custom Name:", 108, 37, 50, 8 });
    d.controls.push_back({ IDC_RECORDING_CUSTOM_NAME, K::Edit, "", 160, 35, 160, 13, StyleAutoHScroll });
    // The input sets stand in a row at 52 and the output sets below at 118, with the same x and
    // width for each pair. The four rates end at 52 + 62 = 114, which leaves 4 units before the
    // output row.
    RadioGroup(d, 106, 52, 67, "Sample Rate In",
        { { IDC_RECORDING_RATE_IN_8K, "8.0 kHz" }, { IDC_RECORDING_RATE_IN_22K, "22.05 kHz" },
            { IDC_RECORDING_RATE_IN_32K, "32.0 kHz" }, { IDC_RECORDING_RATE_IN_44K, "44.1 kHz" } });
    RadioGroup(d, 175, 52, 66, "Sample Size In",
        { { IDC_RECORDING_BITS8_IN, "8-bit" }, { IDC_RECORDING_BITS16_IN, "16-bit" } });
    RadioGroup(d, 243, 52, 79, "No. of Channels In",
        { { IDC_RECORDING_MONO_IN, "Mono" }, { IDC_RECORDING_STEREO_IN, "Stereo" } });
    RadioGroup(d, 106, 118, 67, "Sample Rate Out",
        { { IDC_RECORDING_RATE_OUT_8K, "8.0 kHz" }, { IDC_RECORDING_RATE_OUT_22K, "22.05 kHz" },
            { IDC_RECORDING_RATE_OUT_32K, "32.0 kHz" }, { IDC_RECORDING_RATE_OUT_44K, "44.1 kHz" } });
    // With two radios this set ends at 118 + 38 = 156, and so does the channel set beside it. The
    // file type and MP3 rows use the space that leaves, next to the taller rate set, which reaches
    // 180.
    RadioGroup(d, 175, 118, 66, "Sample Size Out",
        { { IDC_RECORDING_BITS8_OUT, "8-bit" }, { IDC_RECORDING_BITS16_OUT, "16-bit" } });
    RadioGroup(d, 243, 118, 79, "No. of Channels Out",
        { { IDC_RECORDING_MONO_OUT, "Mono" }, { IDC_RECORDING_STEREO_OUT, "Stereo" } });
    d.controls.push_back({ -1, K::Label, "File Type:", 175, 160, 48, 8 });
    d.controls.push_back({ IDC_RECORDING_FILE_TYPE, K::DropList, "", 226, 158, 94, 70 });
    d.controls.push_back({ -1, K::Label, "MP3 Encoding:", 175, 176, 50, 8 });
    d.controls.push_back({ IDC_RECORDING_MP3_RATES, K::DropList, "", 226, 174, 94, 90, StyleVScroll });
    // The general choices lie below the Custom frame, which ends at 193: check boxes on the left
    // at steps of 14 units, the two VoiceBoost buttons on the right.
    d.controls.push_back(
        { IDC_RECORDING_CONFIRM_STOP, K::CheckBox, "Always Confirm for Stop Recording.", 7, 200, 170, 10 });
    d.controls.push_back({ IDC_RECORDING_UNDO, K::CheckBox, "Enable Undo.", 7, 214, 170, 10 });
    d.controls.push_back(
        { IDC_RECORDING_APPEND, K::CheckBox, "Append Recording to End of File", 7, 228, 170, 10 });
    d.controls.push_back({ IDC_RECORDING_RECORD_VOICEBOOST, K::PushButton, "Recording VoiceBoost Options",
        190, 200, 135, 14 });
    d.controls.push_back({ IDC_RECORDING_EXPORT_VOICEBOOST, K::PushButton, "Exporting VoiceBoost Options",
        190, 220, 135, 14 });
    return d;
}

// A dialog of its own rather than a page, with its own size and OK and Cancel buttons.
DialogTemplate DeviceArrayDialog()
{
    DialogTemplate d;
    d.id = IDD_DEVICE_ARRAY;
    d.caption = "Record Device Array Settings";
    d.w = 200;
    d.h = 190;
    // One text for each pass of the loop below; the array and the loop's limit of 6 have to change
    // together.
    const char* labels[] = { "First Recording Array Device:", "2nd Recording Array Device:",
        "3rd Recording Array Device:", "4th Recording Array Device:", "5th Recording Array Device:",
        "6th Recording Array Device:" };
    for (int k = 0; k < 6; ++k) {
        // Each device takes 26 units, a label and its list 10 units lower. The sixth starts at 7 +
        // 130 = 137 with its list at 147; a seventh would start at 163 and run into the buttons at
        // 169, so the dialog would have to grow.
        const int y = 7 + 26 * k;
        d.controls.push_back({ -1, K::Label, labels[k], 7, y, 186, 8 });
        // The ids are counted up from the first combo, so the six values must stay consecutive in
        // ControlIds.h and must not be used by another control of this dialog.
        d.controls.push_back(
            { IDC_DEVICE_ARRAY_FIRST_COMBO + k, K::DropList, "", 7, y + 10, 186, 100, StyleVScroll });
    }
    d.controls.push_back({ IDC_DEVICE_ARRAY_DEFAULT, K::PushButton, "Default", 7, 169, 50, 14 });
    // Ids 1 and 2 are the Windows values IDOK and IDCANCEL; Default has an id of its own because
    // it is neither.
    d.controls.push_back({ 1, K::DefPushButton, "OK", 86, 169, 50, 14 });
    d.controls.push_back({ 2, K::PushButton, "Cancel", 143, 169, 50, 14 });
    return d;
}

} // namespace

// Has no guard against a second call; the once flag in RegisterAll provides that. A new builder in
// this file has to be added here, or its dialog never reaches the registry.
void RegisterPrefsDialogs()
{
    RegisterDialog(FilesPage());
    RegisterDialog(OptionsPage());
    RegisterDialog(HardwarePage());
    RegisterDialog(RecordingOptionsPage());
    RegisterDialog(DeviceArrayDialog());
}

} // namespace res
