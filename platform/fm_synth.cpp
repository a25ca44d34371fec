// fm_synth.cpp - the FM synthesiser's sound: a queue of sample-stamped
// register writes in front of the Nuked OPL3 core, which runs at the chip's
// own rate so that one generated frame is one output sample.
//
// The core is driven through its plain C interface rather than the player
// library's wrapper class: the wrapper delays every write by two samples
// after the one before it (a burst of 13 writes would land over 26 samples),
// and here each write has to land on the sample it is stamped with.
#include "platform/fm_synth.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

extern "C" {
#include <adplug/nukedopl.h>
}

namespace {

struct FmWrite {
  int64_t at;  // sample position at which the write takes effect
  uint8_t reg;
  uint8_t value;
};

constexpr size_t initialQueueSize = 4096;  // writes; the queue doubles when full
constexpr size_t batchSize = 256;          // writes taken out under one lock

}  // namespace

struct FmSynth {
  opl3_chip chip;                        // render thread only
  std::array<FmWrite, batchSize> batch;  // render thread only
  std::atomic<int64_t> position{0};      // written by the render thread
  std::mutex lock;                       // guards the queue below
  std::vector<FmWrite> queue;            // ring buffer, size a power of two
  size_t head = 0;                       // oldest write
  size_t count = 0;                      // writes waiting
};

namespace {

// grow - doubles the ring. Only the writing thread adds, so allocating
// outside the lock is safe: the ring can only have emptied meanwhile.
void grow(FmSynth& synth) {
  std::vector<FmWrite> bigger(synth.queue.size() * 2);
  const std::lock_guard guard(synth.lock);
  const size_t mask = synth.queue.size() - 1;
  for (size_t i = 0; i < synth.count; ++i) bigger[i] = synth.queue[(synth.head + i) & mask];
  synth.head = 0;
  synth.queue.swap(bigger);  // the old ring is freed after the lock is released
}

// takeDue - moves the oldest writes stamped before end into the batch, in
// order, stopping at the first one that is not due yet.
size_t takeDue(FmSynth& synth, int64_t end) {
  const std::lock_guard guard(synth.lock);
  const size_t mask = synth.queue.size() - 1;
  size_t taken = 0;
  while (taken < batchSize && synth.count > 0 && synth.queue[synth.head].at < end) {
    synth.batch[taken++] = synth.queue[synth.head];
    synth.head = (synth.head + 1) & mask;
    --synth.count;
  }
  return taken;
}

// generate - count frames of the core; the left output is the mono sample
// (in OPL2 mode both outputs carry every voice, the right one a frame late).
void generate(FmSynth& synth, int16_t* out, int64_t count) {
  int16_t frame[2];
  for (int64_t i = 0; i < count; ++i) {
    OPL3_Generate(&synth.chip, frame);
    out[i] = frame[0];
  }
}

}  // namespace

FmSynth* fmSynthCreate() {
  auto* synth = new FmSynth{};
  OPL3_Reset(&synth->chip, fmSampleRate);
  synth->queue.resize(initialQueueSize);
  return synth;
}

void fmSynthDestroy(FmSynth* synth) {
  delete synth;
}

void fmSynthWrite(FmSynth* synth, int64_t at, int reg, int value) {
  {
    const std::lock_guard guard(synth->lock);
    if (synth->count < synth->queue.size()) {
      const size_t tail = (synth->head + synth->count) & (synth->queue.size() - 1);
      synth->queue[tail] = {at, static_cast<uint8_t>(reg), static_cast<uint8_t>(value)};
      ++synth->count;
      return;
    }
  }
  grow(*synth);
  fmSynthWrite(synth, at, reg, value);
}

void fmSynthRender(FmSynth* synth, int16_t* out, int count) {
  if (count <= 0) return;
  const int64_t start = synth->position.load(std::memory_order_relaxed);
  const int64_t end = start + count;
  int64_t pos = start;
  for (;;) {
    const size_t taken = takeDue(*synth, end);
    for (size_t i = 0; i < taken; ++i) {
      const FmWrite& write = synth->batch[i];
      if (write.at > pos) {
        generate(*synth, out + (pos - start), write.at - pos);
        pos = write.at;
      }
      // Only the low eight bits of the register reach the core: the OPL3's
      // second bank stays untouched.
      OPL3_WriteReg(&synth->chip, write.reg, write.value);
    }
    if (taken < batchSize) break;
  }
  generate(*synth, out + (pos - start), end - pos);
  synth->position.store(end, std::memory_order_release);
}

int64_t fmSynthPosition(const FmSynth* synth) {
  return synth->position.load(std::memory_order_acquire);
}
