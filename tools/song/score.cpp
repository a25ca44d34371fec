// score.cpp - compiles a text score (format in score.h) to a module record.
#include "tools/song/score.h"

#include <sys/stat.h>

#include <cmath>
#include <map>
#include <sstream>

#include "platform/io/read_file.h"

namespace {

constexpr int maxSongInstruments = songInstrumentLimit;  // the player keeps 71 on for the bank
constexpr int maxBankInstruments = effectInstrumentCount;
constexpr int bankInstrumentBase = songInstrumentLimit;  // bank instrument i plays as 70 + i
constexpr int maxPatterns = orderSkipMarker;             // 254 and 255 are order markers
constexpr long lowestPeriod = 144;                       // at 143 and below the block overflows
constexpr long highestPeriod = 32767;                    // periods are 16-bit signed

// Blank and comment-only lines are dropped before parsing, so words holds at least one entry
// wherever a Line is read and words[0] needs no check.
struct Line {
  int number = 0;
  std::vector<std::string> words;  // quoted strings keep their quotes
};

struct Command {
  uint8_t command = 0;
  uint8_t info = 0;
};

// The score line travels with the command because a free slot is looked for only after the
// sections are joined, and a failure there must still name the line it was written on.
struct CtlCommand {
  Command cmd;
  int line = 0;
};

// Numbers start at 1. An instrument number of 0 in a channel or track means that none has been
// chosen yet.
struct NamedInstrument {
  int number = 0;  // as the song's cells name it
  unsigned c2spd = standardC2spd;
};

struct ChannelDecl {
  bool used = false;
  std::string name;
  int instrument = 0;
};

// One track of a section as it is being read.
struct TrackText {
  // cells and lines grow in step, so the same index gives a row and the score line to blame for
  // it.
  std::vector<SongCell> cells;
  std::vector<int> lines;  // score line of each row
  int barRows = 0;         // rows since the last bar line
  // The instrument for the next note that names none. It starts as the channel's declared one and
  // changes with each '@', for the rest of the section.
  int instrument = 0;
  bool seen = false;
};

struct Section {
  std::string name;
  int line = 0;
  TrackText tracks[playedChannels];
  // A row may hold several song-wide commands here. They are spread over the channels' single
  // command slots once the song is joined.
  std::vector<std::vector<CtlCommand>> ctl;  // per row
  int ctlBarRows = 0;
  bool ctlSeen = false;
};

// The state the statement parsers share. Names are looked up as the text is read, so an instrument
// must be defined before a channel or cell uses it, and a channel before its track appears in a
// section. Only the order is resolved at the end, so it may name sections that come later.
struct Reader {
  std::string file;
  std::string baseDir;
  CompiledScore out;
  // Read each time a bar line is checked, so a 'bar' statement affects only the sections after it.
  int barLength = 16;
  bool sawBank = false, sawEffects = false, sawMusic = false;
  std::map<std::string, NamedInstrument> instruments;
  int bankCount = 0;
  ChannelDecl channels[playedChannels];
  std::map<std::string, Section> sections;
  std::vector<std::string> order;
  int orderLine = 0;
};

[[noreturn]] void fail(const Reader& r, int line, const std::string& message) {
  throw ScoreError{r.file, line, message};
}

// Splits a line into words; "quoted text" is one word, and a word that
// starts with '#' begins a comment to the end of the line (F#4 is a note).
std::vector<std::string> splitWords(const Reader& r, const std::string& text, int line) {
  // '#' and '"' are special only where a word begins, because the last branch takes everything up
  // to the next blank. So C#4 stays whole, and a quote inside a bare word is an ordinary
  // character.
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '#') break;
    // Taking '\r' as a blank lets files with CR LF line ends read the same.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '"') {
      size_t close = text.find('"', i + 1);
      if (close == std::string::npos) fail(r, line, "unterminated quoted text");
      // The quotes stay on so that parseQuoted can tell quoted text from a bare word. The closing
      // quote is certain to be there from here on.
      words.push_back(text.substr(i, close - i + 1));
      i = close + 1;
    } else {
      size_t end = text.find_first_of(" \t\r", i);
      if (end == std::string::npos) end = text.size();
      words.push_back(text.substr(i, end - i));
      i = end;
    }
  }
  return words;
}

int parseNumber(const Reader& r, int line, const std::string& word, int lo, int hi,
                const std::string& what) {
  // Six digits at most keep std::stoi from overflowing. Signs, blanks and an empty word fail the
  // digit test, so a caller may pass whatever is left of a token and have trailing rubbish
  // refused.
  bool digits = !word.empty() && word.size() <= 6 &&
                word.find_first_not_of("0123456789") == std::string::npos;
  int value = digits ? std::stoi(word) : -1;
  if (!digits || value < lo || value > hi)
    fail(r, line,
         what + " must be " + std::to_string(lo) + "-" + std::to_string(hi) + ", got '" + word +
             "'");
  return value;
}

std::string parseQuoted(const Reader& r, int line, const std::string& word, size_t limit) {
  // An empty pair of quotes passes and gives empty text. The limit counts bytes without the
  // quotes.
  if (word.size() < 2 || word.front() != '"') fail(r, line, "expected quoted text");
  std::string text = word.substr(1, word.size() - 2);
  if (text.size() > limit)
    fail(r, line, "text longer than " + std::to_string(limit) + " characters");
  return text;
}

