#pragma once
// The token conversions between the streams in memory and the score file: older file
// versions get their tokens converted down, text positions are held in the file at half the
// resolution the streams use, and old files are upgraded as they are read.

#include <cstdint>
#include <vector>

// Why a stream could not be written in the version asked for.
enum class StreamEncodeResult {
    kOk,
    // The streams hold the one-byte-length text layout of versions 0..2 and a text token of a
    // kind whose layout is not known cannot be moved to the wide layout, or the streams hold
    // the wide layout and an older layout was asked for.
    kLayoutNotConvertible,
    kDamaged, // a token runs past the end of the stream
};

// Appends the stream (in the layout of sourceVersion) to out, converted for a file of
// targetVersion: flags the version does not know are cleared, text tokens move to the
// target's text layout when it lies across version 3, and text positions are halved.
StreamEncodeResult EncodeStreamForFile(const uint8_t* stream, int32_t length, int32_t sourceVersion,
                                       int32_t targetVersion, std::vector<uint8_t>& out);

// Checks a stream read from a file of version token by token and converts it in place for
// memory: with upgradeVoices (files below version 4 written as scores) voices 2 and 3 become
// voice 0, then text positions are doubled, capped so that no magnitude runs into its sign.
// False when a token runs past the end of the stream or a text token is too short for its
// positions; the stream may then be partly converted.
bool DecodeStreamFromFile(uint8_t* stream, int32_t length, int32_t version, bool upgradeVoices);

// The skeleton markers (row end, page end, stream end) among the tokens of a stream.
std::vector<uint8_t> CollectStreamMarkers(const uint8_t* stream, int32_t length, int32_t version);
