// fm_synth.h - the sound of the FM synthesiser: register writes stamped with
// the sample at which they take effect, rendered by our YM3812 core at the
// chip's own rate. Safe to write from one thread and render from
// another.
#pragma once

#include <cstdint>

constexpr int fmSampleRate = 49716;  // 14.31818 MHz / 288, the chip's native rate

struct FmSynth;

FmSynth* fmSynthCreate();
void fmSynthDestroy(FmSynth* synth);
// Queues a write for sample position at. Writes take effect in the order they
// were queued: one stamped before the render position, or before the write
// queued ahead of it, takes effect together with the first sample it can.
// Only the low eight bits of reg and value are used. Never blocks for long: the queue grows.
void fmSynthWrite(FmSynth* synth, int64_t at, int reg, int value);
// Renders count mono samples from the current position, applying each
// queued write just before the sample it is stamped with. Allocates nothing.
void fmSynthRender(FmSynth* synth, int16_t* out, int count);
int64_t fmSynthPosition(const FmSynth* synth);  // samples rendered so far