// Names have no capitals and none of the marks that divide a cell token (: @ = ~ +), so takeUntil
// can cut an instrument name out of a token without any quoting.
bool isName(const std::string& word) {
  if (word.empty() || word[0] < 'a' || word[0] > 'z') return false;
  return word.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos;
}

// The bounds include the keyword itself: a statement with one argument asks for 2 to 2.
void expectWords(const Reader& r, const Line& l, size_t lo, size_t hi) {
  if (l.words.size() < lo || l.words.size() > hi)
    fail(r, l.number, "wrong number of words for '" + l.words[0] + "'");
}

// Instruments ------------------------------------------------------------

struct Operator {
  int reg20 = 0, reg40 = 0, reg60 = 0, reg80 = 0;
};

// The fields of a "mod"/"car" line: name=value with its largest value; all
// but ksl must be given.
enum OperatorField { fieldMult, fieldTl, fieldAr, fieldDr, fieldSl, fieldRr, fieldKsl, fieldCount };
// The position in the table is the field's number in OperatorField, so both must keep the same
// order, with the optional ksl last.
struct FieldRule {
  const char* name;
  int max;
};
const FieldRule operatorFields[fieldCount] = {{"mult", 15}, {"tl", 63}, {"ar", 15}, {"dr", 15},
                                              {"sl", 15},   {"rr", 15}, {"ksl", 3}};

// Flag words of an operator and their bits in register 20h.
struct FlagRule {
  const char* name;
  int bit;
};
// All bits lie above the low four, which hold mult (at most 15) in the same register.
const FlagRule operatorFlags[] = {{"am", 0x80}, {"vib", 0x40}, {"eg", 0x20}, {"ksr", 0x10}};

int operatorFlag(const Reader& r, const Line& l, const std::string& word) {
  for (const FlagRule& flag : operatorFlags)
    if (word == flag.name) return flag.bit;
  fail(r, l.number, "unknown operator flag '" + word + "'");
}

// "mod"/"car" line: the operator's fields as register values.
Operator parseOperator(const Reader& r, const Line& l) {
  // -1 marks a field not given yet. Only ksl starts at 0, since it may be left out.
  int v[fieldCount] = {-1, -1, -1, -1, -1, -1, 0};
  int flags = 0;
  for (size_t i = 1; i < l.words.size(); ++i) {
    const std::string& w = l.words[i];
    const size_t eq = w.find('=');
    if (eq == std::string::npos) {
      // A word without '=' is a flag. Flags are ORed, so naming one twice changes nothing, while a
      // repeated field takes its last value.
      flags |= operatorFlag(r, l, w);
      continue;
    }
    const std::string key = w.substr(0, eq), value = w.substr(eq + 1);
    int field = 0;
    while (field < fieldCount && key != operatorFields[field].name) ++field;
    if (field == fieldCount) fail(r, l.number, "unknown operator field '" + key + "'");
    v[field] = parseNumber(r, l.number, value, 0, operatorFields[field].max, key.c_str());
  }
  // The loop stops before fieldKsl, so a new required field must stand ahead of it in the enum.
  for (int field = 0; field < fieldKsl; ++field)
    if (v[field] < 0) fail(r, l.number, "operator needs mult, tl, ar, dr, sl and rr");
  // The field maxima keep the parts from overlapping. For example, eg with mult=1 gives 21h, ksl=2
  // with tl=10 gives 8Ah, and ar=15 with dr=4 gives F4h.
  return {flags | v[fieldMult], v[fieldKsl] << 6 | v[fieldTl], v[fieldAr] << 4 | v[fieldDr],
          v[fieldSl] << 4 | v[fieldRr]};
}

void addInstrument(Reader& r, const std::string& name, int line, const SongInstrument& ins) {
  // Imported bank instruments are in the same map, so a song instrument cannot take over the name
  // of an effect.
  if (r.instruments.count(name)) fail(r, line, "instrument '" + name + "' defined twice");
  // 'bank' is refused once an instrument exists, so the same limit holds for the whole file.
  int limit = r.sawBank ? maxBankInstruments : maxSongInstruments;
  if (static_cast<int>(r.out.module.instruments.size()) >= limit)
    fail(r, line, "more than " + std::to_string(limit) + " instruments");
  r.out.module.instruments.push_back(ins);
  // The size is taken after the push, so the first instrument gets number 1 and 0 stays free to
  // mean none.
  r.instruments[name] = {static_cast<int>(r.out.module.instruments.size()), ins.c2spd};
}

// Reads "instrument NAME ["TEXT"]" up to its "end"; returns the next line index.
// The instrument's register bytes in file order: 20h, 23h, 40h, 43h, 60h,
// 63h, 80h, 83h, then E0h and E3h 0 (sine), C0h, one unused byte.
void setAdlibBytes(SongInstrument& ins, const Operator& mod, const Operator& car, int c0) {
  const int bytes[12] = {mod.reg20, car.reg20, mod.reg40, car.reg40, mod.reg60, car.reg60,
                         mod.reg80, car.reg80, 0,         0,         c0,        0};
  for (int i = 0; i < 12; ++i) ins.adlib[i] = static_cast<uint8_t>(bytes[i]);
}

