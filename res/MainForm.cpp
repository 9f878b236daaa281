// Form 291, the main view's form: 514 x 382 dialog units with the controls the
// view hides or shows by edition, and a row of controls parked below the visible
// area that the view binds but never shows.
#include "res/ResourceParts.h"

#include "platform/win/Resources.h"

namespace res {

using namespace platform::win;
using K = ControlKind;

namespace {

constexpr unsigned kHidden = StateHidden;
constexpr unsigned kDisabled = StateDisabled;
constexpr unsigned kReadOnly = StyleReadOnly;
constexpr unsigned kCentre = StyleCentre;

// The separator lines are drawn 1067 units long; the form ends at 514, so they
// end there too instead of reaching past its edge.
constexpr int kFormWidth = 514;
constexpr int kFormHeight = 382;

std::vector<ControlTemplate> VisibleControls()
{
    return {
        { 1122, K::BitmapButton, "MYRECORD", 8, 10, 60, 25 },
        { 1129, K::BitmapButton, "MYPLAYMON", 8, 10, 42, 14, StyleNone, kHidden | kDisabled },
        { 1121, K::BitmapButton, "MYSTOP", 74, 10, 60, 25, StyleNone, kDisabled },
        { 1120, K::BitmapButton, "MYPLAY", 140, 10, 60, 25, StyleNone, kDisabled },
        { 1135, K::BitmapButton, "MYPAUSE", 206, 10, 60, 25, StyleNone, kDisabled },
        { 1103, K::BitmapButton, "MYARCH", 464, 10, 42, 25, StyleNone, kDisabled },
        { 1105, K::BitmapButton, "MYBACKUP", 464, 10, 42, 25, StyleNone, kDisabled },
        { 1013, K::ProgressBar, "", 355, 15, 98, 7 },
        { 1093, K::Edit, "", 278, 18, 66, 12, kReadOnly | kCentre },
        { 1323, K::Bitmap, "265", 355, 21, 98, 2 },
        { 1012, K::ProgressBar, "", 355, 23, 98, 7 },
        // "Time" (16 units) and "Level Meter" (38) widened by one unit into free
        // room, so their texts are not cut in the dialog font.
        { 1397, K::Label, "Time", 299, 31, 17, 8 },
        { 1417, K::Label, "Level Meter", 387, 31, 39, 8 },
        { -1, K::Bitmap, "280", 0, 47, kFormWidth, 2 },
        { 1101, K::Edit, "", 129, 55, 181, 13, kReadOnly },
        { 1106, K::Edit, "", 332, 55, 73, 13, kReadOnly | kCentre },
        { 1100, K::BitmapButton, "MYOPEN", 414, 55, 42, 26 },
        { 1102, K::BitmapButton, "MYCLOSE", 414, 55, 42, 26 },
        { 1099, K::BitmapButton, "MYNEW", 463, 55, 42, 26 },
        { 1107, K::Edit, "", 8, 56, 94, 25, kReadOnly | StyleMultiLine | kCentre },
        { 1401, K::Label, "File", 110, 57, 15, 8, StyleRight },
        { 1402, K::Label, "Date:", 313, 57, 18, 8, StyleRight },
        { 1284, K::Edit, "", 129, 68, 276, 13, StyleNone, kDisabled },
        { 1400, K::Label, "Title", 112, 72, 14, 8, StyleRight },
        { -1, K::Bitmap, "280", 0, 89, kFormWidth, 2 },
        { 1124, K::BitmapButton, "MYBEG", 8, 98, 42, 23, StyleNone, kDisabled },
        { 1125, K::BitmapButton, "MYRW", 59, 98, 42, 23, StyleNone, kDisabled },
        { 1096, K::Trackbar, "", 112, 98, 293, 23 },
        { 1126, K::BitmapButton, "MYFF", 414, 98, 42, 23, StyleNone, kDisabled },
        { 1325, K::CheckBox, "Popup", 466, 98, 36, 9 },
        { 1324, K::CheckBox, "Zoom", 466, 110, 33, 9, StyleNone, kDisabled },
        // 16 units tall, not 15, so the second line is not cut.
        { 1399, K::Label, "Play\nLevel", 89, 128, 20, 16, StyleNone, kHidden },
        { 1011, K::Trackbar, "", 112, 128, 96, 16, StyleNoTicks, kHidden },
        { 1128, K::BitmapButton, "MYOPTIONS", 414, 130, 42, 14, StyleNone, kDisabled },
        { 1508, K::BitmapButton, "MYLISKET", 414, 130, 42, 14, StyleNone, kHidden | kDisabled },
        { 1482, K::BitmapButton, "MYMONITOR", 466, 130, 42, 14, StyleNone, kDisabled },
        // The channel combo's height is its dropped-down list's.
        { 1390, K::ComboBox, "", 7, 131, 66, 111, StyleNone, kHidden },
        { 1491, K::Label, "Speed", 217, 135, 22, 8 },
        { 1447, K::RadioButton, "Normal", 244, 134, 37, 10, StyleGroup, kDisabled },
        // Slow and Fast widened by two units (from 29 and 27) into the free room
        // to their right, so the texts clear the radio mark.
        { 1448, K::RadioButton, "Slow", 281, 134, 31, 10, StyleNone, kDisabled },
        { 1449, K::RadioButton, "Fast", 313, 134, 29, 10, StyleNone, kDisabled },
        { 1419, K::CheckBox, "VoiceBoost", 354, 134, 50, 10, StyleNone, kDisabled },
        // Widened by one unit (from 44) into the room before the form's edge.
        { 1418, K::CheckBox, "Speakers", 466, 134, 45, 10 },
        { -1, K::Bitmap, "280", 0, 152, kFormWidth, 2 },
        { 1131, K::BitmapButton, "MYEDITNOTE", 8, 160, 28, 14, StyleNone, kDisabled },
        { 1132, K::BitmapButton, "MYDELNOTE", 42, 160, 28, 14, StyleNone, kDisabled },
        { 1379, K::BitmapButton, "MYDETAILS", 42, 160, 28, 14, StyleNone, kHidden },
        { 1505, K::BitmapButton, "MYFIND", 80, 160, 28, 14, StyleNone, kDisabled },
        { 1506, K::BitmapButton, "MYUP", 113, 160, 11, 14, StyleNone, kDisabled },
        { 1504, K::BitmapButton, "MYDOWN", 126, 160, 11, 14, StyleNone, kDisabled },
        { 1389, K::Edit, "", 145, 160, 260, 14, StyleAutoHScroll, kDisabled },
        { 1377, K::BitmapButton, "MYAGENDA", 414, 160, 42, 14 },
        { 1507, K::BitmapButton, "MYDOCKET", 414, 160, 42, 14, StyleNone, kHidden },
        { 1376, K::BitmapButton, "MYMARKERS", 466, 160, 42, 14 },
        { 1175, K::ListBox, "", 8, 180, 435, 95, StyleNotify | StyleVScroll },
        { 1404, K::Label, "Time", 8, 272, 17, 8 },
        { 1405, K::Label, "New Note", 63, 272, 33, 8 },
        // Widened by one unit (from 59), as the two "Time" labels.
        { 1416, K::Label, "Search Not Found", 159, 272, 60, 8 },
        { 1095, K::Edit, "", 8, 281, 51, 14, kReadOnly | kCentre },
        { 1378, K::Edit, "", 62, 281, 394, 14, StyleAutoHScroll },
        { 1130, K::BitmapButton, "MYADDNOTE", 466, 281, 47, 14 },
    };
}

// Controls the view binds and keeps hidden for good; they sit in rows below the
// form's 382 units so they never cover a visible control.
std::vector<ControlTemplate> ParkedControls()
{
    const unsigned hidden = kHidden;
    return {
        { 1408, K::RadioButton, "Off", 8, 390, 26, 10, StyleGroup, hidden },
        { 1409, K::RadioButton, "Live", 38, 390, 30, 10, StyleNone, hidden },
        { 1410, K::RadioButton, "Confidence", 72, 390, 54, 10, StyleNone, hidden },
        { 1411, K::RadioButton, "Playback", 130, 390, 46, 10, StyleNone, hidden },
        { 1413, K::RadioButton, "Up", 180, 390, 26, 10, StyleGroup, hidden },
        { 1414, K::RadioButton, "Down", 210, 390, 35, 10, StyleNone, hidden },
        { 1109, K::Label, "Source", 250, 391, 25, 8, StyleNone, hidden },
        { 1396, K::Label, "Time", 280, 391, 17, 8, StyleNone, hidden },
        { 1412, K::Label, "Playback Level", 300, 391, 52, 8, StyleNone, hidden },
        { 1485, K::Label, "Channel", 356, 391, 30, 8, StyleNone, hidden },
        { 1094, K::Edit, "", 8, 404, 66, 12, kReadOnly | kCentre, hidden },
        { 1007, K::Edit, "", 78, 404, 66, 12, kReadOnly, hidden },
        { 1014, K::Trackbar, "", 148, 404, 96, 16, StyleNoTicks, hidden },
        { 1134, K::BitmapButton, "MYSTOP", 8, 424, 60, 25, StyleNone, hidden },
        { 1123, K::BitmapButton, "MYUNDO", 72, 424, 42, 14, StyleNone, hidden },
        { 1415, K::BitmapButton, "MYSEARCH", 118, 424, 28, 14, StyleNone, hidden },
        { 1133, K::BitmapButton, "MYEDITAGENDA", 150, 424, 42, 14, StyleNone, hidden },
        { 1008, K::BitmapButton, "MYMIXER", 196, 424, 42, 14, StyleNone, hidden },
        // The meter scale for screens off 96 dpi, right of the form.
        { 1516, K::Bitmap, "281", kFormWidth + 6, 21, 98, 2, StyleNone, hidden },
    };
}

} // namespace

void RegisterMainForm()
{
    DialogTemplate form;
    form.id = 291;
    form.w = kFormWidth;
    form.h = kFormHeight;
    form.isForm = true;
    form.controls = VisibleControls();
    for (ControlTemplate& c : ParkedControls())
        form.controls.push_back(std::move(c));
    form.overlapsAllowed = {
        // Alternates sharing one place; the view shows at most one of each pair.
        { 1122, 1129 }, { 1103, 1105 }, { 1100, 1102 }, { 1128, 1508 },
        { 1132, 1379 }, { 1377, 1507 }, { 1418, 1482 },
        // The meter scale tucks under the upper meter's bottom edge.
        { 1013, 1323 },
        // The labels over the notes list's bottom edge.
        { 1175, 1404 }, { 1175, 1405 }, { 1175, 1416 },
    };
    RegisterDialog(std::move(form));
}

} // namespace res
