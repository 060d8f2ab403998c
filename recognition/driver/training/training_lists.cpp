/*
 * Parses the training text files into type lists, blocks of samples and the two left/right symbol
 * sets. LineReader yields lines and keeps the line count for messages. ReadTrainingList passes
 * each sample line to ParseSampleLine, which resolves the type name through its grid's list and
 * folds each keyword token into the header bytes through ApplyKeyword. Every reader returns false
 * at the first fault, with the message already set.
 */
#include "recognition/driver/training/training_lists.h"

#include <cstdlib>
#include <fstream>

namespace {

// The grid names as a block line may hold them, tested in this order so that "16x32" is not
// taken for "6x32" or "8x32" for "8x3".
constexpr struct {
    const char* name;
    int32_t grid;
} kBlockGrids[] = {{"16x32", kGrid16x32},
                   {"8x32", kGrid8x32},
                   {"16x16", kGrid16x16},
                   {"8x16", kGrid8x16},
                   {"8x8", kGrid8x8}};
// When the list already holds this many blocks, the loop ends without an error; the next block
// line and all lines after it are ignored.
constexpr int32_t kMostBlocks = 5;
constexpr int32_t kTypeNameSlot = 32; // bytes of a name slot, its terminator included

// A text file read line by line, counting lines for the messages.
class LineReader {
public:
    LineReader(const std::string& folder, const char* name)
        : path_(folder + "/" + name), in_(path_) {}
    bool Opened() const { return in_.is_open(); }
    const std::string& Path() const { return path_; }
    int32_t LineNumber() const { return number_; }
    // Strips a trailing carriage return so CRLF files parse the same. The count is that of the
    // last line read, which Fail reports.
    bool Next(std::string& line) {
        if (!std::getline(in_, line))
            return false;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        ++number_;
        return true;
    }
    // "path:line: what"
    bool Fail(TrainingError& error, const std::string& what) const {
        error.message = path_ + ":" + std::to_string(number_) + ": " + what;
        return false;
    }

private:
    std::string path_;
    std::ifstream in_;
    int32_t number_ = 0;
};

bool OpenOrFail(const LineReader& reader, TrainingError& error) {
    if (reader.Opened())
        return true;
    error.message = reader.Path() + ": cannot be opened";
    return false;
}

// At most nine characters. Because strtol would accept a sign or leading white space, those are
// refused, and end refuses trailing text: "1a" in base 16 gives 26, while "+5" and "5x" fail.
bool ParseNumber(const std::string& text, int32_t base, int32_t& value) {
    if (text.empty() || text.size() > 9)
        return false;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, base);
    if (*end != '\0' || text[0] == '-' || text[0] == '+' || text[0] == ' ')
        return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

bool ReadTypeList(const std::string& folder, const char* name, TypeList& list,
                  TrainingError& error) {
    LineReader reader(folder, name);
    if (!OpenOrFail(reader, error))
        return false;
    // Every code starts empty, so codes the file does not list stay unnamed and CodeOf never
    // returns them; a code listed twice keeps its last name.
    list.names.assign(kSymbolTypeCount, std::string());
    std::string line;
    while (reader.Next(line)) {
        // The end line stops reading, and anything after it is ignored.
        if (!line.empty() && line[0] == '<')
            return true;
        int32_t code = 0;
        // Characters 0-1 are the code and character 2 is the separator, which may be any
        // character. The name starts at character 3, so it has at least one character.
        if (line.size() < 4 || !ParseNumber(line.substr(0, 2), 16, code))
            return reader.Fail(error, "a type line needs two hexadecimal digits, a separator "
                                      "and a name");
        const std::string typeName = line.substr(3);
        if (typeName.size() >= kTypeNameSlot || typeName.find_first_of(" \t") != std::string::npos)
            return reader.Fail(error, "a type name is one word of at most 31 characters");
        list.names[code] = typeName;
    }
    return reader.Fail(error, "the list has no end line beginning with \"<\"");
}

// Applies one keyword token to the sample; false (error set) when it is not one of the table or
// its arguments do not fit.
bool ApplyKeyword(const std::string& token, const TypeLists& types, TrainingSample& sample,
                  const LineReader& reader, TrainingError& error) {
    std::string key, first, second;
    const int32_t arguments = SplitKeywordToken(token, key, first, second);
    int32_t a = 0, b = 0;
    // True when every argument present parses as decimal; always false when SplitKeywordToken
    // returned -1.
    const bool numbers = arguments >= 0 && (arguments < 1 || ParseNumber(first, 10, a)) &&
                         (arguments < 2 || ParseNumber(second, 10, b));
    uint8_t* h = sample.header;
    auto add = [](uint8_t& byte, int32_t value) { byte = static_cast<uint8_t>(byte + value); };
    struct ByteKeyword {
        const char* key;
        int32_t byte;
        int32_t factor;
        int32_t arguments; // 0: the factor itself is added
    };
    // Each entry adds factor times the argument, or the factor alone, to one header byte, wrapping
    // modulo 256. RBNA:3 adds 12 to byte 2, and SEMB adds -128, which flips bit 7. A repeated
    // keyword adds again.
    static constexpr ByteKeyword kByteKeywords[] = {
        {"YPOS", 1, 1, 1},   {"LBNA", 2, 1, 1},  {"RBNA", 2, 4, 1},  {"LBNB", 2, 8, 1},
        {"RBNB", 2, 1, 1},   {"PCRM", 2, 16, 1}, {"WHAB", 3, 1, 0},  {"MSTN", 3, 2, 0},
        {"XINC", 3, 4, 0},   {"NDST", 3, 8, 0},  {"RMOV", 3, 16, 0}, {"OVDC", 3, 32, 0},
        {"ERBN", 3, 64, 1},  {"DBLW", 5, 1, 0},  {"OVPR", 5, 2, 1},  {"CONF", 5, 16, 1},
        {"SEMB", 5, -128, 0}};
    for (const ByteKeyword& k : kByteKeywords) {
        if (key != k.key)
            continue;
        // A known key with the wrong argument count falls through to the error below, since none
        // of the later tests takes these keys.
        if (arguments != k.arguments || !numbers)
            break;
        add(h[k.byte], k.arguments == 0 ? k.factor : k.factor * a);
        return true;
    }
    if (key == "PART" && arguments == 2 && numbers && a >= 1 && a <= 4 && b >= 1 && b <= 4) {
        // Adds 4 * (b - 1) + (a - 1) into bits 4-7 of byte 1: PART:2-3 adds 9 * 16 = 144.
        add(h[1], (4 * b + a - 5) * 16);
        sample.partIndex = a - 1;
        return true;
    }
    if (key == "YDSP" && arguments == 2 && numbers) {
        add(h[4], 16 * b + a);
        return true;
    }
    // Looked up in the 8x16 list whatever the block's grid, and an unknown name stores 255; unlike
    // the keywords above, this sets the byte instead of adding to it.
    if ((key == "BLSM" || key == "BRSM") && arguments == 1) {
        h[key == "BLSM" ? 6 : 7] = static_cast<uint8_t>(types.list8x16.CodeOf(first));
        return true;
    }
    // ParseNumber refuses a sign, so only the upper bound needs a test.
    if (key == "TYPF" && arguments == 1 && numbers && a <= 255) {
        sample.typeface = a;
        return true;
    }
    if (key == "BLCK" && arguments == 1 && numbers && a <= 100) {
        sample.inkTarget = a;
        return true;
    }
    return reader.Fail(error, "syntax error in \"" + token + "\" (keyword \"" + key +
                                  "\", arguments \"" + first + "\" \"" + second + "\")");
}

bool ParseSampleLine(const std::string& line, int32_t grid, const TypeLists& types,
                     const LineReader& reader, TrainingSample& sample, TrainingError& error) {
    // Reset so that no field of an earlier sample carries over; the line number is that of the
    // line just read.
    sample = TrainingSample();
    sample.line = reader.LineNumber();
    std::string token;
    int32_t at = NextToken(line, sample.bitmapName, 0);
    if (at >= 0)
        at = NextToken(line, sample.typeName, at);
    if (at < 0)
        return reader.Fail(error, "a sample line needs a bitmap name and a type name");
    // Type names are looked up in the list of their grid; other grids have none.
    int32_t code = kUnknownType;
    // Grids other than 8x8 and 8x16 keep code 255 in header byte 0.
    if (grid == kGrid8x8)
        code = types.list8x8.CodeOf(sample.typeName);
    else if (grid == kGrid8x16)
        code = types.list8x16.CodeOf(sample.typeName);
    sample.header[0] = static_cast<uint8_t>(code);
    // Every further token is a keyword, and the first bad one stops the whole list.
    while ((at = NextToken(line, token, at)) >= 0) {
        if (!ApplyKeyword(token, types, sample, reader, error))
            return false;
    }
    return true;
}

// The first table name found anywhere in the line wins; -1 when none appears.
int32_t GridOfBlockLine(const std::string& line) {
    for (const auto& g : kBlockGrids) {
        if (line.find(g.name) != std::string::npos)
            return g.grid;
    }
    return -1;
}

} // namespace

