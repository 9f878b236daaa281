// The small dialogs: the operating-system warning (261), the pause banner (362),
// the two-button sound-system message (249) and the missing sound card (258).
#include "res/ResourceParts.h"

#include "platform/win/Resources.h"
#include "res/ControlIds.h"

namespace res {

using namespace platform::win;
using K = ControlKind;

namespace {

// Describes four fixed message dialogs as templates and registers them through
// RegisterSmallDialogs. Each builder returns its template by value and holds layout and texts
// only; what a button does is up to the code that opens the dialog. Buttons with ids 1 and 2 use
// the Windows values IDOK and IDCANCEL, whatever their captions say.
DialogTemplate OsWarning()
{
    DialogTemplate d;
    d.id = IDD_OS_WARNING;
    d.caption = "Operating System Warning!";
    d.w = 186;
    d.h = 95;
    d.controls = {
        { -1, K::Label,
          "Warning: Your current operating system is not on the list of systems that Tamberlyn has been "
          "fully tested on.  Please consider upgrading to a new version.",
          7, 7, 172, 29 },
        { IDC_OS_WARNING_DONT_SHOW_AGAIN, K::CheckBox, "Don't Show This Message Again", 35, 43, 124, 10 },
        { 1, K::DefPushButton, "OK", 64, 74, 50, 14 },
    };
    return d;
}

// Resume has the OK id and is the default button, while Stop has the Cancel id, so a result of 2
// means stop and not "leave things as they are".
DialogTemplate PauseBanner()
{
    DialogTemplate d;
    d.id = IDD_PAUSE_CONFIRM;
    d.caption = "Tamberlyn confirmation";
    d.w = 158;
    d.h = 75;
    // The icon covers 11 to 36 across and the text starts at 19, so the two rectangles really
    // cross and need the exception set below.
    d.controls = {
        { IDC_PAUSE_CONFIRM_ICON_PLACE, K::Icon, "", 11, 9, 25, 23 },
        { IDC_PAUSE_CONFIRM_TEXT, K::Label, "", 19, 15, 128, 18 },
        { 1, K::DefPushButton, "Resume", 17, 46, 61, 18 },
        { 2, K::PushButton, "Stop", 81, 46, 61, 18 },
    };
    // The banner's text starts inside the warning icon's place.
    d.overlapsAllowed = { { IDC_PAUSE_CONFIRM_TEXT, IDC_PAUSE_CONFIRM_ICON_PLACE } };
    return d;
}

// Here the default button with the OK id is EXIT and the Cancel id is CONTINUE. A caller that
// reads 1 as "go on" would have it backwards.
DialogTemplate SoundSystemMessage()
{
    DialogTemplate d;
    d.id = IDD_MESSAGE;
    d.caption = "Quendal Error - No Sound System Detected";
    d.w = 285;
    d.h = 81;
    // The caller's two texts go into 1135 and 1451; the buttons get their texts
    // when the dialog starts.
    d.controls = {
        { IDC_MESSAGE_PROBLEM_TEXT, K::Label, "", 7, 7, 271, 21, StyleCentre },
        { IDC_MESSAGE_ADVICE_TEXT, K::Label, "", 11, 33, 267, 24, StyleCentre },
        { 1, K::DefPushButton, "EXIT", 238, 60, 40, 14 },
        { 2, K::PushButton, "CONTINUE", 7, 60, 50, 14 },
    };
    return d;
}

// Cancel has its own id instead of 2, so code that checks only for the usual Cancel value will not
// see it.
DialogTemplate MissingSoundCard()
{
    DialogTemplate d;
    d.id = IDD_MISSING_CARD;
    d.caption = "Tamberlyn - Missing Sound Card";
    d.w = 186;
    d.h = 178;
    // The two read-only edits are for the device names. The first radio is 20 high for its two
    // lines and ends at 122, just above the second at 124; StyleGroup on it joins the three
    // choices into one set.
    d.controls = {
        { -1, K::Label,
            "A Recording or Playback Device you have selected in the Tamberlyn Hardware Preferences is not "
            "connected to this machine.  Please select one of these options to correct the problem:",
            7, 7, 172, 36 },
        { -1, K::Label, "Recording Device:", 7, 48, 64, 8 },
        { IDC_MISSING_CARD_RECORDING_NAME, K::Edit, "", 7, 57, 172, 12, StyleReadOnly | StyleAutoHScroll },
        { -1, K::Label, "Playback Device:", 7, 74, 64, 8 },
        { IDC_MISSING_CARD_PLAYBACK_NAME, K::Edit, "", 7, 83, 172, 12, StyleReadOnly | StyleAutoHScroll },
        // The first choice is too long for one line of the dialog's width.
        { IDC_MISSING_CARD_RETRY, K::RadioButton, "Plug in the removable sound card device and click OK.", 7,
            102, 176, 20, StyleGroup | StyleMultiLine },
        { IDC_MISSING_CARD_INTERNAL, K::RadioButton, "Use the internal sound card recording device.", 7, 124,
            176, 10 },
        { IDC_MISSING_CARD_EXIT, K::RadioButton, "Exit Tamberlyn now, without making any changes.", 7, 137,
            176, 10 },
        { 1, K::DefPushButton, "OK", 37, 156, 50, 14 },
        { IDC_MISSING_CARD_CANCEL_BUTTON, K::PushButton, "Cancel", 99, 156, 50, 14 },
    };
    return d;
}

} // namespace

void RegisterSmallDialogs()
{
    RegisterDialog(OsWarning());
    RegisterDialog(PauseBanner());
    RegisterDialog(SoundSystemMessage());
    RegisterDialog(MissingSoundCard());
}

} // namespace res
