/*
 * Checks a file object that keeps one window of the file in memory, by comparing what it reports
 * with what a separate read of the path finds on disk. The constructor's number is the window
 * size: 4000 keeps small files in one window, while 16, 64 or 100 force it to move. Written bytes
 * reach the disk when the window is left, synced or closed, so many checks depend on whether they
 * come before or after that moment. Disk errors are simulated through hooks in platform_faults(),
 * which are shared by the whole process and must be cleared again.
 */
#include "support/buffered_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/platform.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::path_exists;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// The letters repeat every 26 bytes, so data taken from a wrong offset shows unless it is off by a
// multiple of 26. Offset 90 holds 'm', since 90 % 26 = 12.
std::string pattern_text(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

class Buffered : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ends a test early, so a fault still set cannot reach the next test.
  void TearDown() override { reset_platform_faults(); }
  // Goes through the object, so it also sees bytes not yet on disk. The result is cut to the count
  // really read, which makes a read at the end of the file come back shorter. It moves the
  // position of f.
  std::string read_back(BufferedFile& f, int32_t position, uint16_t count) {
    std::string out(count, '\0');
    uint16_t got = 0;
    EXPECT_TRUE(f.seek(position));
    EXPECT_TRUE(f.read(out.data(), count, got));
    out.resize(got);
    return out;
  }
  TempDir dir;
  // Must stay below dir, because members are initialized in the order of their declaration.
  std::string path = dir.file("00000001.tmp");
};

TEST_F(Buffered, OpenOfAMissingFileCreatesItEmpty) {
  BufferedFile f(4000);
  ASSERT_TRUE(f.open(path, kOpenReadWriteDenyNone));
  EXPECT_TRUE(path_exists(path));
  EXPECT_EQ(f.file_size(), 0);
  EXPECT_EQ(f.position(), 0);
  EXPECT_EQ(f.last_error(), 0);
  char buf[16];
  // Starts at a wrong value to prove that read sets it. Reading at the end of the file is a
  // success with 0 bytes, not an error.
  uint16_t got = 99;
  EXPECT_TRUE(f.read(buf, 16, got));
  EXPECT_EQ(got, 0);
  EXPECT_TRUE(f.close());
}

TEST_F(Buffered, WrittenBytesReadBackFromTheWindowBeforeTheDisk) {
  BufferedFile f(4000);
  ASSERT_TRUE(f.open(path, kOpenReadWriteDenyNone));
  EXPECT_TRUE(f.write("0123456789", 10));
  EXPECT_EQ(f.position(), 10);
  EXPECT_EQ(read_back(f, 0, 10), "0123456789");
  EXPECT_EQ(read_file(path), "") << "nothing on disk yet";
  EXPECT_TRUE(f.close());
  EXPECT_EQ(read_file(path), "0123456789");
}

// After byte i the position is i + 1. At 3998 nothing has been written out, and at 3999, one short
// of the window size, the first 3999 bytes go to disk.
TEST_F(Buffered, SequentialWritingNeverUsesTheLastByteOfTheWindow) {
  BufferedFile f(4000);
  ASSERT_TRUE(f.open(path, kOpenReadWriteDenyNone));
  const std::string data = pattern_text(5000);
  for (size_t i = 0; i < data.size(); ++i) {
    ASSERT_TRUE(f.write(&data[i], 1)) << i;
    if (i == 3997) {
      EXPECT_EQ(read_file(path).size(), 0u);
    }
    if (i == 3998) {
      EXPECT_EQ(read_file(path), data.substr(0, 3999)) << "at position 3999";
    }
  }
  // The other 1001 bytes fit into the next window and wait there for close.
  EXPECT_EQ(read_file(path).size(), 3999u);
  EXPECT_TRUE(f.close());
  EXPECT_EQ(read_file(path), data);
}

