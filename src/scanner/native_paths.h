#pragma once
// Folder paths of the walks in their native form. The walks keep the folders still to visit as plain
// native strings: building a std::filesystem::path splits it into components, which costs more than
// listing a small folder.
#include <vector>

#include "platform/native.h"

namespace vornacle::scanner {

// The folder joined with one of its entries' names.
[[nodiscard]] platform::NativeString child_native(const platform::NativeString& folder,
                                                  platform::NativeView name);

// The folders still to visit, last in first out, kept end to end in one buffer so that pushing and
// taking a folder allocates nothing once the buffer has grown.
class FolderStack {
 public:
  [[nodiscard]] bool empty() const { return ends_.empty(); }
  void push(platform::NativeView folder);
  // Appends the folder's path joined with `name` (see child_native).
  void push_child(platform::NativeView folder, platform::NativeView name);
  // Moves the last folder into `folder` (whose own buffer is reused).
  void pop_into(platform::NativeString& folder);

 private:
  platform::NativeString buffer_;
  std::vector<std::size_t> ends_;
};

}  // namespace vornacle::scanner