// Collects an instrument until its 'end', because its lines may come in any order and the register
// bytes need both operators together with the feedback and connection.
struct InstrumentText {
  SongInstrument ins;
  Operator mod, car;
  bool haveMod = false, haveCar = false;
  int feedback = 0, additive = 0;
};

void parseInstrumentLine(const Reader& r, const Line& l, InstrumentText& t) {
  const std::string& key = l.words[0];
  if (key == "mod" || key == "car") {
    (key == "mod" ? t.mod : t.car) = parseOperator(r, l);
    (key == "mod" ? t.haveMod : t.haveCar) = true;
    return;
  }
  // Checked only after mod and car have been handled, since those take a varying number of words.
  // A connection other than fm or add matches no branch below and ends in the final error.
  expectWords(r, l, 2, 2);
  const std::string& v = l.words[1];
  if (key == "feedback")
    t.feedback = parseNumber(r, l.number, v, 0, 7, "feedback");
  else if (key == "volume")
    t.ins.volume = static_cast<uint8_t>(parseNumber(r, l.number, v, 0, 64, "volume"));
  else if (key == "c2spd")
    t.ins.c2spd = static_cast<uint32_t>(parseNumber(r, l.number, v, 1000, 32767, "c2spd"));
  else if (key == "connection" && (v == "fm" || v == "add"))
    t.additive = v == "add";
  else
    fail(r, l.number, "unknown instrument line '" + key + "'");
}

// Reads "instrument NAME ["TEXT"]" up to its "end"; returns the next line index.
size_t parseInstrument(Reader& r, const std::vector<Line>& lines, size_t at) {
  const Line& head = lines[at];
  expectWords(r, head, 2, 3);
  if (!isName(head.words[1])) fail(r, head.number, "bad instrument name '" + head.words[1] + "'");
  InstrumentText t;
  // importBank uses this field as the instrument's name when a song loads the bank.
  t.ins.fileName = head.words[1].substr(0, 12);
  t.ins.name =
      head.words.size() == 3 ? parseQuoted(r, head.number, head.words[2], 27) : t.ins.fileName;
  for (++at; at < lines.size() && lines[at].words[0] != "end"; ++at)
    parseInstrumentLine(r, lines[at], t);
  if (at == lines.size()) fail(r, head.number, "instrument without 'end'");
  if (!t.haveMod || !t.haveCar) fail(r, head.number, "instrument needs a 'mod' and a 'car' line");
  // The connection is bit 0 and feedback the three bits above it: feedback 3 with add gives 3 << 1
  // | 1 = 7.
  setAdlibBytes(t.ins, t.mod, t.car, t.feedback << 1 | t.additive);
  addInstrument(r, head.words[1], head.number, t.ins);
  return at + 1;
}

// Cells ----------------------------------------------------------------------

// A command word: letter and two hexadecimal digits ("H24", "SD2").
Command parseCommand(const Reader& r, int line, const std::string& w) {
  // The search for a non-hex character starts at index 1, past the letter. Lower-case digits are
  // refused. The info byte of H24 is 24h, which is 36.
  bool ok = w.size() == 3 && w[0] >= 'A' && w[0] <= 'Z' &&
            w.find_first_not_of("0123456789ABCDEF", 1) == std::string::npos;
  if (!ok) fail(r, line, "bad command '" + w + "' (a letter and two hex digits)");
  return {static_cast<uint8_t>(commandNumber(w[0])),
          static_cast<uint8_t>(std::stoi(w.substr(1), nullptr, 16))};
}

// Commands a track cell may carry, with the forms the player and trackers agree on.
void checkTrackCommand(const Reader& r, int line, Command c, const std::string& w) {
  int hi = c.info >> 4, lo = c.info & 15;
  // Everything not listed below stays refused, including speed and tempo, which act on the whole
  // song and belong to the ctl track. For a volume slide, one half of the info byte must be 0 or
  // 15, so 23h fails.
  bool ok = false;
  if (c.command == command::volumeSlide || c.command == command::vibratoSlide)
    ok = hi == 0 || lo == 0 || hi == 15 || lo == 15;
  else if (c.command == command::portaDown || c.command == command::portaUp)
    ok = c.info < 0xE0;
  else if (c.command == command::vibrato)
    ok = true;
  else if (c.command == command::special)
    ok = hi == 0xC || hi == 0xD;
  if (!ok) fail(r, line, "command '" + w + "' is not allowed in a track");
}

void checkCtlCommand(const Reader& r, int line, Command c, const std::string& w) {
  int hi = c.info >> 4, lo = c.info & 15;
  // Speed and tempo have the same lower bounds as the 'speed' and 'tempo' statements. A position
  // jump is not accepted, because assembleSong puts its own on the last row.
  bool ok = false;
  if (c.command == command::setSpeed)
    ok = c.info >= 1;
  else if (c.command == command::setTempo)
    ok = c.info >= 32;
  else if (c.command == command::special)
    ok = hi == 0xB || (hi == 0xE && lo > 0);
  if (!ok) fail(r, line, "command '" + w + "' is not allowed in the ctl track");
}

