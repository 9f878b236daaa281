// Storing and loading the three arrays. A count is checked against what is
// left of the file before the array is resized for it.
#include "platform/archive/Arrays.h"

#include "platform/archive/CArchive.h"

namespace {

template <typename T> void SerializeArray(CArchive& ar, std::vector<T>& items, uint64_t minimumElementBytes)
{
    if (ar.IsStoring()) {
        ar.WriteCount(items.size());
        for (const T& item : items)
            ar << item;
        return;
    }
    DWORD count = ar.ReadCount();
    items.clear();
    ar.RequireBytes(uint64_t(count) * minimumElementBytes);
    items.resize(count);
    for (T& item : items)
        ar >> item;
}

} // namespace

void CStringArray::Serialize(CArchive& ar)
{
    // Every string takes at least its one-byte length prefix.
    SerializeArray(ar, m_items, 1);
}

void CWordArray::Serialize(CArchive& ar)
{
    SerializeArray(ar, m_items, sizeof(WORD));
}

void CDWordArray::Serialize(CArchive& ar)
{
    SerializeArray(ar, m_items, sizeof(DWORD));
}
