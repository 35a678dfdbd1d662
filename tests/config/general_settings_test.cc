// Reading [General]: the three keys, the optional ones, the joined area list path, the message
// count.
#include "config/general_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_keys.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::TempDir;
using testing::write_file;

// One file and what must come out of it. In rows with error set, the test checks just the return
// value; their paths and count are not compared.
struct GeneralCase {
  const char* name;
  std::string contents;
  std::string host_path;
  std::string area_list_file;
  int message_count;
  bool error;
};

TEST(GeneralSettingsTest, Table) {
  // The count is kept modulo 256: 256 gives 0 and 300 gives 300 - 256 = 44. A word that is no
  // number gives 0 without an error, while a missing NUMMSGS is an error. The area list path is
  // TMPATH and TMBBS put end to end, so "/fido" and "TM.BBS" become "/fidoTM.BBS".
  const GeneralCase cases[] = {
      {"all keys", "[General]\nTMPATH /fido/\nTMBBS TM.BBS\nNUMMSGS 3\n", "/fido/", "/fido/TM.BBS",
       3, false},
      {"small letters", "[general]\ntmpath C:\\TM\\\ntmbbs tm.bbs\nnummsgs 12\n", "C:\\TM\\",
       "C:\\TM\\tm.bbs", 12, false},
      {"no final backslash joins without separator",
       "[GENERAL]\nTMPATH /fido\nTMBBS TM.BBS\n"
       "NUMMSGS 1\n",
       "/fido", "/fidoTM.BBS", 1, false},
      {"count not a number", "[GENERAL]\nTMPATH a/\nTMBBS b\nNUMMSGS many\n", "a/", "a/b", 0,
       false},
      {"count 256 wraps to 0", "[GENERAL]\nTMPATH a/\nTMBBS b\nNUMMSGS 256\n", "a/", "a/b", 0,
       false},
      {"count 300 wraps to 44", "[GENERAL]\nTMPATH a/\nTMBBS b\nNUMMSGS 300\n", "a/", "a/b", 44,
       false},
      {"count in hexadecimal", "[GENERAL]\nTMPATH a/\nTMBBS b\nNUMMSGS $10\n", "a/", "a/b", 16,
       false},
      {"missing NUMMSGS", "[GENERAL]\nTMPATH a/\nTMBBS b\n", "a/", "a/b", 0, true},
      {"missing TMBBS", "[GENERAL]\nTMPATH a/\nNUMMSGS 1\n", "a/", "a/", 1, true},
      {"missing section", "[MESSAGE-1]\nTMPATH a/\nTMBBS b\nNUMMSGS 1\n", "", "", 0, true},
      {"keys behind the next header", "[GENERAL]\n[MESSAGE-1]\nTMPATH a/\nTMBBS b\nNUMMSGS 1\n", "",
       "", 0, true},
  };
  TempDir dir;
  for (const GeneralCase& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir.file("Q.CFG"), c.contents);
    ConfigFile config;
    // open returns a failure if there is one, so an empty result means the file was opened.
    EXPECT_FALSE(config.open(dir.file("Q.CFG")).has_value());
    // A new record per row keeps values of an earlier row from hiding a key that was not read.
    GeneralSettings settings;
    EXPECT_EQ(read_general_settings(config, settings), !c.error);
    if (c.error) continue;  // the run ends before any value is used
    EXPECT_EQ(settings.host_path, c.host_path);
    EXPECT_EQ(settings.area_list_file, c.area_list_file);
    EXPECT_EQ(settings.message_count, c.message_count);
  }
}

// The two parts are cut before they are joined: 100 characters of TMPATH to 80 and 30 of TMBBS to
// 12. The joined path may therefore be 92 long and is not cut to 80 again.
TEST(GeneralSettingsTest, PathsAreCutToTheirFieldWidths) {
  TempDir dir;
  std::string long_path(100, 'p');
  write_file(dir.file("Q.CFG"), "[GENERAL]\nTMPATH " + long_path + "\nTMBBS " +
                                    std::string(30, 'b') + "\nNUMMSGS 1\n");
  ConfigFile config;
  EXPECT_FALSE(config.open(dir.file("Q.CFG")).has_value());
  GeneralSettings settings;
  read_general_settings(config, settings);
  EXPECT_EQ(settings.host_path, std::string(80, 'p'));
  EXPECT_EQ(settings.area_list_file, std::string(80, 'p') + std::string(12, 'b'));
}

