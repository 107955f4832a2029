// CNode: the base of every node of the driver's tree; the driver object is the root. A node links to the
// root and to the node whose collection holds it, owns its child collections and its attribute cache, and
// offers the entry points through which the COM layer and the framework reach driver-wide state.
// The node takes no lock: every call reaches it under the driver object's lock.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "driver/errors/error_reporter.h"
#include "driver/framework/cache_entry.h"
#include "driver/framework/call_context.h"
#include "driver/framework/collection_descriptor.h"
#include "driver/framework/formatted_io.h"
#include "driver/framework/formatted_io_helpers.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

class CDriver;
class CTraceFile;
class CoercionRecordQueue;

class CNode : public IUnknown, public IInstrErrorPoller, public ICallContextProvider {
public:
    CNode() = default;
    CNode(const CNode&) = delete;
    CNode& operator=(const CNode&) = delete;
    virtual ~CNode();

    virtual HRESULT FinalConstruct() { return S_OK; }
    // Releases the links of a child node; a root keeps its uncounted link to itself.
    virtual void FinalRelease();
    virtual HRESULT OnInitialize() = 0;
    virtual HRESULT OnClose() = 0;
    virtual CDriver* GetDriver() = 0;
    virtual CNode* GetRoot() = 0;
    virtual void OnReset() {}
    // The parent is counted unless it is the node itself; the context is always counted.
    virtual void SetParent(CNode* parent);
    virtual void SetContext(IUnknown* context);
    virtual bool IsRoot() const { return parent_ == this; }
    virtual CTraceFile* GetTraceFile() = 0;
    // The node's formatted-I/O object, borrowed; a failure HRESULT (with its error object) when there is none.
    virtual HRESULT GetIo(IFormattedIo** io) = 0;
    virtual IErrorReporter* GetErrorReporter() = 0;
    virtual std::string GetDriverPrefix() = 0;
    virtual std::string GetModel() = 0;
    virtual std::string GetIoResourceDescriptor() = 0;
    virtual std::string GetOptionValue(const std::string& name) = 0;
    virtual std::string GetDriverSetupValue(const std::string& name) = 0;
    // True with the value when the setting exists and converts; `value` is untouched otherwise.
    virtual bool GetInitialSettingBool(const std::string& name, bool& value) = 0;
    virtual bool GetInitialSettingDouble(const std::string& name, double& value) = 0;
    virtual bool GetInitialSettingLong(const std::string& name, LONG& value) = 0;
    virtual bool GetInitialSettingString(const std::string& name, std::string& value) = 0;
    virtual bool GetInitialSetting(const std::string& name, VARIANT* value) = 0;
    virtual std::string GetPhysicalName(const std::string& virtualName) = 0;
    virtual std::string GetVirtualName(const std::string& physicalName) = 0;
    virtual std::string QualifyPhysicalName(const std::string& prefix, const std::string& name) = 0;
    virtual bool IsInitialized() = 0;
    virtual bool IsCachingEnabled() = 0;
    virtual bool IsInterchangeCheckEnabled() = 0;
    virtual bool IsQueryInstrStatusEnabled() = 0;
    virtual bool IsRangeCheckEnabled() = 0;
    virtual bool IsRecordCoercionsEnabled() = 0;
    virtual bool IsSimulating() = 0;

    // Model checks against the driver's model table; all false before Initialize. Names match exactly.
    virtual bool IsModelSupported() { return IsModelInTable(); }
    virtual bool IsModelInTable();
    virtual bool IsModelFamily(const char* family);
    virtual bool IsModelFamily(const std::string& family);
    virtual bool IsModel(const char* name);
    virtual bool IsModel(const std::string& name);
    virtual bool IsModelOfFamily(const char* model, const char* family);
    virtual bool IsModelOfFamily(const std::string& model, const std::string& family);

    // Links the node (parent: the driver; context: the node whose collection holds it), resets it and builds
    // every collection of its table from the default and the configured child names.
    HRESULT BuildTree(CNode* parent, IUnknown* context);

    virtual HRESULT GetChildNames(const std::string& collection, std::vector<std::string>& names);
    virtual std::span<const CollectionDescriptor> GetCollectionTable() = 0;
#define QUOR_DECLARE_IO_HELPER(helper, params, ...) virtual HRESULT helper params;
    QUOR_IO_HELPERS_FIRST(QUOR_DECLARE_IO_HELPER, QUOR_DECLARE_IO_HELPER, QUOR_DECLARE_IO_HELPER,
                          QUOR_DECLARE_IO_HELPER, QUOR_DECLARE_IO_HELPER)
    virtual CoercionRecordQueue& GetCoercionQueue() = 0;
    virtual std::string& GetEmptyString(std::string& text);

