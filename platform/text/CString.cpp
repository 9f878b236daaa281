// CString formatting and printing.
#include "platform/text/CString.h"

#include <cstdarg>
#include <cstdio>
#include <ostream>

// Formats in two vsnprintf passes, one to measure and one to write, and prints the text to
// streams.
void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int needed = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (needed < 0) {
        va_end(again);
        m_text.clear();
        return;
    }
    // The extra byte takes the terminating NUL vsnprintf writes: "abc" needs 4.
    std::string text(static_cast<size_t>(needed) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.resize(static_cast<size_t>(needed));
    // Replaced only now, so arguments may point into this object's own text.
    m_text = std::move(text);
}

std::ostream& operator<<(std::ostream& out, const CString& text)
{
    return out << text.str();
}
