// ym3812_registers.h - the YM3812's (OPL2's) register map: the register
// numbers and one accessor per field, row for row as drawn here. The core,
// the chip's ports, and the music engine's voice output and FM access all
// take their numbers and fields from this one map. Plain constants: no
// state, no code to link.
//
// Operator rows take an operator offset (00h-05h, 08h-0Dh, 10h-15h: 18
// operators); channel rows take a channel 0-8.
//
//   status   x------- IRQ (either timer flag)      (read at the index port)
//            -x------ timer 1 flag (counts 80 us)
//            --x----- timer 2 flag (counts 320 us)
//            ---xxxxx read as 0
//   01h      --x----- wave select enable (while clear every operator is a sine)
//   02h      timer 1 preset                 03h  timer 2 preset
//   04h      x------- reset both flags (the other bits are ignored then)
//            -x------ mask timer 1          --x----- mask timer 2
//            ------x- start timer 2         -------x start timer 1
//   08h      x------- CSM speech mode
//            -x------ note select: the key code's low bit is F-number bit 8, not 9
//   20h+op   x------- AM: tremolo          -x------ VIB: vibrato
//            --x----- EG type: hold at the sustain level while keyed
//            ---x---- KSR: rates scale with the full key code
//            ----xxxx MULT: frequency multiplier
//   40h+op   xx------ KSL: level scaling    --xxxxxx TL: total level (0.75 dB)
//   60h+op   xxxx---- AR: attack rate       ----xxxx DR: decay rate
//   80h+op   xxxx---- SL: sustain level     ----xxxx RR: release rate
//   A0h+ch   xxxxxxxx F-number, low eight bits
//   B0h+ch   --x----- key on   ---xxx-- block   ------xx F-number bits 9-8
//   BDh      x------- tremolo depth 4.8 dB (clear: 1 dB)
//            -x------ vibrato depth 14 cents (clear: 7 cents)
//            --x----- rhythm mode (channels 6-8 become the drums)
//            ---x---- BD  ----x--- SD  -----x-- TOM  ------x- TC  -------x HH
//   C0h+ch   ----xxx- FB: feedback of the modulator     -------x CNT: 1 adds the operators
//   E0h+op   ------xx waveform: sine, half sine, absolute sine, quarter pulses
#pragma once

namespace opl2 {

// Registers and rows ---------------------------------------------------------
constexpr int waveSelectRegister = 0x01;
constexpr int timer1Register = 0x02;
constexpr int timer2Register = 0x03;
constexpr int timerControlRegister = 0x04;
constexpr int noteSelectRegister = 0x08;
constexpr int characterRow = 0x20;       // + operator offset
constexpr int levelRow = 0x40;           // + operator offset
constexpr int attackDecayRow = 0x60;     // + operator offset
constexpr int sustainReleaseRow = 0x80;  // + operator offset
constexpr int fNumberRow = 0xA0;         // + channel
constexpr int keyBlockRow = 0xB0;        // + channel
constexpr int rhythmRegister = 0xBD;
constexpr int feedbackRow = 0xC0;  // + channel
constexpr int waveformRow = 0xE0;  // + operator offset
constexpr int lastRegister = 0xF5;
constexpr int channels = 9;

// The operator offset's slot 0-17, or -1 for the gaps (06h, 07h, 0Eh, ...).
constexpr int operatorSlot(int offset) {
  if (offset < 0 || offset >= 0x16 || (offset & 7) >= 6) return -1;
  return offset / 8 * 6 + (offset & 7);
}

// True for the registers an OPL2 has that shape its sound: 01h, 08h, BDh,
// the operator rows' 18 offsets, and the channel rows' nine channels. The
// timers (02h-04h) shape no sound.
constexpr bool soundRegister(int reg) {
  if (reg < 0 || reg > 0xFF) return false;
  if (reg == waveSelectRegister || reg == noteSelectRegister || reg == rhythmRegister) return true;
  if ((reg >= characterRow && reg < fNumberRow) || reg >= waveformRow)
    return operatorSlot(reg & 0x1F) >= 0;
  const int row = reg & 0xF0;
  return (row == fNumberRow || row == keyBlockRow || row == feedbackRow) && (reg & 0x0F) < channels;
}

// Status byte and 04h ----------------------------------------------------------
constexpr int statusIrq = 0x80;
constexpr int statusTimer1 = 0x40;
constexpr int statusTimer2 = 0x20;
constexpr int statusFlags = statusIrq | statusTimer1 | statusTimer2;  // the bits that mean anything
constexpr int resetFlagsBit = 0x80;
constexpr int maskTimer1Bit = 0x40;
constexpr int maskTimer2Bit = 0x20;
constexpr int startTimer2Bit = 0x02;
constexpr int startTimer1Bit = 0x01;
constexpr double timer1Count = 80e-6;   // seconds per count of timer 1
constexpr double timer2Count = 320e-6;  // seconds per count of timer 2

// Fields, by register ------------------------------------------------------------
constexpr int waveSelectBit = 0x20;  // 01h
constexpr bool waveSelect(int r01) {
  return r01 & waveSelectBit;
}
constexpr bool noteSelect(int r08) {
  return r08 & 0x40;
}
constexpr bool tremolo(int r20) {
  return r20 & 0x80;
}
constexpr bool vibrato(int r20) {
  return r20 & 0x40;
}
constexpr bool holdsSustain(int r20) {
  return r20 & 0x20;
}
constexpr bool fullKeyScale(int r20) {
  return r20 & 0x10;
}
constexpr int multiple(int r20) {
  return r20 & 0x0F;
}
constexpr int keyScaleBits = 0xC0;  // 40h: KSL in place
constexpr int keyScaleLevel(int r40) {
  return r40 >> 6;
}
constexpr int totalLevelBits = 0x3F;  // 40h: TL in place
constexpr int totalLevel(int r40) {
  return r40 & totalLevelBits;
}
constexpr int attackRate(int r60) {
  return r60 >> 4;
}
constexpr int decayRate(int r60) {
  return r60 & 0x0F;
}
constexpr int sustainLevel(int r80) {
  return r80 >> 4;
}
constexpr int releaseRate(int r80) {
  return r80 & 0x0F;
}
constexpr int fNumberLow(int fNumber) {  // A0h from a 10-bit F-number
  return fNumber & 0xFF;
}
constexpr int keyOnBit = 0x20;  // B0h
constexpr bool keyOn(int rB0) {
  return rB0 & keyOnBit;
}
constexpr int block(int rB0) {
  return (rB0 >> 2) & 7;
}
constexpr int fNumberHigh(int rB0) {
  return rB0 & 3;
}
// B0h from key on, block and a 10-bit F-number.
constexpr int keyBlock(bool on, int octave, int fNumber) {
  return (on ? keyOnBit : 0) | (octave & 7) * 4 | ((fNumber / 256) & 3);
}
constexpr bool deepTremolo(int rBD) {
  return rBD & 0x80;
}
constexpr bool deepVibrato(int rBD) {
  return rBD & 0x40;
}
constexpr bool rhythmMode(int rBD) {
  return rBD & 0x20;
}
constexpr int bassDrumKey = 0x10, snareKey = 0x08, tomKey = 0x04, cymbalKey = 0x02, hiHatKey = 0x01;
constexpr int feedback(int rC0) {
  return (rC0 >> 1) & 7;
}
constexpr bool additive(int rC0) {
  return rC0 & 1;
}
constexpr int waveform(int rE0) {
  return rE0 & 0x03;
}

}  // namespace opl2