// "C-4", "C#4", "Db4": the note byte.
int parseNote(const Reader& r, int line, const std::string& w) {
  // The octave goes in the high four bits and the semitone in the low four. C#4 is 0 + 1 in octave
  // 4, so 41h, and Db4 is 2 - 1, the same byte.
  static const int letterSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A to G
  if (w.size() != 3 || w[0] < 'A' || w[0] > 'G' || w[2] < '0' || w[2] > '7')
    fail(r, line, "bad note '" + w + "'");
  int semitone = letterSemitone[w[0] - 'A'];
  if (w[1] == '#')
    ++semitone;
  else if (w[1] == 'b')
    --semitone;
  else if (w[1] != '-')
    fail(r, line, "bad note '" + w + "'");
  // Cb would give -1 and B# 12. Neither is a semitone from 0 to 11, and -1 would overwrite the
  // octave bits when ORed in.
  if (semitone < 0 || semitone > 11) fail(r, line, "note '" + w + "' leaves its octave");
  return (w[2] - '0') << 4 | semitone;
}

// Splits "HEAD:ROWS..." after the head; returns the rows (default 1).
int takeRows(const Reader& r, int line, std::string& rest) {
  // From ':8v40' this returns 8 and leaves 'v40' in rest. A colon with no digits after it passes
  // an empty word to parseNumber and fails there.
  if (rest.empty() || rest[0] != ':') return 1;
  size_t end = rest.find_first_not_of("0123456789", 1);
  if (end == std::string::npos) end = rest.size();
  int rows = parseNumber(r, line, rest.substr(1, end - 1), 1, 4096, "rows");
  rest = rest.substr(end);
  return rows;
}

// Takes the characters up to the next of 'stops' from rest.
std::string takeUntil(std::string& rest, const char* stops) {
  // The stop character stays at the front of rest, so the caller can see which part of the token
  // comes next.
  size_t end = rest.find_first_of(stops);
  if (end == std::string::npos) end = rest.size();
  std::string part = rest.substr(0, end);
  rest = rest.substr(end);
  return part;
}

void putCommand(const Reader& r, int line, SongCell& cell, Command c) {
  // Command 0 marks a free slot. A cell has room for one command, so a second is an error rather
  // than a silent replacement.
  if (cell.command != 0) fail(r, line, "two commands on one row");
  cell.command = c.command;
  cell.info = c.info;
}

void checkPeriod(const Reader& r, int line, const std::string& w, int note, int instrument) {
  unsigned c2spd = standardC2spd;
  // Cells and tracks carry only the instrument's number, so its c2spd is found by searching the
  // named instruments, which include those of the bank.
  for (const auto& [name, ins] : r.instruments)
    if (ins.number == instrument) c2spd = ins.c2spd;
  long period = notePeriodFor(note, c2spd);
  if (period < lowestPeriod || period > highestPeriod)
    fail(r, line, "note '" + w + "' is out of the synthesiser's range");
}

// The "=CMD" and "~CMD+K" parts of a cell, from rest.
void parseCellCommands(const Reader& r, int line, std::string& rest, std::vector<SongCell>& cells) {
  // '=' acts on the token's first row and '~' on every row from K to the end, K being 0 if not
  // given. A token with both therefore needs at least '+1', or row 0 would get two commands.
  if (!rest.empty() && rest[0] == '=') {
    rest = rest.substr(1);
    std::string word = takeUntil(rest, "~");
    Command c = parseCommand(r, line, word);
    checkTrackCommand(r, line, c, word);
    putCommand(r, line, cells[0], c);
  }
  if (!rest.empty() && rest[0] == '~') {
    rest = rest.substr(1);
    std::string word = takeUntil(rest, "+");
    Command c = parseCommand(r, line, word);
    checkTrackCommand(r, line, c, word);
    int rows = static_cast<int>(cells.size()), from = 0;
    // The whole remainder must be the number, so clearing rest afterwards loses nothing. K may not
    // go past the token's last row: four rows allow 0 to 3.
    if (!rest.empty()) from = parseNumber(r, line, rest.substr(1), 0, rows - 1, "'~' start row");
    rest.clear();
    for (int i = from; i < rows; ++i) putCommand(r, line, cells[static_cast<size_t>(i)], c);
  }
}

// One track token: appends its rows to the track.
void parseCell(const Reader& r, int line, TrackText& track, const std::string& w) {
  std::string rest = w;
  // The parts of a token are taken from the front in a fixed order: head, ':' rows, 'v' volume,
  // '@' instrument, '=' command, '~' command. A part out of order is still in rest at the end and
  // is reported there.
  std::string head = takeUntil(rest, ":v@=~");
  int rows = takeRows(r, line, rest);
  // The note, volume and instrument go on the first row only. The other rows stay empty cells
  // unless '~' fills their command.
  std::vector<SongCell> cells(static_cast<size_t>(rows));
  SongCell& first = cells[0];
  if (!rest.empty() && rest[0] == 'v') {
    rest = rest.substr(1);
    first.volume =
        static_cast<uint8_t>(parseNumber(r, line, takeUntil(rest, "@=~"), 0, 64, "volume"));
  }
  if (!rest.empty() && rest[0] == '@') {
    rest = rest.substr(1);
    std::string name = takeUntil(rest, "=~");
    auto found = r.instruments.find(name);
    if (found == r.instruments.end()) fail(r, line, "unknown instrument '" + name + "'");
    // The choice stays with the track for later notes. A '-' cell also writes it to the row at
    // once, a note writes it below in any case, and with 'off' only the track's memory changes.
    track.instrument = found->second.number;
    if (head == "-") first.instrument = static_cast<uint8_t>(track.instrument);
  }
  if (head == "off") {
    first.note = noteOff;
  } else if (head != "-") {
    first.note = static_cast<uint8_t>(parseNote(r, line, head));
    // Tested before checkPeriod, which would otherwise judge the note by the standard c2spd.
    if (track.instrument == 0) fail(r, line, "note '" + head + "' has no instrument");
    first.instrument = static_cast<uint8_t>(track.instrument);
    checkPeriod(r, line, head, first.note, track.instrument);
  }
  parseCellCommands(r, line, rest, cells);
  if (!rest.empty()) fail(r, line, "unexpected '" + rest + "' in '" + w + "'");
  track.cells.insert(track.cells.end(), cells.begin(), cells.end());
  track.lines.insert(track.lines.end(), cells.size(), line);
  track.barRows += rows;
}

