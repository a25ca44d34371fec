// fm_synth.cpp - the FM synthesiser's sound: a queue of sample-stamped
// register writes in front of our YM3812 core, which runs at the chip's own
// rate so that one generated sample is one output sample. Each write lands
// on the sample it is stamped with.
#include "platform/sound/fm_synth.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

#include "ym3812/ym3812.h"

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
  Ym3812 chip;                           // render thread only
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

void generate(FmSynth& synth, int16_t* out, int64_t count) {
  ym3812Render(synth.chip, out, static_cast<int>(count));
}

}  // namespace

FmSynth* fmSynthCreate() {
  auto* synth = new FmSynth{};
  ym3812Reset(synth->chip);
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
      ym3812Write(synth->chip, write.reg, write.value);
    }
    if (taken < batchSize) break;
  }
  generate(*synth, out + (pos - start), end - pos);
  synth->position.store(end, std::memory_order_release);
}

int64_t fmSynthPosition(const FmSynth* synth) {
  return synth->position.load(std::memory_order_acquire);
}
