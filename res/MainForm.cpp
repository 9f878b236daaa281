// The main view's form: 514 x 382 dialog units with the controls the
// view hides or shows by edition, and a row of controls parked below the visible
// area that the view binds but never shows.
#include "res/ResourceParts.h"

#include "platform/win/Resources.h"
#include "res/ControlIds.h"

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
        { IDC_RECORD, K::BitmapButton, "MYRECORD", 8, 10, 60, 25 },
        { IDC_PLAY_MONITOR, K::BitmapButton, "MYPLAYMON", 8, 10, 42, 14, StyleNone, kHidden | kDisabled },
        { IDC_STOP, K::BitmapButton, "MYSTOP", 74, 10, 60, 25, StyleNone, kDisabled },
        { IDC_PLAY, K::BitmapButton, "MYPLAY", 140, 10, 60, 25, StyleNone, kDisabled },
        { IDC_PAUSE, K::BitmapButton, "MYPAUSE", 206, 10, 60, 25, StyleNone, kDisabled },
        { IDC_AUTO_ARCHIVE, K::BitmapButton, "MYARCH", 464, 10, 42, 25, StyleNone, kDisabled },
        { IDC_BACKUP, K::BitmapButton, "MYBACKUP", 464, 10, 42, 25, StyleNone, kDisabled },
        { IDC_UPPER_METER, K::ProgressBar, "", 355, 15, 98, 7 },
        { IDC_TIME_FIELD, K::Edit, "", 278, 18, 66, 12, kReadOnly | kCentre },
        { IDC_METER_SCALE, K::Bitmap, IDB_METER_SCALE, 355, 21, 98, 2 },
        { IDC_LOWER_METER, K::ProgressBar, "", 355, 23, 98, 7 },
        // "Time" (16 units) and "Level Meter" (38) widened by one unit into free
        // room, so their texts are not cut in the dialog font.
        { IDC_TIME_LABEL, K::Label, "Time", 299, 31, 17, 8 },
        { IDC_LEVEL_METER_LABEL, K::Label, "Level Meter", 387, 31, 39, 8 },
        { -1, K::Bitmap, IDB_FORM_SEPARATOR, 0, 47, kFormWidth, 2 },
        { IDC_FILE_NAME, K::Edit, "", 129, 55, 181, 13, kReadOnly },
        { IDC_DATE_FIELD, K::Edit, "", 332, 55, 73, 13, kReadOnly | kCentre },
        { IDC_OPEN, K::BitmapButton, "MYOPEN", 414, 55, 42, 26 },
        { IDC_CLOSE, K::BitmapButton, "MYCLOSE", 414, 55, 42, 26 },
        { IDC_NEW, K::BitmapButton, "MYNEW", 463, 55, 42, 26 },
        { IDC_STATUS_FIELD, K::Edit, "", 8, 56, 94, 25, kReadOnly | StyleMultiLine | kCentre },
        { IDC_FILE_LABEL, K::Label, "File", 110, 57, 15, 8, StyleRight },
        { IDC_DATE_LABEL, K::Label, "Date:", 313, 57, 18, 8, StyleRight },
        { IDC_TITLE_FIELD, K::Edit, "", 129, 68, 276, 13, StyleNone, kDisabled },
        { IDC_TITLE_LABEL, K::Label, "Title", 112, 72, 14, 8, StyleRight },
        { -1, K::Bitmap, IDB_FORM_SEPARATOR, 0, 89, kFormWidth, 2 },
        { IDC_BEGIN, K::BitmapButton, "MYBEG", 8, 98, 42, 23, StyleNone, kDisabled },
        { IDC_REWIND, K::BitmapButton, "MYRW", 59, 98, 42, 23, StyleNone, kDisabled },
        { IDC_TIME_LINE, K::Trackbar, "", 112, 98, 293, 23 },
        { IDC_FORWARD, K::BitmapButton, "MYFF", 414, 98, 42, 23, StyleNone, kDisabled },
        { IDC_POPUP, K::CheckBox, "Popup", 466, 98, 36, 9 },
        { IDC_ZOOM, K::CheckBox, "Zoom", 466, 110, 33, 9, StyleNone, kDisabled },
        // 16 units tall, not 15, so the second line is not cut.
        { IDC_PLAY_LEVEL_LABEL, K::Label, "Play\nLevel", 89, 128, 20, 16, StyleNone, kHidden },
        { IDC_LEVEL_SLIDER, K::Trackbar, "", 112, 128, 96, 16, StyleNoTicks, kHidden },
        { IDC_OPTIONS, K::BitmapButton, "MYOPTIONS", 414, 130, 42, 14, StyleNone, kDisabled },
        { IDC_LISKET, K::BitmapButton, "MYLISKET", 414, 130, 42, 14, StyleNone, kHidden | kDisabled },
        { IDC_MONITOR, K::BitmapButton, "MYMONITOR", 466, 130, 42, 14, StyleNone, kDisabled },
        // The channel combo's height is its dropped-down list's.
        { IDC_CHANNEL_COMBO, K::ComboBox, "", 7, 131, 66, 111, StyleNone, kHidden },
        { IDC_SPEED_LABEL, K::Label, "Speed", 217, 135, 22, 8 },
        { IDC_SPEED_NORMAL, K::RadioButton, "Normal", 244, 134, 37, 10, StyleGroup, kDisabled },
        // Slow and Fast widened by two units (from 29 and 27) into the free room
        // to their right, so the texts clear the radio mark.
        { IDC_SPEED_SLOW, K::RadioButton, "Slow", 281, 134, 31, 10, StyleNone, kDisabled },
        { IDC_SPEED_FAST, K::RadioButton, "Fast", 313, 134, 29, 10, StyleNone, kDisabled },
        { IDC_VOICEBOOST, K::CheckBox, "VoiceBoost", 354, 134, 50, 10, StyleNone, kDisabled },
        // Widened by one unit (from 44) into the room before the form's edge.
        { IDC_SPEAKERS, K::CheckBox, "Speakers", 466, 134, 45, 10 },
        { -1, K::Bitmap, IDB_FORM_SEPARATOR, 0, 152, kFormWidth, 2 },
        { IDC_EDIT_NOTE, K::BitmapButton, "MYEDITNOTE", 8, 160, 28, 14, StyleNone, kDisabled },
        { IDC_DELETE_NOTE, K::BitmapButton, "MYDELNOTE", 42, 160, 28, 14, StyleNone, kDisabled },
        { IDC_DETAILS, K::BitmapButton, "MYDETAILS", 42, 160, 28, 14, StyleNone, kHidden },
        { IDC_FIND, K::BitmapButton, "MYFIND", 80, 160, 28, 14, StyleNone, kDisabled },
        { IDC_FIND_UP, K::BitmapButton, "MYUP", 113, 160, 11, 14, StyleNone, kDisabled },
        { IDC_FIND_DOWN, K::BitmapButton, "MYDOWN", 126, 160, 11, 14, StyleNone, kDisabled },
        { IDC_SEARCH_FIELD, K::Edit, "", 145, 160, 260, 14, StyleAutoHScroll, kDisabled },
        { IDC_AGENDA, K::BitmapButton, "MYAGENDA", 414, 160, 42, 14 },
        { IDC_DOCKET, K::BitmapButton, "MYDOCKET", 414, 160, 42, 14, StyleNone, kHidden },
        { IDC_MARKERS, K::BitmapButton, "MYMARKERS", 466, 160, 42, 14 },
        { IDC_NOTES_LIST, K::ListBox, "", 8, 180, 435, 95, StyleNotify | StyleVScroll },
        { IDC_NOTE_TIME_LABEL, K::Label, "Time", 8, 272, 17, 8 },
        { IDC_NEW_NOTE_LABEL, K::Label, "New Note", 63, 272, 33, 8 },
        // Widened by one unit (from 59), as the two "Time" labels.
        { IDC_SEARCH_RESULT, K::Label, "Search Not Found", 159, 272, 60, 8 },
        { IDC_NOTE_TIME, K::Edit, "", 8, 281, 51, 14, kReadOnly | kCentre },
        { IDC_NOTE_ENTRY, K::Edit, "", 62, 281, 394, 14, StyleAutoHScroll },
        { IDC_ADD_NOTE, K::BitmapButton, "MYADDNOTE", 466, 281, 47, 14 },
    };
}

