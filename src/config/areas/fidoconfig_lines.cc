// Reading a fidoconfig file the way husky's parser reads it.
#include "config/areas/fidoconfig_lines.h"

#include <map>
#include <set>

#include "config/areas/line_file.h"
#include "config/areas/source_words.h"
#include "support/environment.h"
#include "support/platform.h"
#include "support/text_format.h"

namespace quelp {

namespace {

// One if ... endif being read.
struct Condition {
  bool outer_active = false;  // the lines around the if are in force
  bool active = false;        // the lines of the present branch are
  bool taken = false;         // a branch has been in force already
  // Set by else; from then on only endif is accepted for this if.
  bool after_else = false;
};

// The path with "." and ".." steps and doubled separators taken out, absolute from the
// current directory: the name an included file is known by, to find it included twice.
std::string normal_path(const std::string& path) {
  std::string full = path.starts_with('/') ? path : platform_current_directory() + "/" + path;
  std::vector<std::string> steps;
  size_t start = 0;
  // The last step ends at full.size(), which puts start one past it and ends the loop. A trailing
  // separator gives one more, empty step, which is dropped.
  while (start <= full.size()) {
    size_t end = full.find('/', start);
    if (end == std::string::npos) end = full.size();
    const std::string step = full.substr(start, end - start);
    if (step == "..") {
      // At the root ".." has nothing to take away: "/../etc//fido/./config" becomes
      // "/etc/fido/config". The work is on the text alone, so symbolic links are not followed.
      if (!steps.empty()) steps.pop_back();
    } else if (!step.empty() && step != ".") {
      steps.push_back(step);
    }
    start = end + 1;
  }
  std::string normal;
  for (const std::string& step : steps) normal += "/" + step;
  return normal.empty() ? "/" : normal;
}

// Holds the state of one whole reading. read_file hands each joined line to take_line, which calls
// read_file again for an include, so variables, the comment character and open conditions carry
// over into an included file and back out of it.
class Reader {
 public:
  Reader(std::vector<FidoconfigLine>& lines, std::vector<AreaSourceNote>& notes)
      : lines_(lines), notes_(notes) {
    // As husky's parser has them: the system, and the module, which for a program that
    // is none of husky's is one blank.
    // (Appended rather than assigned: GCC 12 warns falsely on assigning a literal here.)
    variables_["OS"].append("UNIX");
    variables_["MODULE"].append(" ");
  }

  std::optional<AreaSourceFault> read_file(const std::string& path, const SourcePlace& from);

 private:
  // The innermost condition is enough, because a branch is made active only when the lines around
  // its if are in force.
  bool active() const { return conditions_.empty() || conditions_.back().active; }
  std::string without_comment(std::string_view line) const;
  std::optional<std::string> variable(std::string_view name) const;
  std::string substitute(std::string_view text, const SourcePlace& place);
  std::optional<AreaSourceFault> take_line(std::string_view line, const SourcePlace& place);
  std::optional<AreaSourceFault> condition(std::string_view keyword, std::string_view rest,
                                           const SourcePlace& place);
  std::optional<AreaSourceFault> comparison(std::string_view rest, const SourcePlace& place,
                                            bool& result);
  void set_variable(std::string_view rest, const SourcePlace& place);

  std::vector<FidoconfigLine>& lines_;
  std::vector<AreaSourceNote>& notes_;
  char comment_char_ = '#';
  std::map<std::string, std::string> variables_;  // by upper-case name
  std::vector<Condition> conditions_;
  // Names are never taken out, so a second include of a file is refused even after the first has
  // been read to its end.
  std::set<std::string> files_read_;
};

std::optional<AreaSourceFault> Reader::read_file(const std::string& path, const SourcePlace& from) {
  // The top file is read with an empty place; an include passes its own line.
  const bool included = !from.file.empty();
  // The name goes in before the file is read, so a file that includes itself is caught at the
  // inner call instead of recursing without end.
  if (!files_read_.insert(normal_path(path)).second) {
    return AreaSourceFault{kAreaSourceInvalid, "file included more than once", path, from};
  }
  std::vector<std::string> file_lines;
  if (std::optional<AreaSourceFault> fault = read_numbered_lines(
          path, included ? "reading included file" : "reading fidoconfig", file_lines)) {
    // A file that an include names is shown at that include line.
    if (included) fault->where = from;
    return fault;
  }
  for (size_t i = 0; i < file_lines.size(); ++i) {
    // Fixed before lines are joined, so a continued line is reported at the number of its first
    // part.
    const SourcePlace place{path, static_cast<uint32_t>(i + 1)};
    std::string line = file_lines[i];
    // A line ending in a blank and a backslash goes on in the next one.
    while (line.size() >= 2 && line.back() == '\\' && is_blank(line[line.size() - 2]) &&
           i + 1 < file_lines.size()) {
      // Only the backslash goes; the blank before it stays and separates the parts. A backslash on
      // the file's last line is kept.
      line.pop_back();
      line += file_lines[++i];
    }
    if (std::optional<AreaSourceFault> fault = take_line(line, place)) return fault;
  }
  return std::nullopt;
}

std::string Reader::without_comment(std::string_view line) const {
  const std::string_view text = trim_blanks(line);
  // At the start of a line no blank need follow: "#text" is a comment here, while in "a #text" it
  // is not, and "a # text" leaves "a".
  if (!text.empty() && text.front() == comment_char_) return std::string();
  // Inside a line the comment character starts a comment only between blanks.
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] == comment_char_ && is_blank(text[i - 1]) &&
        (i + 1 == text.size() || is_blank(text[i + 1]))) {
      return std::string(trim_blanks(text.substr(0, i)));
    }
  }
  return std::string(text);
}

