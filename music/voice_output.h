// voice_output.h - one FM voice programmed from an instrument, a volume and a
// period; the note-to-period conversion.
#pragma once

#include <cstdint>

// operatorOffset[v]: register offset of voice v's first operator (the
// modulator); its second (the carrier) sits 3 above.
//   voice           0  1  2  3  4  5   6   7   8
//   operatorOffset  0  1  2  8  9 10  16  17  18
extern const int operatorOffset[9];

// notePeriod - the period of a note: 133,808 x periodTable[semitone], halved
// octave times in integers, divided by the instrument's c2spd (0 when c2spd
// is 0).
int16_t notePeriod(int semitone, int octave, int instrument);

// Programs the voice with the instrument, the volume (0..64) and the pitch of
// the period, key-on set: thirteen writes. Does nothing for instrument <= 0.
// A voice already keyed on is not struck again.
void playNote(int voice, int opOffset, int period, int instrument, int volume);

// Sets both operators' total levels for volume 0..64 of the instrument.
void setVoiceVolume(int opOffset, int volume, int instrument);

// Keys the voice off and puts both operators at full attenuation.
void releaseVoice(int voice, int opOffset);
