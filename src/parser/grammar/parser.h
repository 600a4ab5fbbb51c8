// The recursive-descent engine: parser state, the matching helpers every
// rule function is written in, and one member function per grammar rule.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "parser/grammar/blanks.h"
#include "parser/grammar/parse.h"
#include "parser/grammar/rule_list.h"
#include "parser/grammar/stack.h"
#include "util/stack_guard.h"

namespace tarnwick::grammar {

// A matched rule while parsing. Nodes are never dropped from this arena
// (a memo entry may still refer to them); a failed rule only forgets the
// ids it collected. The tree is laid out in pre-order at the end.
//
// One record may stand for a run of nodes: a rule that matched exactly the
// span of its only child, when that child is the newest record and no memo
// entry holds it, joins the child's record instead of making its own. Nothing
// else refers to such a child, so no view of it is lost. The run's rules lie
// in run_rules_ from `rules_off`, innermost first.
struct ArenaNode {
    std::uint32_t start;
    std::uint32_t end;
    std::uint32_t child_off;  // into child ids; the child's own id when it is the only one
    std::uint32_t child_count;
    std::uint32_t size;  // nodes in this subtree, the whole run included
    std::uint32_t rules_off;
    std::uint8_t run_length;
    bool held;  // a memo entry refers to it
};

// The outcome of one run of a memoised rule at one position: its match, and
// its effect on the attempt record and on the nesting depth.
struct MemoEntry {
    std::uint32_t node;  // arena id, or kNoNode when the rule failed
    std::uint32_t end;
    std::uint32_t attempt_pos;  // furthest failure inside, with...
    std::uint32_t recorded;     // ...what was recorded there: one entry, or kNoEntry
    std::uint32_t peak;         // levels opened inside at most, at once, the refused one included
    bool capped;                // a level inside was refused at the bound
};

class Parser {
  public:
    static constexpr std::uint32_t kNoNode = 0xffffffffu;

    void reset(std::string_view text);
    // Runs `start` at byte 0. On success the matched nodes are the roots.
    bool run(Rule start);
    // The matched nodes as a tree over `text`, and the same expanded. Trees
    // of more than kCompactFrom nodes take the compact layout, unless
    // `layout` says which.
    enum class Layout { automatic, plain, compact };
    static constexpr std::size_t kCompactFrom = 4096;
    ParseTree take_tree(std::string_view text, Layout layout = Layout::automatic);
    std::uint32_t attempt_position() const { return attempt_pos_; }
    // Where the furthest level past the bound began, if one was refused.
    bool refused_a_level() const { return refused_; }
    std::uint32_t refused_level_start() const { return refused_at_; }
    std::vector<Rule> expected_rules() const;
    void fill_stats(ParseStats& stats) const;
    // Tests compare against the plain engine, which re-runs every rule.
    void set_memo(bool on) { memo_on_ = on; }
    void set_first_byte_tests(bool on) { guards_on_ = on; }

    // One function per grammar rule, declared from the rule list: a listed rule without its
    // function fails to link, a rule function the list lacks fails to compile. Each reads like
    // its row in the grammar.
#define TARNWICK_RULE_METHOD(name) bool name();
    TARNWICK_GRAMMAR_RULES(TARNWICK_RULE_METHOD)
#undef TARNWICK_RULE_METHOD
    bool map_value();  // map_literal where it stands for a value

    // --- character tests, also for code that reads names outside a parse ----
    static bool is_letter(char c) { return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }
    static bool is_digit(char c) { return c >= '0' && c <= '9'; }
    // Names are scanned byte by byte in many rules; one table look-up a byte.
    static constexpr auto kWordChars = [] {
        std::array<bool, 256> t{};
        for (int c = 0; c < 256; ++c) {
            t[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '_';
        }
        return t;
    }();
    static bool is_word_char(char c) { return kWordChars[static_cast<unsigned char>(c)]; }

  private:
    bool at(char c) const { return pos_ < n_ && s_[pos_] == c; }

    // --- terminals ---------------------------------------------------------
    bool lit(char c) {
        if (!at(c)) return false;
        ++pos_;
        return true;
    }
    bool lit(std::string_view t) {
        if (n_ - pos_ < t.size()) return false;
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (s_[pos_ + i] != t[i]) return false;
        }
        pos_ += static_cast<std::uint32_t>(t.size());
        return true;
    }
    // A keyword literal (all letters), compared with ASCII case folding.
    bool word(std::string_view w) {
        if (n_ - pos_ < w.size()) return false;
        for (std::size_t i = 0; i < w.size(); ++i) {
            if ((s_[pos_ + i] | 0x20) != (w[i] | 0x20)) return false;
        }
        pos_ += static_cast<std::uint32_t>(w.size());
        return true;
    }
    // The word-boundary test B.
    bool boundary() const { return pos_ >= n_ || !is_word_char(s_[pos_]); }
    bool letter_or_underscore() {
        if (pos_ >= n_ || !(is_letter(s_[pos_]) || s_[pos_] == '_')) return false;
        ++pos_;
        return true;
    }
    void word_chars() {
        while (pos_ < n_ && is_word_char(s_[pos_])) ++pos_;
    }
    // ANY: one character; a lead byte takes its continuation bytes along.
    bool any_char() {
        if (pos_ >= n_) return false;
        ++pos_;
        while (pos_ < n_ && (static_cast<unsigned char>(s_[pos_]) & 0xc0) == 0x80) ++pos_;
        return true;
    }

