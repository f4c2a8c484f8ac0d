#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "platform/text.h"

namespace vornacle::platform {

namespace {

void close_handle(HANDLE& handle) {
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  handle = nullptr;
}

// Both ends start uninheritable; only the child's end is then made inheritable, so that no other
// child started at the same time picks up our ends.
bool make_pipe(HANDLE& read_end, HANDLE& write_end) {
  SECURITY_ATTRIBUTES security{};
  security.nLength = sizeof security;
  security.bInheritHandle = FALSE;
  return CreatePipe(&read_end, &write_end, &security, 0) != 0;
}

// One argument quoted for CommandLineToArgvW and the C runtime: an argument without space, tab or
// double quote goes as it is; any other (and an empty one) is wrapped in double quotes, a quote inside
// is written \", and the backslashes right before a quote (or before the closing quote) are doubled.
void append_argument(std::wstring& line, const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line.push_back(L'"');
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      line.append(backslashes * 2 + 1, L'\\');
    } else {
      line.append(backslashes, L'\\');
    }
    backslashes = 0;
    line.push_back(c);
  }
  line.append(backslashes * 2, L'\\');
  line.push_back(L'"');
}

void feed_input(HANDLE pipe, std::string input) {
  std::size_t written = 0;
  while (written < input.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(input.size() - written, 1 << 20));
    DWORD count = 0;
    // Fails with ERROR_NO_DATA or ERROR_BROKEN_PIPE once the child stops reading; the rest is dropped.
    if (!WriteFile(pipe, input.data() + written, chunk, &count, nullptr) || count == 0) break;
    written += count;
  }
  CloseHandle(pipe);
}

}  // namespace

struct PipeReader::Impl {
  HANDLE handle = nullptr;
  ~Impl() { close_handle(handle); }
};

PipeReader::PipeReader() = default;
PipeReader::PipeReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PipeReader::~PipeReader() = default;
PipeReader::PipeReader(PipeReader&&) noexcept = default;
PipeReader& PipeReader::operator=(PipeReader&&) noexcept = default;

PipeReader::Read PipeReader::read(char* buffer, std::size_t size, std::size_t& count) {
  count = 0;
  if (!impl_ || impl_->handle == nullptr) return Read::Failed;
  DWORD read = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 30));
  if (ReadFile(impl_->handle, buffer, wanted, &read, nullptr)) {
    if (read == 0) return Read::End;
    count = read;
    return Read::Data;
  }
  const DWORD error = GetLastError();
  // The writer's end closed: the child and everything that inherited the pipe have ended.
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return Read::End;
  if (error == ERROR_OPERATION_ABORTED) return Read::Interrupted;
  return Read::Failed;
}

void PipeReader::close() {
  if (impl_) close_handle(impl_->handle);
}

struct ChildProcess::Impl {
  HANDLE process = nullptr;
  HANDLE output = nullptr;
  HANDLE error = nullptr;
  bool ended = false;
  int exit_code = 0;

  void kill_and_wait();

  // A child still running when its owner lets go is killed and waited for, so that no process
  // outlives its owner unnoticed.
  ~Impl() {
    kill_and_wait();
    close_handle(process);
    close_handle(output);
    close_handle(error);
  }
};

