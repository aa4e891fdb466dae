#pragma once
// Reading our own source tree for the portability checks: which files exist,
// what they include, and which identifiers their code (not their comments)
// uses. Plain text scanning, no compiler: the checks must also run where the
// tree is only half built, and they follow folders as they move.
#include <filesystem>
#include <string>
#include <vector>

namespace scan {

// C and C++ sources and headers under root, recursively, sorted by path.
std::vector<std::filesystem::path> SourceFiles(const std::filesystem::path& root);

// The text with // and /* */ comments blanked out (newlines kept, so line
// numbers stay right); string and character literals are left as they are.
std::string StripComments(const std::string& text);

struct Include {
  std::string target;  // the path between the quotes or angle brackets
  bool angled = false;
  int line = 0;
};
// The #include directives of comment-free text.
std::vector<Include> Includes(const std::string& code);

struct Token {
  std::string text;
  int line = 0;
  bool call = false;  // followed by "(" (spaces allowed)
};
// Identifiers of comment-free text that start with prefix, outside string
// literals, as whole words.
std::vector<Token> Identifiers(const std::string& code, const std::string& prefix);

// The contents of string literals, with their lines.
std::vector<Token> StringLiterals(const std::string& code);

std::string ReadFile(const std::filesystem::path& path);

}  // namespace scan