// Controls the view binds and keeps hidden for good; they sit in rows below the
// form's 382 units so they never cover a visible control.
std::vector<ControlTemplate> ParkedControls()
{
    const unsigned hidden = kHidden;
    return {
        { IDC_MONITOR_OFF, K::RadioButton, "Off", 8, 390, 26, 10, StyleGroup, hidden },
        { IDC_MONITOR_LIVE, K::RadioButton, "Live", 38, 390, 30, 10, StyleNone, hidden },
        { IDC_MONITOR_CONFIDENCE, K::RadioButton, "Confidence", 72, 390, 54, 10, StyleNone, hidden },
        { IDC_MONITOR_PLAYBACK, K::RadioButton, "Playback", 130, 390, 46, 10, StyleNone, hidden },
        { IDC_DIRECTION_UP, K::RadioButton, "Up", 180, 390, 26, 10, StyleGroup, hidden },
        { IDC_DIRECTION_DOWN, K::RadioButton, "Down", 210, 390, 35, 10, StyleNone, hidden },
        { IDC_SOURCE_LABEL, K::Label, "Source", 250, 391, 25, 8, StyleNone, hidden },
        { IDC_SOURCE_TIME_LABEL, K::Label, "Time", 280, 391, 17, 8, StyleNone, hidden },
        { IDC_PLAYBACK_LEVEL_LABEL, K::Label, "Playback Level", 300, 391, 52, 8, StyleNone, hidden },
        { IDC_CHANNEL_LABEL, K::Label, "Channel", 356, 391, 30, 8, StyleNone, hidden },
        { IDC_POSITION_FIELD, K::Edit, "", 8, 404, 66, 12, kReadOnly | kCentre, hidden },
        { IDC_SOURCE_FIELD, K::Edit, "", 78, 404, 66, 12, kReadOnly, hidden },
        { IDC_SOURCE_SLIDER, K::Trackbar, "", 148, 404, 96, 16, StyleNoTicks, hidden },
        { IDC_SMALL_STOP, K::BitmapButton, "MYSTOP", 8, 424, 60, 25, StyleNone, hidden },
        { IDC_UNDO, K::BitmapButton, "MYUNDO", 72, 424, 42, 14, StyleNone, hidden },
        { IDC_SEARCH, K::BitmapButton, "MYSEARCH", 118, 424, 28, 14, StyleNone, hidden },
        { IDC_EDIT_AGENDA, K::BitmapButton, "MYEDITAGENDA", 150, 424, 42, 14, StyleNone, hidden },
        { IDC_MIXER, K::BitmapButton, "MYMIXER", 196, 424, 42, 14, StyleNone, hidden },
        // The meter scale for screens off 96 dpi, right of the form.
        { IDC_METER_SCALE_HIGH_DPI, K::Bitmap, IDB_METER_SCALE_HIGH_DPI, kFormWidth + 6, 21, 98, 2, StyleNone, hidden },
    };
}

} // namespace

