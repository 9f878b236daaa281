// CStringArray, CWordArray and CDWordArray: growable arrays that store as an
// element count followed by the elements.
#pragma once

#include <stdexcept>
#include <vector>

#include "platform/archive/WinTypes.h"
#include "platform/text/CString.h"

class CArchive;

// No bound on the element count of an array being loaded beyond what the file holds.
inline constexpr DWORD kNoCountLimit = 0xFFFFFFFF;

// The common part of the three arrays. Every index is checked: an index
// outside the array throws std::out_of_range.
template <typename T> class ArchiveArray {
public:
    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_items.empty(); }

    // New elements are empty or zero.
    void SetSize(INT_PTR size) { m_items.resize(CheckedSize(size)); }
    void RemoveAll() { m_items.clear(); }

    const T& GetAt(INT_PTR i) const { return m_items.at(CheckedSize(i)); }
    void SetAt(INT_PTR i, const T& value) { m_items.at(CheckedSize(i)) = value; }
    T& operator[](INT_PTR i) { return m_items.at(CheckedSize(i)); }
    const T& operator[](INT_PTR i) const { return m_items.at(CheckedSize(i)); }

    INT_PTR Add(const T& value)
    {
        m_items.push_back(value);
        return GetSize() - 1;
    }
    void InsertAt(INT_PTR i, const T& value, INT_PTR count = 1)
    {
        if (i > GetSize())
            throw std::out_of_range("array insert position");
        m_items.insert(m_items.begin() + CheckedSize(i), CheckedSize(count), value);
    }
    void RemoveAt(INT_PTR i, INT_PTR count = 1)
    {
        if (CheckedSize(i) + CheckedSize(count) > m_items.size())
            throw std::out_of_range("array remove range");
        m_items.erase(m_items.begin() + i, m_items.begin() + i + count);
    }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    friend bool operator==(const ArchiveArray&, const ArchiveArray&) = default;

protected:
    static size_t CheckedSize(INT_PTR n)
    {
        if (n < 0)
            throw std::out_of_range("negative array index or size");
        return static_cast<size_t>(n);
    }

    std::vector<T> m_items;
};

class CStringArray : public ArchiveArray<CString> {
public:
    // Loading throws the archive's generic error for a count above maxCount.
    void Serialize(CArchive& ar, DWORD maxCount = kNoCountLimit);
};

class CWordArray : public ArchiveArray<WORD> {
public:
    // Loading throws the archive's generic error for a count above maxCount.
    void Serialize(CArchive& ar, DWORD maxCount = kNoCountLimit);
};

class CDWordArray : public ArchiveArray<DWORD> {
public:
    // Loading throws the archive's generic error for a count above maxCount.
    void Serialize(CArchive& ar, DWORD maxCount = kNoCountLimit);
};
