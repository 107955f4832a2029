// Attribute cache entries: the last value of one driver property, kept in a node's cache map under
// "<interface>.<property>" so that a later read need not ask the instrument.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/hresult_error.h"

// The base the node's map holds and owns.
class CCacheEntryBase {
public:
    virtual ~CCacheEntryBase() = default;
    virtual void Invalidate() = 0;
    virtual void SetValid() = 0;
    virtual bool IsValid() const = 0;
};

// How an entry copies and frees its value type.
template <typename T>
struct CacheEntryTraits;

template <>
struct CacheEntryTraits<BSTR> {
    // Null stays null; a failed copy of a text is raised as E_OUTOFMEMORY.
    static BSTR Copy(BSTR value) {
        if (value == nullptr) return nullptr;
        BSTR copy = SysAllocStringLen(value, SysStringLen(value));
        if (copy == nullptr) throw HResultError(E_OUTOFMEMORY);
        return copy;
    }
    static void Free(BSTR value) { SysFreeString(value); }
};

// Created invalid; owns its value while valid.
template <typename T>
class CCacheEntry final : public CCacheEntryBase, private CacheEntryTraits<T> {
public:
    CCacheEntry() = default;
    CCacheEntry(const CCacheEntry&) = delete;
    CCacheEntry& operator=(const CCacheEntry&) = delete;
    ~CCacheEntry() override { Invalidate(); }

    void Invalidate() override {
        if (valid_) Traits::Free(value_);
        valid_ = false;
    }
    void SetValid() override { valid_ = true; }
    bool IsValid() const override { return valid_; }

    // A new copy for the caller, who owns it; false and `out` untouched when invalid.
    bool GetValue(T* out) const {
        if (!valid_) return false;
        *out = Traits::Copy(value_);
        return true;
    }

    // The copy is made before the old value is freed: `value` may be the entry's own.
    void SetValue(T value) {
        T copy = Traits::Copy(value);
        if (valid_) Traits::Free(value_);
        value_ = copy;
        SetValid();
    }

private:
    using Traits = CacheEntryTraits<T>;

    bool valid_ = false;
    T value_{};
};
