// The objects of a read store: plain holders of texts, numbers and references, each answering its face.
// They are built once by the store file reader and never change afterwards.
#pragma once

#include <array>
#include <atomic>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/com/com_object_internal.h"
#include "platform/com/com_ref.h"
#include "platform/ivicfg/ivicfg.h"

namespace ivicfg::detail {

using ::detail::RefCountedObject;

// A new BSTR of `text` in `*out`.
HRESULT CopyText(const std::u16string& text, BSTR* out);

// Hands out a new reference to `object` (which may be null) in `*out`.
template <typename T>
HRESULT CopyRef(const ComRef<T>& object, T** out) {
    // A null `out` is refused before anything is written or any reference is taken.
    if (out == nullptr) return E_POINTER;
    *out = object.get();
    // An empty `object` still gives S_OK with a null result, so a caller must test the pointer as
    // well as the status. The reference added here is the caller's to release.
    if (*out != nullptr) (*out)->AddRef();
    return S_OK;
}

// `Value` is deduced from both arguments, so they must have the same type: a size is cast to LONG,
// and a bool turned into a VARIANT_BOOL, before the call.
template <typename Value>
HRESULT CopyValue(const Value& value, Value* out) {
    if (out == nullptr) return E_POINTER;
    *out = value;
    return S_OK;
}

// One collection object per collection face; items keep the order of the file.
template <typename Interface>
class Collection;

// Matches only faces that are themselves an IIviCollection of an item and its IID. Items are found
// by position, counted from 1, or by name.
template <typename Item, const IID& Iid>
class Collection<IIviCollection<Item, Iid>> final : public RefCountedObject<IIviCollection<Item, Iid>> {
public:
    // Names are not checked for duplicates: a second item of the same name is counted and has its
    // own position, but a lookup by name finds the first.
    void Add(std::u16string name, ComRef<Item> item) { items_.emplace_back(std::move(name), std::move(item)); }

    HRESULT get_Count(LONG* count) override { return CopyValue(static_cast<LONG>(items_.size()), count); }

    HRESULT get_Item(VARIANT index, Item** item) override {
        // The result is cleared before the search, so a failed lookup leaves null and not the
        // caller's old pointer.
        if (item == nullptr) return E_POINTER;
        *item = nullptr;
        // Null here means that nothing matched; an item that is itself an empty reference is
        // found, and gives S_OK with null.
        const auto found = Find(index);
        if (found == nullptr) return E_INVALIDARG;
        return CopyRef(*found, item);
    }

private:
    // The result points into `items_`, so it holds only until the next Add, which may move the
    // items.
    const ComRef<Item>* Find(const VARIANT& index) const {
        // Stays 0 for a variant of any other type, by-reference ones included, and the range check
        // below then refuses it.
        LONG position = 0;
        if (index.vt == VT_I4) position = index.lVal;
        if (index.vt == VT_I2) position = index.iVal;
        if (index.vt == VT_BSTR) {
            // A linear search in file order; the names must be equal as a whole.
            for (const auto& [name, entry] : items_) {
                if (name == BstrView(index.bstrVal)) return &entry;
            }
            return nullptr;
        }
        // With three items, 1 to 3 pass and 0, -1 and 4 are refused. Without the lower bound, 0
        // would pass the size test and then index one before the first item.
        if (position < 1 || static_cast<size_t>(position) > items_.size()) return nullptr;
        return &items_[static_cast<size_t>(position) - 1].second;
    }

