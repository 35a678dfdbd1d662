// The platform layer: the only code that calls POSIX. It maps the DOS services the
// program is written against (files, locks, directory search, clock, console) onto
// Linux and answers in DOS result codes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quelp {

// DOS result codes used across the program.
inline constexpr uint16_t kDosOk = 0;
inline constexpr uint16_t kDosFileNotFound = 2;
inline constexpr uint16_t kDosPathNotFound = 3;
inline constexpr uint16_t kDosTooManyOpenFiles = 4;
inline constexpr uint16_t kDosAccessDenied = 5;
inline constexpr uint16_t kDosInvalidHandle = 6;
inline constexpr uint16_t kDosLockViolation = 33;
// The file system accepts the request but does not carry it out (a time that is set and
// does not hold).
inline constexpr uint16_t kDosNotSupported = 50;
// The program's own number, in a range DOS leaves unused: the path names a FIFO, a
// device or a socket where a file is read or written (DOS has no such files).
inline constexpr uint16_t kDosNotRegularFile = 40;
inline constexpr uint16_t kDosFileExists = 80;
inline constexpr uint16_t kDosReadPastEnd = 100;
inline constexpr uint16_t kDosDiskFull = 101;
inline constexpr uint16_t kDosFileNotOpen = 103;

// DOS directory-entry attribute bits.
inline constexpr uint8_t kAttrReadOnly = 0x01;
inline constexpr uint8_t kAttrHidden = 0x02;
inline constexpr uint8_t kAttrSystem = 0x04;
inline constexpr uint8_t kAttrVolume = 0x08;
inline constexpr uint8_t kAttrDirectory = 0x10;
inline constexpr uint8_t kAttrArchive = 0x20;

// Turns errno into a DOS result code (the one table of the program). The errno is
// remembered for error_text().
uint16_t dos_code_from_errno(int err);
// Words for a DOS result code, for fatal lines ("file not found"); when the code came
// from an errno that has no DOS number of its own, the system's wording for that errno.
std::string error_text(uint16_t code);

// Resolves a DOS- or POSIX-style path for Linux: "\" and "/" both separate, each
// component that does not exist as written is matched ignoring ASCII case against the
// entries of its directory, and a last component "Nul" stands for the directory itself.
// The directories a path passes through are remembered for the rest of the run (by the
// text as given), so each is looked up once; an operation that finds a remembered
// directory gone resolves the path again. Names that were not found are not remembered.
std::string native_path(std::string_view dos_path);
// Forgets every remembered directory.
void platform_forget_resolved_directories();
// The path as it is on disk, for showing to the sysop: the longest prefix that exists
// in the case found on disk (resolved as native_path resolves it), the rest as given,
// every separator "/" and a trailing one kept. Unlike native_path, a last component
// "Nul" is shown as the name it is, not as the directory it stands for. Relative stays
// relative.
std::string disk_path(std::string_view dos_path);
// The same, with the levels that do not exist taken from `written`, the same text in the
// case it was written in (the area list is read upper-cased); disk_path(dos_path) when
// the two have not the same levels.
std::string disk_path(std::string_view dos_path, std::string_view written);

// Descriptor-level file operations. Descriptors are O_CLOEXEC; created files get mode
// 0666 minus the umask. platform_open, platform_create and platform_open_append open
// only regular files: a directory is access denied (5), a FIFO, device or socket "is not
// a regular file" (40), answered at once without waiting for the other end. `access` is the DOS
// open mode's low three bits (0 read, 1 write, 2 read and write); the sharing bits have no Linux
// equivalent.
uint16_t platform_open(std::string_view dos_path, uint8_t access, int* fd);
uint16_t platform_create(std::string_view dos_path, int* fd);  // create or truncate, read/write
// Creates a file that must not exist yet, read/write: an existing entry, a symbolic link
// included, is neither followed nor emptied (80). For names from platform_unique_name.
uint16_t platform_create_new(std::string_view dos_path, int* fd);
uint16_t platform_close(int fd);
uint16_t platform_read(int fd, void* buffer, uint32_t count, uint32_t* bytes_read);
uint16_t platform_write(int fd, const void* buffer, uint32_t count);  // short write -> 101
uint16_t platform_seek(int fd, int64_t position);
uint16_t platform_tell(int fd, int64_t* position);
uint16_t platform_file_size(int fd, int64_t* size);
uint16_t platform_truncate(int fd, int64_t size);
uint16_t platform_sync(int fd);
// One attempt at an open-file-description write lock of [offset, offset+length): 0
// granted (also when the file system has no locking), 33 on a conflict.
uint16_t platform_lock(int fd, int64_t offset, int64_t length);
uint16_t platform_unlock(int fd, int64_t offset, int64_t length);
// The file's modification time as a DOS packed date and time (local time), and setting
// it from one; the access time stays as it is. Setting reads the time back: 50 when the
// file system answered success but the file does not show the time (some FUSE mounts).
uint16_t platform_get_file_time(int fd, uint32_t* packed);
uint16_t platform_set_file_time(int fd, uint32_t packed);
// Whether a modification time set on a file in the directory holds, tried on a file of
// its own there (an unnamed one where the file system has them, else a temporary file of
// platform_unique_name's pattern, removed at once), so no file of the directory changes:
// 0 when it holds, 50 when the file system ignores it, another code when no file could be
// made there to try.
uint16_t platform_check_time_kept(std::string_view dos_directory);

