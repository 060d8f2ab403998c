#pragma once
// The engine fault: an internal inconsistency (an index out of range, a missing array, a
// structure that must not exist yet) or memory that cannot be had for the page. The failed check
// throws EngineFault carrying its error token; RunEngineStage, at the engine's entry points
// (engine/pipeline/engine_entry.h), catches it on whatever thread the engine runs, reports it to
// the frame, releases what the page held and hands the token back. Nothing ends a thread or the
// process. The core only raises faults: it knows nothing of the modules a fault releases.

#include <cstdint>
#include <exception>

#include "engine/core/engine_records.h"
#include "engine/core/error_tokens.h"

class EngineFault : public std::exception {
public:
    explicit EngineFault(ErrorToken token) : token_(token) {}
    ErrorToken Token() const { return token_; }
    const char* what() const noexcept override { return token_; }

private:
    ErrorToken token_;
};

// Ends the engine run with the internal-fault token.
[[noreturn]] void AbortEngineThread();
// Ends the engine run with the given token.
[[noreturn]] void RaiseEngineFault(ErrorToken token);
// Memory for the page could not be had: "Xheapmem" for heap blocks, "Xsheapmem" for small ones.
[[noreturn]] void FailHeap();
[[noreturn]] void FailSmallHeap();

// The checks that guard the engine's data. They stay in the hot loops: a compare and a branch.
inline void EngineCheck(bool condition) {
    if (!condition) [[unlikely]]
        AbortEngineThread();
}
inline void CheckEngineIndex(int64_t index, int64_t count) {
    EngineCheck(index >= 0 && index < count);
}
template <class T> inline T* CheckEnginePointer(T* pointer) {
    EngineCheck(pointer != nullptr);
    return pointer;
}
