// The text codec: UTF-8 inside the program, Windows-1252 or UTF-16 in stored
// records, and the rules for text files shared with the Windows program.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace textcodec {

bool IsValidUtf8(std::string_view bytes);

// Windows-1252 bytes of a UTF-8 text, or nothing when a character (or an
// invalid UTF-8 sequence) has no place in Windows-1252.
std::optional<std::string> Utf8ToWindows1252(std::string_view utf8);
// Every byte decodes; the five bytes Windows-1252 leaves unassigned become the
// control characters of the same number, so they come back unchanged.
std::string Windows1252ToUtf8(std::string_view bytes);

// Invalid sequences and lone surrogates become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Text files: read as UTF-8 when the bytes are valid UTF-8, else as
// Windows-1252; written in Windows-1252 when it holds every character, else
// in UTF-8.
std::string DecodeTextFile(std::string_view bytes);
std::string EncodeTextFile(std::string_view utf8);

// Every line feed becomes carriage return and line feed (one already preceded
// by a carriage return is left as it is).
std::string ToCrLf(std::string_view text);
// Lines end at a line feed, with or without a carriage return before it; a
// last line without a line end counts when it is not empty.
std::vector<std::string> SplitTextLines(std::string_view text);

} // namespace textcodec
