// The virtual names of a driver session: each one a plain name, or a range of numbered names, kept as the
// store gives it and resolved when a name is looked up, so that a range costs the same whatever its size.
// Names match in any case; where two entries answer for one name, the later one counts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class VirtualNameMap {
public:
    // `name` stands for `mapTo`.
    void Add(const std::string& name, const std::string& mapTo);
    // name<i> stands for mapTo<i + start - min> for each i from min to max (none when max is below min), the
    // numbers written in plain decimal. False, and nothing added, when a physical index would pass 32 bits.
    [[nodiscard]] bool AddRange(const std::string& name, const std::string& mapTo, int32_t min, int32_t max,
                                int32_t start);
    void Clear() { entries_.clear(); }

    // The physical name that `virtualName` stands for.
    std::optional<std::string> PhysicalName(std::string_view virtualName) const;
    // The virtual name that stands for `physicalName`.
    std::optional<std::string> VirtualName(std::string_view physicalName) const;

private:
    // One side of an entry: the name, lower-cased for matching, and for a range the index of its first name.
    struct Side {
        std::string name;
        std::string lower;
        int64_t first = 0;
    };
    // A range numbers both sides from their first index on, `span` (max - min) further; negative when empty.
    struct Entry {
        Side virtualSide;
        Side physicalSide;
        std::optional<int64_t> span;
    };

    // The name on side `to` of the latest entry whose side `from` answers for `name`.
    std::optional<std::string> Resolve(std::string_view name, Side Entry::*from, Side Entry::*to) const;

    std::vector<Entry> entries_;
};
