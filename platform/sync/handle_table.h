// Objects behind 32-bit handles, found without a lock of the table's and without any thread's own state: a handle
// names a slot and the slot's generation, and the slots stay allocated as long as the process, so finding one is an
// index and a count of the slot's holds, which a call on one object writes on that object's slot alone. A handle is
// never given out twice (a slot retires once its generations are spent), so a stale one is refused, never taken for
// a newer object in the same slot. Taking a handle out of use waits for nothing: the object is retired by whoever
// gives back the slot's last hold, and the slot then serves again.
//
// Handles belong to the process that gave them out: a child of fork finds none of its parent's. The handle each slot
// serves is kept apart from the slots, on pages that a child finds zeroed (platform/sync/handle_pages.h), so a
// parent's handle is refused there as a removed one is, at no cost to a lookup; the parent's objects stay in the
// child untouched, neither retired nor given a new handle, as their holds may belong to threads the child does not
// have.
//
// `T` is default-constructible and has `void Retire() noexcept`, run once per handle when it has been removed and
// its last hold given back. A table must live as long as the process: its slots are never given back. `Pause` is
// called between the steps of a lookup, where other threads may remove the handle and add new ones; the tables of
// the product do nothing there, and a test makes those calls there to play a race step by step.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "platform/sync/fork_safe_mutex.h"
#include "platform/sync/handle_pages.h"

// The steps of a lookup: the handle's slot found, nothing counted; its hold counted, the handle not compared yet.
enum class LookupStep { kSlotFound, kHoldCounted };

struct NoPause {
    void operator()(LookupStep /*step*/) const noexcept {}
};

template <class T, class Pause = NoPause>
class HandleTable {
    struct Slot;

public:
    explicit HandleTable(Pause pause = {}) : pause_(std::move(pause)) {}
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    // One use of a handle's object: while it lasts, the object is neither retired nor given a new handle.
    class Hold {
    public:
        Hold() = default;
        Hold(Hold&& other) noexcept : slot_(std::exchange(other.slot_, nullptr)), handle_(other.handle_) {}
        Hold& operator=(Hold&&) = delete;
        ~Hold() {
            if (slot_ != nullptr) Leave(*slot_);
        }

        // The object, null when the handle named none.
        [[nodiscard]] T* get() const { return slot_ != nullptr ? &slot_->value : nullptr; }
        [[nodiscard]] T* operator->() const { return get(); }
        explicit operator bool() const { return slot_ != nullptr; }
        // The handle still names the object: it has not been removed since it was found.
        [[nodiscard]] bool InUse() const {
            return slot_ != nullptr && slot_->Served().load(std::memory_order_acquire) == handle_;
        }

    private:
        friend class HandleTable;
        Hold(Slot* slot, uint32_t handle) : slot_(slot), handle_(handle) {}

        Slot* slot_ = nullptr;
        uint32_t handle_ = 0;
    };

    // A new handle, its object made ready by `prepare(T&)` (which must not throw) before anyone can find it; 0 when
    // every handle has been given out. Throws std::bad_alloc when a new block of slots, or the pages of the handles
    // at the first, cannot be had.
    template <typename Prepare>
    uint32_t Add(Prepare&& prepare) {
        Slot* slot = nullptr;
        uint32_t generation = 0;
        {
            std::lock_guard lock(mutex_);
            if (free_ != nullptr) {
                slot = free_;
                free_ = slot->nextFree;
            } else if (used_ < kSlots) {
                std::atomic<Block*>& block = blocks_[used_ / kBlockSlots];
                if (block.load(std::memory_order_relaxed) == nullptr) {
                    block.store(MakeBlock(used_), std::memory_order_release);
                }
                slot = &(*block.load(std::memory_order_relaxed))[used_++ % kBlockSlots];
            } else {
                return 0;
            }
            generation = ++slot->generation;
        }
        prepare(slot->value);
        const uint32_t handle = generation << kIndexBits | slot->index;
        slot->Served().store(handle, std::memory_order_seq_cst);
        return handle;
    }

