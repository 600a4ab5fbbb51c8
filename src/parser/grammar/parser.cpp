// Parser state: the implicit skip, node making, the attempt record, the memo
// and the nesting bound.
#include "parser/grammar/parser.h"

#include <algorithm>
#include <new>

namespace tarnwick::grammar {

namespace {
std::uintptr_t frame_address() {
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
}
}  // namespace

void Parser::reset(std::string_view text) {
    s_ = text.data();
    n_ = static_cast<std::uint32_t>(text.size());
    pos_ = 0;
    quiet_ = 0;
    arena_.clear();
    run_rules_.clear();
    child_ids_.clear();
    pending_.clear();
    attempt_pos_ = 0;
    expected_.clear();
    base_ = 0;
    const std::size_t memo_size = kMemoSlots * (std::size_t{n_} + 1);
    if (memo_size <= memo_capacity_) {
        std::fill_n(memo_index_.get(), memo_size, 0u);
    } else {
        memo_index_.reset();
        memo_index_.reset(
            static_cast<std::uint32_t*>(std::calloc(memo_size, sizeof(std::uint32_t))));
        if (!memo_index_) {
            memo_capacity_ = 0;
            throw std::bad_alloc();
        }
        memo_capacity_ = memo_size;
    }
    entries_.clear();
    groups_.clear();
    group_entries_.clear();
    depth_ = 0;
    peak_ = 0;
    max_depth_ = 0;
    refused_ = false;
    refused_at_ = 0;
    stack_floor_ = stack_floor();
    stack_top_ = stack_low_ = frame_address();
    calls_ = 0;
    memo_hits_ = 0;
}

// WHITESPACE* (COMMENT WHITESPACE*)*
void Parser::skip() {
    pos_ = static_cast<std::uint32_t>(skip_blanks_and_comments(std::string_view(s_, n_), pos_));
}

void Parser::make_node_with_children(Rule r, std::uint32_t start, std::size_t mark) {
    const auto id = static_cast<std::uint32_t>(arena_.size());
    const auto off = static_cast<std::uint32_t>(child_ids_.size());
    const auto count = static_cast<std::uint32_t>(pending_.size() - mark);
    std::uint32_t size = 1;
    for (std::size_t i = mark; i < pending_.size(); ++i) {
        child_ids_.push(pending_[i]);
        size += arena_[pending_[i]].size;
    }
    new_record(r, start, off, count, size);
    pending_.cut(mark);
    pending_.push(id);
}

// A memoised run records into a fresh attempt record stacked on top of the
// current one, so its effect can be stored and replayed exactly.
Parser::Frame Parser::enter_memo() {
    const Frame frame{attempt_pos_, base_, peak_};
    peak_ = depth_;
    stack_low_ = std::min(stack_low_, frame_address());
    base_ = expected_.size();
    attempt_pos_ = 0;
    return frame;
}

std::uint32_t Parser::leave_memo(const Frame& frame, bool ok, std::uint32_t start) {
    const std::size_t fresh_base = base_;
    const std::uint32_t inner_attempt = attempt_pos_;
    MemoEntry e{};
    e.node = ok ? pending_.back() : kNoNode;
    if (ok) arena_[e.node].held = true;
    e.end = ok ? pos_ : start;
    e.attempt_pos = inner_attempt;
    // The fresh record as one entry: itself when it holds one, else a group.
    const std::size_t count = expected_.size() - fresh_base;
    e.recorded = kNoEntry;
    if (count == 1) {
        e.recorded = expected_[fresh_base];
    } else if (count > 1) {
        e.recorded = group_of(expected_.begin() + fresh_base, count);
    }
    e.peak = peak_ - depth_;
    e.capped = depth_ + e.peak > kMaxNestingDepth;
    peak_ = std::max(frame.saved_peak, peak_);

    // Merge the fresh record into the saved one: a further failure wins,
    // one at the same position adds its rules, an earlier one changes nothing.
    base_ = frame.saved_base;
    attempt_pos_ = frame.saved_attempt;
    expected_.cut(fresh_base);
    merge_record(inner_attempt, e.recorded);
    entries_.push(e);
    return static_cast<std::uint32_t>(entries_.size());
}

// A group holding `entries`. Runs of one rule at many positions (each
// operand of a long list or chain) record the same entries; they share the
// latest group when it holds just these, so the groups do not grow with them.
std::uint32_t Parser::group_of(const std::uint32_t* entries, std::size_t count) {
    if (!groups_.empty()) {
        const Group& last = groups_.back();
        if (last.count == count &&
            std::equal(entries, entries + count, group_entries_.begin() + last.off)) {
            return kGroupBase + static_cast<std::uint32_t>(groups_.size() - 1);
        }
    }
    groups_.push(Group{static_cast<std::uint32_t>(group_entries_.size()),
                       static_cast<std::uint32_t>(count)});
    group_entries_.append(entries, count);
    return kGroupBase + static_cast<std::uint32_t>(groups_.size() - 1);
}

void Parser::merge_record(std::uint32_t attempt_pos, std::uint32_t recorded) {
    if (attempt_pos > attempt_pos_) {
        expected_.cut(base_);
        attempt_pos_ = attempt_pos;
    } else if (attempt_pos < attempt_pos_) {
        return;
    }
    if (recorded != kNoEntry) expected_.push(recorded);
}

bool Parser::replay(const MemoEntry& e) {
    ++memo_hits_;
    peak_ = std::max(peak_, depth_ + e.peak);
    merge_record(e.attempt_pos, e.recorded);
    if (e.node == kNoNode) return false;
    pending_.push(e.node);
    pos_ = e.end;
    return true;
}

// Lays the matched subtrees out in pre-order, depth first: a record gives
// its run's nodes, outermost first, all ending where its subtree ends; a run
// of only children (the expression ladder) is followed child to child, and
// the records of several children wait on a work list, last child deepest.
ParseTree Parser::take_tree(std::string_view text, Layout layout) {
    const ArenaNode* const arena = arena_.begin();
    std::size_t total = 0;
    for (std::uint32_t id : pending_) total += arena[id].size;
    ParseTree tree;
    tree.set_text(text);
    // Runs are at most the records reached, which are at most those made.
    const bool compact =
        layout == Layout::automatic ? total > kCompactFrom : layout == Layout::compact;
    tree.begin(total, std::min<std::size_t>(total, arena_.size()), compact);
    std::vector<std::uint32_t>& work = layout_work_;
    work.clear();
    for (std::size_t k = pending_.size(); k-- > 0;) work.push_back(pending_[k]);
    std::uint32_t i = 0;
    while (!work.empty()) {
        const ArenaNode* a = arena + work.back();
        work.pop_back();
        for (;;) {
            const Rule* outermost = run_rules_.begin() + a->rules_off + a->run_length - 1;
            tree.add_run(a->run_length, a->start, a->end, i + a->size,
                         [outermost](std::uint32_t k) { return outermost[-std::ptrdiff_t{k}]; });
            i += a->run_length;
            if (a->child_count != 1) break;
            a = arena + a->child_off;
        }
        for (std::uint32_t k = a->child_count; k-- > 0;)
            work.push_back(child_ids_[a->child_off + k]);
    }
    return tree;
}

// The distinct rules of the live list, groups opened once each.
std::vector<Rule> Parser::expected_rules() const {
    std::vector<bool> seen_rule(kRuleCount);
    std::vector<bool> seen_group(groups_.size());
    std::vector<std::uint32_t> work(expected_.begin() + base_, expected_.end());
    while (!work.empty()) {
        const std::uint32_t e = work.back();
        work.pop_back();
        if (is_rule_entry(e)) {
            seen_rule[e] = true;
            continue;
        }
        const std::uint32_t g = e - kGroupBase;
        if (seen_group[g]) continue;
        seen_group[g] = true;
        const Group& group = groups_[g];
        work.insert(work.end(), group_entries_.begin() + group.off,
                    group_entries_.begin() + group.off + group.count);
    }
    std::vector<Rule> out;
    for (int r = 0; r < kRuleCount; ++r) {
        if (seen_rule[r]) out.push_back(static_cast<Rule>(r));
    }
    return out;
}

void Parser::fill_stats(ParseStats& stats) const {
    stats.rule_calls = calls_;
    stats.memo_hits = memo_hits_;
    stats.max_depth = max_depth_;
    stats.stack_bytes = stack_top_ - stack_low_;
    stats.record_size = expected_.size() + group_entries_.size();
    stats.node_bytes = arena_.size() * sizeof(ArenaNode) + run_rules_.size() * sizeof(Rule) +
                       child_ids_.size() * sizeof(std::uint32_t);
}

}  // namespace tarnwick::grammar