std::optional<std::string> Reader::variable(std::string_view name) const {
  // The configuration's own variables ignore case; the environment's keep it.
  const auto found = variables_.find(upper_case(name));
  // A variable of the configuration hides one of the same name in the environment.
  if (found != variables_.end()) return found->second;
  return environment_value(name);
}

std::string Reader::substitute(std::string_view text, const SourcePlace& place) {
  std::string result;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    const size_t close =
        c == '[' || c == '`' ? text.find(c == '[' ? ']' : '`', i + 1) : std::string_view::npos;
    // Ordinary characters, an opening mark without its closing one, and an empty pair such as "[]"
    // are copied as they stand.
    if (close == std::string_view::npos || close == i + 1) {
      result += c;
      ++i;
      continue;
    }
    const std::string_view inner = text.substr(i + 1, close - i - 1);
    if (c == '[') {
      if (std::optional<std::string> value = variable(inner)) {
        // The value goes straight to the result and is not searched for further brackets, so
        // values cannot expand without end.
        result += *value;
      } else {
        std::string what(1, '[');
        what.append(inner).append("] is not set: taken as empty");
        notes_.push_back({std::move(what), place});
      }
    } else if (trim_blanks(inner) == "pwd") {
      result += platform_current_directory();
    } else {
      notes_.push_back(
          {"the command `" + std::string(inner) + "` is not run: taken as empty", place});
    }
    i = close + 1;
  }
  return result;
}

std::optional<AreaSourceFault> Reader::take_line(std::string_view line, const SourcePlace& place) {
  const std::string text = without_comment(line);
  if (text.empty()) return std::nullopt;
  size_t blank = 0;
  while (blank < text.size() && !is_blank(text[blank])) ++blank;
  const std::string keyword = upper_case(text.substr(0, blank));
  const std::string_view rest = trim_blanks(std::string_view(text).substr(blank));
  if (keyword == "IF" || keyword == "IFDEF" || keyword == "IFNDEF" || keyword == "ELSEIF" ||
      keyword == "ELSE" || keyword == "ENDIF") {
    // Conditionals are handled before the active() test, since the lines of a skipped branch must
    // still be followed to find the endif that closes it.
    return condition(keyword, rest, place);
  }
  if (!active()) return std::nullopt;
  if (keyword == "SET") {
    set_variable(rest, place);
  } else if (keyword == "INCLUDE") {
    const std::string name(trim_blanks(substitute(rest, place)));
    if (name.empty()) {
      notes_.push_back({"include names no file", place});
      return std::nullopt;
    }
    // A relative name is taken from the current directory, as husky's tools take it.
    return read_file(name, place);
  } else if (keyword == "COMMENTCHAR") {
    const std::string value(trim_blanks(substitute(rest, place)));
    if (value.empty()) {
      notes_.push_back({"CommentChar names no character", place});
    } else {
      // Takes effect from the next line on, as this one has already lost its comment.
      comment_char_ = value.front();
    }
  } else {
    // Comments were removed before the substitution, so a comment character that comes from a
    // value stays in the line. A line that consists of an unset variable becomes empty and is
    // dropped.
    std::string in_force(trim_blanks(substitute(text, place)));
    if (!in_force.empty()) lines_.push_back({std::move(in_force), place});
  }
  return std::nullopt;
}

