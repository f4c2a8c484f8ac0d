// The Recycle Bin through the system's own shell (Wine's, in CI): the progress sink's decision on its
// own, and paths moved into the Recycle Bin.
#include <gtest/gtest.h>
// clang-format off
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shobjidl.h>
// clang-format on

#include <filesystem>
#include <string>

#include "platform/trash.h"
#include "platform/trash_win32.h"
#include "support/temp_tree.h"

namespace vornacle::test {
namespace {

namespace fs = std::filesystem;

TEST(RecycleOnlySink, RefusesEveryItemTheShellWouldDeleteForGood) {
  const struct {
    DWORD flags;
    bool allowed;
  } rows[] = {
      {TSF_DELETE_RECYCLE_IF_POSSIBLE, true},
      {TSF_DELETE_RECYCLE_IF_POSSIBLE | TSF_COPY_LOCALIZED_NAME | TSF_OVERWRITE_EXIST, true},
      // Without the flag the shell would delete the item outright: no Recycle Bin on its drive, a
      // network share, an item too large for the bin.
      {TSF_NORMAL, false},
      {TSF_COPY_LOCALIZED_NAME | TSF_OVERWRITE_EXIST, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.flags);
    IFileOperationProgressSink* sink = platform::make_recycle_only_sink();
    EXPECT_EQ(platform::sink_refusal(sink), std::nullopt);
    const HRESULT answer = sink->PreDeleteItem(row.flags, nullptr);
    EXPECT_EQ(SUCCEEDED(answer), row.allowed);
    if (row.allowed) {
      EXPECT_EQ(platform::sink_refusal(sink), std::nullopt);
    } else {
      EXPECT_EQ(platform::sink_refusal(sink),
                "this item can't go to the Recycle Bin (its drive has none, or it is too large for it), so "
                "it was left in place; use permanent delete");
    }
    EXPECT_EQ(sink->Release(), 0u);
  }
}

TEST(RecycleBin, TheShellsFileOperationTakesTheSink) {
  // Wine 8 has the IFileOperation object, but each of its methods answers E_NOTIMPL; there the
  // program falls back to SHFileOperationW for drives with a Recycle Bin, and the sink's refusal is
  // tested on its own above.
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  IFileOperation* operation = nullptr;
  ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_ALL, IID_IFileOperation,
                                         reinterpret_cast<void**>(&operation))));
  IFileOperationProgressSink* sink = platform::make_recycle_only_sink();
  DWORD cookie = 0;
  const HRESULT flags = operation->SetOperationFlags(FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT);
  const HRESULT advised = operation->Advise(sink, &cookie);
  if (SUCCEEDED(advised)) operation->Unadvise(cookie);
  operation->Release();
  sink->Release();
  CoUninitialize();
  if (flags == E_NOTIMPL || advised == E_NOTIMPL) {
    GTEST_SKIP() << "this system's IFileOperation answers E_NOTIMPL (as Wine 8's does): the Recycle Bin "
                    "goes through SHFileOperationW, only for a drive the shell knows a Recycle Bin for";
  }
  EXPECT_TRUE(SUCCEEDED(flags));
  EXPECT_TRUE(SUCCEEDED(advised));
}

TEST(RecycleBin, AFileAndAFolderTreeGoThere) {
  const TempTree tree;
  const fs::path file = tree.file("old.log", "x");
  tree.file("node_modules/pkg/index.js", "y");
  const fs::path folder = tree.path("node_modules");
  EXPECT_EQ(platform::move_to_trash(file), platform::Status{});
  EXPECT_EQ(platform::move_to_trash(folder), platform::Status{});
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(fs::exists(folder));
}

TEST(RecycleBin, AMissingPathFailsWithTheServicesWords) {
  const TempTree tree;
  const auto outcome = platform::move_to_trash(tree.path("missing"));
  ASSERT_FALSE(outcome.ok());
  EXPECT_TRUE(outcome.error().starts_with("The Recycle Bin operation failed: ")) << outcome.error();
}

}  // namespace
}  // namespace vornacle::test
