// The embedded notes block: the input is a conference file; the block is
// looked for, extracted (cut off the file when the input says so) and the
// extracted records read as the program reads them, through the public
// notes-file operations.
#include "FuzzSupport.h"
#include "NotesHost.h"
#include "base/editions/Editions.h"
#include "base/helpers/ViewMessageBoxes.h"
#include "notes/bookmarks/Bookmarks.h"
#include "notes/files/NotesFiles.h"
#include "platform/win/ModalService.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        // An edition that keeps notes files (the default one writes none).
        InitTamberlynFeatures(EDITION_LISKET);
        return true;
    }();
    (void)ready;
    static const std::string recording = fuzzsupport::ScratchFile("recording.cf3");
    static const std::string temp = fuzzsupport::ScratchFile("temp.bkm");
    if (!fuzzsupport::WriteWhole(recording, data, size))
        return 0;

    // Every box is answered "no" (0) without showing anything.
    platform::ModalScript boxes { [](const std::string&) { } };
    CViewMessageBoxes viewBoxes;
    fuzzsupport::NotesHost host;
    host.path = recording;
    CBookmarks notes, agenda;
    CNotesFiles files { notes, agenda, viewBoxes, host };
    files.m_tempNotesPath = temp;

    files.HasEmbeddedNotes(recording);
    const bool strip = size > 0 && (data[0] & 1) != 0;
    if (files.ExtractEmbeddedNotes(recording, strip))
        files.ReadNotesFile(temp);
    return 0;
}
