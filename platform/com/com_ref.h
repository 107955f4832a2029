// ComRef: one counted reference to a COM object, released when the holder goes, on every way out.
#pragma once

#include <utility>

template <typename T>
class ComRef {
public:
    ComRef() = default;
    // Adopts the reference that `object` carries.
    explicit ComRef(T* object) : object_(object) {}
    ComRef(const ComRef& other) : object_(other.object_) {
        if (object_ != nullptr) object_->AddRef();
    }
    ComRef(ComRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ComRef& operator=(ComRef other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~ComRef() {
        if (object_ != nullptr) object_->Release();
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // The slot of an out parameter; what was held is released first.
    T** put() {
        *this = ComRef();
        return &object_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    // Hands the reference to the caller.
    T* detach() { return std::exchange(object_, nullptr); }

private:
    T* object_ = nullptr;
};