TEST_F(Buffered, ReadAcrossTheEnd) {
  write_file(path, pattern_text(100));
  BufferedFile f(4000);
  ASSERT_TRUE(f.open(path, kOpenReadWriteDenyNone));
  EXPECT_EQ(f.file_size(), 100);
  // Asks for 20 bytes where 10 are left, and gets those 10.
  EXPECT_EQ(read_back(f, 90, 20), pattern_text(100).substr(90));
  EXPECT_TRUE(f.close());
}

TEST_F(Buffered, ReadsSpanningSeveralWindows) {
  const std::string data = pattern_text(10000);
  write_file(path, data);
  BufferedFile f(64);
  ASSERT_TRUE(f.open(path, kOpenReadWriteDenyNone));
  // 1000 bytes through a window of 64 take at least 16 loads, which must join without a gap or a
  // repeat.
  EXPECT_EQ(read_back(f, 10, 1000), data.substr(10, 1000));
  EXPECT_EQ(read_back(f, 9990, 100), data.substr(9990));
  EXPECT_EQ(read_back(f, 0, 3), data.substr(0, 3));
  EXPECT_TRUE(f.close());
  EXPECT_EQ(read_file(path), data) << "reading writes nothing";
}

// Changing 5 bytes must leave the other 95 in place when the window is written back.
TEST_F(Buffered, OverwritingKeepsTheRestOfTheFile) {
  const std::string data = pattern_text(100);
  write_file(path, data);
  BufferedFile f(4000);
  ASSERT_TRUE(f.open(path, kOpenReadWriteDenyNone));
  EXPECT_TRUE(f.write("HELLO", 5));
  EXPECT_TRUE(f.close());
  EXPECT_EQ(read_file(path), "HELLO" + data.substr(5));
}

TEST_F(Buffered, OverwriteInsideALargerFileThroughASmallWindow) {
  const std::string data = pattern_text(1000);
  write_file(path, data);
  BufferedFile f(64);
  ASSERT_TRUE(f.open(path, kOpenReadWriteDenyNone));
  EXPECT_TRUE(f.seek(500));
  EXPECT_TRUE(f.write("XYZ", 3));
  // Moving back from 500 leaves a changed window behind, which has to be written out before its
  // memory is used for this place.
  EXPECT_TRUE(f.seek(60));
  EXPECT_TRUE(f.write("0123456789", 10));  // crosses a window boundary
  EXPECT_TRUE(f.close());
  std::string expected = data;
  expected.replace(500, 3, "XYZ");
  expected.replace(60, 10, "0123456789");
  EXPECT_EQ(read_file(path), expected);
}

TEST_F(Buffered, LargeWriteCoversWholeWindowsWithoutReading) {
  write_file(path, std::string(300, '.'));
  const std::string data = pattern_text(1000);
  BufferedFile f(100);
  ASSERT_TRUE(f.open(path, kOpenReadWriteDenyNone));
  EXPECT_TRUE(f.seek(50));
  // The count is 16 bits wide, so a single call can move at most 65535 bytes.
  EXPECT_TRUE(f.write(data.data(), static_cast<uint16_t>(data.size())));
  EXPECT_EQ(f.position(), 1050);
  EXPECT_TRUE(f.close());
  EXPECT_EQ(read_file(path), std::string(50, '.') + data);
}

TEST_F(Buffered, SeekPastTheEndKeepsTheFileAndZeroesTheGap) {
  write_file(path, pattern_text(100));
  BufferedFile f(4000);
  ASSERT_TRUE(f.open(path, kOpenReadWriteDenyNone));
  EXPECT_TRUE(f.seek(150));  // right after open: the window holds nothing yet
  EXPECT_TRUE(f.write("X", 1));
  EXPECT_TRUE(f.close());
  // 100 old bytes, zeros from 100 to 149 and the X at 150 make 151 bytes.
  EXPECT_EQ(read_file(path), pattern_text(100) + std::string(50, '\0') + "X");
}

