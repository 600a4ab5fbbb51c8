/*
 * Names sit in place until a fourth arrives, then move into links that append either extends or
 * chains onto; both lookup and growth report their work to WorkMeter.
 */
#include "validator/bound_list.h"

namespace tarnwick {

bool BoundList::holds(const BoundName& bound) const {
    std::uint64_t steps = 0;
    // The lambda lets every exit report the steps once: one per in-place slot and one per link
    // visited, plus what contains adds through steps.
    const bool held = [&] {
        for (std::size_t i = 0; i < in_place_size_; ++i) {
            ++steps;
            if (in_place_[i] == bound) return true;
        }
        for (const Link* link = tail_.get(); link; link = link->parent.get()) {
            ++steps;
            if (link->names.contains(bound, &steps)) return true;
        }
        return false;
    }();
    WorkMeter::count(steps);
    return held;
}

void BoundList::append(const BoundName& bound) {
    if (!tail_ && in_place_size_ < kInPlace) {
        in_place_[in_place_size_++] = bound;
        return;
    }
    // A list no one else holds grows in place; a shared one gets a link of its own.
    if (!tail_ || tail_.use_count() > 1) {
        auto link = std::make_shared<Link>();
        if (!tail_) {  // the names held in place move to the first link
            for (std::size_t i = 0; i < in_place_size_; ++i) link->names.push_back(in_place_[i]);
            in_place_size_ = 0;
        }
        // Flattening keeps a chain at most kMaxDepth links long, which the fixed array in
        // each_link_summary relies on.
        if (tail_ && tail_->depth >= kMaxDepth) {
            WorkMeter::count(tail_->total);
            for_each([&link](const BoundName& name) { link->names.push_back(name); });
        } else if (tail_) {
            link->parent = tail_;
            link->depth = tail_->depth + 1;
        }
        // On the fourth append to a fresh list, the three names moved here give a total of 3, and
        // the push below makes it 4.
        link->total = tail_ ? tail_->total : link->names.size();
        tail_ = std::move(link);
    }
    Link& link = *tail_;
    const bool indexed = link.names.indexed();
    link.names.push_back(bound);
    ++link.total;
    if (!indexed && link.names.indexed()) WorkMeter::count(link.names.size());
}

}  // namespace tarnwick
