// The notes record of every version: the input is loaded as a notes file
// holds it (the notes list, then the agenda list) through the archive. A
// record that loads is stored again (as the current version), loaded and
// stored once more: the two stored forms must be the same bytes, or notes
// would change each time a recording is saved.
#include "FuzzSupport.h"
#include "notes/bookmarks/Bookmarks.h"
#include "platform/archive/CArchive.h"
#include "platform/archive/CFile.h"
#include "platform/archive/Exceptions.h"

#include <ctime>
#include <string>

namespace {

bool Load(const std::string& path, CBookmarks& notes, CBookmarks& agenda)
{
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead))
        return false;
    try {
        CArchive ar(&file, CArchive::load);
        notes.Serialize(ar);
        agenda.Serialize(ar);
        ar.Close();
        return true;
    } catch (const CException&) {
        return false;
    }
}

std::string Store(const std::string& path, CBookmarks& notes, CBookmarks& agenda)
{
    {
        CFile file;
        if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite))
            __builtin_trap(); // the scratch folder must be writable
        CArchive ar(&file, CArchive::store);
        notes.Serialize(ar);
        agenda.Serialize(ar);
        ar.Close();
        file.Close();
    }
    return fuzzsupport::ReadWhole(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A fixed clock, so that the wall times older versions lack get the same
    // default in every load.
    CBookmarks::NowSeconds = [] { return static_cast<std::time_t>(0x5F000000); };
    static const std::string input = fuzzsupport::ScratchFile("record.bkm");
    static const std::string first = fuzzsupport::ScratchFile("first.bkm");
    static const std::string second = fuzzsupport::ScratchFile("second.bkm");
    if (!fuzzsupport::WriteWhole(input, data, size))
        return 0;

    CBookmarks notes, agenda;
    if (!Load(input, notes, agenda))
        return 0;
    const std::string once = Store(first, notes, agenda);

    CBookmarks notesAgain, agendaAgain;
    if (!Load(first, notesAgain, agendaAgain))
        __builtin_trap(); // a record the program wrote does not load
    if (Store(second, notesAgain, agendaAgain) != once)
        __builtin_trap(); // the record changed on its way through a save
    return 0;
}
