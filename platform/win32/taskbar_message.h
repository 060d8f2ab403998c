#pragma once
// The message number the system broadcasts when the taskbar is (re)created; the window
// procedure of the notification-area icon compares incoming messages with it to put the icon
// back.

#include <windows.h>

extern UINT TaskbarCreatedMessage;

// Registers "TaskbarCreated" (wide or ANSI by the decision) at start-up.
void RegisterTaskbarCreatedMessage();