void parseCtlToken(const Reader& r, int line, Section& s, const std::string& w) {
  std::string rest = w;
  std::string head = takeUntil(rest, ":");
  int rows = takeRows(r, line, rest);
  if (!rest.empty()) fail(r, line, "unexpected '" + rest + "' in '" + w + "'");
  // Taken before the resize, so it is the token's first row. All the comma-separated commands go
  // there, and the remaining rows hold none.
  size_t at = s.ctl.size();
  s.ctl.resize(at + static_cast<size_t>(rows));
  if (head != "-") {
    std::stringstream parts(head);
    std::string word;
    while (std::getline(parts, word, ',')) {
      Command c = parseCommand(r, line, word);
      checkCtlCommand(r, line, c, word);
      s.ctl[at].push_back({c, line});
    }
  }
  s.ctlBarRows += rows;
}

// Takes the count by reference and sets it back to 0, so the next bar starts counting afresh.
void checkBar(const Reader& r, int line, int& barRows) {
  if (barRows != r.barLength)
    fail(r, line,
         "bar has " + std::to_string(barRows) + " rows, expected " + std::to_string(r.barLength));
  barRows = 0;
}

// Returns -1 for an unknown name. parseChannel relies on that to find duplicates, parseTrackLine
// to reject undeclared tracks.
int findChannel(const Reader& r, const std::string& name) {
  for (int c = 0; c < playedChannels; ++c)
    if (r.channels[c].used && r.channels[c].name == name) return c;
  return -1;
}

// One "TRACK: tokens" line of a section.
void parseTrackLine(Reader& r, Section& s, const Line& l) {
  const std::string& label = l.words[0];
  if (label.size() < 2 || label.back() != ':') fail(r, l.number, "expected 'TRACK:' at line start");
  std::string name = label.substr(0, label.size() - 1);
  bool ctl = name == "ctl";
  int channel = ctl ? -1 : findChannel(r, name);
  if (!ctl && channel < 0) fail(r, l.number, "unknown track '" + name + "'");
  TrackText* track = ctl ? nullptr : &s.tracks[channel];
  // Runs at a track's first line in each section, so an '@' in one section does not carry into
  // another, and a section plays the same wherever the order puts it.
  if (track && !track->seen) {
    track->seen = true;
    track->instrument = r.channels[channel].instrument;
  }
  s.ctlSeen = s.ctlSeen || ctl;
  for (size_t i = 1; i < l.words.size(); ++i) {
    const std::string& w = l.words[i];
    // The count lives in the section, not in this function, so a bar may run over several lines of
    // the same track.
    int& barRows = ctl ? s.ctlBarRows : track->barRows;
    // A line may open with a bar line; it then closes nothing.
    if (w == "|" && !(i == 1 && barRows == 0))
      checkBar(r, l.number, barRows);
    else if (w == "|")
      continue;
    else if (ctl)
      parseCtlToken(r, l.number, s, w);
    else
      parseCell(r, l.number, *track, w);
  }
}

size_t parseSection(Reader& r, const std::vector<Line>& lines, size_t at) {
  const Line& head = lines[at];
  expectWords(r, head, 2, 2);
  const std::string& name = head.words[1];
  if (!isName(name)) fail(r, head.number, "bad section name '" + name + "'");
  // Must come before the map is indexed, because that creates the entry. References into a
  // std::map stay valid, so s can be held while the section is read.
  if (r.sections.count(name)) fail(r, head.number, "section '" + name + "' defined twice");
  Section& s = r.sections[name];
  s.name = name;
  s.line = head.number;
  for (++at; at < lines.size() && lines[at].words[0] != "end"; ++at)
    parseTrackLine(r, s, lines[at]);
  if (at == lines.size()) fail(r, head.number, "section without 'end'");
  int endLine = lines[at].number;
  // The longest track that was written sets the length. Any other written track must match it, and
  // an unfinished bar count means that the last bar was not closed with '|'.
  size_t length = s.ctlSeen ? s.ctl.size() : 0;
  for (const TrackText& t : s.tracks)
    if (t.seen) length = std::max(length, t.cells.size());
  if (length == 0) fail(r, endLine, "section '" + name + "' is empty");
  for (const TrackText& t : s.tracks)
    if ((t.seen && t.cells.size() != length) || t.barRows != 0)
      fail(r, endLine, "tracks of section '" + name + "' differ in length or end inside a bar");
  if ((s.ctlSeen && s.ctl.size() != length) || s.ctlBarRows != 0)
    fail(r, endLine, "ctl track of section '" + name + "' differs in length or ends inside a bar");
  // Tracks that were not written are filled with empty cells up to the full length. joinSections
  // depends on this to keep all channels on the same row.
  for (TrackText& t : s.tracks) {
    t.cells.resize(length);
    t.lines.resize(length, endLine);
  }
  s.ctl.resize(length);
  return at + 1;
}