void RegisterMainForm()
{
    DialogTemplate form;
    form.id = IDD_MAIN_FORM;
    form.w = kFormWidth;
    form.h = kFormHeight;
    form.isForm = true;
    form.controls = VisibleControls();
    for (ControlTemplate& c : ParkedControls())
        form.controls.push_back(std::move(c));
    form.overlapsAllowed = {
        // Alternates sharing one place; the view shows at most one of each pair.
        { IDC_RECORD, IDC_PLAY_MONITOR },
        { IDC_AUTO_ARCHIVE, IDC_BACKUP },
        { IDC_OPEN, IDC_CLOSE },
        { IDC_OPTIONS, IDC_LISKET },
        { IDC_DELETE_NOTE, IDC_DETAILS },
        { IDC_AGENDA, IDC_DOCKET },
        { IDC_SPEAKERS, IDC_MONITOR },
        // The meter scale tucks under the upper meter's bottom edge.
        { IDC_UPPER_METER, IDC_METER_SCALE },
        // The labels over the notes list's bottom edge.
        { IDC_NOTES_LIST, IDC_NOTE_TIME_LABEL },
        { IDC_NOTES_LIST, IDC_NEW_NOTE_LABEL },
        { IDC_NOTES_LIST, IDC_SEARCH_RESULT },
    };
    RegisterDialog(std::move(form));
}

} // namespace res
