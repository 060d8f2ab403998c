#pragma once
// Text descriptions: while a walker reads a text record it makes the description class of the
// record's kind, lets it parse the record, hands it to CSGReader::OnText and deletes it. The
// class knows where its text and coordinates lie, whether its text goes into the NIFF string
// table and, for dynamics, lyrics, chord symbols and metronome marks, what more it carries.
// Absolute texts (titles, credits, page numbers, general texts) hold page coordinates; relative
// ones hold offsets from the note they belong to.
//
// Kinds: 0 Misc, 1 Lyric, 4 Rehearsal, 5 Title, 6 Composer, 7 Lyricist, 8 Copyright,
// 14 GuitarChord / GuitarGrid, 17 General, 20 PageNumber, 21 Dynamic, 22 Technique,
// 23 Metronome, 25 Subtitle.

#include <cstdint>
#include <memory>
#include <string>

class CNiffDescriptionTextLyric;
class CNiffDescriptionTextDynamic;

class CNiffDescriptionText {
public:
    std::u16string text;
    int32_t stringIndex = 0; // the text's offset in the NIFF string table
    int32_t x = 0;
    int32_t y = 0;

    virtual ~CNiffDescriptionText() = default;
    virtual std::unique_ptr<CNiffDescriptionText> Copy() const = 0;
    // Reads text, string index and coordinates.
    virtual void Parse(const uint8_t* record, int32_t index, bool decode);
    virtual void ReadText(const uint8_t* record, bool decode);
    virtual bool UsesStringTable() const { return true; }
    virtual bool IsAbsolute() const { return false; }
    virtual CNiffDescriptionTextLyric* AsLyric() { return nullptr; }
    virtual CNiffDescriptionTextDynamic* AsDynamic() { return nullptr; }
    // Where the text starts in the record and how many characters its length field gives
    // (before clamping to the record).
    virtual int32_t TextOffset() const = 0;
    virtual int32_t TextLength(const uint8_t* record) const = 0;
    // The record's text kind this class reads.
    virtual int32_t Kind() const = 0;
};

// Page-placed texts: two 16-bit coordinates (doubled) before the text.
class CNiffDescriptionTextAbsolute : public CNiffDescriptionText {
public:
    void Parse(const uint8_t* record, int32_t index, bool decode) override;
    bool IsAbsolute() const override { return true; }
    int32_t TextOffset() const override;
    int32_t TextLength(const uint8_t* record) const override;
};

// Note-placed texts: two coordinate bytes (5 x the low seven bits, bit 7 negative).
class CNiffDescriptionTextRelative : public CNiffDescriptionText {
public:
    void Parse(const uint8_t* record, int32_t index, bool decode) override;
    int32_t TextOffset() const override;
    int32_t TextLength(const uint8_t* record) const override;
};

#define SG_TEXT_DESCRIPTION(Name, Base, kind)                                                      \
    class Name : public Base {                                                                     \
    public:                                                                                        \
        std::unique_ptr<CNiffDescriptionText> Copy() const override {                              \
            return std::make_unique<Name>(*this);                                                  \
        }                                                                                          \
        int32_t Kind() const override { return kind; }                                             \
    };
SG_TEXT_DESCRIPTION(CNiffDescriptionTextTitle, CNiffDescriptionTextAbsolute, 5)
SG_TEXT_DESCRIPTION(CNiffDescriptionTextSubtitle, CNiffDescriptionTextAbsolute, 25)
SG_TEXT_DESCRIPTION(CNiffDescriptionTextComposer, CNiffDescriptionTextAbsolute, 6)
SG_TEXT_DESCRIPTION(CNiffDescriptionTextLyricist, CNiffDescriptionTextAbsolute, 7)
SG_TEXT_DESCRIPTION(CNiffDescriptionTextPageNumber, CNiffDescriptionTextAbsolute, 20)
SG_TEXT_DESCRIPTION(CNiffDescriptionTextGeneral, CNiffDescriptionTextAbsolute, 17)
SG_TEXT_DESCRIPTION(CNiffDescriptionTextCopyright, CNiffDescriptionTextRelative, 8)
SG_TEXT_DESCRIPTION(CNiffDescriptionTextTechnique, CNiffDescriptionTextRelative, 22)
SG_TEXT_DESCRIPTION(CNiffDescriptionTextRehearsal, CNiffDescriptionTextRelative, 4)
SG_TEXT_DESCRIPTION(CNiffDescriptionTextMisc, CNiffDescriptionTextRelative, 0)
#undef SG_TEXT_DESCRIPTION