    std::vector<std::pair<std::u16string, ComRef<Item>>> items_;
};

template <typename Interface>
ComRef<Interface> MakeCollection() {
    return ComRef<Interface>(new Collection<Interface>());
}

// For filling a collection made by MakeCollection, through its Add. The cast is unchecked: the
// reference must not be empty, and its object must be the Collection of this very face, or the
// behavior is undefined.
template <typename Interface>
Collection<Interface>& AsCollection(const ComRef<Interface>& collection) {
    return static_cast<Collection<Interface>&>(*collection.get());
}

// A data component answers the typed face of its type only when its value parsed as that type.
class DataComponent final : public IIviStructure,
                            public IIviString,
                            public IIviInteger,
                            public IIviReal,
                            public IIviBoolean {
public:
    using Value =
        std::variant<std::monostate, ComRef<IIviDataComponentCollection>, std::u16string, LONG, double, VARIANT_BOOL>;

    // `type` is kept as text and not compared with the alternative that `value` holds, so the
    // maker must pass a matching pair.
    DataComponent(std::u16string name, std::u16string type, Value value)
        : name_(std::move(name)), type_(std::move(type)), value_(std::move(value)) {}

    // Guards the typed getters below: each reads its alternative with std::get, which throws when
    // the value holds another one. A typed face must therefore be handed out only for the matching
    // alternative.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    // This one override serves all five faces, so a reference taken through one may be released
    // through another.
    ULONG AddRef() override { return ++count_; }
    ULONG Release() override {
        // The new count is kept in a local: once this thread has given up its reference, another
        // may delete the object, and `count_` must not be read again.
        const ULONG count = --count_;
        if (count == 0) delete this;
        return count;
    }

    HRESULT get_Name(BSTR* name) override { return CopyText(name_, name); }
    HRESULT get_Type(BSTR* type) override { return CopyText(type_, type); }
    HRESULT get_DataComponents(IIviDataComponentCollection** components) override {
        return CopyRef(std::get<ComRef<IIviDataComponentCollection>>(value_), components);
    }
    // The four get_Value overloads differ only in the pointer type, and each implements the getter
    // of a different face.
    HRESULT get_Value(BSTR* value) override { return CopyText(std::get<std::u16string>(value_), value); }
    HRESULT get_Value(LONG* value) override { return CopyValue(std::get<LONG>(value_), value); }
    HRESULT get_Value(double* value) override { return CopyValue(std::get<double>(value_), value); }
    HRESULT get_Value(VARIANT_BOOL* value) override { return CopyValue(std::get<VARIANT_BOOL>(value_), value); }

private:
    // Private, so that the object can only live on the heap and end through Release.
    ~DataComponent() = default;

    std::u16string name_;
    std::u16string type_;
    Value value_;
    // Starts at 1 for the creator's own reference: one AddRef makes it 2, and two Releases bring
    // it to 0 and delete the object.
    std::atomic<ULONG> count_{1};
};

class PhysicalName final : public RefCountedObject<IIviPhysicalName> {
public:
    PhysicalName(std::u16string name, std::u16string rcName) : name_(std::move(name)), rcName_(std::move(rcName)) {}
    HRESULT get_Name(BSTR* name) override { return CopyText(name_, name); }
    HRESULT get_RCName(BSTR* name) override { return CopyText(rcName_, name); }

private:
    std::u16string name_;
    std::u16string rcName_;
};

// The three numbers are kept as given; a minimum above the maximum is not refused here.
class VirtualRange final : public RefCountedObject<IIviVirtualRange> {
public:
    VirtualRange(LONG min, LONG max, LONG start) : min_(min), max_(max), start_(start) {}
    HRESULT get_Min(LONG* value) override { return CopyValue(min_, value); }
    HRESULT get_Max(LONG* value) override { return CopyValue(max_, value); }
    HRESULT get_StartingPhysicalIndex(LONG* value) override { return CopyValue(start_, value); }

private:
    LONG min_;
    LONG max_;
    LONG start_;
};

class VirtualName final : public RefCountedObject<IIviVirtualName> {
public:
    VirtualName(std::u16string name, std::u16string mapTo, ComRef<IIviVirtualRangeCollection> ranges)
        : name_(std::move(name)), mapTo_(std::move(mapTo)), ranges_(std::move(ranges)) {}
    HRESULT get_Name(BSTR* name) override { return CopyText(name_, name); }
    HRESULT get_MapTo(BSTR* name) override { return CopyText(mapTo_, name); }
    // Hands out the one shared collection, not a copy; the caller's reference keeps it alive after
    // this object has gone.
    HRESULT get_VirtualRanges(IIviVirtualRangeCollection** ranges) override { return CopyRef(ranges_, ranges); }

private:
    std::u16string name_;
    std::u16string mapTo_;
    ComRef<IIviVirtualRangeCollection> ranges_;
};

class SoftwareModule final : public RefCountedObject<IIviSoftwareModule> {
public:
    SoftwareModule(ComRef<IIviDataComponentCollection> components, ComRef<IIviPhysicalNameCollection> names)
        : components_(std::move(components)), names_(std::move(names)) {}
    HRESULT get_DataComponents(IIviDataComponentCollection** components) override {
        return CopyRef(components_, components);
    }
    HRESULT get_PhysicalNames(IIviPhysicalNameCollection** names) override { return CopyRef(names_, names); }

private:
    ComRef<IIviDataComponentCollection> components_;
    ComRef<IIviPhysicalNameCollection> names_;
};

class HardwareAsset final : public RefCountedObject<IIviHardwareAsset> {
public:
    explicit HardwareAsset(std::u16string descriptor) : descriptor_(std::move(descriptor)) {}
    HRESULT get_IOResourceDescriptor(BSTR* descriptor) override { return CopyText(descriptor_, descriptor); }

private:
    std::u16string descriptor_;
};

// The six inherent settings of a session, in the order of the session's getters.
enum class SessionFlag { Cache, InterchangeCheck, QueryInstrStatus, RangeCheck, RecordCoercions, Simulate, Count };

// Filled field by field, then moved whole into a DriverSession. A reference left unset stays
// empty, and its getter answers S_OK with null.
struct SessionData {
    ComRef<IIviHardwareAsset> asset;
    ComRef<IIviSoftwareModule> module;
    ComRef<IIviVirtualNameCollection> virtualNames;
    ComRef<IIviDataComponentCollection> components;
    // Sized by Count, which must therefore stay the last enumerator; the braces start every flag
    // as false.
    std::array<bool, static_cast<size_t>(SessionFlag::Count)> flags{};
    std::u16string driverSetup;
};

class DriverSession final : public RefCountedObject<IIviDriverSession> {
public:
    explicit DriverSession(SessionData data) : data_(std::move(data)) {}
    HRESULT get_HardwareAsset(IIviHardwareAsset** asset) override { return CopyRef(data_.asset, asset); }
    HRESULT get_SoftwareModule(IIviSoftwareModule** module) override { return CopyRef(data_.module, module); }
    HRESULT get_VirtualNames(IIviVirtualNameCollection** names) override { return CopyRef(data_.virtualNames, names); }
    HRESULT get_DataComponents(IIviDataComponentCollection** components) override {
        return CopyRef(data_.components, components);
    }
    HRESULT get_Cache(VARIANT_BOOL* value) override { return Flag(SessionFlag::Cache, value); }
    HRESULT get_InterchangeCheck(VARIANT_BOOL* value) override { return Flag(SessionFlag::InterchangeCheck, value); }
    HRESULT get_QueryInstrStatus(VARIANT_BOOL* value) override { return Flag(SessionFlag::QueryInstrStatus, value); }
    HRESULT get_RangeCheck(VARIANT_BOOL* value) override { return Flag(SessionFlag::RangeCheck, value); }
    HRESULT get_RecordCoercions(VARIANT_BOOL* value) override { return Flag(SessionFlag::RecordCoercions, value); }
    HRESULT get_Simulate(VARIANT_BOOL* value) override { return Flag(SessionFlag::Simulate, value); }
    HRESULT get_DriverSetup(BSTR* text) override { return CopyText(data_.driverSetup, text); }

private:
    // VARIANT_TRUE is -1, not 1, so the bool is translated and not copied. For example, Simulate
    // reads index 5, and a true there is written as -1.
    HRESULT Flag(SessionFlag flag, VARIANT_BOOL* value) const {
        return CopyValue(data_.flags[static_cast<size_t>(flag)] ? VARIANT_TRUE : VARIANT_FALSE, value);
    }

    SessionData data_;
};

// What a store file holds: the software modules, and the sessions by session name and by logical name.
struct StoreContent {
    // Starts as an empty collection and not as a null reference, so modules can be added at once
    // and a store without any still has a count of 0.
    ComRef<IIviSoftwareModuleCollection> modules = MakeCollection<IIviSoftwareModuleCollection>();
    std::vector<std::pair<std::u16string, ComRef<IIviDriverSession>>> sessions;
    // Entries are references, so a logical name can share the object listed in `sessions`.
    std::vector<std::pair<std::u16string, ComRef<IIviDriverSession>>> logicalNames;
};

// Data components nest at most this many levels below their module or session; a file with deeper ones does not
// parse.
inline constexpr int kMaxComponentLevels = 64;

// Reads the store file at `path` into `content`: S_OK, or a failure when the file is missing or does not parse.
HRESULT ReadStoreFile(const std::string& path, StoreContent& content);
// The same for the text of a store file.
HRESULT ReadStoreText(std::string_view text, StoreContent& content);

}  // namespace ivicfg::detail
