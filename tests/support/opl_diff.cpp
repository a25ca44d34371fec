/*
 * Measures how far the Ym3812 core strays from a reference emulator and makes the register streams
 * to measure it with. engineWrites collects the writes of a song played on the simulated machine,
 * and randomWrites makes a repeatable stream from a seed. compareCores feeds one such stream to
 * both chips at the same sample positions and compares their output sample by sample. The recorder
 * behind engineWrites uses file-wide state, so only one such run can be under way at a time.
 */
#include "support/opl_diff.h"

#include <cmath>
#include <cstdio>
#include <random>

#include "music/music.h"
#include "platform/pc/machine.h"
#include "platform/start.h"
#include "platform/test_hooks.h"
#include "reference/reference_opl.h"
#include "ym3812/ym3812.h"

namespace {

double dbBelowFullScale(double amplitude) {
  // Half of full scale, 16384, gives about -6 dB. Zero has no logarithm, so -200 stands for no
  // difference at all.
  return amplitude > 0 ? 20 * std::log10(amplitude / 32768.0) : -200;
}

std::string hex(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02x", value & 0xFF);
  return text;
}

// What the core holds at the first difference: its sounding operators.
std::string operatorReport(const Ym3812& chip) {
  static const char* const stages[] = {"attack", "decay", "sustain", "release"};
  std::string text = "BD=" + hex(chip.regBD) + " 08=" + hex(chip.reg08) + "\n";
  for (int slot = 0; slot < 18; ++slot) {
    const Ym3812Operator& op = chip.ops[slot];
    // An operator in release with its envelope at 511 or more is silent and is left out.
    if (op.envelope >= 511 && op.stage == 3) continue;
    // Slots go in groups of six, three modulators and then their three carriers. Slot 10 is in
    // group 1 at place 4: channel 1 * 3 + 1 = 4, offset 8 + 4 = 12 (0ch), a carrier.
    const int ch = slot / 6 * 3 + slot % 3;
    const int offset = slot / 6 * 8 + slot % 6;
    text += "  slot " + std::to_string(slot) + " (offset " + hex(offset) + ", ch " +
            std::to_string(ch) + (slot % 6 < 3 ? " mod" : " car") + "): 20=" + hex(op.regs[0]) +
            " 40=" + hex(op.regs[1]) + " 60=" + hex(op.regs[2]) + " 80=" + hex(op.regs[3]) +
            " E0=" + hex(op.regs[4]) + " A0/B0 fnum=" + std::to_string(chip.fnum[ch]) +
            " block=" + std::to_string(chip.block[ch]) + " C0=" + hex(chip.regC0[ch]) +
            " env=" + std::to_string(op.envelope) + " " + stages[op.stage] +
            " phase=" + std::to_string(op.phase >> 9) + "\n";
  }
  return text;
}

}  // namespace

CoreDiff compareCores(const std::vector<StampedWrite>& writes, int64_t samples, bool bySample) {
  ReferenceOpl* reference = referenceOplCreate();
  Ym3812 core;
  ym3812Reset(core);
  CoreDiff diff;
  double sumSquares = 0;
  int peak = 0;
  size_t next = 0;
  std::vector<int16_t> ours;
  for (int64_t pos = 0; pos < samples;) {
    // A write stamped with sample n takes effect before sample n is made, in both chips. The list
    // must be in time order, since the loop stops at the first write still to come.
    for (; next < writes.size() && writes[next].at <= pos; ++next) {
      const StampedWrite& w = writes[next];
      referenceOplWrite(reference, w.reg, w.value);
      ym3812Write(core, w.reg, w.value);
    }
    // The core renders the stretch up to the next write in one call (or a
    // sample per call).
    const int64_t end = next < writes.size() ? std::min(writes[next].at, samples) : samples;
    // The loop above has used up each write due by pos, so end lies beyond pos and every round
    // makes at least one sample.
    ours.resize(static_cast<size_t>(end - pos));
    if (bySample) {
      for (auto& sample : ours) sample = ym3812Sample(core);
    } else {
      ym3812Render(core, ours.data(), static_cast<int>(ours.size()));
    }
    for (int64_t i = pos; i < end; ++i) {
      const int expected = referenceOplSample(reference);
      const int got = ours[static_cast<size_t>(i - pos)];
      if (expected == got) continue;
      const int error = std::abs(expected - got);
      peak = std::max(peak, error);
      sumSquares += static_cast<double>(error) * error;
      // Only the first difference gets a report. The core has by then rendered the whole stretch,
      // so its operators are shown as they stand after sample end - 1, which can be later than
      // sample i.
      if (diff.differing++ == 0) {
        diff.first = i;
        diff.firstReport = "sample " + std::to_string(i) + ": reference " +
                           std::to_string(expected) + ", core " + std::to_string(got) +
                           "\nlast writes:";
        // At most the twelve latest writes are listed. The test on next keeps the unsigned
        // subtraction from wrapping: 20 starts at 8, 3 starts at 0.
        for (size_t k = next > 12 ? next - 12 : 0; k < next; ++k)
          diff.firstReport += " @" + std::to_string(writes[k].at) + " " + hex(writes[k].reg) + "=" +
                              hex(writes[k].value);
        diff.firstReport +=
            "\ncore after sample " + std::to_string(end - 1) + ": " + operatorReport(core);
      }
    }
    pos = end;
  }
  diff.samples = samples;
  diff.peakDb = dbBelowFullScale(peak);
  // The mean is over all samples, equal ones included, so a rare error weighs little here but
  // shows in full in peakDb.
  diff.rmsDb = dbBelowFullScale(samples ? std::sqrt(sumSquares / static_cast<double>(samples)) : 0);
  referenceOplDestroy(reference);
  return diff;
}

