// The bounded walk through a whole base.
#include "base_walk.h"

namespace quelp::testing {

namespace {

// A base of 5000 messages still passes and the 5001st gives false, so a sound base walked here has
// to stay below both bounds.
constexpr int kMessageGuard = 5000;
constexpr int kTextGuard = 200000;

}  // namespace

bool reads_to_the_end(MessageBase& base) {
  base.get_last_read(0);
  base.get_last_read(1);
  base.get_last_read(77);
  int steps = 0;
  // What the getters return is dropped; the damaged base just has to come back from each call, and
  // only a loop passing its bound gives false.
  for (base.seek_message(0); base.seek_found(); base.seek_next()) {
    if (++steps > kMessageGuard) return false;
    base.read_message_header();
    base.get_from_name();
    base.get_to_name();
    base.get_subject();
    base.get_date_text();
    base.get_time_text();
    base.get_orig_address();
    base.get_dest_address();
    base.get_message_number();
    base.is_deleted();
    // Each pass over the text reads up to its end, so the next one needs the text rewound first.
    base.rewind_text();
    int lines = 0;
    while (!base.is_end_of_text()) {
      base.read_text_line(static_cast<uint16_t>(1 + lines % 90));
      if (++lines > kTextGuard) return false;
    }
    base.rewind_text();
    int chars = 0;
    while (!base.is_end_of_text()) {
      base.read_char();
      if (++chars > 10 * kTextGuard) return false;
    }
    base.rewind_text();
    base.read_visible_line(79);
  }
  steps = 0;
  for (base.start_addressee_search("Sysop", "All"); base.search_found(); base.search_next()) {
    if (++steps > kMessageGuard) return false;
    base.get_to_name();
  }
  steps = 0;
  for (base.seek_last_message(); base.seek_found(); base.seek_prev()) {
    if (++steps > kMessageGuard) return false;
  }
  base.count_messages();
  return true;
}

}  // namespace quelp::testing
