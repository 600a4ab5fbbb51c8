// Names the cases of a parameterised suite by what each row holds rather than by its place in
// the table, so that a row inserted into a table renames no other case and a failure's name
// says which row failed.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <string_view>

namespace tarnwick::testing_support {

inline constexpr std::size_t kLongestCaseName = 80;

// `content` as a case name: ASCII letters and digits as they stand, each run of other bytes one
// "_", none at either end; "blank" when nothing is left. A name longer than kLongestCaseName keeps
// its head and tail with a hash of the whole content between them, so that rows which differ
// only in the middle stay apart.
inline std::string case_name_text(std::string_view content) {
    std::string name;
    bool gap = false;
    for (const char c : content) {
        const bool kept =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!kept) {
            gap = true;
            continue;
        }
        if (gap && !name.empty()) name += '_';
        gap = false;
        name += c;
    }
    if (name.empty()) return "blank";
    if (name.size() <= kLongestCaseName) return name;
    std::uint32_t hash = 2166136261u;  // 32-bit FNV-1a
    for (const char c : content) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char middle[11];
    std::snprintf(middle, sizeof middle, "_%08x_", static_cast<unsigned>(hash));
    // Cut at the gaps between words where there is one, so that no word shows in part.
    const std::string_view whole = name;
    const std::size_t tail_size = 24;
    std::string_view head = whole.substr(0, kLongestCaseName - (sizeof middle - 1) - tail_size);
    std::string_view tail = whole.substr(whole.size() - tail_size);
    if (whole[head.size()] != '_' && head.rfind('_') != std::string_view::npos) {
        head = head.substr(0, head.rfind('_'));
    }
    if (whole[whole.size() - tail_size - 1] != '_' && tail.find('_') != std::string_view::npos) {
        tail.remove_prefix(tail.find('_') + 1);
    }
    return std::string(head) + middle + std::string(tail);
}

// `base`, or `base` with "_2", "_3", ... after it when an earlier row of the same instantiation
// already has that name. GoogleTest asks for the names of one instantiation's rows in table
// order, from index 0, once for each test of the suite: index 0 starts a new set of names.
inline std::string unique_case_name(const std::string& base, std::size_t index) {
    static std::set<std::string> taken;
    if (index == 0) taken.clear();
    std::string name = base;
    for (int n = 2; !taken.insert(name).second; ++n) name = base + "_" + std::to_string(n);
    return name;
}

// A row is named by its text, or by what the table's PrintTo (or operator<<) shows of it; a row
// that shows nothing of its own does not compile, rather than being named by its bytes.
template <class T>
concept ShownRow = std::convertible_to<const T&, std::string_view> ||
    requires(const T& row, std::ostream* os) {
    PrintTo(row, os);
} || requires(const T& row, std::ostream& os) {
    os << row;
};

// The name generator of an INSTANTIATE_TEST_SUITE_P:
//   INSTANTIATE_TEST_SUITE_P(Prefix, Suite, ::testing::Values(...), testing_support::ByContent());
struct ByContent {
    template <ShownRow T>
    std::string operator()(const ::testing::TestParamInfo<T>& info) const {
        std::string shown;
        if constexpr (std::convertible_to<const T&, std::string_view>) {
            shown = std::string_view(info.param);
        } else {
            shown = ::testing::PrintToString(info.param);
        }
        return unique_case_name(case_name_text(shown), info.index);
    }
};

}  // namespace tarnwick::testing_support
