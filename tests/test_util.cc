// Shared test helpers.
#include "test_util.h"

#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/platform.h"

namespace quelp::testing {

// Gives tests scratch files, a console capture and child processes whose output they can compare.
// A capture and a forked child both write into unlinked temporary files, read back once the writer
// is done, so no pipe can fill up and block the writer. The console descriptors and the platform
// fault setting belong to the whole process: the objects that change them undo the change when
// they go, and captures that overlap have to end in reverse order, or the inner one puts the outer
// one's file back as the console.
NamedTemporaryFiles::NamedTemporaryFiles() {
  platform_faults().unnamed_file_errno = EOPNOTSUPP;
}

NamedTemporaryFiles::~NamedTemporaryFiles() {
  platform_faults().unnamed_file_errno = 0;
}

TempDir::TempDir() {
  const char* base = getenv("TMPDIR");
  // An unset TMPDIR and an empty one both fall back to /tmp.
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/quelp-test-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) abort();
  path_ = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& name) const {
  return path_ + "/" + name;
}

void write_file(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool path_exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

std::vector<std::string> list_dir(const std::string& path) {
  std::vector<std::string> names;
  DIR* d = opendir(path.c_str());
  if (d == nullptr) return names;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// A file of its own with no name, read and written through the descriptor.
int unnamed_file() {
  const char* base = getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/quelp-console-XXXXXX";
  const int fd = mkstemp(tmpl.data());
  if (fd < 0) abort();
  // The file lives on without a name until its last descriptor is closed, so nothing stays behind
  // when a test dies.
  unlink(tmpl.c_str());
  return fd;
}

std::string file_contents(int fd) {
  std::string text;
  char buf[4096];
  ssize_t n;
  // Reading by position starts at 0 although the writer left the file offset at the end, and it
  // does not move that offset.
  while ((n = pread(fd, buf, sizeof buf, static_cast<off_t>(text.size()))) > 0) {
    text.append(buf, static_cast<size_t>(n));
  }
  return text;
}

}  // namespace

ConsoleCapture::ConsoleCapture(Streams streams) : apart_(streams == Streams::kApart) {
  // Text still buffered belongs to the old console and has to leave before the descriptors change.
  fflush(stdout);
  fflush(stderr);
  files_[0] = unnamed_file();
  // Together, both descriptors share one open file and so one offset: every write lands
  // after the one before it, whichever stream it came by.
  files_[1] = apart_ ? unnamed_file() : dup(files_[0]);
  for (int i = 0; i < 2; ++i) {
    saved_[i] = dup(STDOUT_FILENO + i);
    dup2(files_[i], STDOUT_FILENO + i);
  }
}

ConsoleCapture::~ConsoleCapture() {
  finish();
}

ConsoleText ConsoleCapture::finish() {
  ConsoleText text;
  // A second call, such as the destructor's after an explicit finish(), gets empty texts and
  // leaves the descriptors alone.
  if (saved_[0] < 0) return text;
  fflush(stdout);
  fflush(stderr);
  for (int i = 0; i < 2; ++i) {
    dup2(saved_[i], STDOUT_FILENO + i);
    close(saved_[i]);
    saved_[i] = -1;
  }
  text.output = file_contents(files_[0]);
  if (apart_) text.errors = file_contents(files_[1]);
  for (int& fd : files_) {
    close(fd);
    fd = -1;
  }
  return text;
}

int run_in_child_capturing(const std::function<void()>& body, std::string* output,
                           std::string* errors) {
  const int out = unnamed_file();
  const int err = errors != nullptr ? unnamed_file() : dup(out);
  // Otherwise the child would inherit unflushed text and could write it into its own capture.
  fflush(stdout);
  fflush(stderr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    body();
    // _exit does not flush stdio, so body has to flush what it prints that way; it also keeps the
    // parent's exit handlers from running in the child.
    _exit(0);
  }
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  *output = file_contents(out);
  if (errors != nullptr) *errors = file_contents(err);
  close(out);
  close(err);
  // A failed fork leaves status at 0, which would read as a normal exit, so pid is tested first.
  return pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int run_command(const std::string& command, std::string* output) {
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return -1;
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = pclose(p);
  if (output) *output = out;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace quelp::testing
