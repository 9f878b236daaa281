// Lengths of note texts in characters of their UTF-8 form, and cutting a text
// to a number of characters without splitting one.
#pragma once

#include <cstddef>
#include <string>

namespace notetext {

size_t CharacterCount(const std::string& text);
// At most `limit` characters of the text.
std::string ClipCharacters(const std::string& text, size_t limit);

} // namespace notetext