    // A hold of `handle`'s object, empty when the handle names none (0, never given out, or removed).
    [[nodiscard]] Hold Find(uint32_t handle) const noexcept {
        Slot* slot = SlotOf(handle);
        if (slot == nullptr) return Hold();
        pause_(LookupStep::kSlotFound);
        // Counted before the handle is compared, and Remove changes the handle before it counts: either this hold
        // keeps the object from its retirement or it sees the handle gone.
        slot->state.fetch_add(1, std::memory_order_seq_cst);
        Hold hold(slot, handle);
        pause_(LookupStep::kHoldCounted);
        if (slot->Served().load(std::memory_order_seq_cst) != handle) return Hold();
        return hold;
    }

    // Takes `handle` out of use: every later Find refuses it, and its object is retired once the holds in progress
    // end (here, when there are none). False when the handle names no object.
    bool Remove(uint32_t handle) noexcept {
        Slot* slot = SlotOf(handle);
        if (slot == nullptr) return false;
        slot->state.fetch_add(1, std::memory_order_seq_cst);
        const Hold own(slot, handle);
        uint32_t expected = handle;
        if (!slot->Served().compare_exchange_strong(expected, 0, std::memory_order_seq_cst)) return false;
        slot->state.fetch_or(kRetiring, std::memory_order_release);
        return true;
    }

private:
    static constexpr unsigned kIndexBits = 20;
    static constexpr uint32_t kSlots = uint32_t{1} << kIndexBits;
    static_assert(kSlots == HandlePages::kPlaces);
    static constexpr uint32_t kLastGeneration = (uint32_t{1} << (32 - kIndexBits)) - 1;
    static constexpr uint32_t kBlockSlots = 256;
    // The slot's state: its holds, and above them whether its handle was removed and awaits the last of them.
    static constexpr uint32_t kRetiring = uint32_t{1} << 31;

    struct alignas(64) Slot {
        std::atomic<uint32_t> state{0};
        uint32_t* served = nullptr;    // the handle it serves, 0 while none, on the table's pages of handles
        HandleTable* table = nullptr;  // set once, with `served` and `index`, before the slot's block is published
        uint32_t index = 0;
        uint32_t generation = 0;   // of the last handle; under mutex_
        Slot* nextFree = nullptr;  // under mutex_
        T value;

        std::atomic_ref<uint32_t> Served() const noexcept { return std::atomic_ref(*served); }
    };
    using Block = std::array<Slot, kBlockSlots>;

    // The block of slots from index `first` on; under mutex_.
    Block* MakeBlock(uint32_t first) {
        if (!handles_.Reserve()) throw std::bad_alloc();
        auto* block = new Block();
        for (uint32_t i = 0; i < kBlockSlots; ++i) {
            Slot& slot = (*block)[i];
            slot.served = handles_.Place(first + i);
            slot.table = this;
            slot.index = first + i;
        }
        return block;
    }

    Slot* SlotOf(uint32_t handle) const noexcept {
        if (handle == 0) return nullptr;
        const uint32_t index = handle & (kSlots - 1);
        Block* block = blocks_[index / kBlockSlots].load(std::memory_order_acquire);
        return block != nullptr ? &(*block)[index % kBlockSlots] : nullptr;
    }

    // Gives a hold back. The last hold of a removed handle's object, and only that one, turns the state from
    // retiring with one hold to zero, so exactly one thread retires the object, after everyone else let go of it;
    // the slot then serves a new handle, unless its generations are spent.
    static void Leave(Slot& slot) noexcept {
        uint32_t state = slot.state.load(std::memory_order_relaxed);
        for (;;) {
            const bool last = state == (kRetiring | 1);
            if (slot.state.compare_exchange_weak(state, last ? 0 : state - 1, std::memory_order_acq_rel,
                                                 std::memory_order_relaxed)) {
                if (!last) return;
                break;
            }
        }
        RetireAndFree(slot);
    }

    // Out of the way of the calls, which give back holds that are not the last.
    [[gnu::noinline, gnu::cold]] static void RetireAndFree(Slot& slot) noexcept {
        slot.value.Retire();
        HandleTable& table = *slot.table;
        std::lock_guard lock(table.mutex_);
        if (slot.generation == kLastGeneration) return;
        slot.nextFree = table.free_;
        table.free_ = &slot;
    }

    [[no_unique_address]] Pause pause_;
    HandlePages handles_;  // under mutex_
    mutable ForkSafeMutex mutex_;
    Slot* free_ = nullptr;  // retired slots, under mutex_
    uint32_t used_ = 0;     // slots ever used, under mutex_
    std::array<std::atomic<Block*>, kSlots / kBlockSlots> blocks_{};
};
