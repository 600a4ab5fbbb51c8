#include "validator/scope.h"

#include <algorithm>

namespace tarnwick {

namespace {
constexpr std::size_t kMissing = static_cast<std::size_t>(-1);
}

std::size_t Scope::position(std::string_view name) const {
    if (!index_.empty()) {
        auto it = index_.find(name);
        return it == index_.end() ? kMissing : it->second;
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].first == name) return i;
    }
    return kMissing;
}

const BoundList* Scope::find(std::string_view name) const {
    std::size_t at = position(name);
    return at == kMissing ? nullptr : &entries_[at].second;
}

BoundList& Scope::add(std::string_view name) {
    entries_.emplace_back(name, BoundList{});
    if (!index_.empty()) {
        index_.emplace(name, entries_.size() - 1);
    } else if (entries_.size() > kIndexThreshold) {
        for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
    }
    return entries_.back().second;
}

void Scope::bind_replace(std::string_view name, BoundList list) {
    std::size_t at = position(name);
    if (at == kMissing) {
        add(name) = std::move(list);
    } else {
        entries_[at].second = std::move(list);
    }
}

void Scope::bind_accumulate(std::string_view name, const std::vector<std::string>& names,
                            bool relationship) {
    std::size_t at = position(name);
    BoundList& list = at == kMissing ? add(name) : entries_[at].second;
    for (const std::string& label : names) {
        bool known = std::any_of(list.begin(), list.end(), [&](const BoundName& b) {
            return b.name == label && b.relationship == relationship;
        });
        if (!known) list.push_back({label, relationship});
    }
}

bool Scope::bind_temporary(std::string_view name) {
    if (position(name) != kMissing) return false;
    add(name);
    return true;
}

void Scope::erase(std::string_view name) {
    std::size_t at = position(name);
    if (at == kMissing) return;
    std::size_t last = entries_.size() - 1;
    if (!index_.empty()) {
        index_.erase(name);
        if (at != last) index_[entries_[last].first] = at;
    }
    if (at != last) entries_[at] = std::move(entries_[last]);
    entries_.pop_back();
}

}  // namespace tarnwick
