// The file-processing dialog (147): the run's message text, the VoiceBoost and
// microphone choices of a WAV conversion, the hidden text-metadata fields and
// the Begin and Cancel buttons. The progress bars are made when a run starts.
#include "res/ResourceParts.h"

#include "platform/win/Resources.h"

namespace res {

using namespace platform::win;
using K = ControlKind;

namespace {

DialogTemplate FileProcessing()
{
    DialogTemplate d;
    d.id = 147;
    d.caption = "Tamberlyn  File Processing";
    d.w = 250;
    d.h = 160;
    // The dialog starts 30 pixels shorter with the buttons 50 pixels higher, so
    // the buttons sit below the groups and the metadata fields stay out of view.
    d.controls = {
        { 1017, K::Label, "", 7, 7, 236, 20 },
        { 1249, K::GroupBox, "VoiceBoost", 7, 44, 140, 62 },
        { 1068, K::CheckBox, "Apply VoiceBoost\nWhile Converting", 14, 55, 110, 20, StyleMultiLine,
          StateHidden },
        { 1145, K::Label, "Final Delivery Bit Rate:", 14, 78, 110, 8 },
        { 1067, K::DropList, "", 14, 88, 110, 60, StyleVScroll, StateHidden },
        { 1250, K::GroupBox, "Microphone Placement", 155, 44, 88, 62 },
        { 1005, K::RadioButton, "Close", 165, 60, 60, 10, StyleGroup },
        { 1006, K::RadioButton, "Far", 165, 76, 60, 10 },
        { 1027, K::Label, "", 7, 112, 40, 8, StyleNone, StateHidden },
        { 1008, K::Edit, "", 50, 110, 70, 12, StyleAutoHScroll, StateHidden },
        { 1026, K::Label, "", 126, 112, 40, 8, StyleNone, StateHidden },
        { 1007, K::Edit, "", 170, 110, 73, 12, StyleAutoHScroll, StateHidden },
        { 1028, K::Label, "", 7, 126, 40, 8, StyleNone, StateHidden },
        { 1009, K::Edit, "", 50, 124, 193, 12, StyleAutoHScroll, StateHidden },
        { 1, K::DefPushButton, "Begin", 60, 141, 60, 14 },
        { 2, K::PushButton, "Cancel", 130, 141, 60, 14 },
    };
    // The two groups frame their controls.
    d.overlapsAllowed = { { 1249, 1068 }, { 1249, 1145 }, { 1249, 1067 }, { 1250, 1005 }, { 1250, 1006 } };
    return d;
}

} // namespace

void RegisterProgressDialog()
{
    RegisterDialog(FileProcessing());
}

} // namespace res