// Opens a file for appending, creating it when missing (0666 minus the umask): every
// write lands at the end in one piece, so lines of concurrent writers never interleave.
// Only a regular file: a FIFO or a device is refused (40).
uint16_t platform_open_append(std::string_view dos_path, int* fd);

// Path operations.
uint16_t platform_delete(std::string_view dos_path);
// Rename that never replaces: 80 when the target exists.
uint16_t platform_rename_noreplace(std::string_view from, std::string_view to);
uint16_t platform_make_directory(std::string_view dos_path);
// Syncs the directory holding the given file (after a rename made it visible).
uint16_t platform_sync_directory_of(std::string_view dos_path);
// The start of every temporary file name the program makes: the prefix and six letters
// or digits ("quelp-tmp-a1B2c3"); no other program's files are named so.
inline constexpr char kTemporaryPrefix[] = "quelp-tmp-";
// Creates a fresh file in the directory (mkstemp), closes and deletes it, and gives its
// full path; empty on failure, and `refused`, when given, then gets the DOS code of why
// the file could not be made (5 for a directory that may not be written, 80 when every
// name tried was taken), or 0 when it was made but could not be closed or deleted.
std::string platform_unique_name(std::string_view dos_directory, uint16_t* refused = nullptr);
// Asked right before a file is given its name (after the test hook below): true when the
// caller knows that no entry holds a name differing from it only in case (it keeps the
// directory's names), so that the name is taken as written instead of being searched
// for ignoring case. Empty, or false: searched for.
using NoCaseVariant = std::function<bool()>;
// Gives a named temporary file (open as fd, written and synced) the name `to`, never
// replacing nor following an entry there (80 when the name is taken): renamed without
// replacing; where the file system cannot, hard-linked and its temporary name removed;
// where it has no hard links either, `to` is created exclusively, the file's contents
// copied into it through the descriptors and synced, and the temporary file removed.
// Afterwards the name is checked to be the file written (same device and inode, a
// regular file, not a link); when it is not, `other_file` is set (the code is 0) and
// the caller must not take the file as stored.
uint16_t platform_store_temporary(int fd, std::string_view from, std::string_view to,
                                  bool* other_file, const NoCaseVariant& no_case_variant = {});
// Deletes the name only while it is the file open as fd (2 otherwise).
uint16_t platform_delete_if_file(std::string_view dos_path, int fd);
// Removes the program's leftover temporary files in the directory (names made by
// platform_unique_name) that are regular files of the running user last modified at
// least age_seconds ago; links, directories and other users' files are left alone. Gives
// how many were removed.
int platform_remove_stale_temporaries(std::string_view dos_directory, int64_t age_seconds);
std::string platform_current_directory();
// Whether this process could open the file (or, for a directory, create entries in it)
// for writing, or for reading, asked without opening anything: 0 when it could, else the
// DOS code the open would meet (2, 3, 5). The kernel's own check for the effective user
// (faccessat with AT_EACCESS) gives the answer an open will get, also for root, a
// read-only mount or an access list; the directory search's read-only attribute (mode
// bits alone, as DOS shows a file) cannot tell that, so previews use this instead.
uint16_t platform_check_access(std::string_view dos_path, bool for_writing);
// Whether this process may set the file's modification time to a given time: 0 when it
// may (it owns the file, or runs as root), 5 when not, 2 or 3 when the file is missing.
// Write access alone lets only the current time be set.
uint16_t platform_check_time_settable(std::string_view dos_path);
// Creates an unnamed read/write file in the directory (O_TMPFILE): it has no name until
// platform_link_unnamed gives it one, so nothing of it is left if the program ends
// before. False, and nothing made, when the file system or the system cannot do that
// (or the directory is not there): the caller then uses a named temporary file.
bool platform_create_unnamed(std::string_view dos_directory, int* fd);
// Gives the unnamed file its name; never replaces: 80 when the name is taken (by any
// entry, a symbolic link included, which is not followed).
uint16_t platform_link_unnamed(int fd, std::string_view dos_path,
                               const NoCaseVariant& no_case_variant = {});
// Whether any entry holds the name, resolved ignoring case as a link or rename to it
// would be: a file, a directory, a device or a link, dangling or not (never followed).
bool platform_name_taken(std::string_view dos_path);