ChildProcess::ChildProcess(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ChildProcess::~ChildProcess() = default;
ChildProcess::ChildProcess(ChildProcess&&) noexcept = default;
ChildProcess& ChildProcess::operator=(ChildProcess&&) noexcept = default;

std::optional<ChildProcess> ChildProcess::start(const std::filesystem::path& program,
                                                const std::vector<std::string>& arguments,
                                                std::optional<std::string> input) {
  HANDLE output_read = nullptr, output_write = nullptr;
  HANDLE error_read = nullptr, error_write = nullptr;
  HANDLE input_read = nullptr, input_write = nullptr;
  const auto close_all = [&] {
    for (HANDLE* handle :
         {&output_read, &output_write, &error_read, &error_write, &input_read, &input_write}) {
      close_handle(*handle);
    }
  };
  const auto fail = [&] {
    const DWORD error = GetLastError();
    close_all();
    SetLastError(error);  // the reason, for a caller that wants to tell it
    return std::nullopt;
  };
  if (!make_pipe(output_read, output_write) || !make_pipe(error_read, error_write)) return fail();
  if (input) {
    if (!make_pipe(input_read, input_write)) return fail();
  } else {
    SECURITY_ATTRIBUTES security{};
    security.nLength = sizeof security;
    security.bInheritHandle = FALSE;
    input_read = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &security,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (input_read == INVALID_HANDLE_VALUE) {
      input_read = nullptr;
      return fail();
    }
  }
  for (HANDLE child_end : {output_write, error_write, input_read}) {
    if (!SetHandleInformation(child_end, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) return fail();
  }

  std::wstring line;
  append_argument(line, program.native());
  for (const std::string& argument : arguments) {
    line.push_back(L' ');
    append_argument(line, path_from_text(argument).native());
  }

  // Only the three standard handles are inherited, not every inheritable handle of this process
  // (another thread may be starting a child with its own pipes at the same moment).
  HANDLE inherited[] = {input_read, output_write, error_write};
  SIZE_T list_size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size);
  std::vector<unsigned char> list_storage(list_size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_storage.data());
  if (!InitializeProcThreadAttributeList(attributes, 1, 0, &list_size)) return fail();
  if (!UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                 sizeof inherited, nullptr, nullptr)) {
    DeleteProcThreadAttributeList(attributes);
    return fail();
  }

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input_read;
  startup.StartupInfo.hStdOutput = output_write;
  startup.StartupInfo.hStdError = error_write;
  startup.lpAttributeList = attributes;
  PROCESS_INFORMATION process{};
  const std::wstring application = program.native();
  // CreateProcessW may write into the command line, so it gets a buffer of its own.
  std::vector<wchar_t> command_line(line.begin(), line.end());
  command_line.push_back(L'\0');
  const BOOL started = CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                                      &startup.StartupInfo, &process);
  const DWORD start_error = GetLastError();
  DeleteProcThreadAttributeList(attributes);
  // The child holds its own copies now; ours must go, or the readers would never see the end.
  close_handle(output_write);
  close_handle(error_write);
  close_handle(input_read);
  if (!started) {
    SetLastError(start_error);
    return fail();
  }
  CloseHandle(process.hThread);

  if (input) {
    try {
      std::thread(feed_input, input_write, std::move(*input)).detach();
    } catch (...) {
      std::terminate();  // no thread to feed the child is a broken invariant
    }
    input_write = nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->process = process.hProcess;
  impl->output = output_read;
  impl->error = error_read;
  return ChildProcess(std::move(impl));
}

PipeReader ChildProcess::take_output() {
  auto reader = std::make_unique<PipeReader::Impl>();
  reader->handle = impl_->output;
  impl_->output = nullptr;
  return PipeReader(std::move(reader));
}

PipeReader ChildProcess::take_error() {
  auto reader = std::make_unique<PipeReader::Impl>();
  reader->handle = impl_->error;
  impl_->error = nullptr;
  return PipeReader(std::move(reader));
}

ChildProcess::Status ChildProcess::poll(int& exit_code) {
  Impl& impl = *impl_;
  if (!impl.ended) {
    const DWORD waited = WaitForSingleObject(impl.process, 0);
    if (waited == WAIT_TIMEOUT) return Status::Running;
    if (waited != WAIT_OBJECT_0) return Status::Failed;
    DWORD code = 0;
    if (!GetExitCodeProcess(impl.process, &code)) return Status::Failed;
    impl.ended = true;
    impl.exit_code = static_cast<int>(code);
  }
  exit_code = impl.exit_code;
  return Status::Exited;
}

void ChildProcess::Impl::kill_and_wait() {
  if (ended || process == nullptr) return;
  TerminateProcess(process, 1);
  WaitForSingleObject(process, INFINITE);
  ended = true;
  exit_code = 1;
}

void ChildProcess::kill_and_wait() {
  impl_->kill_and_wait();
}

}  // namespace vornacle::platform
