// A growable array of plain values whose length is kept apart from its
// storage: pushing checks one bound, cutting back is one store, and the
// storage is kept from parse to parse.
//
// Growth goes through realloc, without filling the new room: a large block
// is moved by remapping its pages rather than copied beside itself, and room
// not yet used is never touched, so a stack holds about what it holds.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

namespace tarnwick::grammar {

template <class T>
class Stack {
    static_assert(std::is_trivially_copyable_v<T>);

  public:
    Stack() = default;
    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;
    Stack(Stack&& other) noexcept
        : buf_(std::exchange(other.buf_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    Stack& operator=(Stack&& other) noexcept {
        if (this != &other) {
            std::free(buf_);
            buf_ = std::exchange(other.buf_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
        }
        return *this;
    }
    ~Stack() { std::free(buf_); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T* begin() const { return buf_; }
    const T* end() const { return buf_ + size_; }
    T& operator[](std::size_t i) { return buf_[i]; }
    const T& operator[](std::size_t i) const { return buf_[i]; }
    T& back() { return buf_[size_ - 1]; }

    void clear() { size_ = 0; }
    void cut(std::size_t n) { size_ = n; }
    void push(const T& v) {
        if (size_ == capacity_) grow();
        buf_[size_++] = v;
    }
    void append(const T* values, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) push(values[i]);
    }

  private:
    [[gnu::noinline]] void grow() {
        const std::size_t capacity = std::max<std::size_t>(64, 2 * capacity_);
        void* grown = std::realloc(buf_, capacity * sizeof(T));
        if (grown == nullptr) throw std::bad_alloc();
        buf_ = static_cast<T*>(grown);
        capacity_ = capacity;
    }

    T* buf_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace tarnwick::grammar
