/*
 * Finds source files and picks includes, identifiers and string literals out of their text with
 * small hand-written scanners. StripComments, Identifiers and StringLiterals share StartsLiteral
 * and LiteralLength, so that they agree on where a literal begins and ends. Callers run ReadFile,
 * then StripComments, then the extractors, which do not recognise comments themselves.
 */
#include "SourceScan.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace scan {
namespace {

// The cast matters: std::isalnum is undefined for negative values, which a plain char can hold for
// non-ASCII bytes.
bool IsWord(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Length of the string or character literal starting at i (quote, R"x(...)x"
// raw form included), so callers can step over it whole.
size_t LiteralLength(const std::string& s, size_t i) {
  if (s[i] == 'R' && i + 1 < s.size() && s[i + 1] == '"' && (i == 0 || !IsWord(s[i - 1]))) {
    size_t open = s.find('(', i + 2);
    if (open == std::string::npos) return s.size() - i;
    // The closing mark repeats the delimiter. For R"x(a)x" at 0, the parenthesis is at 3, the mark
    // )x" is found at 5, and the length is 5 + 3 = 8.
    std::string close = ")" + s.substr(i + 2, open - i - 2) + "\"";
    size_t end = s.find(close, open + 1);
    return end == std::string::npos ? s.size() - i : end + close.size() - i;
  }
  char quote = s[i];
  // A backslash skips two characters, so an escaped quote does not end the literal. A newline ends
  // an unclosed one, which keeps a stray quote from swallowing the rest of the file. The skip can
  // pass the end of the text, hence the min below.
  size_t j = i + 1;
  while (j < s.size() && s[j] != quote && s[j] != '\n') j += s[j] == '\\' ? 2 : 1;
  return std::min(j + 1, s.size()) - i;
}

bool StartsLiteral(const std::string& s, size_t i) {
  if (s[i] == '"') return true;
  // A quote after a digit is a digit separator (1'000), not a character.
  if (s[i] == '\'') return i == 0 || !std::isdigit(static_cast<unsigned char>(s[i - 1]));
  return s[i] == 'R' && i + 1 < s.size() && s[i + 1] == '"' && (i == 0 || !IsWord(s[i - 1]));
}

// Lines count from 1. It counts newlines from the start of the text on each call, so it depends on
// StripComments keeping them.
int LineAt(const std::string& s, size_t i) {
  return 1 + static_cast<int>(std::count(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(i), '\n'));
}

}  // namespace

std::vector<std::filesystem::path> SourceFiles(const std::filesystem::path& root) {
  static const std::vector<std::string> kExt = {".h", ".hpp", ".hh", ".inl", ".c", ".cc", ".cpp", ".cxx"};
  std::vector<std::filesystem::path> files;
  // The iterator throws if root does not exist. Its order is unspecified, so the sort below makes
  // reports come out the same on each run.
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    if (std::find(kExt.begin(), kExt.end(), e.path().extension().string()) != kExt.end()) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string StripComments(const std::string& text) {
  std::string out = text;
  size_t i = 0;
  while (i < out.size()) {
    if (StartsLiteral(out, i)) {
      i += LiteralLength(out, i);
    } else if (out.compare(i, 2, "//") == 0) {
      while (i < out.size() && out[i] != '\n') out[i++] = ' ';
    } else if (out.compare(i, 2, "/*") == 0) {
      size_t end = out.find("*/", i + 2);
      end = end == std::string::npos ? out.size() : end + 2;
      for (; i < end; ++i)
        if (out[i] != '\n') out[i] = ' ';
    } else {
      ++i;
    }
  }
  return out;
}

std::vector<Include> Includes(const std::string& code) {
  std::vector<Include> result;
  std::istringstream in(code);
  int line = 0;
  for (std::string l; std::getline(in, l);) {
    ++line;
    size_t p = l.find_first_not_of(" \t");
    if (p == std::string::npos || l[p] != '#') continue;
    p = l.find_first_not_of(" \t", p + 1);
    if (p == std::string::npos || l.compare(p, 7, "include") != 0) continue;
    p = l.find_first_not_of(" \t", p + 7);
    // Only quoted and angled paths count; an include that names a macro is skipped.
    if (p == std::string::npos || (l[p] != '"' && l[p] != '<')) continue;
    char close = l[p] == '<' ? '>' : '"';
    size_t end = l.find(close, p + 1);
    if (end == std::string::npos) continue;
    result.push_back({l.substr(p + 1, end - p - 1), close == '>', line});
  }
  return result;
}

std::vector<Token> Identifiers(const std::string& code, const std::string& prefix) {
  std::vector<Token> result;
  size_t i = 0;
  while (i < code.size()) {
    if (StartsLiteral(code, i)) {
      i += LiteralLength(code, i);
      continue;
    }
    if (!IsWord(code[i])) {
      ++i;
      continue;
    }
    // The whole word is taken before the prefix is compared. SDL_GL_SetAttribute is therefore one
    // word starting with SDL, and a search for GL_ does not match inside it.
    size_t end = i;
    while (end < code.size() && IsWord(code[end])) ++end;
    if (code.compare(i, prefix.size(), prefix) == 0) {
      size_t next = code.find_first_not_of(" \t\r\n", end);
      result.push_back({code.substr(i, end - i), LineAt(code, i), next != std::string::npos && code[next] == '('});
    }
    i = end;
  }
  return result;
}

std::vector<Token> StringLiterals(const std::string& code) {
  std::vector<Token> result;
  size_t i = 0;
  while (i < code.size()) {
    // Character literals are stepped over in the next branch, so the quote in '"' does not open a
    // string.
    if (code[i] == '"' || (code[i] == 'R' && StartsLiteral(code, i))) {
      size_t n = LiteralLength(code, i);
      std::string lit = code.substr(i, n);
      if (lit[0] == 'R') {
        // Cutting from the first ( to the last ) drops the raw delimiter and keeps parentheses
        // inside the content.
        size_t open = lit.find('(');
        size_t close = lit.rfind(')');
        lit = open != std::string::npos && close != std::string::npos && close > open
                  ? lit.substr(open + 1, close - open - 1)
                  : "";
      } else {
        // Only the quotes are removed. Escapes stay as written, so \n remains a backslash and an
        // n.
        lit = lit.size() >= 2 ? lit.substr(1, lit.size() - 2) : "";
      }
      result.push_back({lit, LineAt(code, i), false});
      i += n;
    } else if (code[i] == '\'' && StartsLiteral(code, i)) {
      i += LiteralLength(code, i);
    } else {
      ++i;
    }
  }
  return result;
}

std::string ReadFile(const std::filesystem::path& path) {
  // A file that cannot be opened yields an empty string, not an error, so callers must check that
  // they scanned something.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace scan
