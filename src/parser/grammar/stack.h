// A growable array of plain values whose length is kept apart from its
// storage: pushing checks one bound, cutting back is one store, and the
// storage is kept from parse to parse.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tarnwick::grammar {

template <class T>
class Stack {
  public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T* begin() const { return buf_.data(); }
    const T* end() const { return buf_.data() + size_; }
    T& operator[](std::size_t i) { return buf_[i]; }
    const T& operator[](std::size_t i) const { return buf_[i]; }
    T& back() { return buf_[size_ - 1]; }

    void clear() { size_ = 0; }
    void cut(std::size_t n) { size_ = n; }
    void push(const T& v) {
        if (size_ == buf_.size()) grow();
        buf_[size_++] = v;
    }
    void append(const T* values, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) push(values[i]);
    }
    // Removes [from, to) and moves the rest down.
    void erase(std::size_t from, std::size_t to) {
        std::copy(buf_.begin() + to, buf_.begin() + size_, buf_.begin() + from);
        size_ -= to - from;
    }
    // Gives the storage back, for a stack that grew very large.
    void release() {
        std::vector<T>().swap(buf_);
        size_ = 0;
    }

  private:
    [[gnu::noinline]] void grow() { buf_.resize(std::max<std::size_t>(64, 2 * buf_.size())); }

    std::vector<T> buf_;
    std::size_t size_ = 0;
};

}  // namespace tarnwick::grammar