    // --- implicit skip -----------------------------------------------------
    // Made between the elements of normal rules. Inside an atomic rule it
    // skips nothing, so no combinator that an atomic rule runs skips either.
    void skip();
    bool sk() {
        if (pos_ < n_ && (is_blank(s_[pos_]) || s_[pos_] == '/') && quiet_ == 0) skip();
        return true;
    }

    // --- combinators -------------------------------------------------------
    // Runs f; on failure gives back what it consumed and the nodes it made.
    template <class F>
    bool attempt(F&& f) {
        const std::uint32_t pos = pos_;
        const std::size_t mark = pending_.size();
        if (f()) return true;
        pos_ = pos;
        drop_pending(mark);
        return false;
    }
    template <class F>
    bool opt(F&& f) {
        attempt(f);
        return true;
    }
    // x* where the skip before the first x has been made: each further
    // repetition skips first and gives that skip back when it fails.
    template <class F>
    bool rep(F&& f) {
        if (!attempt(f)) return true;
        for (;;) {
            const std::uint32_t before = pos_;
            if (!attempt([&] { return sk() && f(); }) || pos_ == before) break;
        }
        return true;
    }
    // x+ is x x*, with the sequence skip between them kept.
    template <class F>
    bool plus(F&& f) {
        return attempt(f) && sk() && rep(f);
    }

    // item ("," item)*: each further item skips, takes ",", skips and matches
    // one item, or is given back whole.
    template <class F>
    bool comma_list(F&& item) {
        return item() && sk() && rep([&] { return lit(',') && sk() && item(); });
    }

    // --- rule frames -------------------------------------------------------
    std::uint32_t recorded_at(std::uint32_t p) const {
        return p == attempt_pos_ ? static_cast<std::uint32_t>(expected_.size() - base_) : 0;
    }
    // A failed rule replaces what the rules inside it recorded at its own
    // start by its name, unless exactly one inner rule stands there for it.
    void record_failure(Rule r, std::uint32_t p, std::uint32_t prev) {
        if (p < attempt_pos_) return;
        if (p == attempt_pos_) {
            if (expected_.size() - base_ == prev + 1 && is_rule_entry(expected_.back())) return;
            expected_.cut(base_ + prev);
        } else {
            expected_.cut(base_);
            attempt_pos_ = p;
        }
        expected_.push(static_cast<std::uint32_t>(r));
    }
    // Forgets the nodes completed since `mark`; most failures made none.
    void drop_pending(std::size_t mark) { pending_.cut(mark); }

    // Most nodes have no child or one (the expression ladder); those keep
    // their child's id in place and copy nothing, and one that covers just
    // its child's span joins the child's record when nothing else holds it.
    void make_node(Rule r, std::uint32_t start, std::size_t mark) {
        const auto id = static_cast<std::uint32_t>(arena_.size());
        const std::size_t count = pending_.size() - mark;
        if (count == 0) {
            new_record(r, start, 0, 0, 1);
            pending_.push(id);
        } else if (count == 1) {
            const std::uint32_t child = pending_[mark];
            ArenaNode& c = arena_[child];
            if (child + 1 == id && !c.held && c.start == start && c.end == pos_ &&
                c.run_length < kMaxRunLength) {
                run_rules_.push(r);
                ++c.run_length;
                ++c.size;
                return;
            }
            new_record(r, start, child, 1, 1 + c.size);
            pending_[mark] = id;
        } else {
            make_node_with_children(r, start, mark);
        }
    }
    void new_record(Rule r, std::uint32_t start, std::uint32_t child_off, std::uint32_t count,
                    std::uint32_t size) {
        arena_.push(ArenaNode{start, pos_, child_off, count, size,
                              static_cast<std::uint32_t>(run_rules_.size()), 1, false});
        run_rules_.push(r);
    }
    static constexpr std::uint8_t kMaxRunLength = 255;
    void make_node_with_children(Rule r, std::uint32_t start, std::size_t mark);

