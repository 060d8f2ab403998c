/*
 * Registers the taskbar-created broadcast and keeps its number for window procedures to compare
 * against.
 */
#include "platform/win32/taskbar_message.h"

#include "platform/win32/uni_wrappers.h"

UINT TaskbarCreatedMessage = 0;

void RegisterTaskbarCreatedMessage() {
    TaskbarCreatedMessage = UniRegisterWindowMessage(L"TaskbarCreated");
}
