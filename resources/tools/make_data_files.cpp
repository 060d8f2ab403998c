// Writes the data files of the resource folder that are computed rather than authored:
// "otable" (the contour walk table of the blob scan) and "TextChrs" (no text-character
// definitions yet). The shape classifier's files come from make_classifier_data.
// Usage: make_data_files OUTPUT_FOLDER

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Contour walk. The walk steps over white pixels around a blob, keeping the ink on one side,
// and its state is the direction of its last step: 0 left, 1 up-left, 2 up, 3 up-right,
// 4 right, 5 down-right, 6 down, 7 down-left (y grows downwards), so the directions run
// clockwise. A neighbour code has bit 0 for (x+1, y), then clockwise from there: bit 1
// (x+1, y+1), bit 2 (x, y+1), bit 3 (x-1, y+1), bit 4 (x-1, y), bit 5 (x-1, y-1), bit 6 (x, y-1),
// bit 7 (x+1, y-1); a set bit is ink. A move code has bit 0 right, bit 1 down, bit 2 left, bit 3
// up.
constexpr uint8_t kMoveOfDirection[8] = {4, 12, 8, 9, 1, 3, 2, 6};

bool InkAt(int code, int direction) {
    return (code >> ((direction + 12) & 7)) & 1;
}

// Moore tracing over the white pixels, the ink kept on the walk's right (clockwise round the
// blob, up its left side first), as the blob scan starts it: from the white pixel left of a
// blob's first ink pixel after a step up, or after a step right when the pixel below that start
// is ink. The last step left an ink pixel on its right (two directions on after a straight step,
// three after a diagonal one); turning anticlockwise from there, the first white neighbour that
// follows an ink neighbour is the next step. A diagonal step between two ink pixels would slip
// through an 8-connected blob, so it is not taken.
uint8_t MoveCode(int state, int code) {
    const int backtrack = state + ((state & 1) != 0 ? 3 : 2);
    for (int turn = 1; turn <= 8; ++turn) {
        const int direction = (backtrack - turn) & 7;
        if (InkAt(code, direction) || !InkAt(code, direction + 1))
            continue;
        const bool diagonal = (direction & 1) != 0;
        if (diagonal && InkAt(code, direction - 1))
            continue;
        return kMoveOfDirection[direction];
    }
    return 0; // no white neighbour beside ink: nowhere to go
}

Bytes ContourTable() {
    Bytes table(8 * 256);
    for (int state = 0; state < 8; ++state) {
        for (int code = 0; code < 256; ++code)
            table[state * 256 + code] = MoveCode(state, code);
    }
    return table;
}

void Write(const std::string& folder, const char* name, const Bytes& bytes) {
    const std::string path = folder + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "make_data_files: %s cannot be written\n", path.c_str());
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_data_files OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    Write(folder, "otable", ContourTable());
    // A record count of 0: the text classifier has no definitions and nothing is reported.
    Write(folder, "TextChrs", Bytes(4, 0));

    return 0;
}
