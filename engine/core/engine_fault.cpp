/*
 * Each failure routine throws an EngineFault with its token, so the fault unwinds to the engine's
 * entry point.
 */
#include "engine/core/engine_fault.h"

void AbortEngineThread() {
    throw EngineFault(kTokenInternalFault);
}

void RaiseEngineFault(ErrorToken token) {
    throw EngineFault(token);
}

void FailHeap() {
    throw EngineFault(kTokenHeapMemory);
}

void FailSmallHeap() {
    throw EngineFault(kTokenSmallHeapMemory);
}
