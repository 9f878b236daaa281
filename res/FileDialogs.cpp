// The dialogs of opening and making recordings: the new file's name (185) and
// the File Properties box (186).
#include "res/ResourceParts.h"

#include "platform/win/Resources.h"

namespace res {

using namespace platform::win;
using K = ControlKind;

namespace {

DialogTemplate FileName()
{
    DialogTemplate d;
    d.id = 185;
    d.caption = "Enter Name of File to Record:";
    d.w = 262;
    d.h = 78;
    d.controls = {
        { -1, K::GroupBox, "New File Name:", 7, 7, 248, 36 },
        { 1007, K::Edit, "", 14, 19, 234, 16, StyleAutoHScroll },
        { 1008, K::PushButton, "Template", 7, 53, 60, 16 },
        { 1, K::DefPushButton, "OK", 141, 53, 54, 16 },
        { 2, K::PushButton, "Cancel", 201, 53, 54, 16 },
        { -1, K::GroupBox, "Recording Type", 7, 80, 248, 30, StyleNone, StateHidden | StateDisabled },
        { 1217, K::DropList, "", 14, 91, 120, 80, StyleNone, StateHidden | StateDisabled },
        { -1, K::Label, "Sound Quality:", 140, 93, 50, 8, StyleNone, StateHidden },
        { 1512, K::Edit, "", 192, 91, 56, 12, StyleReadOnly, StateHidden },
    };
    // The two group boxes frame the controls inside them.
    d.overlapsAllowed = { { -1, 1007 }, { -1, 1217 }, { -1, 1512 }, { -1, -1 } };
    return d;
}

DialogTemplate FileProperties()
{
    DialogTemplate d;
    d.id = 186;
    d.caption = "File Properties";
    d.w = 262;
    d.h = 234;
    const int lx = 7, lw = 62, vx = 72, vw = 183, row = 13;
    int y = 7;
    auto line = [&](const char* label, int id) {
        d.controls.push_back({ -1, K::Label, label, lx, y, lw, 8 });
        d.controls.push_back({ id, K::Label, "", vx, y, vw, 8, StyleNoPrefix });
        y += row;
    };
    d.controls.push_back({ -1, K::Label, "Folder:", lx, y + 2, lw, 8 });
    d.controls.push_back({ 1007, K::Edit, "", vx, y, vw, 12, StyleReadOnly | StyleAutoHScroll });
    y += 16;
    line("Name:", 1111);
    line("Date Created:", 1112);
    line("Date Modified:", 1113);
    line("Duration:", 1115);
    line("Size in Bytes:", 1114);
    line("Audio Type:", 1142);
    line("Sample Rate:", 1116);
    line("No. Channels:", 1118);
    line("Sample Size:", 1117);
    d.controls.push_back({ -1, K::Label, "Associated Files:", lx, y, lw, 8 });
    d.controls.push_back({ 1119, K::Label, "", vx, y, vw, 66, StyleNoPrefix });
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
