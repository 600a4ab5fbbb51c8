// The most memory this process can hope to hold, for refusing work up front that
// could only run out of memory part of the way through.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// The smallest of physical memory, the address-space and data limits and the memory
// limits of the process's cgroup and its ancestors; limits that are unlimited or cannot
// be read are left out, and with none at all the result is UINT64_MAX.
std::uint64_t memory_ceiling();

// The byte count in a cgroup limit file ("max" and anything but a decimal count: nothing).
std::optional<std::uint64_t> cgroup_limit_value(std::string_view text);

// The limit files that bound the process, from the texts of /proc/self/cgroup and
// /proc/self/mountinfo: memory.max (cgroup v2) or memory.limit_in_bytes (v1) in the
// process's own cgroup directory and in each ancestor up to the mount point.
std::vector<std::string> cgroup_limit_files(std::string_view cgroups, std::string_view mountinfo);

}  // namespace tarnwick
