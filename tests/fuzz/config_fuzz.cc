// Fuzz target: the configuration file. The input is written as the file; [General] and
// then every [MESSAGE-n] up to NUMMSGS are read and made ready for posting as a run
// does. The area list the messages are looked up in is a fixed one in the scratch
// directory, so that no input makes the target read a file of the machine.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "config/area_list.h"
#include "config/config_file.h"
#include "config/general_settings.h"
#include "config/message_definition.h"
#include "config/outgoing_message.h"
#include "fuzz/fuzz_support.h"
#include "test_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string config_path = quelp::fuzz::scratch_file("QUELP.CFG");
  const std::string host = quelp::fuzz::scratch_file("host/");
  static const bool host_made = [&] {
    std::error_code ignored;
    std::filesystem::create_directory(host, ignored);
    quelp::testing::write_file(host + "TM.BBS",
                               "@LINE\nmsgs/local LOCAL *.MSG\nmsgs/jam QUELP.TEST JAM\n");
    return true;
  }();
  (void)host_made;
  quelp::testing::write_file(config_path, std::string(reinterpret_cast<const char*>(data), size));

  quelp::ConfigFile config;
  const std::optional<quelp::ConfigFailure> unread = config.open(config_path);
  quelp::fuzz::check(!unread || unread->opening,
                     "the configuration in the scratch directory was not read");
  if (unread) return 0;
  quelp::GeneralSettings settings;
  if (!quelp::read_general_settings(config, settings)) return 0;
  quelp::GeneralSettings fixed = settings;
  fixed.host_path = host;
  fixed.area_list_file = host + "TM.BBS";
  quelp::MessageDefinition definition;
  quelp::OutgoingMessage message;
  quelp::AreaList areas;
  for (int number = 1; number <= settings.message_count; ++number) {
    quelp::read_message_definition(config, static_cast<uint8_t>(number), definition);
    quelp::fuzz::check(!quelp::prepare_outgoing_message(fixed, definition, areas, message),
                       "the fixed area list was not read");
  }
  return 0;
}