    // Inside an atomic rule a rule only matches.
    template <class F>
    bool quietly(F&& body) {
        const std::uint32_t start = pos_;
        if (body()) return true;
        pos_ = start;
        return false;
    }

    template <class F>
    bool normal(Rule r, F&& body) {
        ++calls_;
        if (quiet_) return quietly(body);
        const std::uint32_t start = pos_;
        const std::size_t mark = pending_.size();
        const std::uint32_t prev = recorded_at(start);
        if (body()) {
            make_node(r, start, mark);
            return true;
        }
        pos_ = start;
        drop_pending(mark);
        record_failure(r, start, prev);
        return false;
    }

    template <class F>
    bool atomic(Rule r, F&& body) {
        ++calls_;
        if (quiet_) return quietly(body);
        const std::uint32_t start = pos_;
        const std::uint32_t prev = recorded_at(start);
        ++quiet_;
        const bool ok = body();
        --quiet_;
        if (ok) {
            make_node(r, start, pending_.size());
            return true;
        }
        pos_ = start;
        record_failure(r, start, prev);
        return false;
    }

    // A rule whose definition begins with a literal fails at once when the
    // next byte cannot begin that literal: nothing inside it would record,
    // so the failure records just the rule, as running it would.
    bool fails_before(Rule r) {
        ++calls_;
        if (!quiet_) record_failure(r, pos_, recorded_at(pos_));
        return false;
    }
    template <class F>
    bool normal_from(bool can_start, Rule r, F&& body) {
        return can_start || !guards_on_ ? normal(r, body) : fails_before(r);
    }
    template <class F>
    bool atomic_from(bool can_start, Rule r, F&& body) {
        return can_start || !guards_on_ ? atomic(r, body) : fails_before(r);
    }
    // A call of a rule with a first-byte test, the test made before the call:
    // a choice of many such rules fails most of them without a call each.
    // `can_start` must be the rule's own test.
    [[gnu::always_inline]] bool call_from(bool can_start, Rule r, bool (Parser::*rule)()) {
        return can_start || !guards_on_ ? (this->*rule)() : fails_before(r);
    }
    // The next byte, for those tests; letters folded to lower case.
    char next_folded() const { return pos_ < n_ ? static_cast<char>(s_[pos_] | 0x20) : '\0'; }
    bool next_is(char c) const { return pos_ < n_ && s_[pos_] == c; }
    bool next_is_digit() const { return pos_ < n_ && is_digit(s_[pos_]); }
    bool next_starts_identifier() const {
        return pos_ < n_ && (is_letter(s_[pos_]) || s_[pos_] == '_' || s_[pos_] == '`');
    }
    // First-byte tests shared by a rule and the choices that call it.
    bool may_begin_literal() const {
        const char f = next_folded();
        return next_is_digit() || next_is('"') || next_is('\'') || f == 't' || f == 'f' ||
               f == 'n' || next_is('[') || next_is('{');
    }
    bool may_begin_comparison_op() const {
        const char f = next_folded();
        return next_is('<') || next_is('>') || next_is('=') || f == 'i' || f == 's' || f == 'e' ||
               f == 'c';
    }
    bool may_begin_postfix_op() const {
        return next_folded() == 'i' || next_is('.') || next_is('[');
    }
    // A rule that begins with the rule `first`, when the next byte cannot
    // begin `first`: `first` records, and the rule keeps that one entry as
    // running both would.
    template <class F>
    bool normal_first(bool can_start, Rule first, Rule r, F&& body) {
        if (can_start || !guards_on_) return normal(r, body);
        ++calls_;
        return fails_before(first);
    }

    // The rules that repeat at one position are memoised (expression,
    // reading_clause, updating_clause). Every grammar cycle passes through
    // one of them, so the stack is checked there.
    enum MemoSlot { kMemoExpression = 0, kMemoReading = 1, kMemoUpdating = 2, kMemoSlots = 3 };
    template <class F>
    bool memoised(MemoSlot slot, Rule r, F&& body) {
        if (below_floor(stack_floor_)) [[unlikely]]
            throw StackExhausted{pos_};
        if (quiet_ || !memo_on_) return normal(r, body);
        std::uint32_t& index = memo_index_[slot * (std::size_t{n_} + 1) + pos_];
        // A result holds at another depth only when the bound played no
        // part in it there either; otherwise the rule runs again.
        if (index != 0) {
            const MemoEntry& e = entries_[index - 1];
            if (e.capped ? depth_ + e.peak == kMaxNestingDepth + 1
                         : depth_ + e.peak <= kMaxNestingDepth)
                return replay(e);
        }
        const std::uint32_t start = pos_;
        const Frame frame = enter_memo();
        const bool ok = normal(r, body);
        index = leave_memo(frame, ok, start);
        return ok;
    }