// The same file is written three times, and each block opens it with its own ConfigFile and
// settings, so nothing read from one version reaches the next.
TEST(GeneralSettingsTest, OptionalKeys) {
  TempDir dir;
  // Absent: empty or off, and no error.
  write_file(dir.file("Q.CFG"), "[GENERAL]\nTMPATH a/\nTMBBS b\nNUMMSGS 1\n[MESSAGE-1]\nPID YES\n");
  {
    ConfigFile config;
    EXPECT_FALSE(config.open(dir.file("Q.CFG")).has_value());
    GeneralSettings settings;
    EXPECT_TRUE(read_general_settings(config, settings));
    EXPECT_EQ(settings.log_file, "");
    EXPECT_EQ(settings.echotoss_log, "");
    EXPECT_EQ(settings.code_page, "");
    EXPECT_EQ(settings.chrs, "");
    EXPECT_FALSE(settings.tzutc);
    // PID YES stands in [MESSAGE-1] of this file. A search that ran past the end of [GENERAL]
    // would find it and turn the setting on.
    EXPECT_FALSE(settings.pid);
  }
  write_file(dir.file("Q.CFG"),
             "[GENERAL]\nTMPATH a/\nTMBBS b\nNUMMSGS 1\nLOGFILE /var/log/quelp.log  \n"
             "ECHOTOSSLOG /fido/echotoss.log\nCODEPAGE CP866\nCHRS CP866 2\ntzutc yes\nPID Yes\n");
  {
    ConfigFile config;
    EXPECT_FALSE(config.open(dir.file("Q.CFG")).has_value());
    GeneralSettings settings;
    EXPECT_TRUE(read_general_settings(config, settings));
    // The two blanks at the end of the LOGFILE line are not part of the path.
    EXPECT_EQ(settings.log_file, "/var/log/quelp.log");
    EXPECT_EQ(settings.echotoss_log, "/fido/echotoss.log");
    EXPECT_EQ(settings.code_page, "CP866");
    // The blank inside the value stays; the text is not split at it.
    EXPECT_EQ(settings.chrs, "CP866 2");
    // Both the key and the word yes are in small letters here, and PID has "Yes": case matters in
    // neither.
    EXPECT_TRUE(settings.tzutc);
    EXPECT_TRUE(settings.pid);
  }
  // A missing required key is still reported with optional keys present.
  write_file(dir.file("Q.CFG"), "[GENERAL]\nTMPATH a/\nTMBBS b\nLOGFILE q.log\nPID NO\n");
  {
    ConfigFile config;
    EXPECT_FALSE(config.open(dir.file("Q.CFG")).has_value());
    GeneralSettings settings;
    // NUMMSGS is the key left out. The optional keys that are present do not make up for it.
    EXPECT_FALSE(read_general_settings(config, settings));
    EXPECT_FALSE(settings.pid);
  }
}

// Every key the table calls required is one the section cannot do without, and no
// optional one is: a [General] lacking one key of the table is complete exactly when that
// key is optional.
TEST(GeneralSettingsTest, TheKeysTableDecidesWhatIsRequired) {
  // The lines are built from the table itself, so a key added there is tested without a change
  // here. If the reader and the table disagree on whether a key is required, the pass that leaves
  // it out fails.
  TempDir dir;
  std::vector<std::string> lines;
  for (const KnownKey& key : known_keys()) {
    // The value 1 just fills the line; the test asks whether a key is present, not what it says.
    // Keys of other sections are skipped.
    if (key.section == SectionKind::kGeneral) lines.push_back(std::string(key.name) + " 1");
  }
  // One pass per key: with n lines, n files are written, each holding the other n - 1 lines in
  // table order.
  for (size_t left_out = 0; left_out < lines.size(); ++left_out) {
    SCOPED_TRACE(lines[left_out]);
    std::string contents = "[GENERAL]\n";
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i != left_out) contents += lines[i] + "\n";
    }
    write_file(dir.file("Q.CFG"), contents);
    ConfigFile config;
    ASSERT_FALSE(config.open(dir.file("Q.CFG")).has_value());
    GeneralSettings settings;
    // The name is the part of the line before the blank, so "TMPATH 1" gives back "TMPATH".
    const std::string name = lines[left_out].substr(0, lines[left_out].find(' '));
    // The name was taken from the table with the same section kind, so the lookup is expected to
    // find it and the result is used without a check.
    EXPECT_EQ(read_general_settings(config, settings),
              !find_known_key(name, SectionKind::kGeneral)->required);
  }
}

}  // namespace
}  // namespace quelp
