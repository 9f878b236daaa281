// A growable list of pointers it does not own (the mixer's inputs).
#include <cstdint>
#include <cstdlib>

#include "sndxio.h"

// Returns null if either allocation fails, so a list that exists has an items array.
AudioObjectList* AudioObjectListNewSized(int32_t capacity)
{
    // AudioObjectListPush grows by doubling, and a capacity of 0 would stay 0.
    if (capacity < 1)
        capacity = 1;
    auto* list = static_cast<AudioObjectList*>(std::calloc(1, sizeof(AudioObjectList)));
    if (!list)
        return nullptr;
    list->items = static_cast<void**>(std::calloc(static_cast<size_t>(capacity), sizeof(void*)));
    if (!list->items) {
        // A list without room for its items is no list.
        std::free(list);
        return nullptr;
    }
    list->capacity = capacity;
    return list;
}

AudioObjectList* AudioObjectListNew()
{
    return AudioObjectListNewSized(16);
}

int AudioObjectListPush(AudioObjectList* list, void* item)
{
    if (!list)
        return QL_CALLER_ERROR;
    if (list->count + 1 > list->capacity) {
        // Doubling a larger capacity would overflow int32_t.
        if (list->capacity > INT32_MAX / 2)
            return QL_OUT_OF_MEMORY;
        const int32_t capacity = list->capacity * 2;
        // The result gets its own pointer because a failed realloc leaves the old block valid: the
        // list then keeps its items and capacity. From the default 16, the 17th push grows the
        // array to 32.
        void* grown = std::realloc(list->items, static_cast<size_t>(capacity) * sizeof(void*));
        if (!grown)
            return QL_OUT_OF_MEMORY;
        list->items = static_cast<void**>(grown);
        list->capacity = capacity;
    }
    list->items[list->count++] = item;
    return QL_SUCCESS;
}

int32_t AudioObjectListCount(const AudioObjectList* list)
{
    return list ? list->count : 0;
}

// Null can also be a stored item, since AudioObjectListPush accepts null pointers.
void* AudioObjectListItem(const AudioObjectList* list, int32_t index)
{
    if (!list || index < 0 || index >= list->count)
        return nullptr;
    return list->items[index];
}

void AudioObjectListFree(AudioObjectList* list)
{
    if (!list)
        return;
    std::free(list->items);
    std::free(list);
}
