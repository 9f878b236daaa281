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
    // An embedded block is read through the temporary notes file: the
    // recording it came from is the damaged file.
    void NotesReadDamaged(const std::string& path) override
    {
        m_view.m_damagedNotes.insert(path == m_view.m_tempNotesPath.str() ? ::CurrentFilePath.str() : path);
    }
    bool IsDamaged(const std::string& path) override { return m_view.m_damagedNotes.count(path) != 0; }
    void DamagedKept(const std::string& path) override { m_view.m_damagedNotes.erase(path); }

protected:
    CSndEditView& m_view;
};
