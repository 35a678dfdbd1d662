// The option list.
#include "tools/option_list.h"

#include <string_view>

#include "support/platform.h"

namespace quelp {

namespace {

// Prints a fixed list of options, one array entry per printed line. Indent, option column and
// description column are part of the literals, so nothing is measured or padded when the list is
// shown. A description that runs on takes an entry of its own, filled with blanks up to the
// column, as the second --calendar line does.
constexpr std::string_view kOptionLines[] = {
    "Options:",
    "  CONFIG              the configuration file (QUELP.CFG when none is named)",
    "  /F, -f, --force     post even if Quelp already ran today",
    "  --strict            exit 1 when a due message was not posted",
    "  /?, -h, --help      the usage screen; -h and --help add this list",
    "  --version           the version line",
    "  -n, --dry-run       show what a run would post, and write nothing",
    "  --date YYYY-MM-DD   with --dry-run: the day to show (today when not given)",
    "  -v, --verbose       with --dry-run: also the full text of each message",
    "  --check             check the configuration and the area list (FILE:LINE: lines)",
    "  --list AREA|PATH    list the messages of an area's base, or of a base by its path",
    "  --read AREA NUMBER  show one message of an area's base",
    "  --json              with --list, --read or --calendar: print JSON",
    "  --no-kludges        with --read: leave out the control lines",
    "  --all               with --list: show deleted messages too",
    "  --create AREA|PATH  make an empty base for an area, or at PATH.jhr (JAM) or PATH/",
    "  --calendar [YYYY-MM] the month's days with the messages due on each, today marked",
    "                      (this month when none is given)",
};

}  // namespace

// The blank line comes first to set the list off from the text above it; the entries then follow
// in array order.
void show_option_list() {
  console_line("");
  for (std::string_view line : kOptionLines) console_line(line);
}

}  // namespace quelp
