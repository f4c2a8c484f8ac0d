#pragma once
// Windows only: the progress sink of the Recycle Bin operation, offered on its own so that the
// Windows tests can put its decisions to it directly. Included only by *_win32 files.
#include <optional>
#include <string>

struct IFileOperationProgressSink;

namespace vornacle::platform {

// A progress sink for a delete operation that lets an item go only into the Recycle Bin. The shell
// tells the sink, before each item, whether that item will be recycled (TSF_DELETE_RECYCLE_IF_POSSIBLE
// in the flags of PreDeleteItem); when it will not (a drive without a Recycle Bin, a network share,
// an item too large for the bin), the sink refuses the item with an error, and the shell leaves it in
// place instead of deleting it for good. The sink is made with one reference, which the caller
// releases.
[[nodiscard]] IFileOperationProgressSink* make_recycle_only_sink();

// Why the sink refused an item (without the Recycle Bin failure prefix), or none while it has refused
// nothing. `sink` must come from make_recycle_only_sink.
[[nodiscard]] std::optional<std::string> sink_refusal(IFileOperationProgressSink* sink);

}  // namespace vornacle::platform
