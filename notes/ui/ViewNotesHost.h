// What the notes files ask of the main view: the current recording, its type
// and whether that type keeps notes.
#pragma once

#include "notes/files/NotesFiles.h"
#include "notes/ui/ViewRecordingType.h"

class ViewNotesHost : public NotesFilesHost {
public:
    explicit ViewNotesHost(CSndEditView& view)
        : m_view(view)
    {
    }
    std::string CurrentFilePath() override { return ::CurrentFilePath.GetString(); }
    int RecordingTypeSetting() override { return m_view.m_recordingType; }
    bool TypeKeepsNotes(int type) override { return ::TypeKeepsNotes(ViewRecordingTypeState(m_view, type)); }
    int GetRecordingType() override
    {
        return ::GetRecordingType(ViewRecordingTypeState(m_view, m_view.m_recordingType));
    }
    // Only reading a notes file reports back; a writer ignores it.
    void NotesFileRead(const std::string&) override { }

protected:
    CSndEditView& m_view;
};
