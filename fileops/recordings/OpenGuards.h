// What every way of replacing the view's current file checks first: a running
// recording keeps its file, and playback lets go of the play object's stream.
#pragma once

class CSndEditView;

namespace openguards {

// The box that refuses to open a file while one is being recorded.
void ShowRecordingBusy(CSndEditView& view);

// Before the play object's stream is closed or replaced: playback stops as
// Stop stops it, so its worker is parked and reads the old stream no more.
// false when playback could not be stopped (a start or stop is running).
bool ReleasePlayObject(CSndEditView& view);

} // namespace openguards