std::optional<AreaSourceFault> Reader::condition(std::string_view keyword, std::string_view rest,
                                                 const SourcePlace& place) {
  if (keyword == "IF" || keyword == "IFDEF" || keyword == "IFNDEF") {
    Condition next;
    // Must be asked before the push below, while the back of conditions_ is still the surrounding
    // condition.
    next.outer_active = active();
    // Inside a skipped branch the expression is not looked at, so it gives neither a fault nor
    // notes, and active stays false.
    if (next.outer_active) {
      bool result = false;
      if (keyword == "IF") {
        if (std::optional<AreaSourceFault> fault = comparison(rest, place, result)) return fault;
      } else {
        // A variable found only in the environment counts as defined too.
        result = variable(rest).has_value() == (keyword == "IFDEF");
      }
      next.active = result;
      next.taken = result;
    }
    // Pushed even when out of force, so that the matching endif removes this entry and not the
    // outer one.
    conditions_.push_back(next);
    return std::nullopt;
  }
  // An endif needs only an open if; else and elseif also need that no else has come before.
  if (conditions_.empty() || (keyword != "ENDIF" && conditions_.back().after_else)) {
    std::string word(keyword);
    for (char& c : word) c = to_lower_char(c);
    return AreaSourceFault{kAreaSourceInvalid, "misplaced " + word, "", place};
  }
  Condition& present = conditions_.back();
  if (keyword == "ELSEIF") {
    bool result = false;
    // Once a branch has been taken, later expressions are not evaluated and result stays false,
    // which switches this branch off.
    if (present.outer_active && !present.taken) {
      if (std::optional<AreaSourceFault> fault = comparison(rest, place, result)) return fault;
    }
    present.active = result;
    present.taken = present.taken || result;
  } else if (keyword == "ELSE") {
    present.active = present.outer_active && !present.taken;
    present.taken = true;
    present.after_else = true;
  } else {
    conditions_.pop_back();
  }
  return std::nullopt;
}

std::optional<AreaSourceFault> Reader::comparison(std::string_view rest, const SourcePlace& place,
                                                  bool& result) {
  const std::string text = substitute(rest, place);
  size_t at = std::string::npos;
  std::string_view op;
  for (std::string_view candidate : {"==", "!=", "=~", "!~"}) {
    const size_t found = text.find(candidate);
    // The leftmost operator wins. npos is the largest size_t, so the first hit always replaces it
    // and a failed search never does: "UNIX==UNIX" gives at = 4.
    if (found < at) {
      at = found;
      op = candidate;
    }
  }
  if (at == std::string::npos) {
    return AreaSourceFault{kAreaSourceInvalid, "bad 'if' expression: " + text, "", place};
  }
  const std::string_view left = trim_blanks(std::string_view(text).substr(0, at));
  // Each of the four operators is two characters long.
  const std::string_view right = trim_blanks(std::string_view(text).substr(at + 2));
  if (op == "==") {
    result = same_ignoring_case(left, right);
  } else if (op == "!=") {
    result = !same_ignoring_case(left, right);
  } else {
    // husky's parser holds "=~" true where the pattern does NOT match, "!~" where it
    // does; the areas it sees are the ones wanted, so this reads them the same way.
    result = wildcard_match(right, left) == (op == "!~");
  }
  return std::nullopt;
}

void Reader::set_variable(std::string_view rest, const SourcePlace& place) {
  const size_t equals = rest.find('=');
  if (equals == std::string_view::npos) {
    notes_.push_back({"set without \"=\": ignored", place});
    return;
  }
  const std::string name = upper_case(trim_blanks(rest.substr(0, equals)));
  // Substituted now, so a later change to a variable used in the value does not alter this one.
  std::string value(trim_blanks(substitute(rest.substr(equals + 1), place)));
  // The quotes go after the trimming, so blanks inside them are kept as part of the value.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    value = value.substr(1, value.size() - 2);
  }
  if (value.empty()) {
    // Setting an empty value unsets the name, after which variable() falls back to the
    // environment.
    variables_.erase(name);
  } else {
    variables_[name] = value;
  }
}

}  // namespace

std::optional<AreaSourceFault> read_fidoconfig_lines(const std::string& path,
                                                     std::vector<FidoconfigLine>& lines,
                                                     std::vector<AreaSourceNote>& notes) {
  Reader reader(lines, notes);
  return reader.read_file(path, SourcePlace{});
}

}  // namespace quelp
