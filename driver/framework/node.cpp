/*
 * Builds, walks and takes down a tree of nodes, and gives each node its model checks, error
 * reports and attribute cache. BuildTree creates the children named for each row of the collection
 * table and keeps one counted reference to each in `collections_`, which the reset, initialize,
 * close and cache walks then follow. A child in turn holds a counted reference to the node that
 * built it, as its context. That makes a cycle which plain releases do not undo, so TeardownTree
 * has to run before the nodes can be destroyed.
 */
#include "driver/framework/node.h"

#include "driver/errors/error_object.h"
#include "driver/framework/model_table.h"
#include "platform/com/text_conversion.h"

namespace {

constexpr const char* kIntegerFormat = "%d";
// Fifteen significant digits keep a double's usual decimal form: 0.1 prints as 0.1, where
// seventeen digits would give 0.10000000000000001.
constexpr const char* kRealFormat = "%.15g";

}  // namespace

CNode::~CNode() {
    // The child arrays hold no more references here: TeardownTree has released them.
    attributeCache_.clear();
    // Drops the pointers without releasing them; a child still listed here would leak.
    collections_.clear();
}

// Covers a node whose links were not already cleared by TeardownTree. The parent must go first,
// since its test reads `context_`: a parent held without a context is taken as uncounted and is
// not released.
void CNode::FinalRelease() {
    if (parent_ != nullptr && context_ != nullptr) {
        parent_->Release();
        parent_ = nullptr;
    }
    if (context_ != nullptr) {
        context_->Release();
        context_ = nullptr;
    }
}

// The parent link is counted except on a root. IsRoot() is asked once with the old parent in place
// and once with the new, so each count is decided by the state it belongs to. The early return
// matters: releasing and re-adding the same parent could drop its last reference in between.
void CNode::SetParent(CNode* parent) {
    if (parent == parent_) return;
    if (parent_ != nullptr && !IsRoot()) parent_->Release();
    parent_ = parent;
    if (parent_ != nullptr && !IsRoot()) parent_->AddRef();
}

// Unlike the parent, the context is counted for a root as well.
void CNode::SetContext(IUnknown* context) {
    if (context == context_) return;
    if (context_ != nullptr) context_->Release();
    context_ = context;
    if (context_ != nullptr) context_->AddRef();
}

// The IsInitialized() test comes first in these checks, so GetModel() is not called on an
// uninitialized node and the answer is false.
bool CNode::IsModelInTable() {
    return IsInitialized() && GetModelTable().Models().contains(GetModel());
}

// `family` must not be null, as it goes straight into a std::string; the same holds for the other
// `const char*` overloads of the model checks.
bool CNode::IsModelFamily(const char* family) {
    return IsModelFamily(std::string(family));
}

bool CNode::IsModelFamily(const std::string& family) {
    return IsInitialized() && IsModelOfFamily(GetModel(), family);
}

bool CNode::IsModel(const char* name) {
    return IsModel(std::string(name));
}

bool CNode::IsModel(const std::string& name) {
    return IsInitialized() && GetModel() == name;
}

bool CNode::IsModelOfFamily(const char* model, const char* family) {
    return IsModelOfFamily(std::string(model), std::string(family));
}

// Needs no initialized node, as the model is passed in. Both names match exactly: "kz7700-dmm" is
// in family "KZ7700", but not in "kz7700". An unknown family gives false.
bool CNode::IsModelOfFamily(const std::string& model, const std::string& family) {
    const auto& families = GetModelTable().Families();
    const auto members = families.find(family);
    return members != families.end() && members->second.contains(model);
}

// The default leaves `names` as BuildTree filled it, so the row's default names stand. An override
// may replace or extend them, or fail and so stop the build.
HRESULT CNode::GetChildNames(const std::string& /*collection*/, std::vector<std::string>& /*names*/) {
    return S_OK;
}

std::string& CNode::GetEmptyString(std::string& text) {
    text.clear();
    return text;
}

// Reported as 0 or 1. The cast selects the LONG overload; without it the call would pick this one
// again and recurse without end.
HRESULT CNode::ReportInvalidValue(const char* method, const char* parameter, bool value) {
    return ReportInvalidValue(method, parameter, static_cast<LONG>(value));
}

HRESULT CNode::ReportInvalidValue(const char* method, const char* parameter, int16_t value) {
    return ReportInvalidValue(method, parameter, static_cast<LONG>(value));
}

HRESULT CNode::ReportInvalidValue(const char* method, const char* parameter, LONG value) {
    return GetErrorReporter()->ReportInvalidValue(method, parameter, value, kIntegerFormat, std::string());
}

// Widening shows the float's true value: 0.1f is reported as 0.100000001490116.
HRESULT CNode::ReportInvalidValue(const char* method, const char* parameter, float value) {
    return ReportInvalidValue(method, parameter, static_cast<double>(value));
}

HRESULT CNode::ReportInvalidValue(const char* method, const char* parameter, double value) {
    return GetErrorReporter()->ReportInvalidValue(method, parameter, value, kRealFormat, std::string());
}