// Statements -------------------------------------------------------------

void importBank(Reader& r, const Line& l) {
  expectWords(r, l, 2, 2);
  if (r.sawEffects) fail(r, l.number, "only one 'effects' bank");
  // Bank files may not load a bank themselves. As this comes before any instrument and only once,
  // the name map is still empty when the effects go in.
  if (!r.out.module.instruments.empty() || r.sawBank)
    fail(r, l.number, "'effects' must come before the instruments");
  r.sawEffects = true;
  std::string path = parseQuoted(r, l.number, l.words[1], 200);
  // A relative path counts from the folder of the score that names it, not from the working
  // directory.
  if (path.empty() || path[0] != '/') path = r.baseDir + "/" + path;
  // Compiles the named file completely with a Reader of its own, so errors inside it carry its own
  // name and line. Whether it is a bank is known only afterwards, so a song named here by mistake
  // has its own 'effects' followed first.
  CompiledScore bank = compileScoreFile(path);
  if (!bank.bank) fail(r, l.number, "'" + path + "' is not an instrument bank");
  for (const SongInstrument& ins : bank.module.instruments) {
    ++r.bankCount;
    // Only the name, number and c2spd are kept, and the instrument data is not added to the song.
    // The count goes up first, so the first effect gets the base plus 1, which is 71.
    r.instruments[ins.fileName] = {bankInstrumentBase + r.bankCount, ins.c2spd};
  }
}

void parseChannel(Reader& r, const Line& l) {
  expectWords(r, l, 3, 4);
  int c = parseNumber(r, l.number, l.words[1], 0, playedChannels - 1, "channel");
  const std::string& name = l.words[2];
  // 'ctl' is reserved, since parseTrackLine takes that label as the song-wide command track.
  if (!isName(name) || name == "ctl") fail(r, l.number, "bad track name '" + name + "'");
  if (r.channels[c].used || findChannel(r, name) >= 0)
    fail(r, l.number, "channel or track declared twice");
  // Without a fourth word the instrument stays 0, and the track must choose one with '@' before
  // its first note.
  r.channels[c] = {true, name, 0};
  if (l.words.size() == 4) {
    auto found = r.instruments.find(l.words[3]);
    if (found == r.instruments.end()) fail(r, l.number, "unknown instrument '" + l.words[3] + "'");
    r.channels[c].instrument = found->second.number;
  }
}

// Returns the index of the next statement. Instruments and sections use up all lines to their
// 'end', everything else is a single line.
size_t parseStatement(Reader& r, const std::vector<Line>& lines, size_t at) {
  const Line& l = lines[at];
  const std::string& key = l.words[0];
  if (key == "instrument") return parseInstrument(r, lines, at);
  if (key == "section") {
    r.sawMusic = true;
    return parseSection(r, lines, at);
  }
  if (key == "title") {
    expectWords(r, l, 2, 2);
    r.out.module.title = parseQuoted(r, l.number, l.words[1], 27);
  } else if (key == "speed") {
    expectWords(r, l, 2, 2);
    r.out.module.speed =
        static_cast<uint8_t>(parseNumber(r, l.number, l.words[1], 1, 255, "speed"));
  } else if (key == "tempo") {
    expectWords(r, l, 2, 2);
    r.out.module.tempo =
        static_cast<uint8_t>(parseNumber(r, l.number, l.words[1], 32, 255, "tempo"));
  } else if (key == "bar") {
    expectWords(r, l, 2, 2);
    r.barLength = parseNumber(r, l.number, l.words[1], 1, rowsPerPattern, "bar");
  } else if (key == "bank") {
    expectWords(r, l, 1, 1);
    // The instrument limit depends on sawBank, so it has to be settled before the first instrument
    // is added.
    if (!r.out.module.instruments.empty() || r.sawEffects)
      fail(r, l.number, "'bank' must come before the instruments");
    r.sawBank = true;
  } else if (key == "effects") {
    importBank(r, l);
  } else if (key == "channel") {
    r.sawMusic = true;
    parseChannel(r, l);
  } else if (key == "order") {
    // The keyword counts as a word, so an order lists 1 to 255 sections.
    expectWords(r, l, 2, 256);
    if (!r.order.empty()) fail(r, l.number, "only one 'order'");
    r.order.assign(l.words.begin() + 1, l.words.end());
    r.orderLine = l.number;
  } else {
    fail(r, l.number, "unknown statement '" + key + "'");
  }
  return at + 1;
}

// Song assembly ----------------------------------------------------------

