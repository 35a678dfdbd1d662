// Writes the seed corpora of the fuzz targets: bases written by the program's own writer
// (the poster's composing into a JAM base and a *.MSG directory) and configurations and
// an area list taken from the example setup, also behind a UTF-8 byte order mark.
//   fuzz_make_seeds <repository> <corpus-directory>
#include <stdio.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compose/message_composer.h"
#include "config/outgoing_message.h"
#include "jam/jam_base.h"
#include "msgdir/msg_dir_base.h"
#include "msgdir/stored_message.h"
#include "squish/squish_base.h"
#include "test_util.h"

namespace {

using quelp::testing::read_file;
using quelp::testing::write_file;

// Low byte first, as InputReader::u16 reads it: 300 becomes 0x2C 0x01. Bits above the sixteenth
// are dropped, so a packed file must stay below 65536 bytes or the target would split the seed in
// the wrong places.
std::string u16(size_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// Fills the structure directly instead of going through a configuration, so send_today is set by
// hand. The netmail flag also turns on crash and kill_file_sent, and kEndOfText follows the two
// lines of text.
quelp::OutgoingMessage message(bool netmail, const std::string& to, const std::string& text) {
  quelp::OutgoingMessage m;
  m.send_today = true;
  m.is_netmail = netmail;
  m.from_name = "Example Sysop";
  m.orig_address = {2, 280, 5555, 7};
  m.to_name = to;
  m.dest_address = {1, 10, 20, 0};
  m.subject = "Seed message";
  m.kill_file_sent = netmail;
  m.crash = netmail;
  m.msgid = "2:280/5555.7 0123abcd";
  m.origin = "The Example BBS (2:280/5555.7)";
  m.text_lines[0] = text;
  m.text_lines[1] = "second line";
  m.text_lines[2] = std::string(quelp::kEndOfText);
  return m;
}

// The messages every base seed holds: netmail-like, echo, a long text, another addressee.
std::vector<quelp::OutgoingMessage> seed_messages() {
  // The long text is 501 characters with a single blank in the middle, so narrower widths must
  // break inside a word. The last message opens with a control line, ended by the CR within the
  // same string.
  return {message(true, "Sysop", "Hello there."), message(false, "All", "An echo message."),
          message(false, "All", std::string(250, 'w') + " " + std::string(250, 'v')),
          message(false, "Somebody Else",
                  "\x01"
                  "PID: seed\rwith a control line")};
}

void post_all(quelp::MessageBase& base) {
  for (const quelp::OutgoingMessage& m : seed_messages()) {
    uint16_t saved = 0;
    // Saving can fail in two ways, by the returned failure or by a code other than 0 in saved.
    // Either one ends the program, so no seed is packed from a base that lacks a message.
    if (quelp::compose_and_save(base, m, saved) || saved != 0) {
      fprintf(stderr, "a seed message was not saved\n");
      exit(1);
    }
  }
  // Gives the seeds last-read records too, so a target starts from data in that part of the base
  // as well.
  base.set_last_read(1, 2);
  base.set_last_read(3, 4);
}

void jam_seeds(const std::string& scratch, const std::string& out) {
  const std::string stem = scratch + "/seed";
  // Reads the files from disk at each call, so the same lambda packs the base first while empty
  // and later with its messages.
  auto pack = [&](const std::string& name) {
    const std::string jhr = read_file(stem + ".jhr"), jdt = read_file(stem + ".jdt"),
                      jdx = read_file(stem + ".jdx"), jlr = read_file(stem + ".jlr");
    // The layout jam_reader_fuzz takes apart: three lengths, then the three files. The last-read
    // file has no length because it is whatever remains.
    write_file(out + "/" + name,
               u16(jhr.size()) + u16(jdt.size()) + u16(jdx.size()) + jhr + jdt + jdx + jlr);
  };
  quelp::JamBase base;
  base.set_base_path(stem);
  if (base.create_base(0, 0) != 0 || base.open_base() != 0) exit(1);
  pack("empty-base");
  post_all(base);
  base.close_base();
  pack("four-messages");
}

void squish_seeds(const std::string& scratch, const std::string& out) {
  const std::string stem = scratch + "/squish";
  auto pack = [&](const std::string& name) {
    const std::string sqd = read_file(stem + ".sqd"), sqi = read_file(stem + ".sqi");
    // Only the .sqd file needs a length; the .sqi file is the rest of the seed.
    write_file(out + "/" + name, u16(sqd.size()) + sqd + sqi);
  };
  quelp::SquishBase base;
  base.set_base_path(stem);
  if (base.create_base(0, 0) != 0 || base.open_base() != 0) exit(1);
  pack("empty-base");
  post_all(base);
  // The base is closed before packing, so that the files are read once the base is done with them.
  base.close_base();
  pack("four-messages");
}

void msg_seeds(const std::string& scratch, const std::string& out) {
  const std::string dir = scratch + "/msgs";
  // A *.MSG base is a plain directory, so it is made here and opened without a create_base call.
  std::filesystem::create_directory(dir);
  quelp::MsgDirBase base;
  base.set_base_path(dir);
  if (base.open_base() != 0) exit(1);
  post_all(base);
  std::string files;
  for (const std::string& name : quelp::testing::list_dir(dir)) {
    const std::string bytes = read_file(dir + "/" + name);
    // std::stoi stops at the dot, so "3.msg" gives 3. The last-read file has no number and takes
    // 0, which msg_reader_fuzz turns back into its name.
    const int number = name == quelp::kLastReadFileName ? 0 : std::stoi(name);
    // Number, length and bytes for each file, in the order msg_reader_fuzz reads them. The top bit
    // of the number stays clear for these few messages, so the target writes their extension in
    // lower case.
    files += u16(number) + u16(bytes.size()) + bytes;
  }
  write_file(out + "/four-messages", files);
}

// The example's message sections as the posting target takes them: without [General],
// the include file at the top of the host tree.
std::string example_sections(const std::string& config) {
  // If the example lacks this section, find gives npos and substr throws, which stops the program
  // instead of writing a useless seed. The replace below does the same for a missing INCLUDE line.
  std::string sections = config.substr(config.find("[MESSAGE-1]"));
  const std::string from = "INCLUDE host/rules.txt";
  // The posting target passes over inputs whose include name holds a path separator, and its tree
  // keeps rules.txt at the top. With "host/" left in, this seed would be skipped.
  sections.replace(sections.find(from), from.size(), "INCLUDE rules.txt");
  return sections;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: fuzz_make_seeds <repository> <corpus-directory>\n");
    return 2;
  }
  const std::string repo = argv[1], corpus = argv[2];
  for (const char* target :
       {"config", "area_list", "jam_reader", "msg_reader", "squish_reader", "posting"}) {
    // Makes missing parents too and accepts directories that already exist, so the program can be
    // run again on the same corpus.
    std::filesystem::create_directories(corpus + "/" + target);
  }
  const std::string config = read_file(repo + "/examples/QUELP.CFG");
  const std::string area_list = read_file(repo + "/examples/host/TM.BBS");
  const std::string byte_order_mark = "\xEF\xBB\xBF";
  write_file(corpus + "/config/example", config);
  write_file(corpus + "/config/example-byte-order-mark", byte_order_mark + config);
  // The first line is the tag to look up and the rest is the list, as area_list_fuzz splits its
  // input.
  write_file(corpus + "/area_list/jam-area", "QUELP.TEST\n" + area_list);
  write_file(corpus + "/area_list/msg-area", "LOCAL\n" + area_list);
  write_file(corpus + "/area_list/missing-area", "NONE\n" + area_list);
  // The mark goes after the tag line, so that it is at the start of the list file the target
  // writes.
  write_file(corpus + "/area_list/byte-order-mark", "LOCAL\n" + byte_order_mark + area_list);
  write_file(corpus + "/posting/example", example_sections(config));
  // Six sections, to match NUMMSGS 6 in the posting target. Its clock stands on Monday 4 March
  // 2024, so 00-00 MON and 04-03 ALL are due and 01-01 ALL is not. Between them they name the JAM,
  // *.MSG and netmail areas, one whose base is missing and one not in the list.
  write_file(corpus + "/posting/every-area",
             "[MESSAGE-1]\nSENDDATE 00-00 ALL\nAREA QUELP.TEST\nINCLUDE rules.txt\nMSGTEXT jam\n"
             "[MESSAGE-2]\nSENDDATE 00-00 MON\nAREA LOCAL\nFLAGS CRA FAT\nMSGTEXT msg\n"
             "[MESSAGE-3]\nSENDDATE 00-00 ALL\nAREA NETMAIL\nFLAGS KFS FRQ\nINCLUDE absent.txt\n"
             "[MESSAGE-4]\nSENDDATE 00-00 ALL\nAREA GONE\n"
             "[MESSAGE-5]\nSENDDATE 04-03 ALL\nAREA UNKNOWN\n"
             "[MESSAGE-6]\nSENDDATE 01-01 ALL\nAREA LOCAL\n");

  // All three seed writers work in this one directory, under the separate names seed, msgs and
  // squish.
  quelp::testing::TempDir scratch;
  jam_seeds(scratch.path(), corpus + "/jam_reader");
  msg_seeds(scratch.path(), corpus + "/msg_reader");
  squish_seeds(scratch.path(), corpus + "/squish_reader");
  return 0;
}
