// The renderer must run on a phone's GL ES 3.0 driver: every gl* function and
// GL_* constant our code names is declared by GLES3/gl3.h (the 3.0 header,
// not 3.1/3.2 or desktop GL), entry points are never looked up by name
// (which would slip past this check), shaders are GLSL ES 3.00 and the
// context asked of SDL is ES 3.0.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SourceScan.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

struct Gles3Api {
  std::set<std::string> functions, constants;
};

Gles3Api ReadGles3Header(const fs::path& header) {
  Gles3Api api;
  std::string text = scan::StripComments(scan::ReadFile(header));
  for (const auto& t : scan::Identifiers(text, "gl"))
    if (t.call && t.text.size() > 2 && std::isupper(static_cast<unsigned char>(t.text[2])))
      api.functions.insert(t.text);
  for (const auto& t : scan::Identifiers(text, "GL_")) api.constants.insert(t.text);
  return api;
}

const Gles3Api& Api() {
  static const Gles3Api api = ReadGles3Header(SHOOTER_GLES3_HEADER);
  return api;
}

// Headers and lookups that reach past GL ES 3.0.
const std::vector<std::string> kForbiddenIncludes = {
    "GL/", "GLES2/gl2ext.h", "GLES3/gl31.h", "GLES3/gl32.h", "GLES3/gl3ext.h", "epoxy/", "glad/", "GLFW/"};
const std::vector<std::string> kForbiddenCalls = {"SDL_GL_GetProcAddress", "eglGetProcAddress", "glXGetProcAddress"};

// Every use outside GL ES 3.0 in the files under root, one line each.
std::vector<std::string> Violations(const fs::path& root, const Gles3Api& api) {
  std::vector<std::string> out;
  for (const auto& file : scan::SourceFiles(root)) {
    const std::string code = scan::StripComments(scan::ReadFile(file));
    const std::string where = fs::relative(file, root).string() + ":";
    // Our own GL_ macros (include guards, feature switches) are not GL's.
    std::set<std::string> defined;
    std::istringstream lines(code);
    for (std::string l; std::getline(lines, l);)
      if (size_t d = l.find("#define GL_"); d != std::string::npos)
        defined.insert(l.substr(d + 8, l.find_first_of(" \t(", d + 8) - d - 8));

    for (const auto& inc : scan::Includes(code))
      for (const auto& bad : kForbiddenIncludes)
        if (inc.target.rfind(bad, 0) == 0) out.push_back(where + std::to_string(inc.line) + " includes " + inc.target);
    for (const auto& t : scan::Identifiers(code, "gl")) {
      if (!t.call || t.text.size() < 3 || !std::isupper(static_cast<unsigned char>(t.text[2]))) continue;
      if (!api.functions.count(t.text)) out.push_back(where + std::to_string(t.line) + " calls " + t.text);
    }
    for (const auto& t : scan::Identifiers(code, "GL_"))
      if (!api.constants.count(t.text) && !defined.count(t.text))
        out.push_back(where + std::to_string(t.line) + " uses " + t.text);
    for (const auto& name : kForbiddenCalls)
      for (const auto& t : scan::Identifiers(code, name))
        if (t.text == name) out.push_back(where + std::to_string(t.line) + " looks up entry points with " + name);
    for (const auto& s : scan::StringLiterals(code))
      if (size_t v = s.text.find("#version"); v != std::string::npos && s.text.compare(v, 15, "#version 300 es") != 0)
        out.push_back(where + std::to_string(s.line) + " has a shader that is not GLSL ES 3.00");
  }
  return out;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += "  " + l + "\n";
  return s;
}

