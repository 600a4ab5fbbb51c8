/*
 * Records which variables are bound, and to what, in a stack of layers. Lookups walk from the top
 * layer down and stop at the first sealed layer that is not opened, and they charge the work meter
 * for each layer they search. Writes always go to the top layer. accumulate copies a lower binding
 * into the top layer only when the new names would grow its list, so unchanged variables stay
 * shared below. visible lists each name once, nearest layer first.
 */
#include "validator/scope.h"

#include <unordered_set>

#include "parser/syntax/ast.h"
#include "validator/work_meter.h"

namespace tarnwick {

ScopeLayer::Entry* ScopeLayer::find(std::string_view name) {
    const std::size_t at = entries_.position(name);
    return at == entries_.npos ? nullptr : &entries_[at];
}

const ScopeLayer::Entry* ScopeLayer::find(std::string_view name) const {
    const std::size_t at = entries_.position(name);
    return at == entries_.npos ? nullptr : &entries_[at];
}

ScopeLayer::Entry& ScopeLayer::add(std::string_view name) { return entries_.push_back({name, {}}); }

void ScopeLayer::erase(std::string_view name) {
    const std::size_t at = entries_.position(name);
    if (at != entries_.npos) entries_.erase_at(at);
}

void ScopeLayer::clear() { entries_.clear(); }

const ScopeLayer::Entry* Scope::find_entry(std::string_view name) const {
    const ScopeLayer::Entry* entry = nullptr;
    std::size_t searched = 0;
    // A sealed layer is still searched itself. Only the layers under it are hidden while its
    // `opened` count is zero.
    for (std::size_t at = layers_.size(); at-- > 0;) {
        ++searched;
        const ScopeLayer& layer = layers_[at];
        entry = layer.find(name);
        if (entry || (layer.sealed && layer.opened == 0)) break;
    }
    WorkMeter::count(searched);
    return entry;
}

const BoundList* Scope::find(std::string_view name) const {
    const ScopeLayer::Entry* entry = find_entry(name);
    return entry ? &entry->list : nullptr;
}

// Only the top layer changes. A binding of the same name below stays in place and is hidden while
// this layer lives.
void Scope::bind_replace(std::string_view name, BoundList list) {
    ScopeLayer::Entry* entry = top().find(name);
    if (!entry) entry = &top().add(name);
    entry->list = std::move(list);
}

namespace {
std::string_view text_of(const WrittenName& name) { return name.text; }
std::string_view text_of(std::string_view name) { return name; }
}  // namespace

template <class Names>
void Scope::accumulate(std::string_view name, const Names& names, bool relationship) {
    ScopeLayer::Entry* entry = top().find(name);
    if (!entry) {
        const ScopeLayer::Entry* below = find_entry(name);
        // grows is true when no layer shows the variable, or when some name is missing from the
        // visible list with this relationship flag. For example, a variable bound below to [A] and
        // accumulated with [A] leaves the top layer untouched.
        bool grows = !below;
        for (const auto& label : names) {
            grows = grows || !below->list.holds({text_of(label), relationship});
        }
        if (!grows) return;
        // First change at this level: start from what is seen below, sharing its names.
        entry = &top().add(name);
        // Copying the whole entry keeps the lower binding's identity, so the check below gives a
        // new identity only to a variable that has none.
        if (below) *entry = *below;
    }
    // The first pattern to bind the variable makes its binding; later ones add to it.
    if (entry->list.identity() == 0) entry->list.set_identity(++bindings_);
    for (const auto& label : names) {
        const BoundName bound{text_of(label), relationship};
        // holds is checked per name, so repeated or already bound names are appended once, in the
        // order first met.
        if (!entry->list.holds(bound)) entry->list.append(bound);
    }
}

void Scope::bind_accumulate(std::string_view name, const std::vector<WrittenName>& names,
                            bool relationship) {
    accumulate(name, names, relationship);
}

void Scope::bind_accumulate(std::string_view name, const std::vector<std::string_view>& names,
                            bool relationship) {
    accumulate(name, names, relationship);
}

// Returns false without binding when any visible layer has the name, so the caller erases only
// what it added.
bool Scope::bind_temporary(std::string_view name) {
    if (contains(name)) return false;
    top().add(name);
    return true;
}

void Scope::erase(std::string_view name) { top().erase(name); }

std::vector<std::pair<std::string_view, const BoundList*>> Scope::visible(std::size_t floor,
                                                                          bool* open_below) const {
    std::vector<std::pair<std::string_view, const BoundList*>> out;
    std::unordered_set<std::string_view, KeyedTextHash> seen;
    bool open = true;
    // The walk ends after the first sealed, unopened layer, as in find_entry. The bound `at-- >
    // floor` keeps layers under `floor` out.
    for (std::size_t at = layers_.size(); open && at-- > floor;) {
        const ScopeLayer& layer = layers_[at];
        WorkMeter::count(layer.entries().size());
        for (const ScopeLayer::Entry& entry : layer.entries()) {
            // The first entry seen for a name is the nearest one, so a shadowed lower binding is
            // not listed.
            if (seen.insert(entry.name).second) out.emplace_back(entry.name, &entry.list);
        }
        open = !layer.sealed || layer.opened > 0;
    }
    // True only when no closing seal was met down to and including `floor`.
    if (open_below) *open_below = open;
    return out;
}

}  // namespace tarnwick
