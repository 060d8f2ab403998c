#include "platform/text_conversion.h"

#include "platform/codepage1252.h"

#include <cstring>
#include <mutex>
#include <string>

namespace {

// Each thread owns its slots outright, so no table lookup or lock is needed and a thread's
// results are never disturbed by other threads. The strings keep their capacity, so a thread
// that converts again and again allocates only when a text is longer than any before.
thread_local std::u16string tWideSlots[2];
thread_local std::string tNarrowSlot;

// The shared buffers. Their results are documented as valid only until the next call from any
// thread; the lock keeps two simultaneous calls from corrupting the buffers themselves.
std::mutex gSharedMutex;
std::string gSharedNarrow;
std::u16string gSharedWide;

void ConvertToWide(const char* text, std::u16string& out) {
    if (text == nullptr) {
        out.clear();
        return;
    }
    const size_t length = std::strlen(text);
    out.resize(length);
    DecodeCp1252(text, length, out.data());
}

void ConvertToNarrow(const char16_t* text, std::string& out) {
    if (text == nullptr) {
        out.clear();
        return;
    }
    // A unit never becomes more than one byte, so one pass into the upper bound will do.
    const size_t length = std::char_traits<char16_t>::length(text);
    out.resize(length);
    out.resize(EncodeCp1252(text, length, out.data()));
}

} // namespace

char16_t* NarrowToWide(const char* text, int32_t slot) {
    std::u16string& out = tWideSlots[slot == 1 ? 1 : 0];
    ConvertToWide(text, out);
    return out.data();
}

char* WideToNarrow(const char16_t* text) {
    ConvertToNarrow(text, tNarrowSlot);
    return tNarrowSlot.data();
}

char* WideToNarrowShared(const char16_t* text) {
    if (text == nullptr) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(gSharedMutex);
    ConvertToNarrow(text, gSharedNarrow);
    return gSharedNarrow.data();
}

char16_t* NarrowToWideShared(const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(gSharedMutex);
    ConvertToWide(text, gSharedWide);
    return gSharedWide.data();
}

void FreeSharedConversionBuffers() {
    std::lock_guard<std::mutex> lock(gSharedMutex);
    std::string().swap(gSharedNarrow);
    std::u16string().swap(gSharedWide);
}
