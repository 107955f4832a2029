// ComBstr: one owned BSTR, freed when the holder goes, on every way out of a C function.
#pragma once

#include <utility>

#include "platform/com/bstr.h"

class ComBstr {
public:
    ComBstr() = default;
    // Adopts `text`.
    explicit ComBstr(BSTR text) : text_(text) {}
    ComBstr(const ComBstr&) = delete;
    ComBstr& operator=(const ComBstr&) = delete;
    ComBstr(ComBstr&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
    ComBstr& operator=(ComBstr&& other) noexcept {
        std::swap(text_, other.text_);
        return *this;
    }
    ~ComBstr() { SysFreeString(text_); }

    BSTR get() const { return text_; }
    // The slot of an out parameter; what was held is freed first.
    BSTR* put() {
        *this = ComBstr();
        return &text_;
    }

private:
    BSTR text_ = nullptr;
};