// Directory search with a DOS wildcard pattern ("*", "?", ignoring ASCII case) in the
// last component. Regular files are ordinary (read-only when not writable), other
// non-directories are system files, directories are found only when the mask asks for
// them, system files only when it asks for them. Nothing is hidden on Linux.
struct FoundEntry {
  std::string name;  // the entry's name as stored on disk
  uint8_t attributes = 0;
  int64_t size = 0;
  uint32_t packed_time = 0;
};
std::vector<FoundEntry> platform_find(std::string_view dos_pattern, uint8_t attribute_mask);
// platform_find with "*" and "?" in the last component taken as ordinary characters: the
// one entry the path names as written, when it exists and the mask asks for its kind. A
// file to be opened by that name: the device NUL is not found.
std::vector<FoundEntry> platform_find_as_written(std::string_view dos_path, uint8_t attribute_mask);
// The same search for callers that need the names only: the entries carry their names
// and their kind (directory, system file or ordinary file) but no read-only bit, size or
// time, come in the directory's order, and an entry is stat'ed only when the directory
// does not tell its kind.
std::vector<FoundEntry> platform_find_names(std::string_view dos_pattern, uint8_t attribute_mask);

// Clock: local date and time with the day of the week (0 Sunday .. 6 Saturday).
struct ClockReading {
  uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  uint16_t weekday = 0;
};
ClockReading platform_clock();
// The local time's offset from UTC in minutes at this moment (east positive).
int32_t platform_utc_offset_minutes();
// The process id, for log lines.
uint32_t platform_process_id();
// The character set the user's locale (LC_ALL, LC_CTYPE, LANG) names for text output,
// e.g. "UTF-8"; the plain C locale's ASCII is taken as UTF-8, the set of today's
// terminals, since cron and scripts run under it without saying anything of a terminal.
std::string platform_output_charset();
// A seed for the run's random generator: the clock in nanoseconds mixed with the pid.
uint64_t platform_random_seed();
void platform_sleep_ms(uint32_t milliseconds);

// Console: each call is one write straight to the descriptor (no buffer), so that lines
// of both streams keep their order in a file both go to. BEL characters are written only
// when the descriptor is a terminal.
// A run's progress on standard output: the text as it is, and the text ended by LF.
void console_write(std::string_view text);
void console_line(std::string_view text);
// A run's line that reports a problem (error, fatal, skipped, detail): standard error,
// ended by LF.
void console_error_line(std::string_view text);
// The sysop tools' report lines on standard output, and their error lines on standard
// error, each ended by a plain LF as Linux tools write them.
void output_line(std::string_view text);
void error_output_line(std::string_view text);
// Installs the new-handler that ends the program with its fatal line and exit code 203.
void install_out_of_memory_handler();
// Opens /dev/null on each standard descriptor that is closed at start, so that no file
// the program opens takes descriptor 1 and receives the console lines.
void guard_standard_descriptors();
// Makes a write to a console pipe whose reader has gone fail (and be passed over)
// instead of ending the program half-way through a run.
void ignore_broken_pipe();
// Ends the process with the exit code (after flushing the console).
[[noreturn]] void platform_exit(int code);

// Test seam: when set, called before every platform_write; a non-zero answer makes that
// write fail with the code without writing. Pass an empty function to remove it.
void set_write_fault_hook(std::function<uint16_t(int fd)> hook);
// The same for platform_read.
void set_read_fault_hook(std::function<uint16_t(int fd)> hook);
// Test seam: when set, platform_clock answers what the function gives instead of reading
// the system clock. Pass an empty function to remove it.
void set_clock_hook(std::function<ClockReading()> hook);
// Test seams: a non-zero errno makes every creation of an unnamed file fail with it, as
// on a file system without them; the hook is called at the start of every
// platform_link_unnamed (a test may end the process there). Zero or an empty function
// removes them.
void set_unnamed_file_fault(int err);
void set_before_link_hook(std::function<void()> hook);
// Test seams for the named temporary file's ways to its name: a non-zero errno makes
// every rename-without-replace, or every hard link, fail with it, as on a file system
// without them (EINVAL, EPERM, EOPNOTSUPP); zero removes it. The hook passed to
// set_before_link_hook is called at the start of platform_store_temporary too; the one
// given here after the name was claimed and before it is checked, with the name's path
// (a test may swap the file there). An empty function removes it.
void set_rename_noreplace_fault(int err);
void set_hard_link_fault(int err);
void set_after_claim_hook(std::function<void(const std::string& native_name)> hook);
// Test seam: when set, platform_set_file_time leaves out the system call and goes on as
// though it had answered success, as the FUSE mounts that ignore a new time do.
void set_file_times_ignored(bool ignored);
// Test seam: when set, directory searches treat every entry's type as unknown, as some
// file systems report it, and stat each entry for its kind.
void set_unknown_entry_types(bool forced);
// The code for an errno where a path is at hand: a missing file whose directory is
// missing too is "path not found" (3).
uint16_t dos_code_for_path(int err, std::string_view native_path);

}  // namespace quelp
