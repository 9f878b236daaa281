// The recording-type state of the view's current type, for the questions the
// recording types answer (whether a type keeps notes, the type it reports).
#pragma once

#include "engine/recordtypes/RecordingTypes.h"
#include "shell/view/CSndEditView.h"

inline RecordingTypeState ViewRecordingTypeState(const CSndEditView& view, int type)
{
    RecordingTypeState s;
    s.m_recordingType = type;
    s.m_soundQualities = view.m_soundQualities;
    return s;
}
