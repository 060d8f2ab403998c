// The General MIDI table "GeneralMIDI.txt" of the resource folder, read anew for every input
// and looked up as the exporters and playback look names and programs up.

#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "output/walker/general_midi.h"
#include "platform/headless/recorded_ui.h"
#include "score/score_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetRecordedUi();
    UseFuzzProgramFolder();
    WriteFuzzInput(u"program/Resources/GeneralMIDI.txt", data, size);
    ForgetGeneralMidiFile();
    // Staff 0 is a one-line staff, as a percussion staff's entry asks.
    StaffProperties[0].lineCount = 1;
    for (const char16_t* name : {u"Violin", u"Drum kit", u"Acoustic Grand Piano", u""})
        for (int32_t staff : {-1, 0}) {
            int8_t transposition = 0;
            DrumMap drums{};
            GeneralMidiClefs clefs{};
            FindGeneralMidiProgram(name, &transposition, staff, &drums, &clefs);
        }
    for (int32_t program : {1, 41, 128, 1005})
        LookupGeneralMidiName(program);
    return 0;
}
