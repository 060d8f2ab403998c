#pragma once
// The engine fault: an internal inconsistency (an index out of range, a missing array, a
// structure that must not exist yet) or memory that cannot be had for the page. The failed check
// throws EngineFault carrying its error token; RunEngineStage, at the engine's entry point,
// catches it on whatever thread the engine runs, reports it to the frame, releases what the page
// held and hands the token back. Nothing ends a thread or the process.

#include <cstdint>
#include <exception>
#include <new>
#include <utility>

#include "engine/core/engine_records.h"
#include "engine/core/error_tokens.h"
// PM_ENGINEFAULT: the frame's notification of an engine fault (wParam 0, lParam 0).
#include "platform/private_messages.h"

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

// The recognition run's flags that a fault clears (the running flag and the page-active flag of
// the recognition progress). The recognition driver registers its own; until then a fault
// clears nothing.
void RegisterRecognitionFlags(int32_t* running, int32_t* pageActive);

// What a fault does once it has reached the entry point: clears the registered flags, posts
// PM_ENGINEFAULT to the frame, releases the engine's state (ResetEngine) and returns the token.
ErrorToken HandleEngineFault(ErrorToken token);

// Runs one engine stage (any callable without arguments). Null when it finished; when it met an
// engine fault, the fault has been handled as above and its token is returned.
template <class Stage> ErrorToken RunEngineStage(Stage&& stage) {
    try {
        std::forward<Stage>(stage)();
        return nullptr;
    } catch (const EngineFault& fault) {
        return HandleEngineFault(fault.Token());
    } catch (const std::bad_alloc&) {
        return HandleEngineFault(kTokenHeapMemory);
    }
}
