/*
 * Checks how mount table text becomes entries, which entries count as real file systems, and what
 * the volume listing reports. The parsing tests run on fixed text and pass its entries on to the
 * filter; the last test asks the running system, so it compares values with each other instead of
 * expecting exact sizes.
 */
#include <gtest/gtest.h>

#include "platform/mount_table.h"
#include "platform/volumes.h"

namespace vornacle::platform {
namespace {

// Lines as a desktop system and a container write them, with the awkward cases mixed in.
constexpr std::string_view SAMPLE =
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "28 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw,discard\n"
    "29 28 0:26 / /run rw,nosuid - tmpfs tmpfs rw,size=4k\n"
    "33 32 0:30 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
    "61 28 8:17 / /media/me/My\\040Stick rw,nosuid shared:30 master:2 - vfat /dev/sdb1 rw,uid=1000\n"
    "62 28 259:3 /@home /home rw,relatime - btrfs /dev/nvme0n1p3 rw,subvol=/@home\n"
    "70 28 0:50 / /var/lib/docker/overlay2/x/merged rw - overlay overlay rw,lowerdir=a\n"
    "71 28 7:3 / /snap/core/1 ro - squashfs /dev/loop3 ro\n"
    "this line is not a mount entry\n"
    "72 28 0:51 / /broken rw\n"
    "73 28 0:60 / /mnt/remote rw - fuse.sshfs me@host:/srv rw\n";

TEST(MountTable, ParsesFieldsAndUnescapes) {
  const std::vector<MountEntry> entries = parse_mount_info(SAMPLE);
  // Eleven lines give nine entries: the plain sentence and the /broken line, which has no " - "
  // separator, are dropped without spoiling the rest. A wrong count stops the test here, before
  // the indexes up to 8 are used.
  ASSERT_EQ(entries.size(), 9u);
  EXPECT_EQ(entries[1].mount, "/");
  EXPECT_EQ(entries[1].type, "ext4");
  EXPECT_EQ(entries[1].source, "/dev/vda");
  EXPECT_EQ(entries[1].device, "254:0");
  // Optional fields before the separator are passed over; "\040" is a space.
  EXPECT_EQ(entries[4].mount, "/media/me/My Stick");
  EXPECT_EQ(entries[4].type, "vfat");
  EXPECT_EQ(entries[4].source, "/dev/sdb1");
  EXPECT_EQ(entries[5].root, "/@home");
  EXPECT_EQ(entries[8].type, "fuse.sshfs");
}

TEST(MountTable, KeepsOnlyRealFileSystems) {
  std::vector<std::string> kept;
  for (const MountEntry& entry : parse_mount_info(SAMPLE)) {
    if (is_real_file_system(entry)) kept.push_back(entry.mount.string());
  }
  // The overlay below /var/lib/docker is dropped here, while the one mounted at "/" further down
  // is kept, so the type alone does not decide.
  const std::vector<std::string> expected = {"/", "/media/me/My Stick", "/home", "/mnt/remote"};
  EXPECT_EQ(kept, expected);

  // A container's root overlay is its only file system.
  const std::vector<MountEntry> container = parse_mount_info("1 0 0:40 / / rw - overlay overlay rw\n");
  ASSERT_EQ(container.size(), 1u);
  EXPECT_TRUE(is_real_file_system(container[0]));
}

TEST(MountTable, Unescaping) {
  // Octal 040, 011, 012 and 134 are 32, 9, 10 and 92: space, tab, newline and backslash. An escape
  // cut short or with non-octal digits stays as written.
  EXPECT_EQ(unescape_mount_field("a\\040b\\011c\\012d\\134e"), "a b\tc\nd\\e");
  EXPECT_EQ(unescape_mount_field("cut\\04"), "cut\\04");
  EXPECT_EQ(unescape_mount_field("not\\999octal"), "not\\999octal");
  // Labels use two hex digits instead: 20 is 32, a space, and 2f is 47, a slash.
  EXPECT_EQ(unescape_label("My\\x20Stick\\x2fA"), "My Stick/A");
  EXPECT_EQ(unescape_label("odd\\xZZ\\x2"), "odd\\xZZ\\x2");
}

TEST(Volumes, TheRootIsListedWithItsSizes) {
  const std::vector<Volume> volumes = list_volumes();
  bool root_found = false;
  for (const Volume& volume : volumes) {
    // Equality is allowed, so an unused volume or one of size 0 passes; the root must also have a
    // size above 0.
    EXPECT_LE(volume.available, volume.total) << volume.mount;
    if (volume.mount == "/") {
      root_found = true;
      EXPECT_GT(volume.total, 0u);
    }
  }
  EXPECT_TRUE(root_found);
  const std::vector<ProbedRoot> roots = probe_drive_roots();
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0].root, "/");
  EXPECT_TRUE(roots[0].main);
}

}  // namespace
}  // namespace vornacle::platform
