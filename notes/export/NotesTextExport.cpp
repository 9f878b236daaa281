// Notes text export.
#include "notes/export/NotesTextExport.h"

#include "notes/bookmarks/Bookmarks.h"
#include "platform/text/TextCodec.h"
#include "platform/win/MessageBox.h"

namespace {

// Tabs become `tabWidth` blanks, carriage returns go, line feeds become one blank.
std::string OneLine(const std::string& s, int tabWidth)
{
    std::string out;
    for (char c : s) {
        if (c == '\t')
            out.append(static_cast<size_t>(tabWidth), ' ');
        else if (c == '\n')
            out += ' ';
        else if (c != '\r')
            out += c;
    }
    return out;
}

// Seven characters gain one leading blank, so "1:23:45" lines up under "12:34:56"; text of any
// other length passes unchanged.
std::string PaddedToEight(const std::string& s)
{
    return s.size() == 7 ? " " + s : s;
}

} // namespace

// Builds the line from the list's current note. A missing wall time becomes eight blanks, so the
// later columns keep their place. Title and text go through OneLine because a raw tab or line feed
// in them would start a false column or line.
std::string NotesTextLine(const CBookmarks& list)
{
    std::string wall = list.GetWallTimeText();
    return PaddedToEight(list.GetTimeText()) + "\t"
        + (wall.empty() ? std::string(8, ' ') : PaddedToEight(wall)) + "\t" + OneLine(list.GetTitle(), 3)
        + "\t" + OneLine(list.GetText(), 4);
}

platform::FileResult ExportNotesAsText(const std::string& path, CBookmarks& list)
{
    if (list.GetCount() == 0)
        return {};
    std::string content;
    for (int i = 0; i < list.GetCount(); ++i) {
        // NotesTextLine takes no index, so each note must be made current before its line is
        // built.
        list.SetCurrent(i);
        content += NotesTextLine(list) + "\r\n";
    }
    platform::FileResult result = platform::WriteFileReplacing(path, textcodec::EncodeTextFile(content));
    if (result.stage == platform::FileResult::Create)
        platform::MessageBox(
            nullptr, "Couldn't open file for exporting notes as text.", "Tamberlyn Warning", MB_TASKMODAL);
    return result;
}
