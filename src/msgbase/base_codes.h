// The result codes of the message bases that are this program's own rather than DOS
// error numbers: one table for both kinds of base, so that no number means two things.
#pragma once

#include <cstdint>

namespace quelp {

// create_base of a *.MSG base: the directory still does not exist afterwards.
inline constexpr uint16_t kBaseNotCreated = 1;
// read_message_header of a *.MSG base: there is no file for the current number.
inline constexpr uint16_t kBaseMessageFileMissing = 200;
// open_base of a *.MSG base: there is no such directory.
inline constexpr uint16_t kBaseDirectoryMissing = 500;
// read_message_header of a *.MSG base: the message's file exists but cannot be opened.
inline constexpr uint16_t kBaseMessageFileNotOpened = 1000;

// Failures of save_message (and of starting the message it stores). Every one of them has
// its own number in both bases; all other save failures are DOS error numbers.
//
// *.MSG: no unused temporary file name could be made in the message directory.
inline constexpr uint16_t kBaseNoTempName = 1001;
// *.MSG: the temporary file for the new message could not be created or opened.
inline constexpr uint16_t kBaseTempNotOpened = 1002;
// *.MSG: the base is full, number 31999 is in use.
inline constexpr uint16_t kBaseFull = 1003;
// Both bases: there is no message to act on. save_message without a started message or
// a second save of the same one; in a JAM base also rewrite_header or delete_message
// without a header loaded for the current number.
inline constexpr uint16_t kBaseNoMessage = 1004;
// *.MSG: after the message got its number, the number's name was found to be another
// entry than the file written (a link or another file put there by someone else); the
// message is not stored.
inline constexpr uint16_t kBaseNotStoredAsWritten = 1005;
// Squish: delete_message; taking messages out of the base is the packer's work.
inline constexpr uint16_t kBaseNotSupported = 1006;

}  // namespace quelp
