// Helpers shared by the fuzz targets.
#include "fuzz/fuzz_support.h"

#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <vector>

namespace quelp::fuzz {

namespace {

// Empty until scratch_directory() has made the directory; remove_scratch reads it at exit to know
// what to delete.
std::string made_scratch;

// Runs through atexit, which abort() skips, so the files of a failed check stay on disk. Errors go
// into ec and are dropped, since nothing can act on them during exit.
void remove_scratch() {
  std::error_code ec;
  if (!made_scratch.empty()) std::filesystem::remove_all(made_scratch, ec);
}

// Loops over the messages of a base, and over the lines and characters of one text.
// Generous against what a base of a fuzzing input can hold (a few hundred kilobytes).
constexpr long kMessageSteps = 100000;
constexpr long kTextSteps = 4000000;

// The answers are thrown away: the calls are made for what they do on a damaged base. The caller
// must have read the header of the current message first.
void read_header_fields(MessageBase& base) {
  base.get_from_name();
  base.get_to_name();
  base.get_subject();
  base.get_cost();
  base.get_date_text();
  base.get_time_text();
  base.get_reply_to();
  base.get_first_reply();
  base.get_next_reply();
  base.get_message_number();
  base.get_message_number_alias();
  base.get_orig_address();
  base.get_dest_address();
  base.is_local();
  base.is_crash();
  base.is_kill_sent();
  base.is_sent();
  base.is_file_attach();
  base.is_return_receipt_request();
  base.is_audit_request();
  base.is_return_receipt();
  base.is_file_request();
  base.is_received();
  base.is_private();
  base.is_deleted();
  base.always_true();
  base.get_position();
}

// Each pass starts with its own rewind, because the pass before leaves the position at the end of
// the text and the next loop would otherwise not run at all.
void read_text_every_way(MessageBase& base) {
  base.rewind_text();
  StepLimit lines("reading text lines", kTextSteps);
  // The width changes with each line, from 1 up to 90 and then back to 1 (90 % 90 + 1), so that
  // wrapping is tried at many widths within one text.
  for (uint16_t width = 1; !base.is_end_of_text(); width = static_cast<uint16_t>(width % 90 + 1)) {
    lines.step();
    base.read_text_line(width);
    base.is_line_continued();
  }
  base.rewind_text();
  StepLimit chars("reading text characters", kTextSteps);
  while (!base.is_end_of_text()) {
    chars.step();
    base.read_char();
  }
  base.rewind_text();
  StepLimit stored("reading stored lines", kTextSteps);
  while (!base.is_end_of_text()) {
    stored.step();
    base.read_stored_line();
  }
  base.rewind_text();
  StepLimit visible("reading visible lines", kTextSteps);
  while (!base.is_end_of_text()) {
    visible.step();
    base.read_visible_line(79);
  }
  // Back to a remembered place in the text, as a reader paging back does.
  base.rewind_text();
  base.read_text_line(40);
  // The place is taken after the first line, so the jump back lands inside the text and the second
  // line is read twice.
  const int64_t at = base.get_text_position();
  base.read_text_line(40);
  base.set_text_position(at);
  base.read_text_line(40);
}

}  // namespace

const std::string& scratch_directory() {
  if (made_scratch.empty()) {
    const char* base = getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/quelp-fuzz-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable buffer with its own
    // terminating zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
      perror("mkdtemp");
      abort();
    }
    made_scratch = name.data();
    // Registered just once, since later calls find made_scratch filled and skip this block.
    atexit(remove_scratch);
  }
  return made_scratch;
}

// Only builds the path and creates nothing. A slash at the end of the name is kept, as in "host/".
std::string scratch_file(std::string_view name) {
  return scratch_directory() + "/" + std::string(name);
}

void empty_directory(const std::string& path) {
  std::error_code ec;
  // With ec given, a directory that is missing or can't be opened yields no entries, so the call
  // does nothing.
  for (const auto& entry : std::filesystem::directory_iterator(path, ec)) {
    std::error_code ignored;
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

// The first byte is the low one: 0x34 0x12 gives 0x1234. With a single byte left, that byte is the
// value and the high half stays 0.
uint16_t InputReader::u16() {
  const std::string_view two = bytes(2);
  uint16_t value = 0;
  for (size_t i = 0; i < two.size(); ++i)
    value |= static_cast<uint16_t>(uint8_t(two[i]) << (8 * i));
  return value;
}

std::string_view InputReader::bytes(size_t count) {
  // at_ never exceeds size_, so the subtraction can't wrap. The run returned points into the input
  // itself and lives only as long as the input does.
  const size_t take = std::min(count, size_ - at_);
  std::string_view run(reinterpret_cast<const char*>(data_) + at_, take);
  at_ += take;
  return run;
}

void StepLimit::step() {
  // Exactly limit_ steps are allowed; with a limit of 3 the fourth call aborts.
  if (++steps_ > limit_) {
    fprintf(stderr, "quelp fuzz: more than %ld steps %s; the loop does not end\n", limit_, loop_);
    abort();
  }
}

void check(bool condition, const char* what) {
  if (!condition) {
    fprintf(stderr, "quelp fuzz: %s\n", what);
    abort();
  }
}

// Expects an open base and leaves it open. The last-read writes come at the end, after the walks
// and the search have seen the base as it was given.
long walk_base(MessageBase& base, bool same_both_ways) {
  base.get_last_read(0);
  base.get_last_read(1);
  base.get_last_read(77);
  base.count_messages();
  base.highest_message_number();
  StepLimit forward("walking forward", kMessageSteps);
  for (base.seek_message(0); base.seek_found(); base.seek_next()) {
    forward.step();
    base.read_message_header();
    read_header_fields(base);
    read_text_every_way(base);
  }
  // The number of the last message is kept for the last-read record written below; the seek also
  // places the backward walk.
  const uint32_t last = base.seek_last_message();
  StepLimit backward("walking backward", kMessageSteps);
  for (; base.seek_found(); base.seek_prev()) {
    backward.step();
    base.read_message_header();
    base.get_to_name();
  }
  // Compares counts only, not which messages were met. A caller passes false where the numbers may
  // not fit and the two walks could differ.
  check(!same_both_ways || forward.steps() == backward.steps(),
        "walking forward and walking backward met different numbers of messages");
  StepLimit search("searching addressees", kMessageSteps);
  for (base.start_addressee_search("Sysop", "All"); base.search_found(); base.search_next()) {
    search.step();
    base.get_to_name();
    base.get_subject();
  }
  base.set_last_read(1, last);
  base.set_last_read(5, 12345);
  base.get_last_read(1);
  base.get_last_read(5);
  return forward.steps();
}

}  // namespace quelp::fuzz
