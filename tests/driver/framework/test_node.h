// A node for tree tests: counts its references (the test owns the object), records its hooks in a shared log
// and fails one hook on request.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "driver/errors/quordmm_error_reporter.h"
#include "driver/framework/node.h"
#include "driver/interfaces/guids.h"
#include "platform/com/hresult_error.h"

using EventLog = std::vector<std::string>;

// Can be a plain local variable of a test: AddRef and Release only move a counter and nothing
// deletes the node.
class TestNode : public CNode {
public:
    // The log is kept by reference and shared between nodes, so it must outlive them.
    TestNode(std::string name, EventLog& log) : name_(std::move(name)), log_(log) {}

    // Every node of a test tree may hold the two collections.
    static inline const CollectionDescriptor kTable[] = {{"A", {}, {}}, {"B", {}, {}}};

    // Adds a child as an owning collection would, with one reference. The parent given to the
    // child is the top of the tree, while its context is the node that holds it. With A under R
    // and B under A, B gets R as parent and A as context. Build the tree from the top down: if B
    // is added to A before A has a parent, B's parent stays A.
    void AddChild(const std::string& collection, TestNode& child) {
        child.AddRef();
        collections_[collection].push_back(&child);
        child.SetParent(Parent() != nullptr ? Parent() : this);
        child.SetContext(this);
    }

    // Starts at zero, so it counts just the references taken by others: one after AddChild, and
    // zero again once the tree lets go. It is unsigned, so one Release too many shows as a huge
    // number.
    ULONG refs = 0;
    // The bare hook name, such as "OnClose", without the node's name; empty fails none.
    std::string failingHook;
    bool initialized = false;
    std::string model;

    HRESULT QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }

    HRESULT OnInitialize() override { return Hook("OnInitialize"); }
    HRESULT OnClose() override { return Hook("OnClose"); }
    // The hook returns nothing, so a requested failure is dropped here and only the log entry
    // remains.
    void OnReset() override { Hook("OnReset"); }

    CDriver* GetDriver() override { return nullptr; }
    // AddChild stores the top node as the parent, so the parent serves as the root.
    CNode* GetRoot() override { return Parent(); }
    CTraceFile* GetTraceFile() override { return nullptr; }
    HRESULT GetIo(IFormattedIo**) override { return E_FAIL; }
    HRESULT PollInstrumentStatus() override { return S_OK; }
    IErrorReporter* GetErrorReporter() override { return &reporter_; }
    std::string GetDriverPrefix() override { return "QUORDmm"; }
    std::string GetModel() override { return model; }
    std::string GetIoResourceDescriptor() override { return {}; }
    std::string GetOptionValue(const std::string&) override { return {}; }
    std::string GetDriverSetupValue(const std::string&) override { return {}; }
    bool GetInitialSettingBool(const std::string&, bool&) override { return false; }
    bool GetInitialSettingDouble(const std::string&, double&) override { return false; }
    bool GetInitialSettingLong(const std::string&, LONG&) override { return false; }
    bool GetInitialSettingString(const std::string&, std::string&) override { return false; }
    bool GetInitialSetting(const std::string&, VARIANT*) override { return false; }
    std::string GetPhysicalName(const std::string& name) override { return name; }
    std::string GetVirtualName(const std::string& name) override { return name; }
    std::string QualifyPhysicalName(const std::string&, const std::string& name) override { return name; }
    bool IsInitialized() override { return initialized; }
    bool IsCachingEnabled() override { return false; }
    bool IsInterchangeCheckEnabled() override { return false; }
    bool IsQueryInstrStatusEnabled() override { return false; }
    bool IsRangeCheckEnabled() override { return false; }
    bool IsRecordCoercionsEnabled() override { return false; }
    bool IsSimulating() override { return false; }
    std::span<const CollectionDescriptor> GetCollectionTable() override { return kTable; }
    // The return type is a reference, so there is no null to give back; throwing is the way to say
    // there is no queue.
    CoercionRecordQueue& GetCoercionQueue() override { throw HResultError(E_FAIL); }
    // No call is ever in progress on a test node.
    const CCallContext* GetCallContext() override { throw HResultError(E_FAIL); }

    using CNode::Parent;

private:
    // Logs first and decides afterwards, so a failing hook appears in the log as well, for example
    // as "a.OnClose" for a node named "a".
    HRESULT Hook(const std::string& hook) {
        log_.push_back(name_ + "." + hook);
        return hook == failingHook ? E_FAIL : S_OK;
    }

    std::string name_;
    EventLog& log_;
    CQUORDmmErrorReporter reporter_{CLSID_QUORDmm, this};
};
