// Stand in for the chord-symbol reader of the text items until the text-item classification
// builds it: no text is read as a chord symbol, so the page builder stores every chord symbol
// as unparsed (root 0, type 0), as it does for a name it cannot read.

#include "score/chord_symbol_services.h"

int32_t ParseChordRoot(const char16_t*, int32_t* length) {
    *length = 0;
    return -1;
}

int32_t ParseChordType(const char16_t*, int32_t* length) {
    *length = 0;
    return -1;
}

int32_t ParseChordBass(char16_t*, int32_t* length) {
    *length = 0;
    return -1;
}
