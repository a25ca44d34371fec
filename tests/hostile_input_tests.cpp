// Hostile input and hostile places for output, handed to every program as a
// user (or a script gone wrong) would: folders, devices and pipes where a
// file belongs, files far larger than their format allows, pictures that
// claim billions of pixels, scores that name themselves, a full disk, clock
// options that would never let a run end. Each row is one such case: its
// exit status, its one line on stderr, and that nothing at the folder
// changed apart from what the row allows (no file lost, no temporary file
// left). The programs are stopped by the harness after 10 s: a hang fails
// its row rather than the whole suite.
// Test file labels: none
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/card_fixture.h"
#include "support/player_song.h"
#include "support/program_run.h"
#include "support/s3m_builder.h"

namespace {

namespace fs = std::filesystem;

// The paths of these three programs are looked up once and shared by the tests; the other programs
// enter the rows through the LARK_ macros.
const std::string larkcard = programPath("larkcard");
const std::string larkmute = programPath("larkmute");
const std::string larkplay = programPath("larkplay");

// Only the first four colours are written out; the other twelve are zero by aggregate
// initialisation.
const uint8_t colours[16][3] = {{0, 0, 0}, {10, 20, 30}, {40, 50, 60}, {63, 0, 0}};

// The string is built from iterators, so its length comes from the vector and zero bytes inside a
// module or picture are kept.
std::string text(const std::vector<uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

// The stream is a temporary that closes at the end of the statement, so the file is complete
// before the next line runs. An existing file is emptied first, and a relative path lands in the
// current directory.
void writeText(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// What stands at each path under a folder: its kind and, for a file, its
// bytes. Two snapshots are equal when nothing was added, removed or changed.
std::map<std::string, std::string> snapshot(const std::string& folder) {
  // The map is keyed by the path relative to the folder, so snapshots of one folder compare
  // directly. A folder that cannot be read makes the iterator an end iterator, which leaves the
  // map short or empty rather than throwing.
  std::map<std::string, std::string> seen;
  std::error_code ignored;
  for (auto it = fs::recursive_directory_iterator(folder, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    const fs::path& p = it->path();
    const std::string name = fs::relative(p, folder).string();
    // The status is that of the entry itself, so a symbolic link is noted as a link and not
    // followed. Pipes, sockets and devices get only their kind: opening a pipe with no writer to
    // read its bytes would block the test itself.
    const fs::file_status status = fs::symlink_status(p, ignored);
    if (fs::is_regular_file(status)) {
      const std::string bytes = readText(p.string());
      // A hash stands in for the bytes, which keeps failure messages short. Equal strings hash
      // alike within one run of the test program, and both snapshots of a row are taken in the
      // same run.
      seen[name] = "file of " + std::to_string(bytes.size()) + " bytes, hash " +
                   std::to_string(std::hash<std::string>{}(bytes));
    } else {
      seen[name] = "kind " + std::to_string(static_cast<int>(status.type()));
    }
  }
  return seen;
}

// PNG chunks by hand: a header that claims what it likes.
std::string pngChunk(const std::string& type, const std::string& data) {
  // PNG numbers are stored with the most significant byte first, so a length of 13 becomes 00 00
  // 00 0D. The braces make a string of exactly four characters, zeros included.
  const auto be32 = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  // The checksum covers the type and the data but not the length, so these two are joined first
  // and the length is put in front afterwards.
  const std::string body = type + data;
  const auto crc = static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
  return be32(static_cast<uint32_t>(data.size())) + body + be32(crc);
}

// An interlaced RGBA PNG of 65,535 x 65,535 pixels in under 80 bytes.
std::string hugePng() {
  // The 13 header bytes are width and height (00 00 FF FF is 65535), then depth 8, colour type 6
  // for RGBA, and a last byte of 1 for interlacing. That claims 4,294,836,225 pixels, far over the
  // 134,217,728 in the expected message, while the whole file is 8 + 25 + 20 + 12 = 65 bytes.
  const std::string header = {0, 0, '\xff', '\xff', 0, 0, '\xff', '\xff', 8, 6, 0, 0, 1};
  const std::string idat = {'\x78', '\x9c', '\x63', 0, 0, 0, 0, 1};
  return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", idat) +
         pngChunk("IEND", "");
}

// A picture larkconvert takes: 64 x 40 grey pixels, one filter byte a row.
std::string smallPng() {
  // The uncompressed image is 40 rows of 65 bytes, 2600 in all: a zero filter byte, which means
  // the row is stored unfiltered, then 64 greys. The grey wraps at 256, so the last pixel (63, 39)
  // is 252 + 117 = 369, kept as 113.
  std::string raw;
  for (int y = 0; y < 40; ++y) {
    raw += '\0';
    for (int x = 0; x < 64; ++x) raw += static_cast<char>((x * 4 + y * 3) & 0xFF);
  }
  // compressBound gives the worst-case length, so the buffer cannot be too small. compress then
  // overwrites size with the length really used, and the resize below cuts the unused tail, which
  // would otherwise end up inside the IDAT chunk.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size,
           reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
  packed.resize(size);
  const std::string header = {0, 0, 0, 64, 0, 0, 0, 40, 8, 0, 0, 0, 0};
  return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", packed) +
         pngChunk("IEND", "");
}

// A module whose instruments are all samples: nothing the FM voices play.
std::vector<uint8_t> sampleOnlyModule() {
  // Starts from the working song, so the instrument types are the only thing that differs. The
  // order count at 0x20 and the instrument count at 0x22 are little-endian, and the instrument
  // pointers follow the 0x60-byte header and the order list, two bytes each.
  std::vector<uint8_t> bytes = buildS3m(playerSong());
  const size_t orders = bytes[0x20] | (bytes[0x21] << 8);
  const size_t count = bytes[0x22] | (bytes[0x23] << 8);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = 0x60 + orders + 2 * i;
    // A pointer counts units of 16 bytes: the bytes 10 00 give 0x0010, so that instrument starts
    // at 0x100. Its first byte is its type, and 1 marks a sample. The indexing is unchecked, so
    // this holds only for a module whose pointers lie inside it.
    bytes[16 * static_cast<size_t>(bytes[at] | (bytes[at + 1] << 8))] = 1;
  }
  return bytes;
}

// A tmpfs of 64 KiB, mounted for the test where the test may mount (as
// root in a container or on a CI machine); otherwise its rows are skipped.
struct SmallDisk {
  std::string path;
  // False when the mount was refused. The path is then a plain folder on the surrounding file
  // system with no 64 KiB limit, so a test that relies on running out of room must look here
  // first.
  bool mounted = false;
  explicit SmallDisk(const std::string& where) : path(where) {
    fs::create_directories(path);
    // mount returns 0 on success. A refusal is only recorded, not reported, so that the suite can
    // also run without root.
    mounted = mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0;
  }
  ~SmallDisk() {
    // The detaching form of unmounting takes the disk out of the tree at once, even if a program
    // still holds a file on it open. Only the mount goes; the folder beneath stays for the owner
    // to remove.
    if (mounted) umount2(path.c_str(), MNT_DETACH);
  }
  // Leaves about free bytes of room.
  void fill(size_t free) const {
    // Fills in two passes: whole blocks for speed, then single bytes up to the first refusal.
    // Files already on the disk take room too, so the blocks may fail early; the stream then stays
    // failed and the later writes do nothing.
    std::ofstream filler(path + "/filler", std::ios::binary);
    const std::string block(1024, 'f');
    // With free at 0 this asks for 63 blocks of 1 KiB, one short of the 64 KiB disk. The count is
    // unsigned, so free must stay below 64 KiB or the subtraction would wrap to a huge number.
    for (size_t k = 0; k < 64 - free / 1024 - 1; ++k) filler << block;
    filler.flush();
    // Each byte is flushed by itself, because a buffered byte would hide the refusal that ends the
    // loop. The limit of 4096 keeps the loop finite where the disk was never mounted.
    for (int k = 0; k < 4096 && filler; ++k) filler << 'f' << std::flush;  // to the last page
  }
};

// One row of a table that runHostile works through. An empty setup leaves the base folder as it
// is, and args are passed to program as they stand.
struct Hostile {
  std::string what;
  std::function<void()> setup;  // makes the folder's hostile contents
  std::string program;
  std::vector<std::string> args;
  // The rows expect 0 for a run that completes, 1 for a file or output that is refused, and 2 for
  // a command line that is refused.
  int status;
  std::string line;                       // a regular expression for the whole of stderr
  // Names are relative to the card folder, as snapshot writes them. A path listed here may appear
  // or change but need not, so the list permits an output without proving that it was made.
  std::vector<std::string> changed = {};  // paths allowed to appear or change
  bool needsDisk = false;
};

// A card folder with music, a greeting and a song for the player.
void baseFolder() {
  // The card's own song in the folder, so that larkcard plays it by name.
  writeText("adlib.s3m", text(buildS3m(playerSong())));
  // Every file is written by relative name into the current directory, so each caller makes a
  // CardFolder first.
  const std::vector<uint8_t> palette = paletteRecord(colours);
  writeText("image.pal", text(palette));
  static int fill = 3;
  // Draws diagonal bands of 8 x 8 blocks in all 16 colours: the pixel (16, 8) gets 2 + 1 + 3 = 6,
  // and (639, 199) gets (79 + 24 + 3) % 16 = 10.
  const auto pattern = [](int x, int y) { return (x / 8 + y / 8 + fill) % 16; };
  writeText("screenh.dat", text(bandFile(640, 200, pattern)));
  writeText("screenl.dat", text(bandFile(640, 200, pattern)));
  writeText("song.s3m", text(buildS3m(playerSong())));
  writeText("effects.s3m", text(buildS3m(playerEffects())));
  writeText("photo.png", smallPng());
  writeText("hello.txt", "Happy New Year\n");
  fs::create_directory("card");
  fs::create_directory("empty");
  // This file and out.s3m stand where the programs are asked to write. Their contents are unlike
  // any real output, so a refused run that touched them shows up as a changed hash in the
  // snapshot.
  writeText("card/image.pal", "an old card's palette, kept");
  writeText("out.s3m", "a module made before, kept");
  writeText("page.html", "<p><script id=\"lark-files\" type=\"application/json\">{}</script>");
}

// Escapes the characters that mean something in a regular expression, so that a message can be
// matched word for word. In the replacement, $& is the matched character itself: x.wav becomes
// x\.wav, whose dot no longer matches just any character.
std::string literal(const std::string& s) {
  return std::regex_replace(s, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

// Runs each row in a fresh folder, so no row sees what an earlier one left. The order matters:
// base files, then the row's setup, then the first snapshot, so that the hostile contents count as
// there from the start, then the program and the second snapshot.
void runHostile(const std::vector<Hostile>& rows, bool diskMounted) {
  for (const Hostile& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.needsDisk && !diskMounted) continue;
    CardFolder folder;
    baseFolder();
    if (row.setup) row.setup();
    std::map<std::string, std::string> before = snapshot(folder.path);
    // The dummy audio driver lets SDL programs run on a machine without a sound device. The 10 is
    // the limit in seconds that turns a hang into a failed row.
    const ProgramResult run = runProgram(row.program, row.args, {"SDL_AUDIODRIVER=dummy"}, 10);
    EXPECT_EQ(run.exitCode, row.status) << run.err;
    // The whole of stderr must match, so an empty pattern demands silence. A dot does not match a
    // newline here, so a pattern ending in .* and one newline still allows only a single line.
    EXPECT_TRUE(std::regex_match(run.err, std::regex(row.line))) << run.err;
    std::map<std::string, std::string> after = snapshot(folder.path);
    // Looks at every name before the permitted ones are erased, so a leftover temporary file is
    // reported by name even when its row allows outputs.
    for (const auto& [name, what] : after)
      EXPECT_EQ(name.find(".part"), std::string::npos) << "left behind: " << name;
    // Erasing the path from both maps makes the comparison below blind to it, whether the file is
    // new, changed or absent.
    for (const std::string& allowed : row.changed) {
      before.erase(allowed);
      after.erase(allowed);
    }
    EXPECT_EQ(before, after) << "the folder changed";
  }
}

// The disk is mounted in its own place for the whole table: a full disk's
// rows write into disk/, which holds what is written there beforehand.
class HostileInput : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X characters, so it needs a writable array and
    // not a string literal. GoogleTest calls SetUp for each test, so each test gets a disk of its
    // own.
    char name[] = "/tmp/lark-small-disk-XXXXXX";
    disk = std::make_unique<SmallDisk>(mkdtemp(name));
  }
  void TearDown() override {
    // The path is copied first because reset destroys the object that holds it. The disk must be
    // unmounted before remove_all, since a folder that is still a mount point cannot be removed.
    const std::string path = disk->path;
    disk.reset();
    fs::remove_all(path);
  }
  // Owns the mount from SetUp to TearDown; the tests only borrow it.
  std::unique_ptr<SmallDisk> disk;
};

// Input that is no regular file, or is too large, must be refused by name and kind. Reading
// /dev/zero would never reach an end, and opening a pipe that has no writer would wait until the
// harness stops the program. The last row is the exception: a pipe named greeting.txt counts as no
// greeting, so the run succeeds and may leave card.html.
TEST_F(HostileInput, ReadsAreBoundedAndTakeOnlyFiles) {
  // Returns a setup function that makes the pipe when its row runs, in that row's own folder. A
  // failed assertion leaves only the setup function, so the row still goes on to run its program.
  const auto fifo = [](const char* name) { return [name] { ASSERT_EQ(mkfifo(name, 0600), 0); }; };
  // Two million bytes is nearly twice the 1 MiB (1,048,576 bytes) named in the expected message.
  // The setup function below holds this string by reference, which works because runHostile
  // returns before the string goes out of scope.
  const std::string bigGreeting(2'000'000, 'x');
  const std::string pipe = "it is a pipe, not a file";
  const std::string folder = "it is a folder, not a file";
  const std::string device = "it is a device, not a file";
  runHostile(
      {
          {"a PNG claiming 65535 x 65535 pixels",
           [] { writeText("huge.png", hugePng()); },
           LARK_CONVERT,
           {"huge.png", "new"},
           1,
           literal("larkconvert: huge.png: the picture is 65535 x 65535 pixels, more than the "
                   "134217728 a card can be made from\n")},
          {"a folder as the song to render",
           nullptr,
           larkplay,
           {"card", "--wav", "x.wav"},
           1,
           literal("larkplay: cannot open card: " + folder + "\n")},
          {"a folder as the effects module",
           nullptr,
           larkplay,
           {"song.s3m", "--effects", "card", "--wav", "x.wav"},
           1,
           literal("larkplay: cannot open card: " + folder + "\n")},
          {"a folder to dump",
           nullptr,
           LARK_S3MDUMP,
           {"card"},
           1,
           literal("s3mdump: card: " + folder + "\n")},
          {"/dev/zero as a score",
           nullptr,
           LARK_MAKESONG,
           {"/dev/zero", "out.s3m"},
           1,
           literal("/dev/zero: " + device + "\n")},
          {"a score whose effects bank is /dev/zero",
           [] { writeText("z.score", "effects \"/dev/zero\"\n"); },
           LARK_MAKESONG,
           {"z.score", "out.s3m"},
           1,
           literal("/dev/zero: " + device + "\n")},
          {"/dev/zero as the song",
           nullptr,
           larkplay,
           {"/dev/zero"},
           1,
           literal("larkplay: cannot open /dev/zero: " + device + "\n")},
          {"/dev/zero to dump",
           nullptr,
           LARK_S3MDUMP,
           {"/dev/zero"},
           1,
           literal("s3mdump: /dev/zero: " + device + "\n")},
          {"/dev/zero as the page template",
           nullptr,
           LARK_LARKPACK,
           {".", "-o", "card.html", "--template", "/dev/zero"},
           1,
           literal("larkpack: the card page /dev/zero: " + device + "\n")},
          {"/dev/zero as the greeting",
           nullptr,
           LARK_CONVERT,
           {"--greeting", "/dev/zero", "card"},
           1,
           literal("larkconvert: /dev/zero: " + device + "\n")},
          {"a greeting of two million bytes",
           [&bigGreeting] { writeText("big.txt", bigGreeting); },
           LARK_CONVERT,
           {"--greeting", "big.txt", "card"},
           1,
           literal("larkconvert: big.txt: 2000000 bytes, more than the 1 MiB such a file may "
                   "hold\n")},
          {"a pipe as the picture",
           fifo("fifo.png"),
           LARK_CONVERT,
           {"fifo.png", "new"},
           1,
           literal("larkconvert: fifo.png: " + pipe + "\n")},
          {"a pipe as the song",
           fifo("fifo.s3m"),
           larkplay,
           {"fifo.s3m", "--wav", "x.wav"},
           1,
           literal("larkplay: cannot open fifo.s3m: " + pipe + "\n")},
          {"a pipe to dump",
           fifo("fifo.s3m"),
           LARK_S3MDUMP,
           {"fifo.s3m"},
           1,
           literal("s3mdump: fifo.s3m: " + pipe + "\n")},
          {"a pipe as the page template",
           fifo("fifo.html"),
           LARK_LARKPACK,
           {".", "-o", "card.html", "--template", "fifo.html"},
           1,
           literal("larkpack: the card page fifo.html: " + pipe + "\n")},
          {"a pipe as the card's greeting counts as none, as in the card",
           fifo("greeting.txt"),
           LARK_LARKPACK,
           {".", "-o", "card.html", "--template", "page.html"},
           0,
           "",
           {"card.html"}},
      },
      disk->mounted);
}

// An effects bank may be a score that names a bank of its own, so a circle would lead on without
// end. Both rows must also leave the old out.s3m as it was, since neither lists it as allowed to
// change.
TEST_F(HostileInput, ScoresThatNameThemselvesAreRefused) {
  runHostile(
      {
          {"a score whose effects bank is itself",
           [] { writeText("self.score", "effects \"self.score\"\n"); },
           LARK_MAKESONG,
           {"self.score", "out.s3m"},
           1,
           literal("./self.score: this effects bank leads back to the score that names it\n")},
          {"two scores naming each other",
           [] {
             // Neither file names itself, so comparing a score with its own bank would not find
             // this circle. The path goes from a to b and back to a, and the message names
             // a.score, where it closes.
             writeText("a.score", "effects \"b.score\"\n");
             writeText("b.score", "effects \"a.score\"\n");
           },
           LARK_MAKESONG,
           {"a.score", "out.s3m"},
           1,
           literal("./a.score: this effects bank leads back to the score that names it\n")},
      },
      disk->mounted);
}

// A device node of the full device's numbers at name (root makes its own,
// so a fault could never take the machine's /dev/full), else /dev/full.
std::string deviceName(const std::string& name) {
  // Must make the same choice as deviceAt: root gets the local name that deviceAt creates, and
  // others get the system's device, for which deviceAt creates nothing.
  return getuid() == 0 ? name : "/dev/full";
}
std::function<void()> deviceAt(const std::string& name) {
  return [name] {
    if (getuid() == 0) {
      // On Linux, major 1 and minor 7 are the numbers of /dev/full, which refuses each write as if
      // the disk were full. Making such a node takes root's rights. The node lies inside the card
      // folder, so replacing it with a file would change its kind in the snapshot.
      ASSERT_EQ(mknod(name.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    }
  };
}

TEST_F(HostileInput, OutputsThatAreNotFilesAreNeverReplaced) {
  // bind creates the socket's entry in the current directory, and close leaves that entry behind,
  // so the program finds a socket with nobody listening.
  const auto socketAt = [] {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, "socket");
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
  };
  // The argument and the expected message are both built from this one name, so a row holds for
  // root and for other users alike.
  const std::string dev = deviceName("device");
  const std::string gif = deviceName("device.gif");
  runHostile(
      {
          {"larkpack onto an empty folder",
           nullptr,
           LARK_LARKPACK,
           {".", "-o", "empty", "--template", "page.html"},
           1,
           literal("larkpack: cannot write empty: it is a folder\n")},
          {"larkpack onto a device",
           deviceAt("device"),
           LARK_LARKPACK,
           {".", "-o", dev, "--template", "page.html"},
           1,
           literal("larkpack: cannot write " + dev + ": it is a device\n")},
          {"a preview onto a device: no card files either",
           deviceAt("device"),
           LARK_CONVERT,
           {"--preview", dev, "photo.png", "card"},
           1,
           literal("larkconvert: cannot write " + dev + ": it is a device\n")},
          {"an icon onto a device",
           deviceAt("device"),
           LARK_MAKEPICTURE,
           {"--icon", "32", dev},
           1,
           literal("makepicture: cannot write " + dev + ": it is a device\n")},
          {"a song onto a socket",
           socketAt,
           LARK_MAKESONG,
           {std::string(LARK_ASSETS) + "/src/effects.score", "socket"},
           1,
           literal("makesong: cannot write socket: it is a socket\n")},
          {"the card files onto a folder named image.pal",
           [] { fs::create_directory("new"), fs::create_directory("new/screenl.dat"); },
           LARK_CONVERT,
           {"photo.png", "new"},
           1,
           literal("larkconvert: cannot write new/screenl.dat: it is a folder\n")},
          {"a WAV onto a folder",
           nullptr,
           larkplay,
           {"song.s3m", "--wav", "card"},
           1,
           literal("larkplay: cannot write card: it is a folder\n")},
          {"a screenshot onto a folder",
           nullptr,
           larkmute,
           {"--sim", "--key-at", "1", "--screenshot-at", "0.5", "card"},
           1,
           literal("larkmute: cannot write card: it is a folder\n")},
          {"a trace onto a device",
           deviceAt("device"),
           larkmute,
           {"--sim", "--key-at", "1", "--trace", dev},
           1,
           literal("larkmute: cannot write " + dev + ": it is a device\n")},
          {"an FM log onto a pipe",
           [] { ASSERT_EQ(mkfifo("log", 0600), 0); },
           larkplay,
           {"song.s3m", "--wav", "x.wav", "--seconds", "1", "--fm-log", "log"},
           1,
           literal("larkplay: cannot write log: it is a pipe\n")},
          {"a recording onto a device",
           deviceAt("device.gif"),
           larkmute,
           {"--record", gif, "--seconds", "0.2"},
           1,
           literal("larkmute: cannot write " + gif + ": it is a device\n")},
      },
      disk->mounted);
}

// The disk holds 64 KiB: a card's picture files do not fit, and once filled
// nothing does. What was there before stays as it was.
TEST_F(HostileInput, AFullDiskLosesNothing) {
  if (!disk->mounted) GTEST_SKIP() << "a small tmpfs cannot be mounted here (needs root)";
  const std::string d = disk->path;
  // These files stay on the disk through all the cases. An empty file and two with known contents
  // show whether a failed write has cut short or replaced what was there.
  writeText(d + "/image.pal", "an old palette, kept");
  writeText(d + "/greeting.txt", "");
  writeText(d + "/out.s3m", "an old module, kept");
  // This is the system's text for a full disk. It has no characters special to a regular
  // expression, so it can be joined both to escaped text and to a raw pattern.
  const std::string space = ": No space left on device\n";
  struct Case {
    std::string what;
    // When false, the program starts with room and runs out partway through its output; when true,
    // there is no room from the start.
    bool fill;  // the disk is full before the program starts
    std::string program;
    std::vector<std::string> args;
    int status;
    std::string line;
  };
  // The pattern for the card files accepts either screen file, because either may be the one that
  // no longer fits. The recording's pattern leaves the reason open and fixes only the program, the
  // path and the single line.
  const std::vector<Case> cases = {
      {"the card files",
       false,
       LARK_CONVERT,
       {"photo.png", d},
       1,
       "larkconvert: cannot write " + literal(d) + "/screen[hl]\\.dat" + space},
      {"the greeting's copy",
       true,
       LARK_CONVERT,
       {"--greeting", "hello.txt", d},
       1,
       literal("larkconvert: cannot write " + d + "/greeting.txt" + space)},
      {"a WAV",
       false,
       larkplay,
       {"song.s3m", "--wav", d + "/x.wav", "--seconds", "5"},
       1,
       literal("larkplay: cannot write " + d + "/x.wav" + space)},
      {"a screenshot",
       true,
       larkmute,
       {"--sim", "--key-at", "1", "--screenshot-at", "0.5", d + "/s.png"},
       1,
       literal("larkmute: cannot write " + d + "/s.png" + space)},
      {"a module over an old one",
       true,
       LARK_MAKESONG,
       {std::string(LARK_ASSETS) + "/src/song.score", d + "/out.s3m"},
       1,
       literal("makesong: cannot write " + d + "/out.s3m" + space)},
      {"a trace",
       false,
       larkmute,
       {"--sim", "--key-at", "20", "--trace", d + "/t.txt"},
       1,
       literal("larkmute: cannot write " + d + "/t.txt" + space)},
      {"an FM log",
       false,
       larkplay,
       {"song.s3m", "--wav", "x.wav", "--seconds", "20", "--fm-log", d + "/fm.log"},
       1,
       literal("larkplay: cannot write " + d + "/fm.log" + space)},
      {"a recording",
       true,
       larkmute,
       {"--record", d + "/v.gif", "--seconds", "2", "--scale", "1", "--fps", "10"},
       1,
       "larkmute: cannot write " + literal(d) + "/v\\.gif.*\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CardFolder folder;
    baseFolder();
    // Frees the room taken by the previous case. In the first round there is no filler, which
    // remove does not count as an error.
    fs::remove(d + "/filler");
    if (c.fill) disk->fill(0);
    // Taken after the filling, so the filler itself counts as there before. The snapshot is of the
    // disk and not of the card folder, where some cases name a second output such as x.wav.
    const std::map<std::string, std::string> before = snapshot(d);
    const ProgramResult run = runProgram(c.program, c.args, {"SDL_AUDIODRIVER=dummy"}, 10);
    EXPECT_EQ(run.exitCode, c.status) << run.err;
    EXPECT_TRUE(std::regex_match(run.err, std::regex(c.line))) << run.err;
    EXPECT_EQ(snapshot(d), before) << "the disk's files changed";
  }
}

// Clock options that would never let a run end are refused at the command
// line; a recording ends with its video whatever its key time says; a WAV
// file that could not hold the run is refused before any work.
TEST_F(HostileInput, EveryRunEnds) {
  // Already a regular expression, with its brackets escaped, so refused adds it after literal has
  // done its work; passing it through literal as well would escape it twice.
  const std::string retry = " \\(try --help\\)\n";
  const auto refused = [&](const std::string& program, const std::string& line) {
    return literal(program + ": " + line) + retry;
  };
  // The upper limit is one day: 24 x 3600 = 86400 seconds.
  const std::string start = "--sim-start needs a number from 0 to 86400";
  const std::string step = "--sim-step needs a number from 0.000001 to 1";
  const std::string key = "--key-at needs a number from 0 to 86400";
  // Rows with status 2 lie outside a limit, some only just: 86400.5 against 86400, scale 13
  // against 12, 44000 seconds against 43000. Rows with status 0 try the limits themselves and must
  // finish within the harness's 10 s. The smallest step is the hardest of these, as half a second
  // in steps of 0.000001 is 500,000 steps.
  runHostile(
      {
          {"a start far past a day",
           nullptr,
           larkmute,
           {"--sim-start", "100000000000000000000"},
           2,
           refused("larkmute", start)},
          {"a start far before midnight",
           nullptr,
           larkmute,
           {"--sim-start", "-100000000000000000000"},
           2,
           refused("larkmute", start)},
          {"a start just past a day",
           nullptr,
           larkmute,
           {"--sim-start", "86400.5"},
           2,
           refused("larkmute", start)},
          {"a step of 10 to the 300th",
           nullptr,
           larkmute,
           {"--sim-step", "1" + std::string(300, '0')},
           2,
           refused("larkmute", step)},
          {"a step of a picosecond, which the float clock never sees",
           nullptr,
           larkcard,
           {"--sim-step", "0.000000000001"},
           2,
           refused("larkcard", step)},
          {"a recording with a step of 1e9",
           nullptr,
           larkcard,
           {"--record", "o.gif", "--seconds", "0.3", "--sim-step", "1000000000"},
           2,
           refused("larkcard", step)},
          {"a key after a million seconds",
           nullptr,
           larkmute,
           {"--key-at", "1000000"},
           2,
           refused("larkmute", key)},
          {"a negative key time", nullptr, larkmute, {"--key-at=-1"}, 2, refused("larkmute", key)},
          {"the largest step and start run to their end",
           nullptr,
           larkmute,
           {"--sim-start", "86400", "--sim-step", "1", "--key-at", "3"},
           0,
           ""},
          {"the smallest step runs to its end",
           nullptr,
           larkmute,
           {"--sim-step", "0.000001", "--key-at", "0.5"},
           0,
           ""},
          {"a recording stops at its length whatever the key says",
           nullptr,
           larkmute,
           {"--record", "k.gif", "--seconds", "1", "--key-at", "80000", "--scale", "1", "--fps",
            "10"},
           0,
           "",
           {"k.gif"}},
          {"a scale the recorder cannot make",
           nullptr,
           larkmute,
           {"--record", "o.mp4", "--scale", "13"},
           2,
           refused("larkmute", "--scale with --record needs a whole number from 1 to 12")},
          {"a window scale past 16",
           nullptr,
           larkmute,
           {"--sim", "--scale", "17"},
           2,
           refused("larkmute", "--scale needs a whole number from 1 to 16")},
          {"a WAV file over 4 GiB from the player",
           nullptr,
           larkplay,
           {"song.s3m", "--wav", "big.wav", "--seconds", "44000"},
           2,
           refused("larkplay", "--seconds with --wav is at most 43000: a WAV file holds no more")},
          {"a player's --seconds past a day",
           nullptr,
           larkplay,
           {"song.s3m", "--seconds", "1000000000"},
           2,
           refused("larkplay", "--seconds needs a number from 0 to 86400")},
          {"a WAV file over 4 GiB from the card",
           nullptr,
           larkcard,
           {"--wav", "big.wav", "--key-at", "50000"},
           2,
           refused("larkcard",
                   "--wav needs the first --key-at at most 42900: a WAV file holds no more")},
      },
      disk->mounted);
}

// A card that fails at its start (here a greeting it cannot show) writes
// none of the files its run would have: no screenshot, trace or WAV.
TEST_F(HostileInput, AFailedStartWritesNothing) {
  // 61 narrow characters are one more than the 60 cells of the text field, so the greeting is
  // refused while the rest of the card is in order.
  const auto badGreeting = [] { writeText("greeting.txt", std::string(61, 'x') + "\n"); };
  // Leaves the wording after the line number open, since these rows are about the files and not
  // the message. Each row puts its program's name in front.
  const std::string line = "greeting.txt: line 1.*\n";
  // No row lists a path as allowed to change, so even the screenshot asked for at time 0 must not
  // appear.
  runHostile(
      {
          {"the silent card",
           badGreeting,
           larkmute,
           {"--sim", "--screenshot-at", "0", "s.png", "--screenshot-at", "9", "t.png", "--trace",
            "t.txt"},
           1,
           "larkmute: " + line},
          {"the card with music",
           badGreeting,
           larkcard,
           {"--sim", "--wav", "w.wav", "--trace", "t.txt", "--screenshot-at", "0", "s.png"},
           1,
           "larkcard: " + line},
          {"a recording",
           badGreeting,
           larkcard,
           {"--record", "v.gif", "--seconds", "1"},
           1,
           "larkcard: " + line},
      },
      disk->mounted);
}

// The card tells what is wrong with its music on one line and runs as it
// always has.
TEST_F(HostileInput, TheCardSaysWhatIsWrongWithItsMusic) {
  const std::vector<uint8_t> song = buildS3m(playerSong());
  // Gives a setup function that replaces one of the modules baseFolder has just written. The bytes
  // are captured by value because the function runs long after this call has returned.
  const auto module = [](const char* name, std::string bytes) {
    return [name, bytes] { writeText(name, bytes); };
  };
  // 200 bytes keep the whole 96-byte header, so the file is still recognised as a module, but what
  // the header's pointers lead to is cut off.
  const std::string cut = text(song).substr(0, 200);
  const std::string samples = text(sampleOnlyModule());
  // The key press one second in ends the simulated run, so the rows do not depend on the harness
  // to stop them.
  const std::vector<std::string> run = {"--sim", "--key-at", "1"};
  // Each row expects status 0: bad music costs a line on stderr but never the run. The last two
  // rows expect silence, which sets a missing module, a normal state for a card, apart from a
  // damaged one.
  runHostile(
      {
          {"an empty song", module("adlib.s3m", ""), larkcard, run, 0,
           literal("larkcard: adlib.s3m is empty\n")},
          {"a PNG as the song", module("adlib.s3m", smallPng()), larkcard, run, 0,
           literal("larkcard: adlib.s3m is not an S3M module\n")},
          {"a song cut short", module("adlib.s3m", cut), larkcard, run, 0,
           literal("larkcard: adlib.s3m is cut short or damaged: its instruments or patterns "
                   "lie past its end\n")},
          {"a song of samples only", module("adlib.s3m", samples), larkcard, run, 0,
           literal("larkcard: adlib.s3m has no AdLib instruments (sample instruments are not "
                   "played)\n")},
          {"an empty effects module", module("effects.s3m", ""), larkcard, run, 0,
           literal("larkcard: effects.s3m is empty\n")},
          {"effects of samples only", module("effects.s3m", samples), larkcard, run, 0,
           literal("larkcard: effects.s3m has no AdLib instruments (sample instruments are not "
                   "played)\n")},
          {"a card whose music is fine says nothing", nullptr, larkcard, run, 0, ""},
          {"a card without music says nothing",
           [] { fs::remove("adlib.s3m"), fs::remove("effects.s3m"); }, larkcard, run, 0, ""},
      },
      disk->mounted);
}

// SIGTERM ends a long run as a key does: the card through its exit fade,
// the player at once, each with status 130 and its files whole.
TEST_F(HostileInput, ASignalEndsALongRun) {
  // This test does without runHostile because it sends a signal and then looks inside the files
  // the programs leave.
  CardFolder folder;
  baseFolder();
  // The key time of a whole day keeps the run from ending by itself before the signal comes, 0.3 s
  // after the start.
  const ProgramResult card =
      runProgram(larkmute, {"--sim", "--key-at", "86400", "--trace", "t.txt"}, {}, 0.3, SIGTERM);
  // The program must catch the signal and exit with 130 itself; a process killed outright by
  // SIGTERM is reported by a shell as 128 + 15 = 143.
  EXPECT_EQ(card.exitCode, 130);
  EXPECT_EQ(card.err, "");
  // The last event in the trace, without its time, must be the return to text mode. This shows
  // that the card went through its normal ending and that the trace was written to its end.
  EXPECT_EQ(afterTime(splitLines(readText("t.txt")).back()), "mode text");
  const ProgramResult player =
      runProgram(larkplay, {"song.s3m", "--wav", "x.wav", "--seconds", "40000"}, {}, 0.3, SIGTERM);
  EXPECT_EQ(player.exitCode, 130);
  // Only a small part of the 40000 seconds can have been rendered, yet the WAV must be readable
  // and hold samples.
  EXPECT_FALSE(readWavSamples("x.wav").empty());
  // Both programs wrote into this folder, so one pass at the end covers the temporary files of
  // either.
  for (const auto& entry : fs::directory_iterator("."))
    EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
}

}  // namespace
