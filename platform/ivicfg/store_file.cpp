// The store file: our own XML, described in the README ("IVI configuration store").
#include <strings.h>

#include <charconv>
#include <cstring>
#include <optional>
#include <pugixml.hpp>
#include <string_view>

#include "platform/com/text_conversion.h"
#include "platform/ivicfg/store_objects_internal.h"
#include "platform/sync/blocking_section.h"

namespace ivicfg::detail {
namespace {

constexpr HRESULT kFileNotFound = HRESULT_FROM_WIN32(2);
constexpr HRESULT kMalformed = E_FAIL;

// A part of the file that does not parse ends the read.
struct Malformed {};

// An absent attribute reads as empty text, so the two cannot be told apart here.
std::u16string Text(const pugi::xml_node& node, const char* attribute) {
    return Utf16FromUtf8(node.attribute(attribute).value());
}

// Letter case is ignored, but other spellings such as "1" or "yes" give no value. What that means
// is up to the caller: Flag ends the read, ReadValue leaves the component without a value.
std::optional<bool> ParseBool(const char* text) {
    if (strcasecmp(text, "true") == 0) return true;
    if (strcasecmp(text, "false") == 0) return false;
    return std::nullopt;
}

template <typename Number>
std::optional<Number> ParseNumber(const char* text) {
    Number value{};
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    // The whole text must be the number: "12" gives 12, while "12x" stops early and is refused.
    // std::from_chars itself fails on empty text, a leading space or plus sign, and a value out of
    // range, and it ignores the locale, so a real number takes a point.
    if (error != std::errc() || stop != end || stop == text) return std::nullopt;
    return value;
}

LONG RequiredLong(const pugi::xml_node& node, const char* attribute) {
    const auto value = ParseNumber<LONG>(node.attribute(attribute).value());
    // An absent attribute reads as empty text, which is no number, so it ends the read just as bad
    // text does.
    if (!value) throw Malformed{};
    return *value;
}

// An absent flag takes the default of the inherent setting.
bool Flag(const pugi::xml_node& node, const char* attribute, bool absent) {
    const pugi::xml_attribute value = node.attribute(attribute);
    // Only an absent attribute takes the default. One that is present but empty, as in cache="",
    // goes on to ParseBool and ends the read.
    if (!value) return absent;
    const auto parsed = ParseBool(value.value());
    if (!parsed) throw Malformed{};
    return *parsed;
}

// Declared ahead because ReadValue and ReadComponents call each other for nested structures.
ComRef<IIviDataComponentCollection> ReadComponents(const pugi::xml_node& parent, int level);

// The value of a component at `level` as its type says, or no value (no typed face) when it does not parse as
// that type.
DataComponent::Value ReadValue(const pugi::xml_node& node, int level) {
    const char* type = node.attribute("type").value();
    const char* text = node.attribute("value").value();
    // Turns a failed parse into the empty alternative, so a bad number costs the component its
    // typed face but neither the component nor the rest of the file.
    auto optional = [](const auto& parsed) -> DataComponent::Value {
        if (!parsed) return std::monostate{};
        return *parsed;
    };
    if (strcasecmp(type, "Structure") == 0) return ReadComponents(node, level + 1);
    if (strcasecmp(type, "String") == 0) return Utf16FromUtf8(text);
    if (strcasecmp(type, "Integer") == 0) return optional(ParseNumber<LONG>(text));
    if (strcasecmp(type, "Real") == 0) return optional(ParseNumber<double>(text));
    if (strcasecmp(type, "Boolean") == 0) {
        const auto parsed = ParseBool(text);
        if (!parsed) return std::monostate{};
        // The cast fixes the alternative as VARIANT_BOOL, the one DataComponent::QueryInterface
        // looks for before it offers IIviBoolean.
        return static_cast<VARIANT_BOOL>(*parsed ? VARIANT_TRUE : VARIANT_FALSE);
    }
    return std::monostate{};
}

// The components of `parent`, which stand at `level` (1 for those of a module or session). Structures nest by
// recursion here and when they are released, so a file nested deeper than the limit does not parse.
ComRef<IIviDataComponentCollection> ReadComponents(const pugi::xml_node& parent, int level) {
    auto components = MakeCollection<IIviDataComponentCollection>();
    for (const pugi::xml_node node : parent.children("DataComponent")) {
        // Tested per child, so a structure standing at the deepest allowed level still parses as
        // long as it is empty; its first child ends the read.
        if (level > kMaxComponentLevels) throw Malformed{};
        std::u16string name = Text(node, "name");
        // The component takes a copy of `name`, which must stay intact until the move into the
        // collection below.
        ComRef<IIviDataComponent> component(
            static_cast<IIviStructure*>(new DataComponent(name, Text(node, "type"), ReadValue(node, level))));
        AsCollection(components).Add(std::move(name), std::move(component));
    }
    return components;
}

ComRef<IIviSoftwareModule> ReadModule(const pugi::xml_node& node) {
    auto names = MakeCollection<IIviPhysicalNameCollection>();
    for (const pugi::xml_node name : node.children("PhysicalName")) {
        std::u16string text = Text(name, "name");
        AsCollection(names).Add(text, ComRef<IIviPhysicalName>(new PhysicalName(text, Text(name, "rcName"))));
    }
    return ComRef<IIviSoftwareModule>(new SoftwareModule(ReadComponents(node, 1), std::move(names)));
}

ComRef<IIviVirtualNameCollection> ReadVirtualNames(const pugi::xml_node& session) {
    auto names = MakeCollection<IIviVirtualNameCollection>();
    for (const pugi::xml_node node : session.children("VirtualName")) {
        auto ranges = MakeCollection<IIviVirtualRangeCollection>();
        for (const pugi::xml_node range : node.children("VirtualRange")) {
            // Ranges have no name, so they are added with an empty one and are meant to be reached
            // by index. All three numbers are required.
            AsCollection(ranges).Add(
                {}, ComRef<IIviVirtualRange>(new VirtualRange(RequiredLong(range, "min"), RequiredLong(range, "max"),
                                                              RequiredLong(range, "startingPhysicalIndex"))));
        }
        std::u16string name = Text(node, "name");
        AsCollection(names).Add(name,
                                ComRef<IIviVirtualName>(new VirtualName(name, Text(node, "mapTo"), std::move(ranges))));
    }
    return names;
}

// The item of that name in `items`; a name that is given but not found does not parse.
template <typename Item>
ComRef<Item> Reference(const std::vector<std::pair<std::u16string, ComRef<Item>>>& items, const pugi::xml_node& node,
                       const char* attribute) {
    const pugi::xml_attribute name = node.attribute(attribute);
    // An absent attribute means no reference and gives null. One that is present but empty is
    // looked up like any other name.
    if (!name) return {};
    const std::u16string wanted = Utf16FromUtf8(name.value());
    for (const auto& [itemName, item] : items) {
        if (itemName == wanted) return item;
    }
    throw Malformed{};
}

// The content of a parsed store file.
HRESULT ReadStore(const pugi::xml_document& document, const pugi::xml_parse_result& parsed, StoreContent& content) {
    const pugi::xml_node root = document.child("IviConfigurationStore");
    // A failed load other than a missing file also ends up here, as does a well-formed file with
    // another root element.
    if (!parsed || !root) return kMalformed;
    try {
        // Everything is built in `read` and moved to `content` only at the end, so a failure
        // halfway leaves the caller's content untouched.
        StoreContent read;
        // Kept beside the collection because Reference searches a plain list of names. Modules and
        // assets are read before sessions, and sessions before logical names, so that each
        // reference finds its target whatever the order of the elements in the file.
        std::vector<std::pair<std::u16string, ComRef<IIviSoftwareModule>>> modules;
        for (const pugi::xml_node node : root.children("SoftwareModule")) {
            modules.emplace_back(Text(node, "name"), ReadModule(node));
            AsCollection(read.modules).Add(modules.back().first, modules.back().second);
        }
        // Assets are not part of the content; after the read they live on only through the
        // sessions that refer to them.
        std::vector<std::pair<std::u16string, ComRef<IIviHardwareAsset>>> assets;
        for (const pugi::xml_node node : root.children("HardwareAsset")) {
            assets.emplace_back(Text(node, "name"),
                                ComRef<IIviHardwareAsset>(new HardwareAsset(Text(node, "ioResourceDescriptor"))));
        }
        for (const pugi::xml_node node : root.children("DriverSession")) {
            SessionData data;
            data.asset = Reference(assets, node, "hardwareAsset");
            data.module = Reference(modules, node, "softwareModule");
            data.virtualNames = ReadVirtualNames(node);
            data.components = ReadComponents(node, 1);
            // The values go in by position, so their order must stay that of the members of
            // `flags`.
            data.flags = {Flag(node, "cache", true),
                          Flag(node, "interchangeCheck", false),
                          Flag(node, "queryInstrStatus", false),
                          Flag(node, "rangeCheck", true),
                          Flag(node, "recordCoercions", false),
                          Flag(node, "simulate", false)};
            data.driverSetup = Text(node, "driverSetup");
            read.sessions.emplace_back(Text(node, "name"),
                                       ComRef<IIviDriverSession>(new DriverSession(std::move(data))));
        }
        for (const pugi::xml_node node : root.children("LogicalName")) {
            // Only sessions are searched, so a logical name cannot point to another logical name.
            read.logicalNames.emplace_back(Text(node, "name"), Reference(read.sessions, node, "session"));
            // Null here means that the "session" attribute is absent, since Reference has already
            // thrown for an unknown name. A session may lack its asset or module, but a logical
            // name needs its session.
            if (!read.logicalNames.back().second) throw Malformed{};
        }
        content = std::move(read);
        return S_OK;
    } catch (const Malformed&) {
        // Only Malformed becomes a result. Other exceptions, such as std::bad_alloc, pass to the
        // caller; Deserialize makes the call inside CallAtComBoundary.
        return kMalformed;
    }
}

}  // namespace

HRESULT ReadStoreFile(const std::string& path, StoreContent& content) {
    pugi::xml_document document;
    // The lambda ends the blocking section as soon as the file is loaded, before the objects are
    // built.
    const pugi::xml_parse_result parsed = [&] {
        const BlockingSection blocking;
        return document.load_file(path.c_str());
    }();
    // Must come before ReadStore, which would report a missing file as malformed.
    if (parsed.status == pugi::status_file_not_found) return kFileNotFound;
    return ReadStore(document, parsed, content);
}

HRESULT ReadStoreText(std::string_view text, StoreContent& content) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    return ReadStore(document, parsed, content);
}

}  // namespace ivicfg::detail
