// The pages of the Preferences sheet: Files (107), Options (269), Hardware (166)
// and Recording Options (167), all of one size (kPageW x kPageH), and the
// recording-array device dialog (287).
#include "res/ResourceParts.h"

#include "platform/win/Resources.h"

namespace res {

using namespace platform::win;
using K = ControlKind;

namespace {

constexpr int kPageW = 332;
constexpr int kPageH = 262;

DialogTemplate FilesPage()
{
    DialogTemplate d;
    d.id = 107;
    d.caption = "Files";
    d.w = kPageW;
    d.h = kPageH;
    d.controls = {
        { -1, K::GroupBox, "Preferred output file location", 7, 7, 318, 74 },
        { 1007, K::Edit, "", 14, 20, 250, 14, StyleAutoHScroll },
        { 1008, K::PushButton, "Browse", 270, 20, 50, 14 },
        { -1, K::Label, "Preferred output file prefix:", 14, 41, 100, 8 },
        { 1042, K::Edit, "", 116, 39, 80, 14, StyleAutoHScroll },
        { 1144, K::CheckBox, "Always use last directory", 206, 41, 114, 10 },
        { -1, K::Label, "Recording time available at this location using the current Sound Quality:", 14, 58,
            180, 18 },
        { 1256, K::Edit, "", 200, 60, 120, 14, StyleReadOnly },
        { 1325, K::GroupBox, "Export Settings", 7, 86, 318, 84 },
        { 1328, K::Label, "Backup / CD Folder:", 14, 100, 72, 8 },
        { 1264, K::Edit, "", 88, 98, 176, 14, StyleReadOnly | StyleAutoHScroll },
        { 1012, K::PushButton, "Browse", 270, 98, 50, 14 },
        { 1262, K::CheckBox, "Store Export Folders in Original File's Location", 88, 115, 200, 10 },
        { 1327, K::Label, "LAN Archive:", 14, 132, 72, 8 },
        { 1011, K::Edit, "", 88, 130, 176, 14, StyleReadOnly | StyleAutoHScroll },
        { 1263, K::PushButton, "Browse", 270, 130, 50, 14 },
        { 1326, K::Label, "Webcast Archive:", 14, 150, 72, 8 },
        { 1013, K::Edit, "", 88, 148, 176, 14, StyleReadOnly | StyleAutoHScroll },
        { 1265, K::PushButton, "Browse", 270, 148, 50, 14 },
        { 1266, K::CheckBox, "Enable Auto Archive Button", 14, 177, 150, 10 },
        { -1, K::GroupBox, "Play exported recordings with", 7, 192, 150, 30 },
        { 1473, K::RadioButton, "Browser", 14, 205, 50, 10, StyleGroup },
        { 1474, K::RadioButton, "Tamberlyn", 68, 205, 52, 10 },
        { 1475, K::RadioButton, "Both", 122, 205, 32, 10, StyleNone, StateHidden | StateDisabled },
        { -1, K::GroupBox, "Recording Health", 165, 192, 160, 62 },
        { 1476, K::Edit, "", 172, 204, 146, 44, StyleReadOnly | StyleMultiLine | StyleVScroll },
    };
    return d;
}

DialogTemplate OptionsPage()
{
    DialogTemplate d;
    d.id = 269;
    d.caption = "Options";
    d.w = kPageW;
    d.h = kPageH;
    d.controls = {
        { -1, K::GroupBox, "Level Detection", 7, 7, 318, 54 },
        { 1345, K::CheckBox, "Add Bookmarks When Audio Level is Low", 14, 19, 180, 10 },
        { 1489, K::PushButton, "Defaults", 270, 17, 50, 14 },
        { -1, K::Label, "Low Volume Level:", 14, 39, 70, 8 },
        { 1007, K::Edit, "", 86, 37, 30, 14 },
        { -1, K::Label, "dB", 120, 39, 14, 8 },
        { -1, K::Label, "Low Volume Min. Time:", 148, 39, 82, 8 },
        { 1008, K::Edit, "", 232, 37, 30, 14 },
        { -1, K::Label, "secs.", 266, 39, 24, 8 },
        { -1, K::GroupBox, "Playback Speed", 7, 66, 318, 54 },
        { -1, K::Label, "Slow Down", 14, 81, 40, 8 },
        { 1442, K::Trackbar, "", 56, 78, 150, 16, StyleNoTicks },
        { 1010, K::Edit, "", 210, 79, 44, 14 },
        { -1, K::Label, "Speed Up", 14, 101, 40, 8 },
        { 1443, K::Trackbar, "", 56, 98, 150, 16, StyleNoTicks },
        { 1011, K::Edit, "", 210, 99, 44, 14 },
        { 1490, K::PushButton, "Defaults", 270, 88, 50, 14 },
        { -1, K::GroupBox, "Window Options", 7, 125, 318, 100 },
        { 1521, K::CheckBox, "Enable Popup Display Feature", 14, 138, 140, 10 },
        { 1520, K::CheckBox, "Small Popup Window", 14, 152, 140, 10 },
        { 1527, K::CheckBox, "Optimize for touch screen", 14, 166, 140, 10 },
        { 1535, K::CheckBox, "Force display to full screen only", 14, 180, 140, 10 },
        { 1541, K::CheckBox, "Enable Accessibility Controls", 14, 194, 140, 10 },
        { 1536, K::CheckBox, "Enable Notes", 14, 208, 66, 10, StyleNone, StateHidden },
        { 1537, K::CheckBox, "Enable Vantrel", 84, 208, 70, 10, StyleNone, StateHidden },
        { 1524, K::RadioButton, "Display Floating Popups", 160, 138, 162, 10, StyleGroup },
        { 1525, K::RadioButton, "Display Floating Popups, Close on Selection", 160, 152, 162, 10 },
        { 1526, K::RadioButton, "Display Popups over Main Window", 160, 166, 162, 10 },
        { -1, K::Label, "Select Font Size:", 160, 184, 64, 8 },
        { 1540, K::DropList, "", 226, 182, 40, 90, StyleVScroll },
    };
    return d;
}

DialogTemplate HardwarePage()
{
    DialogTemplate d;
    d.id = 166;
    d.caption = "Hardware";
    d.w = kPageW;
    d.h = kPageH;
    d.controls = {
        // Recording side.
        { -1, K::Label, "Default Recording Device:", 7, 7, 150, 8 },
        { 1035, K::DropList, "", 7, 17, 155, 100, StyleVScroll },
        { -1, K::Label, "Input Source:", 7, 34, 150, 8 },
        { 1041, K::DropList, "", 7, 44, 155, 100, StyleVScroll },
        { 1427, K::Label, "First Recording Array Device:", 7, 62, 112, 8, StyleNone, StateHidden },
        { 1477, K::PushButton, "Edit", 122, 59, 40, 12, StyleNone, StateHidden },
        { 1037, K::DropList, "", 7, 72, 155, 100, StyleVScroll, StateHidden },
        { -1, K::GroupBox, "Removable Recording Device:", 7, 89, 155, 84 },
        { 1276, K::Edit, "", 12, 100, 145, 12, StyleReadOnly | StyleAutoHScroll },
        { 1277, K::Edit, "", 12, 114, 145, 12, StyleReadOnly | StyleAutoHScroll },
        { 1278, K::CheckBox, "Use Removable Device If Present", 12, 129, 145, 10 },
        { 1280, K::CheckBox, "Automatic Removable Device Selection", 12, 141, 145, 10 },
        { 1008, K::PushButton, "Set Default Device as Removable", 11, 155, 116, 13 },
        { 1282, K::PushButton, "Clear", 129, 155, 29, 13 },
        { -1, K::Label, "Recording Priority:", 7, 181, 70, 8 },
        { 1246, K::DropList, "", 80, 179, 82, 60 },
        { -1, K::Label, "Buffer Size (mSec.):", 7, 197, 70, 8 },
        { 1249, K::DropList, "", 80, 195, 82, 60 },
        { -1, K::Label, "Disk Update Time:", 7, 213, 68, 8 },
        { 1007, K::Edit, "", 80, 211, 38, 13 },
        { -1, K::Label, "milliseconds", 121, 213, 44, 8 },
        { 1456, K::CheckBox, "Force Recording at 44.1KHz.", 7, 229, 150, 10 },
        // Kept for the values they carry; never shown.
        { 1084, K::CheckBox, "Mic Input", 7, 245, 48, 10, StyleNone, StateHidden | StateDisabled },
        { 1085, K::CheckBox, "Line Input", 58, 245, 48, 10, StyleNone, StateHidden | StateDisabled },
        { 1245, K::CheckBox, "Level", 109, 245, 36, 10, StyleNone, StateHidden | StateDisabled },
        { 1426, K::Edit, "", 148, 244, 20, 12, StyleNone, StateHidden | StateDisabled },
        { 1464, K::CheckBox, "Allow Speaker Output Selection", 172, 245, 140, 10, StyleNone, StateHidden },
        // Playback side.
        { -1, K::Label, "Default Speaker Device Selection:", 170, 7, 155, 8 },
        { 1039, K::DropList, "", 170, 17, 155, 100, StyleVScroll },
        { 1465, K::CheckBox, "Enable Live Monitoring", 170, 34, 150, 10 },
        { -1, K::Label, "Headphone Monitor Device Selection:", 170, 48, 155, 8 },
        { 1431, K::DropList, "", 170, 58, 155, 100, StyleVScroll },
        { -1, K::Label, "Monitor Delay:", 170, 78, 56, 8 },
        { 1437, K::Edit, "", 228, 76, 36, 13 },
        { -1, K::Label, "secs.", 268, 78, 24, 8 },
        { -1, K::GroupBox, "Removable Playback Device:", 170, 94, 155, 70 },
        { 1279, K::Edit, "", 175, 106, 145, 12, StyleReadOnly | StyleAutoHScroll },
        { 1281, K::CheckBox, "Use Removable Device If Present", 175, 121, 145, 10 },
        { 1284, K::CheckBox, "Automatic Removable Device Selection", 175, 133, 145, 10 },
        { 1009, K::PushButton, "Set Default Device as Removable", 174, 146, 116, 13 },
        { 1283, K::PushButton, "Clear", 292, 146, 29, 13 },
        { -1, K::Label, "Playback Buffers:", 170, 181, 70, 8 },
        { 1247, K::DropList, "", 243, 179, 82, 80 },
        { -1, K::Label, "Buffer Size (mSec.):", 170, 197, 70, 8 },
        { 1248, K::DropList, "", 243, 195, 82, 80 },
        { 1292, K::CheckBox, "Force Playback at 44.1KHz.", 170, 229, 150, 10 },
    };
    return d;
}

// A group of radios at (x, top) with rows of 12 units.
void RadioGroup(DialogTemplate& d, int x, int top, int w, const char* title,
    std::vector<std::pair<int, const char*>> radios)
{
    d.controls.push_back({ -1, K::GroupBox, title, x, top, w, 14 + 12 * static_cast<int>(radios.size()) });
    int y = top + 11;
    bool first = true;
    for (const auto& [id, text] : radios) {
        d.controls.push_back({ id, K::RadioButton, text, x + 5, y, w - 9, 10, first ? StyleGroup : StyleNone });
        first = false;
        y += 12;
    }
}

DialogTemplate RecordingOptionsPage()
{
    DialogTemplate d;
    d.id = 167;
    d.caption = "Recording Options";
    d.w = kPageW;
    d.h = kPageH;
    RadioGroup(d, 7, 7, 94, "Sound Quality",
        { { 1131, "MultiChannel(MP3)" }, { 1132, "Meeting" }, { 1133, "Dictation" }, { 1134, "Lecture" },
            { 1135, "CD (Compact Disc)" }, { 1136, "Custom" }, { 1137, "Meeting (stereo)" },
            { 1138, "Meeting (2-channel)" }, { 1139, "Conference" } });
    d.controls.push_back({ 1318, K::CheckBox, "2-Channel", 12, 132, 84, 10 });
    d.controls.push_back({ 1430, K::DropList, "", 12, 146, 50, 90, StyleVScroll, StateHidden });
    d.controls.push_back({ -1, K::GroupBox, "Custom", 103, 7, 222, 186 });
    d.controls.push_back({ -1, K::Label, "Type:", 108, 20, 22, 8 });
    d.controls.push_back({ 1217, K::DropList, "", 132, 18, 110, 90, StyleVScroll });
    d.controls.push_back({ 1008, K::PushButton, "Set Defaults", 246, 17, 74, 14 });
    d.controls.push_back({ -1, K::Label, "Custom Name:", 108, 37, 50, 8 });
    d.controls.push_back({ 1007, K::Edit, "", 160, 35, 160, 13, StyleAutoHScroll });
    RadioGroup(d, 106, 52, 67, "Sample Rate In",
        { { 1045, "8.0 kHz" }, { 1046, "22.05 kHz" }, { 1047, "32.0 kHz" }, { 1048, "44.1 kHz" } });
    RadioGroup(d, 175, 52, 66, "Sample Size In", { { 1049, "8-bit" }, { 1050, "16-bit" } });
    RadioGroup(d, 243, 52, 79, "No. of Channels In", { { 1051, "Mono" }, { 1052, "Stereo" } });
    RadioGroup(d, 106, 118, 67, "Sample Rate Out",
        { { 1053, "8.0 kHz" }, { 1054, "22.05 kHz" }, { 1055, "32.0 kHz" }, { 1056, "44.1 kHz" } });
    RadioGroup(d, 175, 118, 66, "Sample Size Out", { { 1020, "8-bit" }, { 1021, "16-bit" } });
    RadioGroup(d, 243, 118, 79, "No. of Channels Out", { { 1022, "Mono" }, { 1023, "Stereo" } });
    d.controls.push_back({ -1, K::Label, "File Type:", 175, 160, 48, 8 });
    d.controls.push_back({ 1060, K::DropList, "", 226, 158, 94, 70 });
    d.controls.push_back({ -1, K::Label, "MP3 Encoding:", 175, 176, 50, 8 });
    d.controls.push_back({ 1343, K::DropList, "", 226, 174, 94, 90, StyleVScroll });
    d.controls.push_back({ 1233, K::CheckBox, "Always Confirm for Stop Recording.", 7, 200, 170, 10 });
    d.controls.push_back({ 1231, K::CheckBox, "Enable Undo.", 7, 214, 170, 10 });
    d.controls.push_back({ 1086, K::CheckBox, "Append Recording to End of File", 7, 228, 170, 10 });
    d.controls.push_back({ 1459, K::PushButton, "Recording VoiceBoost Options", 190, 200, 135, 14 });
    d.controls.push_back({ 1460, K::PushButton, "Exporting VoiceBoost Options", 190, 220, 135, 14 });
    return d;
}

DialogTemplate DeviceArrayDialog()
{
    DialogTemplate d;
    d.id = 287;
    d.caption = "Record Device Array Settings";
    d.w = 200;
    d.h = 190;
    const char* labels[] = { "First Recording Array Device:", "2nd Recording Array Device:",
        "3rd Recording Array Device:", "4th Recording Array Device:", "5th Recording Array Device:",
        "6th Recording Array Device:" };
    for (int k = 0; k < 6; ++k) {
        const int y = 7 + 26 * k;
        d.controls.push_back({ -1, K::Label, labels[k], 7, y, 186, 8 });
        d.controls.push_back({ 1035 + k, K::DropList, "", 7, y + 10, 186, 100, StyleVScroll });
    }
    d.controls.push_back({ 1008, K::PushButton, "Default", 7, 169, 50, 14 });
    d.controls.push_back({ 1, K::DefPushButton, "OK", 86, 169, 50, 14 });
    d.controls.push_back({ 2, K::PushButton, "Cancel", 143, 169, 50, 14 });
    return d;
}

} // namespace

void RegisterPrefsDialogs()
{
    RegisterDialog(FilesPage());
    RegisterDialog(OptionsPage());
    RegisterDialog(HardwarePage());
    RegisterDialog(RecordingOptionsPage());
    RegisterDialog(DeviceArrayDialog());
}

} // namespace res
