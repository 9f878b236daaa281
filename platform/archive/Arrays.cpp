// Storing and loading the three arrays. A count is checked against the caller's
// bound and against what is left of the file, and the array grows as its
// elements are read, so that a count in a damaged file costs no more memory
// than the elements the file really holds.
#include "platform/archive/Arrays.h"

#include "platform/archive/CArchive.h"

#include <algorithm>

namespace {

// Elements set aside before any is read; beyond it the array grows as it fills.
constexpr size_t kFirstReserve = 1024;

template <typename T>
void SerializeArray(CArchive& ar, std::vector<T>& items, uint64_t minimumElementBytes, DWORD maxCount)
{
    if (ar.IsStoring()) {
        ar.WriteCount(items.size());
        for (const T& item : items)
            ar << item;
        return;
    }
    DWORD count = ar.ReadCount();
    items.clear();
    if (count > maxCount)
        throw CArchiveException(CArchiveException::genericException, ar.GetFile()->GetFilePath());
    ar.RequireBytes(uint64_t(count) * minimumElementBytes);
    try {
        items.reserve(std::min<size_t>(count, kFirstReserve));
        for (DWORD i = 0; i < count; ++i) {
            T item {};
            ar >> item;
            items.push_back(std::move(item));
        }
    } catch (...) {
        // A failed load keeps nothing of the elements read so far.
        std::vector<T>().swap(items);
        throw;
    }
}

} // namespace

void CStringArray::Serialize(CArchive& ar, DWORD maxCount)
{
    // Every string takes at least its one-byte length prefix.
    SerializeArray(ar, m_items, 1, maxCount);
}

void CWordArray::Serialize(CArchive& ar, DWORD maxCount)
{
    SerializeArray(ar, m_items, sizeof(WORD), maxCount);
}

void CDWordArray::Serialize(CArchive& ar, DWORD maxCount)
{
    SerializeArray(ar, m_items, sizeof(DWORD), maxCount);
}
