// The argument-format grammar: any format text walked with the caller's arguments laid out as the walk asks
// for them. Input: the format text, up to the first zero byte; the bytes after it give the array lengths.
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "libquor/stack/stack.h"

namespace {

// More arguments than a 1024-character format can take, so the walk never runs out of them.
constexpr size_t kArguments = kMaxFormatLength;
constexpr int32_t kMaxArrayLength = 64;
// Array lengths that come with a byte of this bit set use the caller's buffer; the others are allocated.
constexpr unsigned char kCallerBuffer = 0x80;

// Every argument is the address of one of these: wide enough for any value, a count or an element pointer.
struct Argument {
    alignas(8) unsigned char bytes[16] = {};
};

enum class Role { kUnused, kValue, kCount, kElements };

struct Walk {
    const Argument* first;
    std::array<Role, kArguments> roles{};
    std::array<int32_t, kArguments> sizes{};
    size_t last = 0;
};

// The first walk learns which argument is what: a value or count arrives as its own address, the elements of
// an array (all of length 0 then) as the null pointer held by the argument after the count.
int32_t Learn(int32_t count, int32_t size, int32_t second, void* pointer, void* data) {
    auto* walk = static_cast<Walk*>(data);
    if (size < 1 || size > 9 || second < 0 || second > 9 || count != (pointer == nullptr ? 0 : 1)) abort();
    if (pointer != nullptr) {
        walk->last = static_cast<size_t>(static_cast<const Argument*>(pointer) - walk->first);
        walk->roles[walk->last] = Role::kValue;
    } else {
        walk->roles[walk->last] = Role::kCount;
        walk->roles[walk->last + 1] = Role::kElements;
        walk->sizes[walk->last + 1] = size;
    }
    return 0;
}

// The second walk: the elements of an array come as a block of count x size bytes.
int32_t Touch(int32_t count, int32_t size, int32_t /*second*/, void* pointer, void* /*data*/) {
    if (count > 0) std::memset(pointer, 0xA5, static_cast<size_t>(count) * static_cast<size_t>(size));
    return 0;
}

void* PointerIn(const Argument& argument) {
    void* pointer = nullptr;
    std::memcpy(&pointer, argument.bytes, sizeof pointer);
    return pointer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [formatText, lengths] = fuzz::SplitAt(fuzz::Text(data, size), '\0');
    const std::string format(formatText);
    std::vector<Argument> arguments(kArguments);
    std::array<void*, kArguments> items{};
    for (size_t i = 0; i < kArguments; ++i) items[i] = &arguments[i];
    const ArgumentList list{items.data(), static_cast<int32_t>(kArguments)};

    Walk walk{arguments.data()};
    const int32_t fields = parse_argument_format(format.c_str(), list, Learn, &walk);
    if (fields > static_cast<int32_t>(format.size())) abort();

    std::vector<std::vector<unsigned char>> buffers;
    size_t next = 0;
    for (size_t i = 0; i + 1 < kArguments && next < lengths.size(); ++i) {
        if (walk.roles[i] != Role::kCount) continue;
        const auto byte = static_cast<unsigned char>(lengths[next++]);
        const int32_t length = byte % (kMaxArrayLength + 1);
        std::memcpy(arguments[i].bytes, &length, sizeof length);
        if ((byte & kCallerBuffer) != 0) {
            buffers.emplace_back(static_cast<size_t>(length) * static_cast<size_t>(walk.sizes[i + 1]));
            void* elements = buffers.back().data();
            std::memcpy(arguments[i + 1].bytes, &elements, sizeof elements);
        }
    }
    std::vector<void*> given(kArguments);
    for (size_t i = 0; i < kArguments; ++i) given[i] = PointerIn(arguments[i]);
    static_cast<void>(parse_argument_format(format.c_str(), list, Touch, nullptr));
    // Blocks the walker allocated are released as a receiver releases them.
    for (size_t i = 0; i < kArguments; ++i) {
        if (walk.roles[i] == Role::kElements && given[i] == nullptr) free_received_array(PointerIn(arguments[i]));
    }
    return 0;
}
