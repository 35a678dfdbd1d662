// The known keys and the nearest one to a misspelt key.
#include "config/config_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "test_util.h"

namespace quelp {
namespace {

TEST(ConfigKeysTest, NearestKnownKeyWithinTwoEdits) {
  const struct {
    const char* word;
    SectionKind section;
    const char* nearest;
  } cases[] = {
      {"SENDERADRESS", SectionKind::kMessage, "SENDERADDRESS"},
      {"RECIPIENT", SectionKind::kMessage, ""},
      {"SUBJ", SectionKind::kMessage, ""},
      {"SUBJCT", SectionKind::kMessage, "SUBJECT"},
      {"MSGTXT", SectionKind::kMessage, "MSGTEXT"},
      {"AREAS", SectionKind::kMessage, "AREA"},
      {"NUMMSG", SectionKind::kGeneral, "NUMMSGS"},
      {"TMBS", SectionKind::kGeneral, "TMBBS"},
      {"LOGFLE", SectionKind::kGeneral, "LOGFILE"},
      {"AREA", SectionKind::kGeneral, ""},
      {"TMPATH", SectionKind::kMessage, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(nearest_known_key(c.word, c.section), c.nearest);
  }
}

TEST(ConfigKeysTest, EveryKeyKnownInItsSectionOnly) {
  for (const char* key : {"TMPATH", "TMBBS", "NUMMSGS", "LOGFILE", "ECHOTOSSLOG", "TZUTC", "CHRS",
                          "PID", "CHARSET"}) {
    EXPECT_NE(find_known_key(key, SectionKind::kGeneral), nullptr) << key;
    EXPECT_EQ(find_known_key(key, SectionKind::kMessage), nullptr) << key;
  }
  for (const char* key : {"SENDDATE", "SENDERNAME", "SENDERADDRESS", "RECNAME", "RECADDRESS",
                          "SUBJECT", "AREA", "FLAGS", "ORIGIN", "INCLUDE", "MSGTEXT"}) {
    EXPECT_NE(find_known_key(key, SectionKind::kMessage), nullptr) << key;
  }
  // A message may name its own code page.
  EXPECT_NE(find_known_key("CODEPAGE", SectionKind::kGeneral), nullptr);
  EXPECT_NE(find_known_key("CODEPAGE", SectionKind::kMessage), nullptr);
  EXPECT_TRUE(find_known_key("MSGTEXT", SectionKind::kMessage)->repeats);
  EXPECT_TRUE(find_known_key("NUMMSGS", SectionKind::kGeneral)->required);
  EXPECT_FALSE(find_known_key("LOGFILE", SectionKind::kGeneral)->required);
}

// The fuzz targets of the configuration work from a dictionary of its words: every key of
// the table is one of them, so that the fuzzer reaches what each key does.
TEST(ConfigKeysTest, FuzzDictionaryHoldsEveryKey) {
  const std::string dictionary =
      testing::read_file(QUELP_SOURCE_DIR "/tests/fuzz/configuration.dict");
  ASSERT_FALSE(dictionary.empty());
  for (const KnownKey& key : known_keys()) {
    EXPECT_NE(dictionary.find("\n\"" + std::string(key.name) + "\"\n"), std::string::npos)
        << key.name;
  }
}

}  // namespace
}  // namespace quelp
