#pragma once
// Directories beneath one open directory, reached one component at a time
// relative to its descriptor and never through a symbolic link, so that a
// link planted in the tree cannot send a write elsewhere.
#include <string>
#include <string_view>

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

 private:
  int top_;
  std::string lastPath_;
  int last_ = -1;  // the descriptor of lastPath_, when not the top
};
