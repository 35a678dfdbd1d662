// The area sources read from one file without includes: crashmail.prefs, AREAS.BBS and the
// host's area list (TMBBS), each with real-looking files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/areas/area_source_test_util.h"
#include "config/areas/areasbbs_source.h"
#include "config/areas/crashmail_source.h"
#include "config/areas/tmbbs_source.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::areas_text;
using testing::fault_text;
using testing::notes_text;
using testing::TempDir;
using testing::write_file;

const char kCrashmailPrefs[] =
    "; CrashMail II configuration\n"
    "SYSOP \"Test Sysop\"\n"
    "AKA 2:200/108.7\n"
    "DOMAIN fidonet\n"
    "\n"
    "NETMAIL \"NETMAIL\" 2:200/108.7 JAM \"/var/fido/netmail\"\n"
    "AREA \"BAD\" 2:200/108.7 JAM \"/var/fido/bad\"\n"
    "AREA \"DEFAULT\" 2:200/108.7 JAM \"/var/fido/%a\"\n"
    "AREA \"DEFAULT_AB\" 2:200/108.7 MSG \"/var/fido/%l\"\n"
    "AREA \"R20.SYSOP\" 2:200/108.7 JAM \"/var/fido/r20.sysop\"\n"
    "EXPORT %2:200/100.0\n"
    "DESCRIPTION \"Sysops of region 20\"\n"
    "area r20.test 2:200/108.7 msg /var/fido/r20test\n"
    "AREA \"R20.PASS\" 2:200/108.7\n"
    "  ;AREA \"COMMENTED\" 2:200/108.7 JAM \"/var/fido/commented\"\n"
    "LOCALAREA \"LOCAL.NEWS\" 2:200/108.7 JAM \"/var/fido/with \\\"quote\\\"\"\n"
    "AREA \"R20.ODD\" 2:200/108.7 HUDSON \"/var/fido/odd\"\n"
    "AREA \"r20.sysop\" 2:200/108.7 JAM \"/var/fido/again\"\n"
    "AREA \"R20.NOAKA\" nowhere JAM \"/var/fido/noaka\"\n";

TEST(CrashmailSourceTest, ReadsAreaNetmailAndLocalLines) {
  TempDir dir;
  const std::string prefs = dir.file("crashmail.prefs");
  write_file(prefs, kCrashmailPrefs);
  CrashmailAreaSource source(prefs);
  ASSERT_EQ(source.load(), std::nullopt);
  const std::string at = prefs + ":";
  EXPECT_EQ(
      areas_text(source),
      (std::vector<std::string>{"NETMAIL jam /var/fido/netmail netmail @2:200/108.7 " + at + "6",
                                "BAD jam /var/fido/bad bad @2:200/108.7 " + at + "7",
                                "R20.SYSOP jam /var/fido/r20.sysop @2:200/108.7 " + at + "10",
                                "r20.test msg /var/fido/r20test @2:200/108.7 " + at + "13",
                                "R20.PASS msg - pass @2:200/108.7 " + at + "14",
                                "LOCAL.NEWS jam /var/fido/with \"quote\" @2:200/108.7 " + at + "16",
                                "R20.NOAKA jam /var/fido/noaka " + at + "19"}));
  EXPECT_EQ(
      notes_text(source),
      (std::vector<std::string>{
          at + "17: R20.ODD: HUDSON names no kind of base (JAM, MSG): no area",
          at + "18: area r20.sysop is defined again (first at " + at + "10): this one is not used",
          at + "19: R20.NOAKA: nowhere is no address: not used"}));
  EXPECT_EQ(source.netmail_area()->path, "/var/fido/netmail");
  EXPECT_EQ(source.find("R20.TEST")->kind, BaseKind::kMsgDir);
  EXPECT_EQ(source.find("DEFAULT"), nullptr);
}

TEST(AreasBbsSourceTest, PrefixesGiveTheKind) {
  TempDir dir;
  const std::string list = dir.file("areas.bbs");
  write_file(list,
             "Test Node BBS, the origin line\r\n"
             "; comment\r\n"
             "/var/fido/msg/r20.chat R20.CHAT 2:5020/1 2:5020/2\r\n"
             "$/var/fido/squish/r20.talk R20.TALK 2:5020/1\r\n"
             "!/var/fido/jam/r20.jam r20.jam\r\n"
             "#R20.PASS R20.PASS 2:5020/1\r\n"
             "\r\n"
             "/var/fido/lonely\r\n"
             "$/var/fido/again R20.CHAT\r\n");
  AreasBbsAreaSource source(list);
  ASSERT_EQ(source.load(), std::nullopt);
  const std::string at = list + ":";
  // The character before the path picks the kind and is not kept in the path: none gives msg, $
  // gives squish, ! gives jam, and # marks an area without a base, whose path is shown as a dash.
  EXPECT_EQ(areas_text(source),
            (std::vector<std::string>{"R20.CHAT msg /var/fido/msg/r20.chat " + at + "3",
                                      "R20.TALK squish /var/fido/squish/r20.talk " + at + "4",
                                      "r20.jam jam /var/fido/jam/r20.jam " + at + "5",
                                      "R20.PASS msg - pass " + at + "6"}));
  EXPECT_EQ(notes_text(source),
            (std::vector<std::string>{at + "8: a path without a tag: no area",
                                      at + "9: area R20.CHAT is defined again (first at " + at +
                                          "3): this one is not used"}));
  EXPECT_EQ(source.netmail_area(), nullptr);
  EXPECT_EQ(source.find("R20.JAM")->path, "/var/fido/jam/r20.jam");
}