HRESULT CNode::ReportInvalidValue(const char* method, const char* parameter, const char* value) {
    return GetErrorReporter()->ReportInvalidValue(method, parameter, value, std::string());
}

// A null value is reported as empty text. `narrow` is a named local so that its buffer outlives
// the call.
HRESULT CNode::ReportInvalidValue(const char* method, const char* parameter, const OLECHAR* value) {
    const std::string narrow = value != nullptr ? Utf8FromUtf16(value) : std::string();
    return ReportInvalidValue(method, parameter, narrow.c_str());
}

HRESULT CNode::ReportComError() {
    return GetErrorReporter()->ReportIoError(TakeErrorDescription());
}

// A warning is filed as an I/O time-out, not as an I/O error as in ReportComError.
HRESULT CNode::ReportComWarning() {
    return GetErrorReporter()->ReportIoTimeout(TakeErrorDescription());
}

// Does not fail on an unknown key but adds a BSTR entry for it. The entry sits in its own heap
// object, so the reference stays good when later keys are added.
CCacheEntryBase& CNode::GetCacheEntry(const std::string& key) {
    auto entry = attributeCache_.find(key);
    if (entry == attributeCache_.end()) {
        auto created = std::make_unique<CCacheEntry<BSTR>>();
        // A new entry holds no value yet, so it must not count as a valid one.
        created->Invalidate();
        entry = attributeCache_.emplace(key, std::move(created)).first;
    }
    return *entry->second;
}

// Includes the starting node, and resets each node before its children.
void CNode::ResetTree(CNode* node) {
    node->OnReset();
    for (const auto& [name, children] : node->collections_) {
        for (CNode* child : children) ResetTree(child);
    }
}

// Calls OnInitialize on the descendants only; the starting node's own is left to the caller. Each
// child is initialized before its children.
HRESULT CNode::InitializeTree(CNode* node) {
    HRESULT hr = S_OK;
    for (const auto& [name, children] : node->collections_) {
        for (CNode* child : children) {
            // Stops at the first failure, seen here when the next child comes up; a failure of the
            // last child leaves through the final return.
            if (FAILED(hr)) return hr;
            hr = child->OnInitialize();
            if (SUCCEEDED(hr)) hr = InitializeTree(child);
        }
    }
    return hr;
}

// The reverse order of InitializeTree: a child closes after its own children, so they can still
// use it. The starting node is not closed here, and a failure leaves the remaining nodes unclosed.
HRESULT CNode::CloseTree(CNode* node) {
    HRESULT hr = S_OK;
    for (const auto& [name, children] : node->collections_) {
        for (CNode* child : children) {
            if (FAILED(hr)) return hr;
            hr = CloseTree(child);
            if (SUCCEEDED(hr)) hr = child->OnClose();
        }
    }
    return hr;
}

// Entries are marked, not erased, so references obtained from GetCacheEntry stay usable.
void CNode::InvalidateCacheTree(CNode* node) {
    for (auto& [key, entry] : node->attributeCache_) entry->Invalidate();
    for (const auto& [name, children] : node->collections_) {
        for (CNode* child : children) InvalidateCacheTree(child);
    }
}

// The caller must hold a reference to `node`: each child gives up its counted context link to it
// along the way.
HRESULT CNode::TeardownTree(CNode* node) {
    // Only a child's teardown could fail, and no step of a teardown can, so every reached child is released.
    for (const CollectionDescriptor& row : node->GetCollectionTable()) {
        const auto collection = node->collections_.find(row.name);
        if (collection == node->collections_.end()) continue;
        for (CNode* child : collection->second) {
            // The child drops its links before its reference is released, because that Release may
            // destroy it.
            TeardownTree(child);
            child->Release();
        }
        node->collections_.erase(collection);
    }
    node->SetParent(nullptr);
    node->SetContext(nullptr);
    return S_OK;
}

// Expects empty collections, as a second run would append a second set of children. After a
// failure the children made so far stay listed, so TeardownTree can release them.
HRESULT CNode::BuildTree(CNode* parent, IUnknown* context) {
    SetParent(parent);
    SetContext(context);
    OnReset();
    for (const CollectionDescriptor& row : GetCollectionTable()) {
        std::vector<std::string> names;
        if (row.defaultNames) names = row.defaultNames();
        HRESULT hr = GetChildNames(row.name, names);
        if (FAILED(hr)) return hr;
        // Creates the entry even when there are no names, so an empty collection still exists.
        ChildArray& children = collections_[row.name];
        for (std::size_t index = 0; index < names.size(); ++index) {
            CNode* child = row.createChild(names[index], static_cast<int32_t>(index));
            if (child == nullptr) return E_OUTOFMEMORY;
            // This is the reference TeardownTree gives back. The child is listed before it is
            // built, so one that fails halfway is released too.
            child->AddRef();
            children.push_back(child);
            // The child gets this node's own parent, not this node: one parent is shared by the
            // whole tree, and only the context tells who built the child.
            hr = child->BuildTree(parent_, this);
            if (FAILED(hr)) return hr;
        }
    }
    return S_OK;
}
