// The host mail package's area list (TMPATH and TMBBS of [General]), the source when no
// AREAS key names another: each line a path, a tag and a type text, read upper-cased; a
// path not beginning with "/" lies below the host directory, and the netmail area is the
// host's NETMAIL directory.
#pragma once

#include <string>
#include <vector>

#include "config/area_list.h"
#include "config/areas/area_source.h"

namespace quelp {

class TmbbsAreaSource : public AreaSource {
 public:
  TmbbsAreaSource(std::string host_path, std::string list_path);
  std::string_view format_name() const override { return "TMBBS"; }
  const std::string& file() const override { return list_path_; }

  // The first line whose tag is `tag` (upper-cased), as the run has always looked areas
  // up; nullptr when there is none or that line gives no path.
  const AreaEntry* find(std::string_view tag) const override;
  // The host's NETMAIL directory.
  const AreaEntry* netmail_area() const override { return &netmail_; }
  // A value containing "NETMAIL" is the netmail area (and the list is not read for it),
  // any other a tag of the list.
  AreaLookup look_up_message_area(std::string_view area) override;
  // The list began with a UTF-8 byte order mark, which was skipped.
  bool began_with_byte_order_mark() const override { return list_.began_with_byte_order_mark(); }

 protected:
  std::optional<AreaSourceFault> read(std::vector<AreaEntry>& areas,
                                      std::vector<AreaSourceNote>& notes) override;

 private:
  std::string host_path_;
  std::string list_path_;
  AreaList list_;
  AreaEntry netmail_;
  // For each line of the list, its entry in areas(), or -1 for a line without a path.
  std::vector<int> entry_of_line_;
};

}  // namespace quelp