class CNiffDescriptionTextLyric : public CNiffDescriptionTextRelative {
public:
    uint8_t verse = 0; // its rank in a lyric list once added there
    std::unique_ptr<CNiffDescriptionText> Copy() const override {
        return std::make_unique<CNiffDescriptionTextLyric>(*this);
    }
    int32_t Kind() const override { return 1; }
    CNiffDescriptionTextLyric* AsLyric() override { return this; }
};

// Dynamic words with a code of their own; any other text has code 0 and is an ordinary text.
class CNiffDescriptionTextDynamic : public CNiffDescriptionTextRelative {
public:
    std::unique_ptr<CNiffDescriptionText> Copy() const override {
        return std::make_unique<CNiffDescriptionTextDynamic>(*this);
    }
    int32_t Kind() const override { return 21; }
    CNiffDescriptionTextDynamic* AsDynamic() override { return this; }
    bool UsesStringTable() const override { return GetDynamicCode() == 0; }
    // 1 "pppp" .. 10 "ffff", 11 "sp", 12 "sf", 13 "sfz", 14 "fz", 15 "fp", 16 "cresc",
    // 17 "crescendo", 18 "dim"; exact and case-sensitive.
    int32_t GetDynamicCode() const;
};

// A chord symbol: its text is spelled from the record's codes.
class CNiffDescriptionTextGuitarChord : public CNiffDescriptionTextRelative {
public:
    uint8_t hasChord = 0;
    std::unique_ptr<CNiffDescriptionText> Copy() const override {
        return std::make_unique<CNiffDescriptionTextGuitarChord>(*this);
    }
    int32_t Kind() const override { return 14; }
    void ReadText(const uint8_t* record, bool decode) override;
    bool UsesStringTable() const override { return hasChord != 0; }
};

// A fret grid: six characters, one a string.
class CNiffDescriptionTextGuitarGrid : public CNiffDescriptionTextRelative {
public:
    uint8_t strings = 6;
    uint8_t frets = 6;
    std::unique_ptr<CNiffDescriptionText> Copy() const override {
        return std::make_unique<CNiffDescriptionTextGuitarGrid>(*this);
    }
    int32_t Kind() const override { return 14; }
    void ReadText(const uint8_t* record, bool decode) override;
};

// A metronome mark: beat unit code and beats per minute (0 when the text is not a mark).
class CNiffDescriptionTextMetronome : public CNiffDescriptionTextRelative {
public:
    int32_t beatUnit = 2;
    int32_t beatsPerMinute = 0;
    std::unique_ptr<CNiffDescriptionText> Copy() const override {
        return std::make_unique<CNiffDescriptionTextMetronome>(*this);
    }
    int32_t Kind() const override { return 23; }
    void Parse(const uint8_t* record, int32_t index, bool decode) override;
};

// A text the program makes (the bar count over a multi-bar rest), not read from a record.
class CNiffDescriptionTextLabel : public CNiffDescriptionText {
public:
    std::unique_ptr<CNiffDescriptionText> Copy() const override {
        return std::make_unique<CNiffDescriptionTextLabel>(*this);
    }
    void Parse(const uint8_t*, int32_t index, bool) override { stringIndex = index; }
    void ReadText(const uint8_t*, bool) override {}
    int32_t TextOffset() const override { return 0; }
    int32_t TextLength(const uint8_t*) const override { return 0; }
    int32_t Kind() const override { return -1; }
    void SetNumber(int32_t n, int32_t index);
    void SetText(const char16_t* wide, int32_t index);
};

// The description of a text kind, or null for kinds that have none.
std::unique_ptr<CNiffDescriptionText> MakeTextDescription(int32_t kind);
