// AreaSource: where the areas of the node are defined (the host's area list or a tosser's
// own configuration), answering tag -> base kind, path and the area's own address. The
// rest of the program asks this interface and never learns which format it read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bases/base_kind.h"
#include "support/dos_codes.h"
#include "support/io_failure.h"

namespace quelp {

// A line of a file: FILE:LINE in the sysop's words; line 0 stands for the file as a whole.
struct SourcePlace {
  std::string file;
  uint32_t line = 0;
};

// "FILE:LINE" ("FILE" for line 0).
std::string place_text(const SourcePlace& place);

// Why an area takes no message from this program.
enum class AreaRefusal {
  kNone,
  kPassthrough,  // the tosser keeps no base for it
  kBad,          // the tosser's area for mail it could not place
  kDupe,         // the tosser's area for duplicates
};

// "a pass-through area", "the tosser's bad area", "the tosser's dupe area"; "" for kNone.
std::string_view area_refusal_text(AreaRefusal refusal);

struct AreaEntry {
  std::string tag;  // as the source writes it
  BaseKind kind = BaseKind::kMsgDir;
  // The base: the directory of a *.MSG area, the stem of a JAM or Squish base. A path
  // beginning with "/" is used as it is; the TMBBS list's own paths come after TMPATH.
  std::string path;
  // The same path in the case the source writes it (the TMBBS list is read upper-cased):
  // the name a base that is still to be made gets.
  std::string path_as_written;
  bool is_netmail = false;
  AreaRefusal refusal = AreaRefusal::kNone;
  // The area's own address as the source writes it (fidoconfig -a, crashmail's aka);
  // empty when the source gives it none.
  std::string address;
  SourcePlace defined_at;
};

// The first area of `areas` whose tag is `tag` ignoring case; nullptr when none.
const AreaEntry* find_area(const std::vector<AreaEntry>& areas, std::string_view tag);

// A fault that keeps the source from being read: the code is a DOS result code of a file
// step, or kAreaSourceInvalid when the text itself is wrong.
struct AreaSourceFault {
  uint16_t code = 0;
  std::string what;   // e.g. "reading included file", "misplaced endif"
  std::string path;   // the file a file step failed on; empty for a fault in the text
  SourcePlace where;  // the line at fault (an include line for its file); empty file: none
};

// The code of a fault in the text of the source (a misplaced endif, an include loop).
inline constexpr uint16_t kAreaSourceInvalid = kDosInvalidData;

// The fault as the fatal line shows it: a fault at a line names the file and line after
// what failed ("reading included file areas.inc at config:31").
IoFailure fault_failure(const AreaSourceFault& fault);

// Something the source was read past that the sysop may want to know (--check says it).
struct AreaSourceNote {
  std::string what;
  SourcePlace where;
};

struct AreaLookup {
  const AreaEntry* area = nullptr;
  std::optional<AreaSourceFault> fault;
};

// Adds the area unless one of the same tag is there already (then the note says so and
// the earlier one stays).
void add_area(std::vector<AreaEntry>& areas, AreaEntry area, std::vector<AreaSourceNote>& notes);

class AreaSource {
 public:
  virtual ~AreaSource() = default;

  // Reads the source at the first call; every later call gives the first call's answer.
  [[nodiscard]] std::optional<AreaSourceFault> load();

  // Every area read, in the order the source defines them (none before load).
  const std::vector<AreaEntry>& areas() const { return areas_; }
  // The area whose tag is `tag` ignoring case; nullptr when none.
  virtual const AreaEntry* find(std::string_view tag) const;
  // The area a message's AREA value names, reading the source first (the fault when it
  // cannot be read): the area of that tag; failing that, for a value containing
  // "NETMAIL" (in capitals, as the run has always read it), the netmail area. No area
  // when there is none.
  virtual AreaLookup look_up_message_area(std::string_view area);
  // The netmail area: the first one the source defines; nullptr when it defines none.
  virtual const AreaEntry* netmail_area() const;
  const std::vector<AreaSourceNote>& notes() const { return notes_; }

  // The format's name as the AREAS key writes it ("FIDOCONFIG").
  virtual std::string_view format_name() const = 0;
  // The file the source reads first.
  virtual const std::string& file() const = 0;
  // That file began with a UTF-8 byte order mark, which was skipped.
  virtual bool began_with_byte_order_mark() const { return false; }

 protected:
  // Fills areas and notes; called once.
  [[nodiscard]] virtual std::optional<AreaSourceFault> read(std::vector<AreaEntry>& areas,
                                                            std::vector<AreaSourceNote>& notes) = 0;

 private:
  bool loaded_ = false;
  std::optional<AreaSourceFault> fault_;
  std::vector<AreaEntry> areas_;
  std::vector<AreaSourceNote> notes_;
};

// A source read from the one file it is made with (and what that file includes).
class FileAreaSource : public AreaSource {
 public:
  explicit FileAreaSource(std::string path) : path_(std::move(path)) {}
  const std::string& file() const override { return path_; }

 private:
  std::string path_;
};

}  // namespace quelp
