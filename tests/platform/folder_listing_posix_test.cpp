/*
 * Runs FolderListing over small fixture trees and checks names, kinds and facts against what was
 * put there. A listing is opened on a folder, next() moves it to an entry, and name(), kind() and
 * facts() then speak of that entry until next() is called again. Several tests aim at the buffer
 * behind the listing: folders too large for one read, two listings open at once, and a buffer used
 * again after another folder. The path questions such as is_folder and is_link are checked here
 * too.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/folder_listing.h"
#include "platform/text.h"
#include "support/temp_tree.h"

namespace vornacle::platform {
namespace {

namespace fs = std::filesystem;
using test::TempTree;

// The check for an open listing is an EXPECT because an ASSERT returns without a value, which a
// function returning a map can't do. A folder that fails to open therefore gives a failure and an
// empty map. Names listed twice would fall together in the map, so tests about duplicates don't
// use this.
std::map<std::string, EntryKind> list(const fs::path& folder) {
  std::map<std::string, EntryKind> entries;
  FolderListing listing(folder);
  EXPECT_TRUE(listing.is_open()) << folder;
  while (listing.next()) entries[to_text(listing.name())] = listing.kind();
  return entries;
}

TEST(FolderListing, KindsComeFromTheListingWithoutFollowingLinks) {
  TempTree tree;
  tree.file("top/file.txt", "hello");
  tree.folder("top/sub");
  tree.link("top/to-folder", tree.path("top/sub"));
  tree.link("top/to-file", tree.path("top/file.txt"));
  tree.link("top/dangling", tree.path("top/missing"));

  const std::map<std::string, EntryKind> expected = {
      {"file.txt", EntryKind::File}, {"sub", EntryKind::Folder},    {"to-folder", EntryKind::Link},
      {"to-file", EntryKind::Link},  {"dangling", EntryKind::Link},
  };
  EXPECT_EQ(list(tree.path("top")), expected);  // "." and ".." are passed over
}

TEST(FolderListing, FactsGiveLengthAndWriteTime) {
  TempTree tree;
  const fs::path file = tree.file("top/ten.bin", "0123456789");
  test::set_age(file, 3.5 * 86'400);
  // The target doesn't exist, so a length of 28 can only be that of the target text stored in the
  // link, and facts that followed the link would find nothing.
  tree.link("top/link", "a-target-name-of-28-bytes...");
  test::set_age(tree.path("top/link"), 86'400);

  const FileTime now = now_ticks();
  FolderListing listing(tree.path("top"));
  ASSERT_TRUE(listing.is_open());
  int seen = 0;
  while (listing.next()) {
    const std::optional<EntryFacts> facts = listing.facts();
    ASSERT_TRUE(facts.has_value());
    const std::string name = to_text(listing.name());
    // The age in days is the tick difference over the ticks of one day. The tolerance of 0.01 day
    // below is about 14 minutes, which leaves room for a slow run.
    const double days = static_cast<double>(now - facts->write_time) / static_cast<double>(TICKS_PER_DAY);
    if (name == "ten.bin") {
      EXPECT_EQ(facts->length, 10u);
      EXPECT_NEAR(days, 3.5, 0.01);
    } else {
      // A link's own length and time, not its target's.
      EXPECT_EQ(name, "link");
      EXPECT_EQ(facts->length, 28u);
      EXPECT_NEAR(days, 1.0, 0.01);
    }
    ++seen;
  }
  EXPECT_EQ(seen, 2);
}

TEST(FolderListing, FactsOfAVanishedEntryAreNone) {
  TempTree tree;
  tree.file("top/gone");
  FolderListing listing(tree.path("top"));
  ASSERT_TRUE(listing.next());
  // The entry has to be reached by next() before it is removed: its name is then already known,
  // and only the later question for its facts meets the missing file.
  fs::remove(tree.path("top/gone"));
  EXPECT_FALSE(listing.facts().has_value());
  EXPECT_FALSE(listing.next());
}

TEST(FolderListing, ANameThatIsNotUtf8IsListedAndConvertedLossily) {
  TempTree tree;
  tree.folder("top");
  // The byte 0xFF can't occur in UTF-8. The hex escape ends at the "n" because that is no hex
  // digit; a name going on with a letter from a to f would be swallowed into the escape.
  tree.file("top/bad\xFFname");
  FolderListing listing(tree.path("top"));
  ASSERT_TRUE(listing.next());
  EXPECT_EQ(listing.name(), NativeView("bad\xFFname"));
  // Only the converted text changes: the bad byte becomes EF BF BD, the UTF-8 form of the
  // replacement character U+FFFD, while name() above still gives the raw bytes that open the
  // entry.
  EXPECT_EQ(to_text(listing.name()), "bad\xEF\xBF\xBDname");
  EXPECT_FALSE(listing.next());
}

TEST(FolderListing, PathsThatCannotBeListed) {
  TempTree tree;
  tree.file("file");
  tree.folder("real");
  tree.link("link-to-folder", tree.path("real"));
  for (const char* name : {"missing", "file", "link-to-folder"}) {
    FolderListing listing(tree.path(name));
    EXPECT_FALSE(listing.is_open()) << name;
    // Asking a listing that never opened for an entry must be harmless and give false, so a loop
    // over next() needs no check beforehand.
    EXPECT_FALSE(listing.next()) << name;
  }
}

TEST(FolderListing, ALinkGivenAsTheFolderIsFollowedOnlyWhenAsked) {
  TempTree tree;
  tree.file("real/file.txt");
  tree.link("real/inner", tree.path("real"));
  tree.file("target.txt");
  const fs::path link = tree.link("link-to-folder", tree.path("real"));
  // Leaving out the second argument must mean the same as GivenLink::NotEntered, which the next
  // line spells out.
  EXPECT_FALSE(FolderListing(link).is_open());
  EXPECT_FALSE(FolderListing(link, GivenLink::NotEntered).is_open());

  std::map<std::string, EntryKind> entries;
  FolderListing listing(link, GivenLink::Followed);
  ASSERT_TRUE(listing.is_open());
  while (listing.next()) entries[to_text(listing.name())] = listing.kind();
  // Only the one link given is followed: the link inside is listed as a link.
  const std::map<std::string, EntryKind> expected = {{"file.txt", EntryKind::File},
                                                     {"inner", EntryKind::Link}};
  EXPECT_EQ(entries, expected);

  // Following a link doesn't make its target a folder: a plain file and a missing path are refused
  // both when given directly and when reached through the links "to-target.txt" and "to-missing".
  for (const char* name : {"target.txt", "missing"}) {
    EXPECT_FALSE(FolderListing(tree.path(name), GivenLink::Followed).is_open()) << name;
    EXPECT_FALSE(
        FolderListing(tree.link(std::string("to-") + name, tree.path(name)), GivenLink::Followed).is_open())
        << name;
  }
}

TEST(FolderListing, AnEmptyFolderListsNothing) {
  TempTree tree;
  FolderListing listing(tree.folder("empty"));
  EXPECT_TRUE(listing.is_open());
  EXPECT_FALSE(listing.next());
}

TEST(FolderListing, MovedListingGoesOn) {
  TempTree tree;
  tree.file("top/a");
  tree.file("top/b");
  FolderListing first(tree.path("top"));
  ASSERT_TRUE(first.next());
  // One of the two entries is read before the move and one after it. A moved listing that began
  // again would give two more entries, and the last check would fail.
  FolderListing second(std::move(first));
  EXPECT_TRUE(second.next());
  EXPECT_FALSE(second.next());
}

// Names long enough that a few hundred of them fill more than one read of the folder.
std::string long_name(const char* prefix, int number) {
  return prefix + std::to_string(number) + "-" + std::string(150, 'n');
}

TEST(FolderListing, AFolderLargerThanOneReadIsListedWhole) {
  TempTree tree;
  constexpr int COUNT = 1500;  // about 250 KB of directory records
  std::set<std::string> expected;
  for (int i = 0; i < COUNT; ++i) {
    // Multiples of ten become folders, 0, 10 and so on up to 1490, which makes the 150 folders
    // counted at the end.
    const std::string name = long_name(i % 10 == 0 ? "folder-" : "file-", i);
    if (i % 10 == 0) {
      tree.folder("big/" + name);
    } else {
      tree.file("big/" + name);
    }
    expected.insert(name);
  }
  // The native-string constructor, as the walks use it.
  FolderListing listing(tree.path("big").native());
  ASSERT_TRUE(listing.is_open());
  std::set<std::string> seen;
  int folders = 0;
  while (listing.next()) {
    // The insert reports false for a name already in the set, which would show an entry repeated
    // where one read of the folder ends and the next begins.
    EXPECT_TRUE(seen.insert(to_text(listing.name())).second) << "listed twice: " << to_text(listing.name());
    if (listing.kind() == EntryKind::Folder) ++folders;
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(folders, COUNT / 10);
  EXPECT_FALSE(listing.next());  // and it stays at its end
}

TEST(FolderListing, ListingsOpenAtOnceOnOneThreadKeepTheirOwnEntries) {
  TempTree tree;
  constexpr int COUNT = 800;
  for (int i = 0; i < COUNT; ++i) {
    tree.file("a/" + long_name("a-", i));
    tree.file("b/" + long_name("b-", i));
  }
  // Closed listings hand their buffers on; open ones must never share one.
  for (int round = 0; round < 3; ++round) {
    // Each of these listings is a temporary that closes at the end of the statement with most
    // entries unread, so leftovers of an earlier folder are around when the two long-lived
    // listings open.
    EXPECT_TRUE(FolderListing(tree.path("a")).next());
  }
  FolderListing first(tree.path("a"));
  FolderListing second(tree.path("b"));
  std::set<std::string> seen_first;
  std::set<std::string> seen_second;
  bool first_has_entry = first.next();
  while (first_has_entry) {
    // The name is copied into a string of its own; a mere view of the buffer would change together
    // with it, and the comparison below could not fail.
    const NativeString before(first.name());
    // The other listing moves on, refilling its buffer now and then; this one's name must not change.
    if (second.next()) seen_second.insert(to_text(second.name()));
    ASSERT_EQ(NativeString(first.name()), before);
    seen_first.insert(to_text(first.name()));
    first_has_entry = first.next();
  }
  while (second.next()) seen_second.insert(to_text(second.name()));
  EXPECT_EQ(seen_first.size(), static_cast<std::size_t>(COUNT));
  EXPECT_EQ(seen_second.size(), static_cast<std::size_t>(COUNT));
  // The sets are sorted, so if the first and the last name begin with "a-", every name between
  // them does too. Together with the size this shows that no entry strayed in from the other
  // folder.
  EXPECT_EQ(seen_first.begin()->substr(0, 2), "a-");
  EXPECT_EQ(seen_first.rbegin()->substr(0, 2), "a-");
  EXPECT_EQ(seen_second.begin()->substr(0, 2), "b-");
  EXPECT_EQ(seen_second.rbegin()->substr(0, 2), "b-");
}

TEST(PathTests, ExistenceFollowsLinksAndIsLinkDoesNot) {
  TempTree tree;
  tree.file("file");
  tree.folder("folder");
  tree.link("to-file", tree.path("file"));
  tree.link("to-folder", tree.path("folder"));
  tree.link("dangling", tree.path("missing"));
  // The expected answers for one path: exists, folder and file look through a link at its target,
  // while link and real_folder look at the path itself. So "to-folder" is a folder and a link but
  // no real folder, and "dangling" is a link that doesn't exist.
  struct Case {
    const char* name;
    bool exists, folder, file, link, real_folder;
  };
  const Case cases[] = {
      {"file", true, false, true, false, false},      {"folder", true, true, false, false, true},
      {"to-file", true, false, true, true, false},    {"to-folder", true, true, false, true, false},
      {"dangling", false, false, false, true, false}, {"missing", false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = tree.path(c.name);
    // The qualifier is needed because an unqualified call with a filesystem path would also find
    // std::filesystem::exists through its argument.
    EXPECT_EQ(platform::exists(path), c.exists);
    EXPECT_EQ(is_folder(path), c.folder);
    EXPECT_EQ(platform::is_file(path), c.file);
    EXPECT_EQ(is_link(path), c.link);
    EXPECT_EQ(is_real_folder(path), c.real_folder);
  }
}

TEST(FolderListing, NamesOfEveryLengthComeWholeFromAReusedBuffer) {
  TempTree tree;
  // A folder of long names leaves the thread's listing buffer full of other bytes, which the
  // records of the next folder's short names are written over.
  for (int i = 0; i < 200; ++i) tree.file("long/" + long_name("x", i));
  std::set<std::string> expected;
  for (std::size_t length = 1; length <= 255; ++length) {
    // The last character is the length modulo ten, so length 12 gives eleven times "a" and then
    // "2". A name cut short or run on into old bytes would miss its expected ending. The lengths
    // stop at 255, the usual limit for one name on Linux.
    const std::string name = std::string(length - 1, 'a') + std::to_string(length % 10);
    tree.file("short/" + name);
    expected.insert(name);
  }
  {
    // The long names are read to the end and the listing is closed with this block, before the
    // next one opens, so that its buffer can be handed on.
    FolderListing first(tree.path("long"));
    while (first.next()) {
    }
  }
  std::set<std::string> listed;
  FolderListing listing(tree.path("short"));
  while (listing.next()) listed.insert(std::string(listing.name()));
  EXPECT_EQ(listed, expected);
}

}  // namespace
}  // namespace vornacle::platform
