// CString: the program's text value, UTF-8 inside, over std::string.
#pragma once

#include <compare>
#include <iosfwd>
#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const char* text)
        : m_text(text ? text : "")
    {
    }
    CString(std::string text)
        : m_text(std::move(text))
    {
    }
    CString(std::string_view text)
        : m_text(text)
    {
    }

    // Length in bytes of the UTF-8 text (one per character for plain ASCII).
    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }

    const char* GetString() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }
    std::string& str() { return m_text; }

    // printf-style formatting; replaces the whole text.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    CString& operator+=(const CString& other)
    {
        m_text += other.m_text;
        return *this;
    }
    CString& operator+=(const char* text)
    {
        m_text += text ? text : "";
        return *this;
    }
    CString& operator+=(char c)
    {
        m_text += c;
        return *this;
    }

    friend CString operator+(CString a, const CString& b) { return a += b; }
    friend CString operator+(CString a, const char* b) { return a += b; }
    friend CString operator+(const char* a, const CString& b) { return CString(a) += b; }

    // Comparison is by bytes, as the program compares version texts.
    friend bool operator==(const CString& a, const CString& b) = default;
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) = default;
    friend bool operator==(const CString& a, const char* b) { return a.m_text == (b ? b : ""); }

private:
    std::string m_text;
};

std::ostream& operator<<(std::ostream& out, const CString& text);
