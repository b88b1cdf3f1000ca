#pragma once
// Directories beneath one open directory, reached one component at a time
// relative to its descriptor and never through a symbolic link, so that a
// link planted in the tree cannot send a write elsewhere.
#include <string>
#include <string_view>
#include <vector>

class TreeBeneath {
 public:
  // Takes the descriptor of the tree's top directory.
  explicit TreeBeneath(int top) : top_(top) {}
  ~TreeBeneath();
  TreeBeneath(const TreeBeneath&) = delete;
  TreeBeneath& operator=(const TreeBeneath&) = delete;

  // The descriptor of the directory at path ("a/b", "" for the top), made
  // where missing; -1 with the reason why not. It stays open, owned here,
  // until the next call for another path.
  int Directory(std::string_view path, std::string& why);
  // As Directory, but makes nothing: missing says whether it failed only
  // because a component does not exist.
  int Existing(std::string_view path, std::string& why, bool& missing);

  // The directories Directory made, in the order it made them.
  const std::vector<std::string>& Made() const { return made_; }

 private:
  int Walk(std::string_view path, std::string& why, bool make, bool& missing);

  int top_;
  std::vector<std::string> made_;
  std::string lastPath_;
  int last_ = -1;  // the descriptor of lastPath_, when not the top
};