TEST_F(Buffered, GapInsideTheWindowOfANewFile) {
  BufferedFile f(4000);
  ASSERT_TRUE(f.open(path, kOpenReadWriteDenyNone));
  EXPECT_TRUE(f.write("abc", 3));
  EXPECT_TRUE(f.seek(10));
  EXPECT_TRUE(f.write("Z", 1));
  // The length of 11 is given because the text contains NULs: 3 letters, 7 zeros and the Z.
  EXPECT_EQ(read_back(f, 0, 20), std::string("abc\0\0\0\0\0\0\0Z", 11));
  EXPECT_TRUE(f.close());
  EXPECT_EQ(read_file(path), std::string("abc\0\0\0\0\0\0\0Z", 11));
}

TEST_F(Buffered, CloseAfterCloseFails) {
  BufferedFile f(4000);
  ASSERT_TRUE(f.open(path, kOpenReadWriteDenyNone));
  EXPECT_TRUE(f.close());
  EXPECT_FALSE(f.close());
  EXPECT_FALSE(f.is_open());
}

TEST_F(Buffered, ClosedObjectMovesNoData) {
  BufferedFile f(4000);
  char buf[4] = {};
  // A failed read must also reset the count, so that a caller looking at it alone finds no data.
  uint16_t got = 5;
  EXPECT_FALSE(f.read(buf, 4, got));
  EXPECT_EQ(got, 0);
  EXPECT_FALSE(f.write("abcd", 4));
  EXPECT_FALSE(f.seek(0));
  EXPECT_EQ(f.file_size(), 0);
}

TEST_F(Buffered, OpenOnAnOpenObjectWritesBackFirst) {
  BufferedFile f(4000);
  ASSERT_TRUE(f.open(path, kOpenReadWriteDenyNone));
  EXPECT_TRUE(f.write("first", 5));
  const std::string second = dir.file("second");
  write_file(second, "other");
  ASSERT_TRUE(f.open(second, kOpenReadWriteDenyNone));
  EXPECT_EQ(read_file(path), "first");
  EXPECT_EQ(f.file_size(), 5);
  // Both files are 5 bytes long, so the size cannot tell them apart. The content can.
  EXPECT_EQ(read_back(f, 0, 5), "other");
  EXPECT_TRUE(f.close());
}

// A close that cannot write keeps both the file and the window, so the caller can clear the cause
// and close again without losing the message.
TEST_F(Buffered, FailedWriteBackAtCloseKeepsTheObjectOpen) {
  BufferedFile f(4000);
  ASSERT_TRUE(f.open(path, kOpenReadWriteDenyNone));
  EXPECT_TRUE(f.write("message", 7));
  platform_faults().write = [](int) { return kDosDiskFull; };
  EXPECT_FALSE(f.close());
  EXPECT_EQ(f.last_error(), kDosDiskFull);
  EXPECT_TRUE(f.is_open());
  platform_faults().write = nullptr;
  EXPECT_TRUE(f.close());
  EXPECT_EQ(read_file(path), "message");
}

// Unlike a failed close, this loss is final: the ten bytes are gone once the window has moved on.
// The error is remembered through the later successful write, and close reports it but still
// releases the file.
TEST_F(Buffered, WindowLostWhenLeavingItMakesCloseFail) {
  BufferedFile f(16);
  ASSERT_TRUE(f.open(path, kOpenReadWriteDenyNone));
  EXPECT_TRUE(f.write("0123456789", 10));
  platform_faults().write = [](int) { return kDosDiskFull; };
  EXPECT_FALSE(f.seek(1000));  // the window cannot be written back
  platform_faults().write = nullptr;
  EXPECT_TRUE(f.write("tail", 4));
  EXPECT_FALSE(f.close()) << "a message with a hole must not pass for saved";
  EXPECT_FALSE(f.is_open());
}

