// SquishIndexRecord: the 12-byte record of the Squish index file (.sqi); record n - 1
// belongs to message n and names its frame, its unique id and its recipient's hash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quelp {

namespace squish_index_record_layout {
inline constexpr size_t kFrameOffset = 0;
inline constexpr size_t kUid = 4;
inline constexpr size_t kHash = 8;
inline constexpr size_t kSize = 12;
}  // namespace squish_index_record_layout

struct SquishIndexRecord {
  // 0 in a slot that a writer has counted but not yet filled.
  uint32_t frame_offset = 0;
  uint32_t uid = 0;
  uint32_t hash = 0;
  bool operator==(const SquishIndexRecord&) const = default;
};

bool encode_squish_index_record(const SquishIndexRecord& record, std::span<uint8_t> out);
bool decode_squish_index_record(std::span<const uint8_t> in, SquishIndexRecord& record);

}  // namespace quelp
