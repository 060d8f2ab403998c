#pragma once
// CNiffWriterError, the one exception of the score output, thrown by value when the streams
// cannot be exported consistently. Code 0 (no specific code) for every inconsistency, 1 for a
// beam of fewer than two chords, 4 for an unusable tuplet record (the walker drops the tuplet
// and goes on). The command that started the work catches it and shows its message: MusicXML
// 10291, NIFF 10292, transposition 10293.

#include <cstdint>

constexpr int32_t kExportErrorShortBeam = 1;
constexpr int32_t kExportErrorBadTuplet = 4;

struct CNiffWriterError {
    int32_t hasCode = 0;
    int32_t code = 0;
    uint8_t reserved[16] = {};
};

[[noreturn]] inline void ThrowExportError(int32_t code = 0) {
    CNiffWriterError error;
    error.hasCode = code != 0 ? 1 : 0;
    error.code = code;
    throw error;
}