TEST_F(Buffered, FailedLoadBeforeGrowingTheWindowKeepsTheFile) {
  write_file(path, pattern_text(100));
  BufferedFile f(4000);
  ASSERT_TRUE(f.open(path, kOpenReadWriteDenyNone));
  // The code the hook returns becomes last_error.
  platform_faults().read = [](int) { return uint16_t{6}; };
  EXPECT_FALSE(f.seek(150));  // the file's first 100 bytes cannot be loaded
  EXPECT_EQ(f.last_error(), 6);
  platform_faults().read = nullptr;
  // The failed seek has still set the position, so X lands at 150 and the first 100 bytes are
  // loaded now that reading works.
  EXPECT_TRUE(f.write("X", 1));
  EXPECT_TRUE(f.close());
  EXPECT_EQ(read_file(path), pattern_text(100) + std::string(50, '\0') + "X");
}

TEST_F(Buffered, FileCutShortByAnotherProgramDoesNotHang) {
  write_file(path, pattern_text(100));
  BufferedFile f(4000);
  ASSERT_TRUE(f.open(path, kOpenReadWriteDenyNone));
  // Shortens the file behind the object's back, after it was opened with 100 bytes. Reading at 50
  // must then end with 0 bytes and not wait for data that will not come.
  ASSERT_EQ(truncate(path.c_str(), 10), 0);
  char buf[10];
  uint16_t got = 0;
  EXPECT_TRUE(f.seek(50));
  EXPECT_TRUE(f.read(buf, 10, got));
  EXPECT_EQ(got, 0);
  EXPECT_TRUE(f.seek(60));
  EXPECT_TRUE(f.write("abc", 3));
  EXPECT_TRUE(f.close());
  // 10 bytes left, zeros from 10 to 59 and then the 3 new ones.
  EXPECT_EQ(read_file(path), pattern_text(10) + std::string(50, '\0') + "abc");
}

TEST_F(Buffered, SyncPutsTheWindowOnDisk) {
  BufferedFile f(4000);
  ASSERT_TRUE(f.open(path, kOpenReadWriteDenyNone));
  EXPECT_TRUE(f.write("header", 6));
  EXPECT_TRUE(f.sync());
  EXPECT_EQ(read_file(path), "header");
  EXPECT_TRUE(f.close());
}

TEST_F(Buffered, OpenFailsForADirectoryAndStaysClosed) {
  BufferedFile f(4000);
  EXPECT_FALSE(f.open(dir.path(), kOpenReadWriteDenyNone));
  EXPECT_FALSE(f.is_open());
  // A missing file is created, but a missing directory is not.
  EXPECT_FALSE(f.open(dir.file("nodir/x"), kOpenReadWriteDenyNone));
  EXPECT_FALSE(f.is_open());
}

TEST_F(Buffered, DestroyReleasesTheFileWhenTheWriteBackFails) {
  BufferedFile f(4000);
  ASSERT_TRUE(f.open(path, kOpenReadWriteDenyNone));
  EXPECT_TRUE(f.write("lost", 4));
  // Noted before destroy, since the object gives up its handle there.
  const int fd = f.disk_file().handle;
  platform_faults().write = [](int) { return kDosDiskFull; };
  f.destroy();
  platform_faults().write = nullptr;
  EXPECT_FALSE(f.is_open());
  // fcntl fails on a closed descriptor. This holds as long as nothing opens another file in
  // between, which could get the same number.
  EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "the descriptor is closed";
}

// The first block calls destroy and then runs the destructor on the closed object. The second
// relies on the destructor alone, so the file is read after the block has ended.
TEST_F(Buffered, DestroyWritesBackAndCloses) {
  {
    BufferedFile f(4000);
    ASSERT_TRUE(f.open(path, kOpenReadWriteDenyNone));
    EXPECT_TRUE(f.write("kept", 4));
    f.destroy();
    EXPECT_FALSE(f.is_open());
  }
  EXPECT_EQ(read_file(path), "kept");
  {
    BufferedFile f(4000);
    ASSERT_TRUE(f.open(path, kOpenReadWriteDenyNone));
    EXPECT_TRUE(f.seek(4));
    EXPECT_TRUE(f.write("!", 1));
  }  // the destructor closes
  EXPECT_EQ(read_file(path), "kept!");
}

}  // namespace
}  // namespace quelp
