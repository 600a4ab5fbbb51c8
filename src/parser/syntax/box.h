// An owning pointer with value semantics: copying a Box copies what it holds.
#pragma once

#include <memory>
#include <utility>

namespace tarnwick {

// May be empty; the tree uses an empty box for an absent optional part.
// T may be incomplete where the Box is declared; it must be complete where a
// Box<T> is made, copied or destroyed.
template <class T>
class Box {
  public:
    Box() = default;
    Box(T value) : ptr_(std::make_unique<T>(std::move(value))) {}  // NOLINT: implicit on purpose
    explicit Box(std::unique_ptr<T> owned) : ptr_(std::move(owned)) {}

    // Holds what `make()` returns, made in place on the heap: no temporary T
    // in the caller's frame, which matters for large T in deep recursion.
    template <class Make>
    static Box emplace(Make&& make) {
        return Box(std::unique_ptr<T>(new T(make())));
    }

    Box(const Box& other) : ptr_(other.ptr_ ? std::make_unique<T>(*other.ptr_) : nullptr) {}
    Box(Box&&) noexcept = default;
    Box& operator=(const Box& other) {
        if (this != &other) {
            Box copy(other);
            ptr_ = std::move(copy.ptr_);
        }
        return *this;
    }
    Box& operator=(Box&&) noexcept = default;
    ~Box() = default;

    bool has_value() const { return ptr_ != nullptr; }
    explicit operator bool() const { return ptr_ != nullptr; }

    T& operator*() { return *ptr_; }
    const T& operator*() const { return *ptr_; }
    T* operator->() { return ptr_.get(); }
    const T* operator->() const { return ptr_.get(); }
    T* get() { return ptr_.get(); }
    const T* get() const { return ptr_.get(); }

    // Gives up ownership; the box is empty afterwards.
    T* release() { return ptr_.release(); }
    void reset() { ptr_.reset(); }

  private:
    std::unique_ptr<T> ptr_;
};

}  // namespace tarnwick
