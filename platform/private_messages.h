#pragma once
// The private messages that worker threads post to the frame, which never waits for them.

#include <cstdint>

inline constexpr uint32_t PM_XFERDONE = 0x8000;        // TWAIN transfer ended
inline constexpr uint32_t PM_CLOSEDACQ = 0x8001;       // the TWAIN source closed its acquisition
inline constexpr uint32_t PM_RECOGNITIONDONE = 0x800A; // a reading ended, also a failed one
inline constexpr uint32_t PM_READNEXTPAGE = 0x800B;    // also the id of a one-shot frame timer
inline constexpr uint32_t PM_PAGERECOGNISED = 0x800C;
inline constexpr uint32_t PM_ENGINEFAULT = 0x800D;
inline constexpr uint32_t PM_BARRECOGNISED = 0x8014; // the handwriting worker read a bar
