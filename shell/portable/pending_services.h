#pragma once
// Services of subsystems that later work builds, declared here under their own names until
// they exist; shell/portable/pending_services.cpp holds the least stand-in of each (weak
// definitions, so the subsystem's own definition replaces it without a change here). The
// subsystem that builds a service moves its declaration to its own header.

#include "score/open_queue.h"

#include <cstdint>

// ---- The open queue (score model: opening files), declared with the score model.
#include "score/open_queue.h"

// Messages of the open-queue stand-in.
constexpr int32_t kMsgOpeningNotAvailable = 26142;
constexpr int32_t kMsgOpeningNotAvailableSeveral = 26143;