namespace {

std::vector<StampedWrite>* recording = nullptr;
double eventTime = 0;  // s, when the music event being run fell due

// The simulated clock stands still while musicTick runs back to back, so each
// write is stamped with its event's time, as the running card would stamp it.
void record(double, int reg, int value) {
  recording->push_back({std::llround(eventTime * ym3812SampleRate), reg, value});
}

}  // namespace

std::vector<StampedWrite> engineWrites(const std::string& songPath, const std::string& effectsPath,
                                       double extraSeconds, double maxSeconds, double& seconds,
                                       bool& looped) {
  std::vector<StampedWrite> writes;
  SimOptions options;
  options.defaultKey = false;
  platformStartSim(options, true);
  Backend recorder = *machine.backend;
  // Only the FM output is replaced, in a local copy of the backend. machine.backend points at that
  // copy, so platformStop has to run before this function returns.
  recorder.music.fmSound = record;
  machine.backend = &recorder;
  // Set before initSound and loadModule, because record writes through this pointer without
  // checking it.
  recording = &writes;
  songTables = SongTables{};
  initSound(effectsPath.c_str());
  loadModule(songPath.c_str());
  looped = false;
  double loopAt = 0;
  int lastOrder = songTables.currentOrder;
  seconds = 0;
  while (seconds < maxSeconds && (!looped || seconds < loopAt + extraSeconds)) {
    // Read before musicTick, which moves the end of the queue on; the value after the call becomes
    // the song's length so far.
    eventTime = machine.queue.end;
    if (!musicTick()) break;
    seconds = machine.queue.end;
    // A step back in the order list counts as the loop. With the loop at 60 s and extraSeconds 5,
    // the run ends once seconds reaches 65. A song that repeats a single order never steps back
    // and goes on until maxSeconds or until musicTick returns false.
    if (!looped && songTables.currentOrder < lastOrder) {
      looped = true;
      loopAt = seconds;
    }
    lastOrder = songTables.currentOrder;
  }
  recording = nullptr;
  platformStop();
  return writes;
}

namespace {

// Operator register offsets of the 18 slots.
constexpr int slotOffset[18] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19, 20, 21};

}  // namespace

std::vector<StampedWrite> randomWrites(uint32_t seed, int count, int64_t& samples) {
  std::mt19937 random(seed);
  // Plain remainders of mt19937 give the same stream for a seed with any standard library, which
  // the standard's distributions do not promise. Adding or reordering a draw changes the stream of
  // every seed.
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  std::vector<StampedWrite> writes;
  int64_t at = 0;
  auto add = [&writes, &at](int reg, int value) { writes.push_back({at, reg, value & 0xFF}); };
  // Every voice starts from a full instrument so that most of the stream sounds.
  for (int slot = 0; slot < 18; ++slot) {
    const int op = slotOffset[slot];
    add(0x20 + op, static_cast<int>(random()));
    // Half the operators get a level of 0 to 23, which is little attenuation, so they are clearly
    // heard.
    add(0x40 + op, pick(2) ? pick(24) : static_cast<int>(random()));
    // The set bit keeps the attack rate above 0; at rate 0 the envelope would never rise.
    add(0x60 + op, static_cast<int>(random()) | 0x10);
    add(0x80 + op, static_cast<int>(random()));
    add(0xE0 + op, pick(4));
  }
  for (int ch = 0; ch < 9; ++ch) add(0xC0 + ch, static_cast<int>(random()));
  // Turns waveform select on; without it the chip ignores the E0h choices above.
  add(0x01, 0x20);
  for (int i = 0; i < count; ++i) {
    // Bursts: a third of the writes land on the sample of the one before.
    if (pick(3)) at += pick(8) == 0 ? pick(4000) : pick(300);
    // The ranges below are weights: frequency and key writes take 8 of the 21 values, most other
    // kinds one or two.
    const int kind = pick(21);
    const int op = slotOffset[pick(18)];
    const int ch = pick(9);
    if (kind < 4) {
      add(0xA0 + ch, static_cast<int>(random()));
    } else if (kind < 8) {
      add(0xB0 + ch, static_cast<int>(random()) & 0x3F);  // key on or off, block, F-number
    } else if (kind < 9) {
      // Bit 5 switches rhythm mode. It is cleared in a third of the cases and random in the rest,
      // so about one write in three turns rhythm on.
      add(0xBD, pick(3) ? static_cast<int>(random()) : static_cast<int>(random()) & 0xDF);
    } else if (kind < 10) {
      add(0x01, pick(2) ? 0x20 : 0x00);
    } else if (kind < 11) {
      add(0x08, static_cast<int>(random()) & 0x40);
    } else if (kind < 12) {
      add(0xC0 + ch, static_cast<int>(random()));
    } else if (kind < 13) {
      add(0xE0 + op, static_cast<int>(random()));
    } else if (kind < 15) {
      add(0x20 + op, static_cast<int>(random()));
    } else if (kind < 17) {
      add(0x40 + op, static_cast<int>(random()));
    } else if (kind < 19) {
      add(0x60 + op, static_cast<int>(random()));
    } else if (kind < 20) {
      add(0x80 + op, static_cast<int>(random()));
    } else {
      // Any register, the timers' and the gaps' too (but not CSM, which the
      // core leaves out).
      const int reg = pick(256);
      add(reg, reg == 0x08 ? static_cast<int>(random()) & 0x7F : static_cast<int>(random()));
    }
  }
  // Runs on for 4000 samples after the last write, so that its effect is compared too.
  samples = at + 4000;
  return writes;
}