// Linear search from code 0, so the lowest code with the name wins; empty slots never match, so an
// empty name gives kUnknownType.
int32_t TypeList::CodeOf(const std::string& name) const {
    for (size_t code = 0; code < names.size(); ++code) {
        if (!names[code].empty() && names[code] == name)
            return static_cast<int32_t>(code);
    }
    return kUnknownType;
}

bool ReadTypeLists(const std::string& folder, TypeLists& lists, TrainingError& error) {
    return ReadTypeList(folder, "8x8Types.txt", lists.list8x8, error) &&
           ReadTypeList(folder, "8x16Types.txt", lists.list8x16, error);
}

// position is the index to search from; -1 when only spaces or tabs remain after it.
int32_t NextToken(const std::string& line, std::string& token, int32_t position) {
    const size_t start = line.find_first_not_of(" \t", static_cast<size_t>(position));
    if (start == std::string::npos)
        return -1;
    size_t end = line.find_first_of(" \t", start);
    if (end == std::string::npos)
        end = line.size();
    token = line.substr(start, end - start);
    return static_cast<int32_t>(end);
}

// "YDSP:3/2" gives key "YDSP", first "3" and second "2", and returns 2; "KEY:" and "KEY:1-" give
// -1. Only emptiness is tested here, and ApplyKeyword parses the digits; text after a second dash
// stays in second.
int32_t SplitKeywordToken(const std::string& token, std::string& key, std::string& first,
                          std::string& second) {
    first.clear();
    second.clear();
    const size_t colon = token.find(':');
    key = token.substr(0, colon);
    if (colon == std::string::npos)
        return 0;
    const std::string arguments = token.substr(colon + 1);
    const size_t dash = arguments.find_first_of("-/");
    first = arguments.substr(0, dash);
    if (dash == std::string::npos)
        return first.empty() ? -1 : 1;
    second = arguments.substr(dash + 1);
    return first.empty() || second.empty() ? -1 : 2;
}

