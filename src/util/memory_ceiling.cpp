/*
 * Works out how much memory the process may use. The result is the smallest of physical memory,
 * the address-space and data-segment resource limits, and every numeric cgroup memory limit found.
 * For the cgroup part, /proc/self/cgroup gives the process's v2 path and v1 memory-controller
 * path. /proc/self/mountinfo gives where those hierarchies are mounted, and the limit file is
 * checked in the cgroup's own directory and in each ancestor up to the mount point. Files that are
 * missing, unreadable or hold no plain number do not lower the result. If nothing is found, it
 * stays at the largest uint64 value.
 */
#include "util/memory_ceiling.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>

namespace tarnwick {
namespace {

std::vector<std::string_view> split(std::string_view text, char separator) {
    // There is always at least one part: empty text gives one empty part, and a trailing separator
    // gives an empty last part.
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

std::string read_file(const char* path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The cgroup path of the v2 hierarchy ("0::/path") or of the v1 memory controller.
struct CgroupPaths {
    std::optional<std::string_view> v2;
    std::optional<std::string_view> v1_memory;
};

CgroupPaths cgroup_paths(std::string_view cgroups) {
    CgroupPaths paths;
    for (std::string_view line : split(cgroups, '\n')) {
        const std::vector<std::string_view> fields = split(line, ':');
        // Lines have the form id:controllers:path; the empty piece after the final newline has
        // fewer than three fields and is skipped.
        if (fields.size() < 3) continue;
        // The path itself may hold colons: it is everything after the second one.
        const std::string_view path = line.substr(fields[0].size() + fields[1].size() + 2);
        // The v2 line has id 0 and an empty controller list. A later matching line replaces an
        // earlier one, and the views point into cgroups, which must outlive the result.
        if (fields[0] == "0" && fields[1].empty()) paths.v2 = path;
        const std::vector<std::string_view> controllers = split(fields[1], ',');
        if (std::find(controllers.begin(), controllers.end(), "memory") != controllers.end()) {
            paths.v1_memory = path;
        }
    }
    return paths;
}

// `file` in the directory of cgroup `path` under a mount of the hierarchy whose root is
// `root`, and in each ancestor directory up to the mount point; none when the cgroup lies
// outside what the mount shows.
void add_limit_files(std::vector<std::string>& files, std::string_view mount_point,
                     std::string_view root, std::string_view path, std::string_view file) {
    if (root != "/") {
        // The cgroup path must start with the mount's root at a component boundary: with root /a,
        // the path /a/b becomes /b, while /ab is rejected.
        if (path.substr(0, root.size()) != root) return;
        path.remove_prefix(root.size());
        if (!path.empty() && path.front() != '/') return;
    }
    std::string dir = std::string(mount_point) + std::string(path);
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    for (;;) {
        files.push_back(dir + "/" + std::string(file));
        const std::size_t parent = dir.rfind('/');
        // With mount /sys/fs/cgroup and path /a/b, the files come from /sys/fs/cgroup/a/b, then
        // /sys/fs/cgroup/a, then /sys/fs/cgroup, where the directory is no longer than the mount
        // point and the walk stops.
        if (dir.size() <= mount_point.size() || parent == std::string::npos) return;
        dir.erase(parent);
    }
}

void lower_to(std::uint64_t& ceiling, std::optional<std::uint64_t> limit) {
    // A missing limit, or a limit of zero, leaves the ceiling unchanged.
    if (limit && *limit > 0) ceiling = std::min(ceiling, *limit);
}

std::optional<std::uint64_t> resource_limit(int resource) {
    rlimit limit{};
    // A failed call, or a limit of RLIM_INFINITY, counts as no limit.
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

std::optional<std::uint64_t> physical_memory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page_size <= 0) return std::nullopt;
    // Total physical memory is the page count times the page size.
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}

}  // namespace

std::optional<std::uint64_t> cgroup_limit_value(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    std::uint64_t value = 0;
    const char* last = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), last, value);
    // Empty text, trailing non-digits and values too large for uint64 are all rejected, so a file
    // holding max gives no limit.
    if (text.empty() || parsed.ec != std::errc() || parsed.ptr != last) return std::nullopt;
    return value;
}

std::vector<std::string> cgroup_limit_files(std::string_view cgroups, std::string_view mountinfo) {
    const CgroupPaths paths = cgroup_paths(cgroups);
    std::vector<std::string> files;
    for (std::string_view line : split(mountinfo, '\n')) {
        // "id parent major:minor root mount-point options [optional...] - type source super"
        const std::size_t dash = line.find(" - ");
        if (dash == std::string_view::npos) continue;
        // Before the separator, root is the fourth field and the mount point the fifth; after it,
        // the filesystem type is first and the super options third.
        const std::vector<std::string_view> mount = split(line.substr(0, dash), ' ');
        const std::vector<std::string_view> tail = split(line.substr(dash + 3), ' ');
        if (mount.size() < 5 || tail.size() < 3) continue;
        const std::string_view root = mount[3];
        const std::string_view mount_point = mount[4];
        if (tail[0] == "cgroup2" && paths.v2) {
            add_limit_files(files, mount_point, root, *paths.v2, "memory.max");
        } else if (tail[0] == "cgroup" && paths.v1_memory) {
            // A v1 cgroup mount serves the memory controller only if memory is among its super
            // options.
            const std::vector<std::string_view> options = split(tail[2], ',');
            if (std::find(options.begin(), options.end(), "memory") != options.end()) {
                add_limit_files(files, mount_point, root, *paths.v1_memory,
                                "memory.limit_in_bytes");
            }
        }
    }
    return files;
}

std::uint64_t memory_ceiling() {
    std::uint64_t ceiling = std::numeric_limits<std::uint64_t>::max();
    lower_to(ceiling, physical_memory());
    lower_to(ceiling, resource_limit(RLIMIT_AS));
    lower_to(ceiling, resource_limit(RLIMIT_DATA));
    const std::string cgroups = read_file("/proc/self/cgroup");
    const std::string mountinfo = read_file("/proc/self/mountinfo");
    // Several mounts of one hierarchy may list the same file; reading it twice leaves the minimum
    // unchanged.
    for (const std::string& file : cgroup_limit_files(cgroups, mountinfo)) {
        lower_to(ceiling, cgroup_limit_value(read_file(file.c_str())));
    }
    return ceiling;
}

}  // namespace tarnwick
