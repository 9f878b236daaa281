// The view runs the recorder's append and WAV conversion jobs through the
// file-processing dialog.
#include "shell/view/CSndEditView.h"

#include "fileops/progress/ProgressMsgDialog.h"

// Copies a recorder job into a fresh file-processing dialog and blocks until it ends, returning
// IDOK only when the operation succeeded. Format, VoiceBoost and channel settings are passed for a
// WAV job alone; one output byte selects 8-bit and one channel selects mono.
int CSndEditView::RunConversion(const ConversionJob& job)
{
    ProgressMsgDialog dialog;
    dialog.SetOperation(job.operation);
    dialog.SetInputFileName(job.input.c_str());
    dialog.SetOutputFileName(job.output.c_str());
    if (job.operation == ConversionJob::Wav) {
        dialog.SetCodecIndex(job.codecIndex);
        dialog.SetApplyVoiceBoost(job.applyVoiceBoost);
        dialog.SetMicPlacement(job.micPlacement);
        dialog.SetOutputFormat(static_cast<int>(job.outputRate), job.outputBytes, job.outputChannels);
        dialog.SetChannelCopy(job.channelCopy);
        dialog.SetAgcParameter(job.agcLink);
        dialog.SetOutputOption(job.monoMix);
    }
    return static_cast<int>(dialog.DoModal());
}
