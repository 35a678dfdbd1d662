/*
 * Turns a message header into its 76 stored bytes and back, field by field at the layout's offsets
 * rather than by copying the struct. The two functions mirror each other, so a decoded header
 * encodes to the same bytes again. Neither judges the values: signature, revision and offsets pass
 * through as they are, and checking them is up to the caller.
 */
#include "jam/jam_message_header.h"

#include <algorithm>

#include "support/little_endian.h"

namespace quelp {

namespace layout = jam_message_header_layout;

bool encode_jam_message_header(const JamMessageHeader& header, std::span<uint8_t> out) {
  // This one test covers all the writes below: the last field starts at 72 and ends at 76.
  if (out.size() < layout::kSize) return false;
  uint8_t* p = out.data();
  std::copy(header.signature.begin(), header.signature.end(), p + layout::kSignature);
  put_u16(p + layout::kRevision, header.revision);
  // Carried through rather than zeroed, so that a header read and written back keeps what was
  // stored here.
  put_u16(p + layout::kReservedWord, header.reserved_word);
  put_u32(p + layout::kSubfieldLen, header.subfield_len);
  put_u32(p + layout::kTimesRead, header.times_read);
  put_u32(p + layout::kMsgidCrc, header.msgid_crc);
  put_u32(p + layout::kReplyCrc, header.reply_crc);
  put_u32(p + layout::kReplyTo, header.reply_to);
  put_u32(p + layout::kReplyFirst, header.reply_first);
  put_u32(p + layout::kReplyNext, header.reply_next);
  put_u32(p + layout::kDateWritten, header.date_written);
  put_u32(p + layout::kDateReceived, header.date_received);
  put_u32(p + layout::kDateProcessed, header.date_processed);
  put_u32(p + layout::kMsgNum, header.msg_num);
  put_u32(p + layout::kAttribute, header.attribute);
  put_u32(p + layout::kAttribute2, header.attribute2);
  put_u32(p + layout::kTxtOffset, header.txt_offset);
  put_u32(p + layout::kTxtLen, header.txt_len);
  put_u32(p + layout::kPasswordCrc, header.password_crc);
  put_u32(p + layout::kCost, header.cost);
  return true;
}

bool decode_jam_message_header(std::span<const uint8_t> in, JamMessageHeader& header) {
  // On false the header keeps its earlier values and is never a mix of two records.
  if (in.size() < layout::kSize) return false;
  const uint8_t* p = in.data();
  // Copied byte for byte and not compared, so a record with another signature also decodes with
  // true.
  std::copy(p + layout::kSignature, p + layout::kSignature + header.signature.size(),
            header.signature.begin());
  header.revision = get_u16(p + layout::kRevision);
  header.reserved_word = get_u16(p + layout::kReservedWord);
  header.subfield_len = get_u32(p + layout::kSubfieldLen);
  header.times_read = get_u32(p + layout::kTimesRead);
  header.msgid_crc = get_u32(p + layout::kMsgidCrc);
  header.reply_crc = get_u32(p + layout::kReplyCrc);
  header.reply_to = get_u32(p + layout::kReplyTo);
  header.reply_first = get_u32(p + layout::kReplyFirst);
  header.reply_next = get_u32(p + layout::kReplyNext);
  header.date_written = get_u32(p + layout::kDateWritten);
  header.date_received = get_u32(p + layout::kDateReceived);
  header.date_processed = get_u32(p + layout::kDateProcessed);
  header.msg_num = get_u32(p + layout::kMsgNum);
  header.attribute = get_u32(p + layout::kAttribute);
  header.attribute2 = get_u32(p + layout::kAttribute2);
  header.txt_offset = get_u32(p + layout::kTxtOffset);
  header.txt_len = get_u32(p + layout::kTxtLen);
  header.password_crc = get_u32(p + layout::kPasswordCrc);
  header.cost = get_u32(p + layout::kCost);
  return true;
}

}  // namespace quelp
