/*
 * Gives a test its own randomly named folder under the system temp path, with helpers to write a
 * file and read it back as lines; the folder lasts as long as the object.
 */
#pragma once
// A fresh directory per test, removed afterwards.
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::random_device rd;
    path = std::filesystem::temp_directory_path() / ("shooter_test_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    // The error_code overload reports a failed removal instead of throwing, as an exception
    // leaving a destructor would end the test program.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
  void Write(const std::string& name, const std::string& text) const { std::ofstream(path / name) << text; }
  std::vector<std::string> Lines(const std::string& name) const {
    std::ifstream in(path / name);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
};
