/*
 * Joins folders with entry names as native strings and keeps pending folders packed in one buffer.
 * A push appends the text and records where it ends; a pop cuts the text between the last two
 * recorded ends. Both ways of joining share one separator rule.
 */
#include "scanner/native_paths.h"

#include <filesystem>

namespace vornacle::scanner {

using platform::NativeChar;
using platform::NativeString;
using platform::NativeView;

namespace {

// "C:" alone names the current folder of drive C, so a name joins it without a separator.
bool needs_separator(NativeView folder) {
  // A separator after an empty folder would turn a relative name into a rooted one.
  if (folder.empty()) return false;
  const NativeChar last = folder.back();
  if (last == NativeChar('/') || last == std::filesystem::path::preferred_separator) return false;
  const bool bare_drive = std::filesystem::path::preferred_separator == NativeChar('\\') &&
                          folder.size() == 2 && folder[1] == NativeChar(':');
  return !bare_drive;
}

}  // namespace

NativeString child_native(const NativeString& folder, NativeView name) {
  NativeString joined;
  joined.reserve(folder.size() + 1 + name.size());
  joined = folder;
  if (needs_separator(folder)) joined.push_back(std::filesystem::path::preferred_separator);
  joined.append(name);
  return joined;
}

void FolderStack::push(NativeView folder) {
  buffer_.append(folder);
  ends_.push_back(buffer_.size());
}

void FolderStack::push_child(NativeView folder, NativeView name) {
  buffer_.append(folder);
  if (needs_separator(folder)) buffer_.push_back(std::filesystem::path::preferred_separator);
  buffer_.append(name);
  ends_.push_back(buffer_.size());
}

void FolderStack::pop_into(NativeString& folder) {
  // The stack must not be empty here. With "a/b" and "c" pushed, the ends are 3 and 4, so the pop
  // copies one character from offset 3 and shrinks the buffer to 3.
  const std::size_t end = ends_.back();
  ends_.pop_back();
  const std::size_t start = ends_.empty() ? 0 : ends_.back();
  folder.assign(buffer_, start, end - start);
  buffer_.resize(start);
}

}  // namespace vornacle::scanner
