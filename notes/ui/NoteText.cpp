// Character counts of UTF-8 note texts.
#include "notes/ui/NoteText.h"

namespace notetext {

namespace {

bool StartsCharacter(char c)
{
    // UTF-8 continuation bytes have the form 10xxxxxx, so a byte of any other form counts as the
    // start of a character.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

} // namespace

size_t CharacterCount(const std::string& text)
{
    size_t n = 0;
    for (char c : text)
        n += StartsCharacter(c) ? 1 : 0;
    return n;
}

std::string ClipCharacters(const std::string& text, size_t limit)
{
    size_t n = 0;
    // With limit 1, "éa" is cut at byte 2, keeping both bytes of é.
    for (size_t i = 0; i < text.size(); ++i)
        if (StartsCharacter(text[i]) && n++ == limit)
            return text.substr(0, i);
    return text;
}

} // namespace notetext
