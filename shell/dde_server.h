#pragma once
// The program's DDE server: service "Staveglass", topics "System" and "Activate".

#include <windows.h>
#include <ddeml.h>

HDDEDATA CALLBACK DdeCallback(UINT type, UINT format, HCONV conversation, HSZ topic, HSZ item,
                              HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2);
// Initialises DDEML and registers the service (DdeInstance stays 0 when DDEML fails).
void StartDdeServer();
// Uninitialises DDEML.
void StopDdeServer();
