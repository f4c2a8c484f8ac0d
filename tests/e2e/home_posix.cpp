/*
 * Builds one folder tree per test and hands it to run_binary as the child's environment, so the
 * ways of running differ only in scratch folder, error stream, output device or launcher. Plain
 * runs share the scratch folder "runs" and must follow one another; runs side by side go through
 * run_in, each under its own name. Folders, environment and data files stay common to them all.
 */
#include <gtest/gtest.h>

#include <thread>

#include "e2e/home.h"

namespace vornacle::test {

namespace fs = std::filesystem;

Home::Home() {
  for (const char* folder : {"home", "config", "data", "tmp", "bin", "runs"}) tree_.folder(folder);
  environment_ = {
      {"HOME", text("home")},  {"XDG_CONFIG_HOME", text("config")},      {"XDG_DATA_HOME", text("data")},
      {"TMPDIR", text("tmp")}, {"PATH", text("bin") + ":/usr/bin:/bin"}, {"LANG", "C.UTF-8"},
  };
}

fs::path Home::data_file(std::string_view name) const {
  return path("config/Vornacle") / name;
}

// Follows a later set of XDG_DATA_HOME, while data_file stays in the config folder made by the
// constructor.
fs::path Home::trash_files() const {
  return fs::path(environment_.at("XDG_DATA_HOME")) / "Trash" / "files";
}

// The body comes without a shebang line, which is added here; the shell needs the execute
// permission to run it by name.
void Home::script(std::string_view name, std::string_view body) const {
  const fs::path file = tree_.file("bin/" + std::string(name), "#!/bin/sh\n" + std::string(body));
  fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

void Home::write_data(std::string_view name, std::string_view text) const {
  tree_.file("config/Vornacle/" + std::string(name), text);
}

Finished Home::run(const std::vector<std::string>& arguments, ErrorStream error_stream) const {
  return run_binary(arguments, environment_, path("runs"), error_stream);
}

Finished Home::run_with_output(const std::vector<std::string>& arguments,
                               const std::filesystem::path& output_device) const {
  return run_binary(arguments, environment_, path("runs"), ErrorStream::File, output_device);
}

Finished Home::run_launched(const std::vector<std::string>& launcher,
                            const std::vector<std::string>& arguments) const {
  return run_binary(arguments, environment_, path("runs"), ErrorStream::File, {}, launcher);
}

std::vector<Finished> Home::run_together(const std::vector<std::vector<std::string>>& runs) const {
  // The results have their full size before a thread starts, so each thread writes its own element
  // and none moves. The index is captured by value because the loop goes on changing it.
  std::vector<Finished> finished(runs.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // Each process writes its outputs in a folder of its own.
    threads.emplace_back([&, i] { finished[i] = run_in(std::to_string(i), runs[i]); });
  }
  for (std::thread& thread : threads) thread.join();
  return finished;
}

Finished Home::run_in(std::string_view name, const std::vector<std::string>& arguments) const {
  return run_binary(arguments, environment_, path("runs") / name);
}

}  // namespace vornacle::test
