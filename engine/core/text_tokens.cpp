#include "engine/core/text_tokens.h"

int32_t IsSpace(int32_t c) {
    return (c >= 9 && c <= 13) || c == 32 ? 1 : 0;
}

int32_t ReadTextToken(FILE* file, char* buffer, int32_t size) {
    int32_t c = std::fgetc(file);
    while (c != EOF && IsSpace(c))
        c = std::fgetc(file);
    int32_t stored = 0;
    while (c != EOF && !IsSpace(c)) {
        if (stored >= size - 1)
            break; // the character just read is dropped; the rest stays in the file
        buffer[stored++] = static_cast<char>(c);
        c = std::fgetc(file);
    }
    if (c != EOF && IsSpace(c))
        std::ungetc(c, file);
    if (size > 0)
        buffer[stored] = 0;
    return stored;
}
