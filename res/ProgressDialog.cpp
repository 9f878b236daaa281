// The file-processing dialog (147): the run's message text, the VoiceBoost and
// microphone choices of a WAV conversion, the hidden text-metadata fields and
// the Begin and Cancel buttons. The progress bars are made when a run starts.
#include "res/ResourceParts.h"

#include "platform/win/Resources.h"
#include "res/ControlIds.h"

namespace res {

using namespace platform::win;
using K = ControlKind;

namespace {

DialogTemplate FileProcessing()
{
    DialogTemplate d;
    d.id = IDD_PROGRESS;
    d.caption = "Tamberlyn  File Processing";
    d.w = 250;
    d.h = 160;
    // The dialog starts 30 pixels shorter with the buttons 50 pixels higher, so
    // the buttons sit below the groups and the metadata fields stay out of view.
    d.controls = {
        { IDC_PROGRESS_MESSAGE_TEXT, K::Label, "", 7, 7, 236, 20 },
        { IDC_PROGRESS_VOICEBOOST_GROUP, K::GroupBox, "VoiceBoost", 7, 44, 140, 62 },
        { IDC_PROGRESS_APPLY_CHECK, K::CheckBox, "Apply VoiceBoost\nWhile Converting", 14, 55, 110, 20,
            StyleMultiLine, StateHidden },
        { IDC_PROGRESS_BIT_RATE_LABEL, K::Label, "Final Delivery Bit Rate:", 14, 78, 110, 8 },
        { IDC_PROGRESS_BIT_RATE_LIST, K::DropList, "", 14, 88, 110, 60, StyleVScroll, StateHidden },
        { IDC_PROGRESS_MIC_GROUP, K::GroupBox, "Microphone Placement", 155, 44, 88, 62 },
        { IDC_PROGRESS_MIC_CLOSE, K::RadioButton, "Close", 165, 60, 60, 10, StyleGroup },
        { IDC_PROGRESS_MIC_FAR, K::RadioButton, "Far", 165, 76, 60, 10 },
        { IDC_PROGRESS_METADATA_LABEL_1, K::Label, "", 7, 112, 40, 8, StyleNone, StateHidden },
        { IDC_PROGRESS_METADATA_EDIT_1, K::Edit, "", 50, 110, 70, 12, StyleAutoHScroll, StateHidden },
        { IDC_PROGRESS_METADATA_LABEL_2, K::Label, "", 126, 112, 40, 8, StyleNone, StateHidden },
        { IDC_PROGRESS_METADATA_EDIT_2, K::Edit, "", 170, 110, 73, 12, StyleAutoHScroll, StateHidden },
        { IDC_PROGRESS_METADATA_LABEL_3, K::Label, "", 7, 126, 40, 8, StyleNone, StateHidden },
        { IDC_PROGRESS_METADATA_EDIT_3, K::Edit, "", 50, 124, 193, 12, StyleAutoHScroll, StateHidden },
        { 1, K::DefPushButton, "Begin", 60, 141, 60, 14 },
        { 2, K::PushButton, "Cancel", 130, 141, 60, 14 },
    };
    // The two groups frame their controls.
    d.overlapsAllowed = { { IDC_PROGRESS_VOICEBOOST_GROUP, IDC_PROGRESS_APPLY_CHECK },
        { IDC_PROGRESS_VOICEBOOST_GROUP, IDC_PROGRESS_BIT_RATE_LABEL },
        { IDC_PROGRESS_VOICEBOOST_GROUP, IDC_PROGRESS_BIT_RATE_LIST },
        { IDC_PROGRESS_MIC_GROUP, IDC_PROGRESS_MIC_CLOSE },
        { IDC_PROGRESS_MIC_GROUP, IDC_PROGRESS_MIC_FAR } };
    return d;
}

} // namespace

void RegisterProgressDialog()
{
    RegisterDialog(FileProcessing());
}

} // namespace res
