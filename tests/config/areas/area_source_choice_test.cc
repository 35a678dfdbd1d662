// Choosing the area source from the AREAS value of [General].
#include "config/areas/area_source_choice.h"

#include <gtest/gtest.h>

#include "config/areas/area_source_test_util.h"

namespace quelp {
namespace {

using testing::fault_text;
using testing::ScopedEnvironment;

// Hands AREAS values to make_area_source and checks that each gives either a source with its
// format and file or a fault without a source. FIDOCONFIG is set for the whole test, since the
// value "FIDOCONFIG" without a file takes its path from there.
TEST(AreaSourceChoiceTest, TheFormatAndItsFile) {
  ScopedEnvironment named("FIDOCONFIG", "/srv/fido/config");
  struct Case {
    const char* value;
    const char* format;  // "" when the value is at fault
    const char* file;    // or the fault
  };
  // The file is all that follows the format word, less the outer blanks, so "my config" keeps its
  // inner one.
  const Case cases[] = {
      {"", "TMBBS", "host/TM.BBS"},
      {"tmbbs", "TMBBS", "host/TM.BBS"},
      {"FIDOCONFIG /etc/fido/config", "FIDOCONFIG", "/etc/fido/config"},
      {"  fidoconfig\t/home/fido/my config  ", "FIDOCONFIG", "/home/fido/my config"},
      {"FIDOCONFIG", "FIDOCONFIG", "/srv/fido/config"},
      {"CrashMail /etc/crashmail.prefs", "CRASHMAIL", "/etc/crashmail.prefs"},
      {"AREASBBS /fido/areas.bbs", "AREASBBS", "/fido/areas.bbs"},
      {"CRASHMAIL", "", "13 AREAS CRASHMAIL names no file @QUELP.CFG:7"},
      {"GOLDED /etc/golded.cfg", "",
       "13 AREAS names no known format: GOLDED (FIDOCONFIG, CRASHMAIL, AREASBBS, TMBBS) "
       "@QUELP.CFG:7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // The last argument is the place of the AREAS line, which the faults repeat as "@QUELP.CFG:7".
    AreaSourceMade made = make_area_source(c.value, "host/", "host/TM.BBS", {"QUELP.CFG", 7});
    if (*c.format == '\0') {
      EXPECT_EQ(made.source, nullptr);
      EXPECT_EQ(fault_text(made.fault), c.file);
      continue;
    }
    ASSERT_NE(made.source, nullptr);
    EXPECT_EQ(made.fault, std::nullopt);
    EXPECT_EQ(made.source->format_name(), c.format);
    EXPECT_EQ(made.source->file(), c.file);
  }
}

}  // namespace
}  // namespace quelp