TEST(LineSourcesTest, AFileThatCannotBeReadIsTheFault) {
  TempDir dir;
  const std::string missing = dir.file("missing");
  std::vector<std::unique_ptr<AreaSource>> sources;
  sources.push_back(std::make_unique<CrashmailAreaSource>(missing));
  sources.push_back(std::make_unique<AreasBbsAreaSource>(missing));
  sources.push_back(std::make_unique<TmbbsAreaSource>("host/", missing));
  // The loop pairs these with the sources by index, so they must stay in the order of the
  // push_back calls.
  const std::vector<std::string> expected = {"2 reading crashmail configuration " + missing,
                                             "2 reading areas.bbs " + missing,
                                             "2 reading area list " + missing};
  for (size_t i = 0; i < sources.size(); ++i) {
    // This lookup comes before load, so it has to notice the unreadable file itself. The load
    // after it must report the same fault again rather than succeed with an empty list.
    EXPECT_EQ(fault_text(sources[i]->look_up_message_area("AREA").fault), expected[i]);
    EXPECT_EQ(fault_text(sources[i]->load()), expected[i]);
    EXPECT_TRUE(sources[i]->areas().empty());
  }
  // Netmail never needs the host's list, as it never has.
  TmbbsAreaSource host("host/", missing);
  const AreaLookup netmail = host.look_up_message_area("NETMAIL");
  EXPECT_EQ(netmail.fault, std::nullopt);
  ASSERT_NE(netmail.area, nullptr);
  EXPECT_EQ(netmail.area->path, "host/NETMAIL\\");
}

TEST(TmbbsSourceTest, TheHostsListAsTheRunHasAlwaysReadIt) {
  TempDir dir;
  const std::string list = dir.file("AREAS.BBS");
  write_file(list,
             "msgs\\local LOCAL jam\r\n"
             "   MSGS\\FIDO   FIDO.CHAT    *.MSG  extra\r\n"
             "/var/spool/ftn/jam/ru.sysop RU.SYSOP JAM\r\n"
             "@LINE MSGS\\X X JAM\r\n"
             "\r\n"
             "msgs\\again LOCAL\r\n");
  TmbbsAreaSource source(dir.path() + "/", list);
  ASSERT_EQ(source.load(), std::nullopt);
  const std::string at = list + ":";
  const std::string host = dir.path() + "/";
  EXPECT_EQ(areas_text(source),
            (std::vector<std::string>{"LOCAL jam " + host + "MSGS\\LOCAL " + at + "1",
                                      "FIDO.CHAT msg " + host + "MSGS\\FIDO " + at + "2",
                                      "RU.SYSOP jam /VAR/SPOOL/FTN/JAM/RU.SYSOP " + at + "3",
                                      "LOCAL msg " + host + "MSGS\\AGAIN " + at + "6"}));
  EXPECT_EQ(notes_text(source),
            (std::vector<std::string>{at + "6: area LOCAL is listed again (first at " + at +
                                      "1): this line is not used"}));
  ASSERT_NE(source.find("local"), nullptr);
  // Of the two LOCAL entries the first answers, and path_as_written holds its path from before the
  // change to capitals.
  EXPECT_EQ(source.find("local")->path_as_written, host + "msgs\\local");
  EXPECT_EQ(source.find("RU.SYSOP")->path_as_written, "/var/spool/ftn/jam/ru.sysop");
  // An empty tag meets the first line without one: here the empty line, which gives no path.
  EXPECT_EQ(source.find(""), nullptr);
  // Any value containing NETMAIL is the host's netmail directory, whatever the list says.
  const AreaEntry* netmail = source.look_up_message_area("NETMAIL").area;
  ASSERT_NE(netmail, nullptr);
  EXPECT_TRUE(netmail->is_netmail);
  EXPECT_EQ(netmail->path, host + "NETMAIL\\");
  EXPECT_EQ(netmail->path_as_written, host + "netmail\\");
}

}  // namespace
}  // namespace quelp