TEST(GlesApi, HeaderListsTheCoreEntryPoints) {
  // A wrong or empty header would make every check below pass vacuously.
  const Gles3Api& api = Api();
  for (const char* f : {"glDrawElementsInstanced", "glBindVertexArray", "glClearDepthf", "glTexImage2D"})
    EXPECT_TRUE(api.functions.count(f)) << f;
  for (const char* f : {"glDispatchCompute", "glPolygonMode", "glClearDepth", "glBegin"})
    EXPECT_FALSE(api.functions.count(f)) << f;
  EXPECT_TRUE(api.constants.count("GL_TRIANGLES"));
  EXPECT_FALSE(api.constants.count("GL_QUADS"));
}

TEST(GlesApi, OurSourcesUseOnlyGlEs30) {
  std::vector<std::string> found;
  for (const char* dir : {"src", "app"}) {
    auto v = Violations(fs::path(SHOOTER_SOURCE_DIR) / dir, Api());
    found.insert(found.end(), v.begin(), v.end());
  }
  EXPECT_TRUE(found.empty()) << "outside GL ES 3.0:\n" << Joined(found);
}

TEST(GlesApi, FlagsWhatReachesPastGlEs30) {
  struct Case {
    const char* code;
    bool flagged;
  };
  const std::vector<Case> cases = {
      {"void f() { glClearDepthf(1.f); glDrawArrays(GL_TRIANGLES, 0, 3); }", false},
      {"void f() { glClearDepth(1.0); }", true},             // desktop GL only
      {"void f() { glDispatchCompute(1, 1, 1); }", true},    // GL ES 3.1
      {"void f() { glDrawArrays(GL_QUADS, 0, 4); }", true},  // desktop constant
      {"void f() { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, 0); }", true},
      {"#include <GL/gl.h>\n", true},
      {"#include <GLES3/gl31.h>\n", true},
      {"void* p = SDL_GL_GetProcAddress(\"glFoo\");", true},
      {"const char* vs = \"#version 330 core\\n\";", true},
      {"const char* vs = R\"(#version 300 es\n// glPolygonMode( in GLSL\n)\";", false},
      {"// glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);\n/* GL_QUADS */", false},
      {"#define GL_SILENCE_DEPRECATION 1\nint x = GL_SILENCE_DEPRECATION;", false},
      {"SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);", false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    fs::create_directories(dir.path / "render" / "deep");
    dir.Write("render/deep/Case.cpp", c.code);
    EXPECT_EQ(!Violations(dir.path, Api()).empty(), c.flagged) << c.code;
  }
}

TEST(GlesApi, ContextIsRequestedAsGlEs30) {
  // Each SDL_GL_SetAttribute of the context's kind and version, wherever it
  // lives under src/, must ask for ES 3.0.
  std::map<std::string, std::vector<std::string>> values;
  for (const auto& file : scan::SourceFiles(fs::path(SHOOTER_SOURCE_DIR) / "src")) {
    std::string code = scan::StripComments(scan::ReadFile(file));
    for (const char* key :
         {"SDL_GL_CONTEXT_PROFILE_MASK", "SDL_GL_CONTEXT_MAJOR_VERSION", "SDL_GL_CONTEXT_MINOR_VERSION"}) {
      for (size_t p = code.find(std::string("SDL_GL_SetAttribute(") + key); p != std::string::npos;
           p = code.find(std::string("SDL_GL_SetAttribute(") + key, p + 1)) {
        size_t comma = code.find(',', p);
        size_t close = code.find(')', comma);
        std::string v = code.substr(comma + 1, close - comma - 1);
        v.erase(0, v.find_first_not_of(" \t\n"));
        v.erase(v.find_last_not_of(" \t\n") + 1);
        values[key].push_back(v);
      }
    }
  }
  EXPECT_EQ(values["SDL_GL_CONTEXT_PROFILE_MASK"], std::vector<std::string>{"SDL_GL_CONTEXT_PROFILE_ES"});
  EXPECT_EQ(values["SDL_GL_CONTEXT_MAJOR_VERSION"], std::vector<std::string>{"3"});
  EXPECT_EQ(values["SDL_GL_CONTEXT_MINOR_VERSION"], std::vector<std::string>{"0"});
}

}  // namespace
