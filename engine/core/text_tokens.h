#pragma once
// The whitespace-delimited token reader of the engine's text data files.

#include <cstdint>
#include <cstdio>

// 1 for the characters 9 to 13 and 32.
int32_t IsSpace(int32_t c);
// Skips white space, then stores at most size - 1 characters of one token and terminates it.
// The white space that ended the token goes back to the file; a token cut at size - 1
// characters loses the character read after them and leaves its rest in the file. Returns the
// number of characters stored.
int32_t ReadTextToken(FILE* file, char* buffer, int32_t size);
