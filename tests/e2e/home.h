#pragma once
// A temporary home for one run of the binary: HOME, the XDG folders and TMPDIR inside a TempTree, and
// a PATH that finds the test's stand-in scripts first and the system's git after them.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/run_binary.h"
#include "support/projects.h"
#include "support/temp_tree.h"

namespace vornacle::test {

class Home {
 public:
  Home();

  [[nodiscard]] const TempTree& tree() const { return tree_; }
  [[nodiscard]] std::filesystem::path path(std::string_view relative) const { return tree_.path(relative); }
  [[nodiscard]] std::string text(std::string_view relative) const { return tree_.path(relative).string(); }

  // Where the program keeps its files and where the Trash puts what it is given.
  [[nodiscard]] std::filesystem::path data_file(std::string_view name) const;
  [[nodiscard]] std::filesystem::path trash_files() const;

  void set(const std::string& name, const std::string& value) { environment_[name] = value; }
  // An executable shell script in the stand-in folder that PATH finds first.
  void script(std::string_view name, std::string_view body) const;
  // Writes a file in the program's data folder (auto.json, history.json, totals.json).
  void write_data(std::string_view name, std::string_view text) const;

  [[nodiscard]] Finished run(const std::vector<std::string>& arguments,
                             ErrorStream error_stream = ErrorStream::File) const;
  // With standard output on a device (such as "/dev/full") instead of a file.
  [[nodiscard]] Finished run_with_output(const std::vector<std::string>& arguments,
                                         const std::filesystem::path& output_device) const;
  // Run by a launcher (see run_binary).
  [[nodiscard]] Finished run_launched(const std::vector<std::string>& launcher,
                                      const std::vector<std::string>& arguments) const;
  // Starts one process per argument list, all at once, and waits for every one; the results are in
  // the order of the lists.
  [[nodiscard]] std::vector<Finished> run_together(const std::vector<std::vector<std::string>>& runs) const;
  // The same with the outputs kept apart in runs/<name>, for runs side by side.
  [[nodiscard]] Finished run_in(std::string_view name, const std::vector<std::string>& arguments) const;

 private:
  TempTree tree_;
  std::map<std::string, std::string> environment_;
};

}  // namespace vornacle::test