    // Message `id` with the inserts %1, %2, ... through the driver's reporter; returns its HRESULT.
    template <typename... Inserts>
    HRESULT ReportErrorId(uint32_t id, const Inserts&... inserts) {
        return GetErrorReporter()->Report(id, inserts...);
    }
    template <typename... Inserts>
    HRESULT ReportErrorIdEx(uint32_t id, const std::string& extra, const Inserts&... inserts) {
        return GetErrorReporter()->ReportEx(id, extra, inserts...);
    }
    // Message 0x08: numbers through "%d" (a bool gives 0 or 1) or "%.15g", texts as given.
    virtual HRESULT ReportInvalidValue(const char* method, const char* parameter, bool value);
    virtual HRESULT ReportInvalidValue(const char* method, const char* parameter, int16_t value);
    virtual HRESULT ReportInvalidValue(const char* method, const char* parameter, LONG value);
    virtual HRESULT ReportInvalidValue(const char* method, const char* parameter, float value);
    virtual HRESULT ReportInvalidValue(const char* method, const char* parameter, double value);
    virtual HRESULT ReportInvalidValue(const char* method, const char* parameter, const char* value);
    virtual HRESULT ReportInvalidValue(const char* method, const char* parameter, const OLECHAR* value);
    // Message 0x2D (0x2E for the warning) with the description of the thread's error object as extra text.
    virtual HRESULT ReportComError();
    virtual HRESULT ReportComWarning();
    QUOR_IO_HELPERS_SECOND(QUOR_DECLARE_IO_HELPER, QUOR_DECLARE_IO_HELPER, QUOR_DECLARE_IO_HELPER,
                           QUOR_DECLARE_IO_HELPER, QUOR_DECLARE_IO_HELPER)
    // Queries the current command and reads the response as a VARIANT_BOOL through the driver's converter for
    // the current model; an unknown response is reported as unexpected, naming the call and the response.
    virtual HRESULT ReadEnumResponse(int16_t* value, LONG timeout);
    QUOR_IO_HELPERS_THIRD(QUOR_DECLARE_IO_HELPER, QUOR_DECLARE_IO_HELPER, QUOR_DECLARE_IO_HELPER,
                          QUOR_DECLARE_IO_HELPER, QUOR_DECLARE_IO_HELPER)
#undef QUOR_DECLARE_IO_HELPER

    // The entry of a cache key ("<interface>.<property>"), made invalid and kept when the key is new.
    CCacheEntryBase& GetCacheEntry(const std::string& key);

    // Tree walks. Each child means: every collection in map order, every child in array order.
    // Calls OnReset on the node, then on its subtree.
    static void ResetTree(CNode* node);
    // OnInitialize on each child before its own subtree; the node's own is the caller's. Stops at a failure.
    static HRESULT InitializeTree(CNode* node);
    // A child's subtree before the child's OnClose. Stops at a failure.
    static HRESULT CloseTree(CNode* node);
    // Invalidates every cache entry of the node and its subtree; the entries stay.
    static void InvalidateCacheTree(CNode* node);
    // Tears down and releases the children of every collection of the table, then clears the node's links.
    // Nothing in a teardown can fail: the result is S_OK.
    static HRESULT TeardownTree(CNode* node);

protected:
    // `operation` of the I/O object that GetIo gives at this moment, or GetIo's refusal.
    template <typename... Params, typename... Args>
    HRESULT ForwardIo(HRESULT (IFormattedIo::*operation)(Params...), Args&&... args) {
        IFormattedIo* io = nullptr;
        const HRESULT hr = GetIo(&io);
        if (FAILED(hr)) return hr;
        return (io->*operation)(std::forward<Args>(args)...);
    }
    // The heads of the format lists; the empty text for an empty list.
    std::string CurrentCommand() const {
        return commandFormats_.empty() ? std::string() : commandFormats_.front();
    }
    std::string CurrentResponseFormat() const {
        return responseFormats_.empty() ? std::string() : responseFormats_.front();
    }

    CNode* Parent() const {
        return parent_;
    }
    // Destroys every entry of the node's attribute cache.
    void ClearCache() {
        attributeCache_.clear();
    }

    using ChildArray = std::vector<CNode*>;
    // Collection name -> children, each holding one counted reference.
    std::map<std::string, ChildArray> collections_;
    // Head first. Nothing in this driver adds to them.
    std::deque<std::string> commandFormats_;
    std::deque<std::string> responseFormats_;

private:
    CNode* parent_ = nullptr;
    IUnknown* context_ = nullptr;
    std::map<std::string, std::unique_ptr<CCacheEntryBase>> attributeCache_;
};
