// The fixture pieces (tests/data/output): every staff walked to its end with the bar index's
// time signatures gives the onsets and lengths of LilyPond's MIDI of the same piece as written,
// note for note (grace notes aside; tied notes sound as one).

#include "output/walker/bar_index.h"
#include "output/walker/walker.h"
#include "score/score_state.h"
#include "tests/output/fixture_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Note {
    CBeatCounter onset, length;
    bool operator<(const Note& o) const {
        return onset < o.onset || (onset == o.onset && length < o.length);
    }
    bool operator==(const Note& o) const { return onset == o.onset && length == o.length; }
};

std::string Show(const std::vector<Note>& notes) {
    std::string out;
    for (const Note& n : notes)
        out += std::to_string(n.onset.numerator) + "/" + std::to_string(n.onset.denominator) + "+" +
               std::to_string(n.length.numerator) + "/" + std::to_string(n.length.denominator) +
               " ";
    return out;
}

CBeatCounter Fraction(const std::string& text) {
    size_t slash = text.find('/');
    return CBeatCounter(std::stoi(text.substr(0, slash)), std::stoi(text.substr(slash + 1)));
}

// Notes of LilyPond's MIDI by track (staff).
std::map<int32_t, std::vector<Note>> ReadOnsets(const std::string& piece) {
    std::ifstream in(std::string(SG_FIXTURE_DIR) + "/" + piece + ".onsets");
    std::map<int32_t, std::vector<Note>> tracks;
    int32_t track;
    std::string onset, length;
    while (in >> track >> onset >> length)
        tracks[track].push_back({Fraction(onset), Fraction(length)});
    return tracks;
}

// Every notehead the walker delivers, a tied note joined with the note it is tied to.
struct NoteWalker : CSGReader {
    std::vector<Note> notes;
    // Per voice and position: the note a tie from the previous chord continues.
    std::map<std::pair<int32_t, int32_t>, size_t> tiedFrom;
    bool tiePending = false;

    void OnTie() override { tiePending = true; }
    void AdvanceAfterChord(const ChordEvent& chord) override {
        int32_t v = StaffClock::VoiceIndex(chord.Voice);
        CBeatCounter onset = Clock.BarStart + Clock.Voices[v].Position;
        CSGReader::AdvanceAfterChord(chord);
        if (chord.Grace)
            return;
        CBeatCounter length = chord.Duration * OpenStates.GetTupletScale(v);
        std::map<std::pair<int32_t, int32_t>, size_t> next;
        for (int32_t i = 0; i < chord.NoteheadCount; ++i) {
            std::pair<int32_t, int32_t> key{v, TieKey(chord.Noteheads[i])};
            auto from = tiedFrom.find(key);
            size_t index;
            if (from != tiedFrom.end()) {
                notes[from->second].length.Add(length);
                index = from->second;
            } else {
                notes.push_back({onset, length});
                index = notes.size() - 1;
            }
            if (tiePending)
                next[key] = index;
        }
        for (auto it = tiedFrom.begin(); it != tiedFrom.end();)
            it = it->first.first == v ? tiedFrom.erase(it) : std::next(it);
        tiedFrom.insert(next.begin(), next.end());
        tiePending = false;
    }
    void OnBarEnd() override {}
    void OnPageEnd() override {}
};

void CheckPiece(const std::string& piece) {
    FixtureListing listing =
        ReadFixtureListing(std::string(SG_ROOT_DIR) + "/tests/data/output/" + piece + ".tokens");
    LoadFixtureIntoScore(listing);
    CSGReaderIndexer index;
    index.BuildIndex();
    // The bars follow each other without gaps, the same in every staff that has music, and
    // every page's part of the page texts is found.
    CBeatCounter end;
    for (int32_t bar = 0; bar < index.GetBarCount(); ++bar) {
        const BarIndexEntry* filled = index.FindFilledStaffEntry(bar);
        ASSERT_NE(filled, nullptr) << bar;
        EXPECT_EQ(filled->StartTime, end) << bar;
        for (int32_t staff = 1; staff < StaffCount; ++staff) {
            const BarIndexEntry* e = index.FindEntry(bar, staff);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->StartTime, end);
            if (e->Length.IsNonZero()) {
                EXPECT_EQ(e->Length, filled->Length);
            }
        }
        end.Add(filled->Length);
    }
    EXPECT_EQ(index.GetPageBreakCount(), ScorePageCount);
    std::map<int32_t, std::vector<Note>> midi = ReadOnsets(piece);
    ASSERT_EQ(static_cast<int32_t>(midi.size()), StaffCount - 1);
    for (int32_t staff = 1; staff < StaffCount; ++staff) {
        SCOPED_TRACE(piece + " staff " + std::to_string(staff));
        NoteWalker walker;
        walker.BeginRead(index.QueueForStaff(staff));
        walker.SetStream(ScoreStreams[staff], staff);
        walker.Read(0);
        std::vector<Note> walked = walker.notes, expected;
        // LilyPond plays a grace note as a short note of its own just before the beat; the
        // walker gives grace notes no time.
        for (const Note& note : midi[staff]) {
            bool onGrid = std::any_of(walked.begin(), walked.end(),
                                      [&](const Note& w) { return w.onset == note.onset; });
            if (onGrid || note.length >= CBeatCounter(1, 32))
                expected.push_back(note);
        }
        std::sort(walked.begin(), walked.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Show(walked), Show(expected));
        for (const Note& note : walked)
            EXPECT_LE(note.onset + note.length, end);
    }
}

} // namespace

TEST(FixtureWalk, Chorale) {
    CheckPiece("chorale");
}

TEST(FixtureWalk, PianoWithTripletsGraceRepeatsAndMetreChange) {
    CheckPiece("piano");
}

TEST(FixtureWalk, LeadSheetWithVersesChordSymbolsAndSegno) {
    CheckPiece("leadsheet");
}

TEST(FixtureWalk, EnsembleOfTwoPagesWithDrumsTablatureAndMultiBarRest) {
    CheckPiece("ensemble");
}
