#include "validator/same_meaning.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <unordered_map>

#include "util/string_hash.h"
#include "validator/query_walk.h"
#include "validator/work_meter.h"

namespace tarnwick {
namespace {

struct Meaning {
    NameRole role;
    std::uint32_t meaning;
    std::string_view text;
    bool operator==(const Meaning&) const = default;
};

struct MeaningHash {
    std::size_t operator()(const Meaning& m) const {
        return KeyedTextHash{}(m.text) ^ (static_cast<std::size_t>(m.meaning) << 2) ^
               static_cast<std::size_t>(m.role);
    }
};

// A key read through no binding means only its own place.
bool joins(const NamePlace& place) {
    return place.offset != kNoOffset && (place.role != NameRole::Key || place.meaning != 0);
}

}  // namespace

bool written_elsewhere(std::string_view query, const std::vector<FixSite>& sites) {
    // A few short names at a few sites are searched for in the text; past that the walk decides,
    // so the search stays linear in the text and allocates nothing.
    constexpr std::size_t kMostSites = 64;
    constexpr std::size_t kMostNames = 8;
    constexpr std::size_t kLongestName = 64;
    if (sites.size() > kMostSites) return true;
    std::array<std::string_view, kMostNames> names;
    std::size_t count = 0;
    for (const FixSite& site : sites) {
        const auto known = names.begin() + static_cast<std::ptrdiff_t>(count);
        if (std::find(names.begin(), known, site.original) != known) continue;
        if (count == kMostNames || site.original.empty() || site.original.size() > kLongestName) {
            return true;
        }
        names[count++] = site.original;
    }
    // An occurrence at a site's offset is that site's name or part of it: no other place.
    const auto at_site = [&](std::size_t at) {
        return std::any_of(sites.begin(), sites.end(),
                           [at](const FixSite& site) { return site.offset == at; });
    };
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t at = query.find(names[i]); at != std::string_view::npos;
             at = query.find(names[i], at + 1)) {
            WorkMeter::count();
            if (!at_site(at)) return true;
        }
    }
    return false;
}

std::vector<NamePlace> name_places(const RegularQuery& query, const Schema& schema) {
    std::vector<NamePlace> places;
    ValidationContext context(schema);
    context.places = &places;
    check_query(context, query);
    return places;
}

void complete_fix_sites(const RegularQuery& query, const Schema& schema,
                        std::vector<FixSite>& sites) {
    const std::vector<NamePlace> places = name_places(query, schema);
    std::unordered_map<TextOffset, const NamePlace*> at;  // the first place met at an offset
    at.reserve(places.size());
    for (const NamePlace& place : places) {
        if (joins(place)) at.try_emplace(place.offset, &place);
    }
    // The site that decides each meaning's replacement, by its position in `sites`.
    std::unordered_map<Meaning, std::size_t, MeaningHash> decided;
    for (std::size_t i = 0; i < sites.size(); ++i) {
        WorkMeter::count();
        const auto found = at.find(sites[i].offset);
        if (found == at.end() || found->second->text != sites[i].original) continue;
        const NamePlace& place = *found->second;
        decided.try_emplace(Meaning{place.role, place.meaning, place.text}, i);
    }
    if (decided.empty()) return;
    for (const NamePlace& place : places) {
        WorkMeter::count();
        if (!joins(place)) continue;
        const auto found = decided.find(Meaning{place.role, place.meaning, place.text});
        if (found == decided.end()) continue;
        std::string replacement = sites[found->second].replacement;
        sites.push_back(FixSite{place.offset, place.text, std::move(replacement)});
    }
}

}  // namespace tarnwick