bool ReadTrainingList(const std::string& folder, const char* name, const TypeLists& types,
                      TrainingList& list, TrainingError& error) {
    LineReader reader(folder, name);
    // The path is stored before the open, so messages that name the list have it even when the
    // open fails.
    list.path = reader.Path();
    list.blocks.clear();
    if (!OpenOrFail(reader, error))
        return false;
    std::string line;
    bool atBlock = false;
    // Free text before the first block line is skipped.
    while (!atBlock && reader.Next(line))
        atBlock = !line.empty() && line[0] == '>';
    if (!atBlock)
        return reader.Fail(error, "no block line beginning with \">\"");
    while (atBlock && static_cast<int32_t>(list.blocks.size()) < kMostBlocks) {
        TrainingBlock block;
        block.grid = GridOfBlockLine(line);
        if (block.grid < 0)
            return reader.Fail(error, "the block line names none of the grids 16x32, 8x32, "
                                      "16x16, 8x16, 8x8");
        bool first = true;
        bool ended = false;
        while (!ended) {
            if (!reader.Next(line))
                return reader.Fail(error, "the block has no end line beginning with \"|\"");
            // Only a first line beginning with "X" empties the block, and such a block needs no
            // "|" line; later "X" lines are read as samples.
            if (first && !line.empty() && line[0] == 'X')
                break; // an empty block
            first = false;
            if (!line.empty() && line[0] == '|')
                ended = true;
            else if (line.empty() || line[0] == '-')
                continue;
            else {
                TrainingSample sample;
                if (!ParseSampleLine(line, block.grid, types, reader, sample, error))
                    return false;
                block.samples.push_back(sample);
            }
        }
        list.blocks.push_back(std::move(block));
        atBlock = false;
        // Lines between a block's end and the next block line are skipped; reaching the end of the
        // file here ends the list without an error.
        while (!atBlock && reader.Next(line))
            atBlock = !line.empty() && line[0] == '>';
    }
    return true;
}

