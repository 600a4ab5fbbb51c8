/*
 * Tests three cgroup memory helpers with literal inputs and no real files. cgroup_limit_value
 * turns the text of one limit file into an optional byte count. cgroup_limit_files takes the text
 * of a process's cgroup list and of a mountinfo table, and returns every limit file path to read,
 * deepest first. memory_ceiling is only checked against the live machine: it must be positive and
 * no larger than physical memory.
 */
#include "util/memory_ceiling.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace tarnwick {
namespace {

// "max" means no limit, so it gives nullopt. A trailing newline is allowed, and "0" is a real
// limit of zero. Empty or blank text, a unit suffix, a minus sign, or a number above the 64-bit
// range (the 23-digit case) all give nullopt, not a partial or wrapped value.
TEST(MemoryCeiling, LimitFileValues) {
    struct Case {
        std::string text;
        std::optional<std::uint64_t> value;
    };
    const Case cases[] = {
        {"max\n", std::nullopt},
        {"2147483648\n", 2147483648u},
        {"9223372036854771712\n", 9223372036854771712u},
        {"0", 0u},
        {"", std::nullopt},
        {"\n", std::nullopt},
        {"12k\n", std::nullopt},
        {"-1\n", std::nullopt},
        {"99999999999999999999999\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cgroup_limit_value(c.text), c.value);
    }
}

// Four mounts: a tmpfs, a v1 cpu hierarchy, a v1 memory hierarchy and a unified cgroup2 tree. The
// memory line carries an optional "shared:9" field before the " - " separator, which parsing has
// to step over to reach the filesystem type and the controller options.
const std::string kHybridMounts =
    "32 23 0:29 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
    "33 32 0:30 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
    "36 32 0:33 / /sys/fs/cgroup/memory rw,relatime shared:9 - cgroup cgroup rw,memory\n"
    "42 32 0:39 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";

// Each case lists the expected files, from the cgroup itself up to the mount point. The files are
// memory.max under cgroup2 and memory.limit_in_bytes under a v1 memory hierarchy. A mount whose
// root is the cgroup itself yields only the mount point's file. A cgroup outside the mount root
// yields nothing, since "/docker/abc" is not inside "/docker/abcd". A controller counts only when
// its whole comma-separated name is "memory".
TEST(MemoryCeiling, LimitFilesOfTheCgroupAndItsAncestors) {
    struct Case {
        std::string name;
        std::string cgroups;
        std::string mountinfo;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"v2 only",
         "0::/user.slice/app.scope\n",
         "30 1 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw,nsdelegate\n",
         {"/sys/fs/cgroup/user.slice/app.scope/memory.max", "/sys/fs/cgroup/user.slice/memory.max",
          "/sys/fs/cgroup/memory.max"}},
        {"v2 in its own namespace",
         "0::/\n",
         "30 1 0:26 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
         {"/sys/fs/cgroup/memory.max"}},
        {"v2 mount rooted at the cgroup itself",
         "0::/docker/abc\n",
         "30 1 0:26 /docker/abc /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
         {"/sys/fs/cgroup/memory.max"}},
        {"cgroup outside what the mount shows",
         "0::/docker/abc\n",
         "30 1 0:26 /docker/abcd /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
         {}},
        {"hybrid: the v1 memory controller and the unified tree",
         "9:name=systemd:/\n4:memory:/jobs/42\n1:cpu:/\n0::/\n",
         kHybridMounts,
         {"/sys/fs/cgroup/memory/jobs/42/memory.limit_in_bytes",
          "/sys/fs/cgroup/memory/jobs/memory.limit_in_bytes",
          "/sys/fs/cgroup/memory/memory.limit_in_bytes", "/sys/fs/cgroup/unified/memory.max"}},
        {"v1 memory sharing a hierarchy with another controller",
         "3:cpu,memory:/a\n",
         "36 32 0:33 / /sys/fs/cgroup/mem rw - cgroup cgroup rw,cpu,memory\n",
         {"/sys/fs/cgroup/mem/a/memory.limit_in_bytes",
          "/sys/fs/cgroup/mem/memory.limit_in_bytes"}},
        {"a controller named like memory is not memory",
         "3:memory_x:/a\n",
         "36 32 0:33 / /sys/fs/cgroup/x rw - cgroup cgroup rw,memory_x\n",
         {}},
        {"no cgroups at all", "", "", {}},
        {"unreadable lines are skipped",
         "garbage\n0::/a\n",
         "nonsense\n30 1 0:26 / /cg rw - cgroup2 cgroup2 rw\n",
         {"/cg/a/memory.max", "/cg/memory.max"}},
    };
    // Vector equality, so the order of the files matters as well as the set. In the hybrid case
    // the three v1 files come before the unified one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cgroup_limit_files(c.cgroups, c.mountinfo), c.files);
    }
}

// memory_ceiling is only required to be positive, and to be bounded by pages times page size when
// sysconf reports both. The bound is skipped when either sysconf result is zero or -1.
TEST(MemoryCeiling, NeverAboveThePhysicalMemory) {
    const std::uint64_t ceiling = memory_ceiling();
    EXPECT_GT(ceiling, 0u);
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (pages > 0 && page_size > 0) {
        // Both operands are cast before multiplying, so the product is taken in 64-bit unsigned
        // arithmetic rather than in long.
        EXPECT_LE(ceiling,
                  static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size));
    }
}

}  // namespace
}  // namespace tarnwick