    // One level of nesting as a reader counts it: the inside of a bracket,
    // brace, call, CASE, comprehension, subquery or FOREACH whose opening
    // has just matched; `start` is where that construct began. A level past
    // the bound fails, and a parse that fails after that reports the
    // furthest such start: an alternative tried first may count levels
    // that the reading which matches does not have.
    template <class F>
    [[gnu::always_inline]] bool level(std::uint32_t start, F&& inside) {
        if (depth_ >= kMaxNestingDepth) {
            refused_at_ = refused_ ? std::max(refused_at_, start) : start;
            refused_ = true;
            peak_ = std::max(peak_, depth_ + 1);
            return false;
        }
        if (below_floor(stack_floor_)) [[unlikely]]
            throw StackExhausted{start};
        ++depth_;
        max_depth_ = std::max(max_depth_, depth_);
        peak_ = std::max(peak_, depth_);
        const bool ok = inside();
        --depth_;
        return ok;
    }

    struct Frame {
        std::uint32_t saved_attempt;
        std::size_t saved_base;
        std::uint32_t saved_peak;
    };
    Frame enter_memo();
    std::uint32_t leave_memo(const Frame& frame, bool ok, std::uint32_t start);
    bool replay(const MemoEntry& e);
    void merge_record(std::uint32_t attempt_pos, std::uint32_t recorded);

    // --- state -------------------------------------------------------------
    const char* s_ = nullptr;
    std::uint32_t n_ = 0;
    std::uint32_t pos_ = 0;
    int quiet_ = 0;  // inside an atomic rule

    Stack<ArenaNode> arena_;
    Stack<Rule> run_rules_;
    Stack<std::uint32_t> child_ids_;
    Stack<std::uint32_t> pending_;  // completed nodes not yet taken by a parent

    // Attempt record; the live list is expected_[base_..), earlier entries
    // belong to the records of enclosing memoised runs.
    std::uint32_t attempt_pos_ = 0;
    Stack<std::uint32_t> expected_;
    std::size_t base_ = 0;

    // Per slot and position: entry index + 1. Zeroed by calloc, so the pages
    // of a slot that a long text never uses (reading and updating clauses in
    // one long expression) are never touched and take no memory.
    struct Free {
        void operator()(std::uint32_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint32_t[], Free> memo_index_;
    std::size_t memo_capacity_ = 0;
    Stack<MemoEntry> entries_;
    // A memoised run's record replays as one entry. The plain engine would
    // record the rules again on every re-run; replayed as copies, nested
    // re-runs double the list per level. Only two things are ever read from
    // the list: whether a rule's run added exactly one rule entry, and the
    // set of rules in it. A group entry (two or more entries stored once,
    // groups may hold groups) keeps both exact at linear size.
    static constexpr std::uint32_t kGroupBase = 256;
    static constexpr std::uint32_t kNoEntry = 0xffffffffu;
    static bool is_rule_entry(std::uint32_t e) { return e < kGroupBase; }
    struct Group {
        std::uint32_t off;  // into group_entries_
        std::uint32_t count;
    };
    Stack<Group> groups_;
    Stack<std::uint32_t> group_entries_;
    std::uint32_t group_of(const std::uint32_t* entries, std::size_t count);
    bool memo_on_ = true;
    bool guards_on_ = true;
    std::vector<std::uint32_t> layout_work_;  // records still to lay out

    std::uint32_t depth_ = 0;  // levels open now
    std::uint32_t peak_ = 0;   // deepest depth_ seen in the current memoised run
    std::uint32_t max_depth_ = 0;
    bool refused_ = false;
    std::uint32_t refused_at_ = 0;
    std::uintptr_t stack_floor_ = 0;  // frames below it stop the parse
    std::uintptr_t stack_top_ = 0;
    std::uintptr_t stack_low_ = 0;
    std::uint64_t calls_ = 0;
    std::uint64_t memo_hits_ = 0;
};

}  // namespace tarnwick::grammar
