// In-process benchmarks of the paths a run spends its time on: saving one message into a
// *.MSG directory (empty and holding 10,000 messages) and into a JAM base, empty and well
// filled, and reading a configuration of 255 message sections. Built only with
// `make bench`.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compose/message_composer.h"
#include "config/config_file.h"
#include "config/general_settings.h"
#include "config/message_definition.h"
#include "config/outgoing_message.h"
#include "jam/jam_base.h"
#include "jam/jam_base_header.h"
#include "jam/jam_index_record.h"
#include "jam/jam_message_header.h"
#include "msgdir/msg_dir_base.h"
#include "msgdir/msg_dir_listing.h"
#include "squish/squish_base.h"
#include "squish/squish_base_header.h"
#include "squish/squish_frame_header.h"
#include "squish/squish_hash.h"
#include "squish/squish_index_record.h"
#include "squish/squish_message_header.h"

namespace {

namespace fs = std::filesystem;

// A fresh directory under the temporary directory, removed with its contents.
class ScratchDir {
 public:
  // TMPDIR decides the place when it is set and not empty; otherwise the directory is made under
  // /tmp. mkdtemp writes the final name over the six X characters, which is why the template is
  // copied into a writable buffer that ends in a zero byte. Without a directory no benchmark could
  // measure anything, so a failure ends the process.
  ScratchDir() {
    const char* base = getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/quelp-bench-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) abort();
    path_ = buf.data();
  }
  ~ScratchDir() {
    // With an error code remove_all reports a failure instead of throwing; an exception leaving a
    // destructor would end the process.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // A copy would own the same path, and the first of the two to go would remove the directory
  // under the other.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Replaces whatever the file held. An empty vector still makes the file, which is how
// make_jam_base gets its empty .jlr.
void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The form of base_path depends on the kind: the callers pass a directory with its trailing slash
// for *.MSG, and a stem without extension for JAM and Squish.
quelp::OutgoingMessage sample_message(const std::string& base_path, bool netmail,
                                      quelp::BaseKind kind) {
  quelp::OutgoingMessage m;
  m.send_today = true;
  m.is_netmail = netmail;
  m.kind = kind;
  m.from_name = "Bench Sysop";
  m.orig_address = quelp::FidoAddress{2, 280, 5555, 0};
  m.to_name = "All";
  m.dest_address = quelp::FidoAddress{2, 280, 1, 0};
  m.subject = "Benchmark message";
  m.msgid = "2:280/5555.0 0badcafe";
  m.origin = "The Bench BBS (2:280/5555.0)";
  m.base_path = base_path;
  m.text_lines[0] = "A line of text as a canned message carries it.";
  m.text_lines[1] = "And a second one.";
  // The marker takes the entry after the last line, so this text is two lines long.
  m.text_lines[2] = quelp::kEndOfText;
  return m;
}

// One message as the program posts it: open the base, compose, save, close.
bool post_once(quelp::MessageBase& base, const quelp::OutgoingMessage& m) {
  // The path has to be set before open_base, which takes no path of its own.
  base.set_base_path(m.base_path);
  if (base.open_base() != 0) return false;
  uint16_t saved = 0;
  // Two results are checked: an empty return means the message was composed and included, while
  // the code of the saving comes back through saved. Only both together count as a post, so a
  // message left out cannot pass for a fast save.
  const bool included = !quelp::compose_and_save(base, m, saved).has_value();
  (void)base.close_base();
  return included && saved == 0;
}

// --- *.MSG directory ---------------------------------------------------------------

void BM_MsgDirSave(benchmark::State& state) {
  const int existing = static_cast<int>(state.range(0));
  ScratchDir dir;
  const std::string area = dir.path() + "/area";
  fs::create_directory(area);
  // Stored messages of the usual size: a header and a short text.
  const std::vector<uint8_t> stored(400, 0x20);
  // The numbers run from 1 without a gap. With 0 the loop writes nothing and the directory stays
  // empty.
  for (int n = 1; n <= existing; ++n) write_bytes(area + "/" + std::to_string(n) + ".msg", stored);
  const quelp::OutgoingMessage m = sample_message(area + "/", false, quelp::BaseKind::kMsgDir);
  // Read after the directory is filled, so the difference taken at the end counts only listings
  // made while the loop runs.
  const uint64_t listed_before = quelp::directory_listings_read();
  for (auto _ : state) {
    // A new object for each pass, so construction and opening are part of the measured time, as
    // they are for a message the program posts.
    quelp::MsgDirBase base;
    if (!post_once(base, m)) {
      state.SkipWithError("save failed");
      break;
    }
    // post_once has already closed the base; the object still knows the number it gave, and the
    // file to remove is named from it.
    const int32_t number = base.get_message_number();
    state.PauseTiming();
    // Keep the directory at its size: the next message takes the same number again.
    fs::remove(area + "/" + std::to_string(number) + ".msg");
    state.ResumeTiming();
  }
  // The saves number from the listing kept for the run: the directory is listed once,
  // whatever its size, and the time per message stays that of an empty directory.
  state.counters["listings"] =
      static_cast<double>(quelp::directory_listings_read() - listed_before);
}
// Runs once on an empty directory and once on 10,000 files. Real time is used because saving waits
// on the file system, and CPU time would leave that waiting out.
BENCHMARK(BM_MsgDirSave)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// --- JAM base ----------------------------------------------------------------------

// Writes a JAM base holding `count` messages of one header and a short text each.
void make_jam_base(const std::string& stem, uint32_t count) {
  using namespace quelp;
  const std::string text = "A line of text as a canned message carries it.\r";
  // Sized to the base header from the start, because the encoder fills bytes that must already
  // exist. The message headers are then appended behind it.
  std::vector<uint8_t> header_file(jam_base_header_layout::kSize);
  JamBaseHeader base_header = new_jam_base_header(1700000000u);
  base_header.active_msgs = count;
  encode_jam_base_header(base_header, header_file);
  std::vector<uint8_t> index_file;
  std::string text_file;
  index_file.reserve(count * jam_index_record_layout::kSize);
  header_file.reserve(header_file.size() + count * jam_message_header_layout::kSize);
  for (uint32_t n = 0; n < count; ++n) {
    JamMessageHeader h;
    h.signature = kJamSignature;
    h.revision = 1;
    h.msgid_crc = h.reply_crc = h.password_crc = 0xFFFFFFFF;
    // Numbers follow the position: the record at index n belongs to message base_msg_num + n,
    // which is how a JAM reader finds a message by its number.
    h.msg_num = base_header.base_msg_num + n;
    h.attribute = kJamAttrLocal | kJamAttrTypeEcho;
    // Taken before the text is appended below, so it is the start of this message's text. The text
    // is 47 bytes long, which gives the offsets 0, 47, 94 and so on.
    h.txt_offset = static_cast<uint32_t>(text_file.size());
    h.txt_len = static_cast<uint32_t>(text.size());
    // Likewise taken before the header is appended: the index record must hold where the header
    // starts, not where it ends.
    const uint32_t at = static_cast<uint32_t>(header_file.size());
    std::array<uint8_t, jam_message_header_layout::kSize> record{};
    encode_jam_message_header(h, record);
    header_file.insert(header_file.end(), record.begin(), record.end());
    std::array<uint8_t, jam_index_record_layout::kSize> index{};
    encode_jam_index_record(JamIndexRecord{0x12345678u, at}, index);
    index_file.insert(index_file.end(), index.begin(), index.end());
    text_file += text;
  }
  write_bytes(stem + ".jhr", header_file);
  write_bytes(stem + ".jdx", index_file);
  write_bytes(stem + ".jdt", std::vector<uint8_t>(text_file.begin(), text_file.end()));
  // The last-read file belongs to the base but has no records yet.
  write_bytes(stem + ".jlr", {});
}

void BM_JamSave(benchmark::State& state) {
  const uint32_t existing = static_cast<uint32_t>(state.range(0));
  ScratchDir dir;
  const std::string stem = dir.path() + "/echo";
  // Built once, outside the timed loop. Nothing is removed between passes, so the base grows by
  // one message with each save; the run that begins with 0 messages is empty only for its first
  // save.
  make_jam_base(stem, existing);
  const quelp::OutgoingMessage m = sample_message(stem, false, quelp::BaseKind::kJam);
  for (auto _ : state) {
    quelp::JamBase base;
    if (!post_once(base, m)) {
      state.SkipWithError("save failed");
      break;
    }
  }
}
BENCHMARK(BM_JamSave)->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// --- Squish base -------------------------------------------------------------------

// Writes a Squish base holding `count` messages of a short text each, their frames back
// to back and linked, one index record each.
void make_squish_base(const std::string& stem, uint32_t count) {
  using namespace quelp;
  const std::string text = "A line of text as a canned message carries it.\r";
  // The length counts the message header and the text but not the frame header. The step from one
  // frame to the next needs that too, hence the separate frame_size.
  const uint32_t length = static_cast<uint32_t>(squish_message_header_layout::kSize + text.size());
  const uint32_t frame_size = static_cast<uint32_t>(squish_frame_header_layout::kSize) + length;
  SquishBaseHeader base_header = new_squish_base_header("echo");
  // Holds the place of the base header, which can only be encoded after the loop, when the frame
  // offsets and the next UID are known.
  std::vector<uint8_t> data_file(squish_base_header_layout::kSize);
  std::vector<uint8_t> index_file;
  // The count is widened first so that the product is not computed in 32 bits.
  data_file.reserve(data_file.size() + size_t{count} * frame_size);
  index_file.reserve(size_t{count} * squish_index_record_layout::kSize);
  for (uint32_t n = 0; n < count; ++n) {
    const uint32_t at = static_cast<uint32_t>(data_file.size());
    // All frames have the same size, so both neighbours follow from this frame's own offset. Of
    // three frames the first links to at + frame_size and back to 0, the middle one links both
    // ways, and the last has 0 as its next. A single frame has 0 on both sides. The two equal
    // lengths mean that the message fills its frame.
    SquishFrameHeader frame{kSquishFrameId,
                            n + 1 < count ? at + frame_size : 0,
                            n > 0 ? at - frame_size : 0,
                            length,
                            length,
                            0,
                            kSquishFrameNormal,
                            0};
    SquishMessageHeader h;
    h.attribute = kSquishAttrLocal | kSquishAttrUid;
    h.to = "All";
    // Takes the current UID and moves the counter on, so the base header ends up holding the first
    // UID not yet used.
    h.uid = base_header.uid++;
    std::array<uint8_t, squish_frame_header_layout::kSize> frame_bytes{};
    std::array<uint8_t, squish_message_header_layout::kSize> header_bytes{};
    encode_squish_frame_header(frame, frame_bytes);
    encode_squish_message_header(h, header_bytes);
    data_file.insert(data_file.end(), frame_bytes.begin(), frame_bytes.end());
    data_file.insert(data_file.end(), header_bytes.begin(), header_bytes.end());
    data_file.insert(data_file.end(), text.begin(), text.end());
    std::array<uint8_t, squish_index_record_layout::kSize> index{};
    // The hash is of the same name as h.to, so the index and the message header agree on the
    // recipient.
    encode_squish_index_record(SquishIndexRecord{at, h.uid, squish_name_hash("All")}, index);
    index_file.insert(index_file.end(), index.begin(), index.end());
    // Only the first frame sets the start of the chain, while the last one is overwritten on each
    // pass. With no messages neither is touched and the new header's values stay.
    if (n == 0) base_header.begin_frame = at;
    base_header.last_frame = at;
  }
  base_header.num_msg = base_header.high_msg = count;
  // The end of the last frame, where the next one is to be appended. It equals the file size
  // because nothing follows the frames.
  base_header.end_frame = static_cast<uint32_t>(data_file.size());
  // Encodes over the bytes set aside at the front; the frames behind them stay as they are.
  encode_squish_base_header(base_header, data_file);
  write_bytes(stem + ".sqd", data_file);
  write_bytes(stem + ".sqi", index_file);
}

void BM_SquishSave(benchmark::State& state) {
  const uint32_t existing = static_cast<uint32_t>(state.range(0));
  ScratchDir dir;
  const std::string stem = dir.path() + "/echo";
  // As with the JAM base, the filling is not timed and the saves stay in the base, so it grows
  // during the run.
  make_squish_base(stem, existing);
  const quelp::OutgoingMessage m = sample_message(stem, false, quelp::BaseKind::kSquish);
  for (auto _ : state) {
    quelp::SquishBase base;
    if (!post_once(base, m)) {
      state.SkipWithError("save failed");
      break;
    }
  }
}
BENCHMARK(BM_SquishSave)->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// --- Configuration -----------------------------------------------------------------

std::string configuration_text(int sections) {
  std::string text = "% Benchmark configuration\r\n[General]\r\nTMPATH host/\r\nTMBBS TM.BBS\r\n";
  text += "NUMMSGS " + std::to_string(sections) + "\r\n";
  for (int n = 1; n <= sections; ++n) {
    text += "\r\n[MESSAGE-" + std::to_string(n) + "]\r\n";
    text += "% message " + std::to_string(n) + "\r\n";
    text += "SENDDATE 00-00 ALL\r\nSENDERNAME Bench Sysop\r\nSENDERADDRESS 2:280/5555.0\r\n";
    text += "RECNAME All\r\nRECADDRESS 2:280/0.0\r\nSUBJECT Notice " + std::to_string(n) + "\r\n";
    text += "AREA LOCAL\r\nORIGIN The Bench BBS\r\n";
    text += "MSGTEXT A line of text as a canned message carries it.\r\n";
    text += "MSGTEXT And a second one.\r\n";
  }
  return text;
}

// Everything a run reads from its configuration: the general part and every section.
void BM_ReadConfiguration(benchmark::State& state) {
  const int sections = static_cast<int>(state.range(0));
  ScratchDir dir;
  const std::string path = dir.path() + "/QUELP.CFG";
  const std::string text = configuration_text(sections);
  write_bytes(path, std::vector<uint8_t>(text.begin(), text.end()));
  for (auto _ : state) {
    // Opened anew on each pass, so opening the file is measured together with reading it.
    quelp::ConfigFile config;
    if (config.open(path).has_value()) {
      state.SkipWithError("configuration not readable");
      break;
    }
    quelp::GeneralSettings settings;
    quelp::read_general_settings(config, settings);
    // One object takes all the sections in turn, each read into the same place.
    quelp::MessageDefinition definition;
    // The counter is an int although the section number is passed as 8 bits: at 255 an 8-bit
    // counter would wrap to 0, never exceed the count, and the loop would not end.
    for (int n = 1; n <= settings.message_count; ++n) {
      quelp::read_message_definition(config, static_cast<uint8_t>(n), definition);
    }
    // Nothing else uses what was read; this keeps the compiler from dropping work whose result
    // looks unused.
    benchmark::DoNotOptimize(definition);
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
// 255 is the highest section number that fits the 8 bits passed to read_message_definition.
BENCHMARK(BM_ReadConfiguration)->Arg(255)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs the benchmarks registered above and takes the library's own options,
// such as a filter by name.
BENCHMARK_MAIN();