std::string BitmapFolderName(int32_t grid) {
    const TemplateGrid& g = kTemplateGrids[grid];
    return "Symb" + std::to_string(g.columns) + "x" + std::to_string(g.rows);
}

bool ReadLRSymbolLists(const std::string& folder, LRSymbolListSet* sets, TrainingError& error) {
    LineReader reader(folder, "LRSymLists.txt");
    if (!OpenOrFail(reader, error))
        return false;
    std::string line;
    bool atMarker = false;
    while (!atMarker && reader.Next(line))
        atMarker = !line.empty() && line[0] == '>';
    if (!atMarker)
        return reader.Fail(error, "no line beginning with \">\" before the first set");
    // One ">" line both ends a set and begins the next, so the file needs three marker lines in
    // all.
    for (int32_t s = 0; s < 2; ++s) {
        LRSymbolListSet& set = sets[s];
        // Reset so that rows from an earlier read do not survive.
        set = LRSymbolListSet();
        for (;;) {
            if (!reader.Next(line))
                return reader.Fail(error, "the set has no end line beginning with \">\"");
            if (!line.empty() && line[0] == '>')
                break;
            if (set.rowCount == kLRRowCapacity)
                return reader.Fail(error, "more than 128 rows in a set");
            const int32_t row = set.rowCount++;
            // From the fifth character: triples of two-digit hexadecimal values, each value
            // followed by one separator, then "<".
            size_t at = 4;
            int32_t triple = 0;
            for (;;) {
                if (at < line.size() && line[at] == '<')
                    break;
                int32_t values[3];
                for (int32_t v = 0; v < 3; ++v) {
                    // The at + 3 test needs the separator after every value, so "01,02,03,<" from
                    // character 4 reads one triple and then stops at the "<"; a line that runs out
                    // before a "<" fails.
                    if (at + 3 > line.size() || !ParseNumber(line.substr(at, 2), 16, values[v]))
                        return reader.Fail(error, "a row holds triples of two hexadecimal "
                                                  "digits and a separator each, ended by \"<\"");
                    at += 3;
                }
                // The limit is checked only after the values parse, so the first triple beyond it
                // fails even when it is well formed.
                if (triple == kLRTriplesPerRow)
                    return reader.Fail(error, "more than 32 triples in a row");
                set.first[row][triple] = static_cast<int16_t>(values[0]);
                set.second[row][triple] = static_cast<int16_t>(values[1]);
                set.third[row][triple] = static_cast<int16_t>(values[2]);
                ++triple;
            }
            // When a row is not full, a 0 in first after its last triple marks where it ends; a
            // row holding only "<" gets that 0 in its first slot.
            if (triple < kLRTriplesPerRow)
                set.first[row][triple] = 0;
        }
    }
    return true;
}
