// The state record of a MsgDirBase, shared by its writing and its reading halves.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "msgbase/message_base.h"
#include "msgdir/msg_dir_base.h"
#include "msgdir/msg_dir_listing.h"
#include "msgdir/stored_message.h"
#include "support/buffered_file.h"
#include "support/fido_address.h"
#include "support/shared_file.h"

namespace quelp {

inline constexpr uint16_t kMessageFileBufferSize = 4000;

struct MsgDirBase::State {
  BufferedFile message_file{kMessageFileBufferSize};
  // Body positions are 64 bits wide: a stored message is read whatever its file's size
  // (one being composed stays within the 32-bit positions of its BufferedFile).
  int64_t text_pos = kBodyStart;  // next body byte to write or read
  bool pending = false;           // the file of the message being written exists and is ours
  // The message file is unnamed (no temporary name): it gets its number's name
  // when saved, and needs no removing otherwise.
  bool unnamed = false;
  // The current numbered message while it is loaded for reading. It is opened without
  // creating, so a message that another program removes meanwhile never comes back as an
  // empty file under its number (opening message_file would create it).
  DiskFile loaded_file;
  bool open_for_reading = false;  // loaded_file holds the current numbered message
  uint16_t error_code = 0;        // 200/1000 from reading
  // Why starting the message failed: 1001, 1002, or the DOS code of a directory that
  // refused the temporary file (5 when it may not be written).
  uint16_t start_error = 0;
  uint16_t file_error = 0;     // first failed file step while composing
  std::string base_directory;  // ends in "\" unless empty
  FidoAddress dest_address;
  FidoAddress orig_address;
  int64_t text_start = kBodyStart;
  int64_t scan_end = 0;
  int64_t text_end = 0;  // end of the body being read (its closing NUL)
  uint16_t default_zone = 1;
  std::string date_text;  // MM-DD-YY
  std::string time_text;  // HH:MM
  bool end_of_text = false;
  int32_t current_number = 0;  // 0: no message is current
  std::string search_name_1;
  std::string search_name_2;
  uint8_t mail_kind = kMailKindEcho;
  bool read_only = false;  // set_read_only: messages are loaded read-only
  // The numbers in use as of the last look at the directory, and the ones this base
  // stored or removed since.
  NumbersInUse numbers;
};

}  // namespace quelp
