// The dialogs of opening and making recordings: the new file's name (185) and
// the File Properties box (186).
#include "res/ResourceParts.h"

#include "platform/win/Resources.h"
#include "res/ControlIds.h"

namespace res {

using namespace platform::win;
using K = ControlKind;

namespace {

// Builds the templates for naming a new recording and for showing a file's properties, and
// registers both. FileName is a fixed table with its overlap pairs written by hand, so a control
// added inside a frame needs a pair of its own. FileProperties instead places its rows from a
// running y position.
DialogTemplate FileName()
{
    DialogTemplate d;
    d.id = IDD_FILE_NAME;
    d.caption = "Enter Name of File to Record:";
    d.w = 262;
    d.h = 78;
    // The last four rows start at y 80 or lower, below the dialog's height of 78, and are hidden
    // as well. StyleNone fills the style place so that the state can follow. The pair of -1 and -1
    // below covers the Sound Quality label in its frame, since both have that id.
    d.controls = {
        { -1, K::GroupBox, "New File Name:", 7, 7, 248, 36 },
        { IDC_FILE_NAME_NAME, K::Edit, "", 14, 19, 234, 16, StyleAutoHScroll },
        { IDC_FILE_NAME_TEMPLATE, K::PushButton, "Template", 7, 53, 60, 16 },
        { 1, K::DefPushButton, "OK", 141, 53, 54, 16 },
        { 2, K::PushButton, "Cancel", 201, 53, 54, 16 },
        { -1, K::GroupBox, "Recording Type", 7, 80, 248, 30, StyleNone, StateHidden | StateDisabled },
        { IDC_FILE_NAME_TYPE_LIST, K::DropList, "", 14, 91, 120, 80, StyleNone, StateHidden | StateDisabled },
        { -1, K::Label, "Sound Quality:", 140, 93, 50, 8, StyleNone, StateHidden },
        { IDC_FILE_NAME_QUALITY, K::Edit, "", 192, 91, 56, 12, StyleReadOnly, StateHidden },
    };
    // The two group boxes frame the controls inside them.
    d.overlapsAllowed = { { -1, IDC_FILE_NAME_NAME }, { -1, IDC_FILE_NAME_TYPE_LIST },
        { -1, IDC_FILE_NAME_QUALITY }, { -1, -1 } };
    return d;
}

// The folder row moves y from 7 to 23 and nine lines of 13 bring it to 140, where the associated
// files begin.
DialogTemplate FileProperties()
{
    DialogTemplate d;
    d.id = IDD_FILE_PROPERTIES;
    d.caption = "File Properties";
    d.w = 262;
    d.h = 234;
    const int lx = 7, lw = 62, vx = 72, vw = 183, row = 13;
    int y = 7;
    // Captures y by reference, so each call moves the rows after it down. StyleNoPrefix keeps an
    // ampersand in a value visible instead of turning it into an underline.
    auto line = [&](const char* label, int id) {
        d.controls.push_back({ -1, K::Label, label, lx, y, lw, 8 });
        d.controls.push_back({ id, K::Label, "", vx, y, vw, 8, StyleNoPrefix });
        y += row;
    };
    d.controls.push_back({ -1, K::Label, "Folder:", lx, y + 2, lw, 8 });
    d.controls.push_back(
        { IDC_FILE_PROPERTIES_FOLDER, K::Edit, "", vx, y, vw, 12, StyleReadOnly | StyleAutoHScroll });
    y += 16;
    line("Name:", IDC_FILE_PROPERTIES_NAME);
    line("Date Created:", IDC_FILE_PROPERTIES_CREATED);
    line("Date Modified:", IDC_FILE_PROPERTIES_MODIFIED);
    line("Duration:", IDC_FILE_PROPERTIES_DURATION);
    line("Size in Bytes:", IDC_FILE_PROPERTIES_SIZE);
    line("Audio Type:", IDC_FILE_PROPERTIES_AUDIO_TYPE);
    line("Sample Rate:", IDC_FILE_PROPERTIES_SAMPLE_RATE);
    line("No. Channels:", IDC_FILE_PROPERTIES_CHANNELS);
    line("Sample Size:", IDC_FILE_PROPERTIES_SAMPLE_SIZE);
    // The text block ends at 206, but OK is fixed at 213. One more line above would push the block
    // to 219, over the button, so move the button and the dialog's height too.
    d.controls.push_back({ -1, K::Label, "Associated Files:", lx, y, lw, 8 });
    d.controls.push_back({ IDC_FILE_PROPERTIES_ASSOCIATED, K::Label, "", vx, y, vw, 66, StyleNoPrefix });
    d.controls.push_back({ 1, K::DefPushButton, "OK", 106, 213, 50, 14 });
    return d;
}

} // namespace

void RegisterFileDialogs()
{
    RegisterDialog(FileName());
    RegisterDialog(FileProperties());
}

} // namespace res