struct Timeline {
  // The whole song as one run of rows, before it is cut into patterns. All channels and ctl have
  // the same number of rows.
  std::vector<SongCell> cells[playedChannels];
  std::vector<int> lines[playedChannels];
  std::vector<std::vector<CtlCommand>> ctl;
};

Timeline joinSections(const Reader& r) {
  Timeline t;
  for (const std::string& name : r.order) {
    auto found = r.sections.find(name);
    if (found == r.sections.end()) fail(r, r.orderLine, "unknown section '" + name + "'");
    const Section& s = found->second;
    for (int c = 0; c < playedChannels; ++c) {
      // Sections are copied each time the order names them, so commands placed later affect one
      // occurrence and not its repeats.
      t.cells[c].insert(t.cells[c].end(), s.tracks[c].cells.begin(), s.tracks[c].cells.end());
      t.lines[c].insert(t.lines[c].end(), s.tracks[c].lines.begin(), s.tracks[c].lines.end());
    }
    t.ctl.insert(t.ctl.end(), s.ctl.begin(), s.ctl.end());
  }
  return t;
}

bool pitchCommand(uint8_t command) {
  return command == command::portaDown || command == command::portaUp ||
         command == command::vibrato || command == command::vibratoSlide;
}

// The player puts a vibrato's pitch back on the first tick without one, and
// every pitch command plays the note again: a note off on such a row, or
// right after a vibrato row (the song's last row precedes its first), would
// be keyed on again at once.
void checkNoteOffs(const Reader& r, const Timeline& t) {
  for (int c = 0; c < playedChannels; ++c) {
    const std::vector<SongCell>& cells = t.cells[c];
    for (size_t row = 0; row < cells.size(); ++row) {
      const SongCell& cell = cells[row];
      const SongCell& before = cells[row == 0 ? cells.size() - 1 : row - 1];
      // A special command with info C0h counts as a note off here.
      bool stops = cell.note == noteOff || (cell.command == command::special && cell.info == 0xC0);
      bool vibratoBefore =
          before.command == command::vibrato || before.command == command::vibratoSlide;
      if (stops && (pitchCommand(cell.command) || vibratoBefore))
        fail(r, t.lines[c][row],
             "note off right after a vibrato is undone by the player: leave a row without one");
    }
  }
}

// A pattern loop must start and end within one pattern, its start first.
void checkLoops(const Reader& r, const Timeline& t) {
  bool open = false;
  for (size_t row = 0; row < t.ctl.size(); ++row) {
    // Pattern borders fall on rows of the joined song, not on section starts. A section whose
    // length is no multiple of rowsPerPattern shifts the ones after it, and a loop in them may
    // then cross a border.
    if (row % rowsPerPattern == 0) open = false;
    for (const CtlCommand& c : t.ctl[row]) {
      if (c.cmd.command != command::special || (c.cmd.info >> 4) != 0xB) continue;
      if ((c.cmd.info & 15) == 0) {
        open = true;
      } else {
        if (!open) fail(r, c.line, "pattern loop end without its start in the same pattern");
        // An end closes its loop, so another end in the same pattern needs a new start.
        open = false;
      }
    }
  }
}

// Puts a song-wide command on a free command slot. A pattern delay goes on the
// lowest channel that has no note below it in the row, so that no note is
// struck again while the row repeats; the rest go on the highest free channel.
void placeCommand(const Reader& r, Timeline& t, size_t row, Command cmd, int line) {
  bool delay = cmd.command == command::special && (cmd.info >> 4) == 0xE;
  for (int i = 0; i < playedChannels; ++i) {
    int c = delay ? i : playedChannels - 1 - i;
    // Only declared channels can carry a command, even though the others have empty cells.
    if (!r.channels[c].used) continue;
    SongCell& cell = t.cells[c][row];
    if (cell.command == 0) {
      cell.command = cmd.command;
      cell.info = cmd.info;
      return;
    }
    // The slot is tested first, so the channel with the note may itself take the delay. If its
    // slot is taken, the search ends in the error, as every channel further up would have that
    // note below it.
    if (delay && cell.note != noNote) break;
  }
  fail(r, line, "no free command slot for a song-wide command");
}

void buildPatterns(Reader& r, const Timeline& t) {
  size_t rows = t.ctl.size();
  // Rounds up: with 64 rows to a pattern, 100 rows give (100 + 63) / 64 = 2 patterns. The rows
  // left over in the last one stay empty.
  size_t count = (rows + rowsPerPattern - 1) / rowsPerPattern;
  std::vector<std::vector<uint8_t>> packed;
  SongModule& m = r.out.module;
  for (size_t p = 0; p < count; ++p) {
    SongPattern pattern;
    for (size_t row = p * rowsPerPattern; row < rows && row < (p + 1) * rowsPerPattern; ++row)
      for (int c = 0; c < playedChannels; ++c)
        pattern.cells[row % rowsPerPattern][c] = t.cells[c][row];
    std::vector<uint8_t> bytes = packSongPattern(pattern);
    // Patterns that pack to the same bytes are stored once and the order list repeats their index.
    // packed and m.patterns grow together, so one index serves both.
    size_t index = 0;
    while (index < packed.size() && packed[index] != bytes) ++index;
    if (index == packed.size()) {
      // The index is stored as an order byte, so it must stay below the marker values.
      if (index >= maxPatterns) fail(r, r.orderLine, "too many patterns");
      packed.push_back(bytes);
      m.patterns.push_back(pattern);
    }
    m.orders.push_back(static_cast<uint8_t>(index));
  }
  if (m.orders.size() > 255) fail(r, r.orderLine, "too many orders");
}

// The order of steps matters. The checks read the rows as written, the ctl commands then fill free
// slots, the jump takes one more on the last row, and only then are patterns cut and compared.
// Sections are never empty, so with an order present there is a last row.
void assembleSong(Reader& r) {
  if (r.order.empty()) fail(r, 0, "the song has no 'order'");
  Timeline t = joinSections(r);
  checkLoops(r, t);
  checkNoteOffs(r, t);
  for (size_t row = 0; row < t.ctl.size(); ++row)
    for (const CtlCommand& c : t.ctl[row]) placeCommand(r, t, row, c.cmd, c.line);
  // The song's last row jumps back to order 0: the song plays forever.
  placeCommand(r, t, t.ctl.size() - 1, {command::positionJump, 0}, r.orderLine);
  buildPatterns(r, t);
  for (int c = 0; c < playedChannels; ++c) {
    r.out.module.channelUsed[c] = r.channels[c].used;
    r.out.channelNames[c] = r.channels[c].name;
  }
}

// An instrument bank: one empty pattern and the end marker as its only order.
void assembleBank(Reader& r) {
  if (r.sawMusic || !r.order.empty()) fail(r, 0, "an instrument bank holds no music");
  // importBank accepts a compiled file only if this is set.
  r.out.bank = true;
  r.out.module.orders = {orderEndMarker};
  r.out.module.patterns.resize(1);
}

}  // namespace

// Gives 'file:12: message', or 'file: message' when the line is 0.
std::string formatScoreError(const ScoreError& error) {
  std::string where = error.file;
  if (error.line > 0) where.append(":").append(std::to_string(error.line));
  return where.append(": ").append(error.message);
}

long notePeriodFor(int note, unsigned c2spd) {
  const int semitone = noteSemitone(note);
  // The result 0 lies below lowestPeriod, so checkPeriod refuses such a note. The semitone test
  // also keeps the index inside the table of twelve base periods.
  if (c2spd == 0 || semitone > 11) return 0;
  return scaledPeriod(basePeriods[semitone], noteOctave(note), c2spd);
}

// Splits the text into numbered lines of words, runs the statements one after another, then
// assembles either a bank or a song. The first error leaves as a ScoreError, so a result is
// returned only for a score that passed every check.
CompiledScore compileScore(const std::string& text, const std::string& fileName,
                           const std::string& baseDir) {
  Reader r;
  r.file = fileName;
  r.baseDir = baseDir;
  std::vector<Line> lines;
  std::stringstream in(text);
  std::string raw;
  // Blank lines are counted although they are not kept, so error messages give the line as an
  // editor shows it.
  for (int number = 1; std::getline(in, raw); ++number) {
    Line l{number, splitWords(r, raw, number)};
    if (!l.words.empty()) lines.push_back(l);
  }
  for (size_t at = 0; at < lines.size();) at = parseStatement(r, lines, at);
  if (r.sawBank)
    assembleBank(r);
  else
    assembleSong(r);
  return r.out;
}

namespace {

// The score files being compiled, outermost first, by device and inode: an
// effects bank that leads back to one of them would be compiled for ever.
std::vector<std::pair<dev_t, ino_t>> scoresOpen;

// Ties an entry in the list to a scope: the destructor takes it off even when a ScoreError passes
// through. Copying is barred because a copy would remove a second entry.
struct OpenScore {
  explicit OpenScore(const struct stat& info) { scoresOpen.emplace_back(info.st_dev, info.st_ino); }
  ~OpenScore() { scoresOpen.pop_back(); }
  OpenScore(const OpenScore&) = delete;
  OpenScore& operator=(const OpenScore&) = delete;
};

}  // namespace

CompiledScore compileScoreFile(const std::string& path) {
  std::string text, error;
  // The reader's line names the file first; the error names it once.
  if (!readWholeFile(path, scoreFileLimit, text, error))
    throw ScoreError{path, 0, error.substr(std::min(error.size(), path.size() + 2))};
  struct stat info {};
  // Comparing device and inode catches the same file under another spelling or through a link. If
  // stat fails this test is skipped, and the nesting limit below still ends a loop.
  if (stat(path.c_str(), &info) == 0) {
    for (const auto& [device, inode] : scoresOpen)
      if (device == info.st_dev && inode == info.st_ino)
        throw ScoreError{path, 0, "this effects bank leads back to the score that names it"};
  }
  // Tested before this file is added, so the outermost score counts as one of the maxScoreNesting
  // levels.
  if (scoresOpen.size() >= maxScoreNesting)
    throw ScoreError{path, 0,
                     "effects banks nested more than " + std::to_string(maxScoreNesting) + " deep"};
  // Has to live until compileScore returns, since importBank calls back into this function from
  // there.
  const OpenScore open(info);
  size_t slash = path.find_last_of('/');
  // 'songs/a.txt' gives 'songs' and a bare file name gives '.'. A file in the root gives empty
  // text, which still works because importBank adds the slash.
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  return compileScore(text, path, dir);
}
