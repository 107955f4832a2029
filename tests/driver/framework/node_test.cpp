/*
 * Tests how nodes are linked into a tree, how the tree is built, walked and torn down, and what a
 * single node answers about its model and reports as errors. Links to parent and context are
 * counted on their target, except a parent link to the node itself, which marks a root. The nodes
 * write their hook calls into a shared log, so comparing the log checks both the order of a walk
 * and where it stopped. The report tests compare the returned code and the published description.
 */
#include <gtest/gtest.h>

#include <functional>

#include "driver/errors/error_object_reader.h"
#include "driver/errors/error_slot_test.h"
#include "test_node.h"

namespace {

constexpr HRESULT kInvalidValue = static_cast<HRESULT>(0x80047010);

class NodeLinkTest : public testing::Test {
protected:
    // Declared before the nodes because they are constructed with it.
    EventLog log_;
    TestNode node_{"node", log_};
    TestNode other_{"other", log_};
    TestNode third_{"third", log_};
};

TEST_F(NodeLinkTest, ParentLinkToItselfIsNotCounted) {
    EXPECT_FALSE(node_.IsRoot());
    // A counted link to itself would keep a root alive for good, so the count stays 0 however
    // often the link is set.
    node_.SetParent(&node_);
    node_.SetParent(&node_);
    EXPECT_TRUE(node_.IsRoot());
    EXPECT_EQ(node_.refs, 0u);
    // Leaving the self-link must not release anything, as it was never counted; otherwise refs
    // would drop below 0.
    node_.SetParent(&other_);
    EXPECT_EQ(node_.refs, 0u);
    EXPECT_EQ(other_.refs, 1u);
    node_.SetParent(&node_);
    EXPECT_EQ(other_.refs, 0u);
    EXPECT_EQ(node_.refs, 0u);
}

TEST_F(NodeLinkTest, ParentAndContextLinksAreCounted) {
    node_.SetParent(&other_);
    // Setting the same target again leaves the count at 1.
    node_.SetParent(&other_);
    EXPECT_EQ(other_.refs, 1u);
    node_.SetParent(&third_);
    EXPECT_EQ(other_.refs, 0u);
    EXPECT_EQ(third_.refs, 1u);
    // By now the parent is third_, so the 1 counted on other_ comes from the context link alone.
    node_.SetContext(&other_);
    node_.SetContext(&other_);
    EXPECT_EQ(other_.refs, 1u);
    node_.SetContext(nullptr);
    node_.SetParent(nullptr);
    EXPECT_EQ(other_.refs, 0u);
    EXPECT_EQ(third_.refs, 0u);
}

TEST_F(NodeLinkTest, FinalReleaseReleasesAChildsLinksButNotARootsOwn) {
    node_.SetParent(&other_);
    node_.SetContext(&third_);
    // Gives back both links, so the targets drop to 0 without an explicit SetParent(nullptr) or
    // SetContext(nullptr).
    node_.FinalRelease();
    EXPECT_EQ(other_.refs, 0u);
    EXPECT_EQ(third_.refs, 0u);
    EXPECT_EQ(node_.Parent(), nullptr);

    // A root keeps its self-link through FinalRelease; TeardownTree is what removes it.
    other_.SetParent(&other_);
    other_.FinalRelease();
    EXPECT_TRUE(other_.IsRoot());
}

// root -> A: [a1 -> A: [a1x], a2], B: [b1]
class NodeTreeTest : public testing::Test {
protected:
    void SetUp() override {
        // The self-link makes this node the root.
        root_.SetParent(&root_);
        root_.AddChild("A", a1_);
        a1_.AddChild("A", a1x_);
        root_.AddChild("A", a2_);
        root_.AddChild("B", b1_);
    }

    EventLog log_;
    TestNode root_{"root", log_};
    TestNode a1_{"a1", log_};
    TestNode a1x_{"a1x", log_};
    TestNode a2_{"a2", log_};
    TestNode b1_{"b1", log_};
};

TEST_F(NodeTreeTest, ResetIsPreOrderFromTheNodeItself) {
    CNode::ResetTree(&root_);
    EXPECT_EQ(log_, (EventLog{"root.OnReset", "a1.OnReset", "a1x.OnReset", "a2.OnReset", "b1.OnReset"}));
}

TEST_F(NodeTreeTest, InitializeVisitsEachChildBeforeItsSubtree) {
    // The walk starts below the given node: root's own OnInitialize is not called, unlike its
    // OnReset in a reset.
    EXPECT_EQ(CNode::InitializeTree(&root_), S_OK);
    EXPECT_EQ(log_, (EventLog{"a1.OnInitialize", "a1x.OnInitialize", "a2.OnInitialize", "b1.OnInitialize"}));
}

TEST_F(NodeTreeTest, CloseVisitsEachSubtreeBeforeItsTop) {
    // Children close before their parent, so a1x comes before a1, and root's own OnClose is again
    // not called.
    EXPECT_EQ(CNode::CloseTree(&root_), S_OK);
    EXPECT_EQ(log_, (EventLog{"a1x.OnClose", "a1.OnClose", "a2.OnClose", "b1.OnClose"}));
}

TEST_F(NodeTreeTest, WalksStopAtTheFirstFailure) {
    // The failing hook is still logged, but nothing after it: a2 and b1 are not visited, and a1 is
    // not undone.
    a1x_.failingHook = "OnInitialize";
    EXPECT_EQ(CNode::InitializeTree(&root_), E_FAIL);
    EXPECT_EQ(log_, (EventLog{"a1.OnInitialize", "a1x.OnInitialize"}));
    log_.clear();
    // a1x still has "OnInitialize" as its failing hook, which does not matter to a close. It
    // closes well before a1 fails.
    a1_.failingHook = "OnClose";
    EXPECT_EQ(CNode::CloseTree(&root_), E_FAIL);
    EXPECT_EQ(log_, (EventLog{"a1x.OnClose", "a1.OnClose"}));
}

TEST_F(NodeTreeTest, TeardownAfterAFailedCloseReleasesEveryLink) {
    a1_.failingHook = "OnClose";
    EXPECT_EQ(CNode::CloseTree(&root_), E_FAIL);
    // Teardown does not depend on the close: it succeeds and drops the links also of a2 and b1,
    // which the failed walk did not reach.
    EXPECT_EQ(CNode::TeardownTree(&root_), S_OK);
    for (TestNode* node : {&root_, &a1_, &a1x_, &a2_, &b1_}) {
        EXPECT_EQ(node->refs, 0u);
        EXPECT_EQ(node->Parent(), nullptr);
    }
    // The self-link is gone as well, so the former root no longer counts as one.
    EXPECT_FALSE(root_.IsRoot());
    log_.clear();
    CNode::ResetTree(&root_);
    // The collections are empty after teardown, so the reset reaches only the node itself.
    EXPECT_EQ(log_, EventLog{"root.OnReset"});
}

TEST_F(NodeTreeTest, InvalidatingTheCacheKeepsTheEntries) {
    // GetCacheEntry returns the base type. The cast is not checked at run time, so its type
    // argument has to match the type kept under this name.
    auto& rootEntry = static_cast<CCacheEntry<BSTR>&>(root_.GetCacheEntry("IQUORDmmPlatform.SerialNumber"));
    auto& childEntry = static_cast<CCacheEntry<BSTR>&>(a1x_.GetCacheEntry("IQUORDmmPlatform.SerialNumber"));
    EXPECT_FALSE(rootEntry.IsValid());
    rootEntry.SetValue(nullptr);
    childEntry.SetValue(nullptr);
    // Started at the root, this must also reach a1x, two levels down.
    CNode::InvalidateCacheTree(&root_);
    EXPECT_FALSE(rootEntry.IsValid());
    EXPECT_FALSE(childEntry.IsValid());
    // The entry is the same object as before, so references taken earlier stay usable after an
    // invalidation.
    EXPECT_EQ(&root_.GetCacheEntry("IQUORDmmPlatform.SerialNumber"), &rootEntry);
    CNode::TeardownTree(&root_);
}

TEST_F(NodeTreeTest, TheEmptyTableWalksOnlyTheNode) {
    // Teardown empties the collections. Both walks leave out the node they start from, so no hook
    // is called and they succeed.
    CNode::TeardownTree(&root_);
    log_.clear();
    EXPECT_EQ(CNode::InitializeTree(&root_), S_OK);
    EXPECT_EQ(CNode::CloseTree(&root_), S_OK);
    EXPECT_TRUE(log_.empty());
}

// A root whose one collection "A" has the default name "a1" and the configured name "a2"; the children are
// test nodes owned by the test.
class BuildingNode : public TestNode {
public:
    explicit BuildingNode(EventLog& log) : TestNode("root", log), log_(log) {}

    // The span points into this object, so it is valid only as long as the node lives.
    std::span<const CollectionDescriptor> GetCollectionTable() override { return table_; }
    HRESULT GetChildNames(const std::string& collection, std::vector<std::string>& names) override {
        // Appended, as the list may already hold names. A "?" in the creations would reveal a call
        // for another collection.
        names.push_back(collection == "A" ? "a2" : "?");
        return S_OK;
    }

    // Owns the children; the tree gets plain pointers. The tree must be torn down before these are
    // freed.
    std::vector<std::unique_ptr<TestNode>> made;
    std::vector<std::pair<std::string, int32_t>> creations;
    using CNode::collections_;

private:
    EventLog& log_;
    // The creating function keeps this, so a copied or moved node would still create its children
    // in the old one.
    const CollectionDescriptor table_[1] = {{"A",
                                             [this](const std::string& name, int32_t index) -> CNode* {
                                                 creations.emplace_back(name, index);
                                                 made.push_back(std::make_unique<TestNode>(name, log_));
                                                 return made.back().get();
                                             },
                                             [] { return std::vector<std::string>{"a1"}; }}};
};

TEST(NodeBuildTest, BuildsEachCollectionFromDefaultThenConfiguredNames) {
    EventLog log;
    BuildingNode root(log);
    // Passing the node as its own parent makes it the root.
    ASSERT_EQ(root.BuildTree(&root, nullptr), S_OK);
    EXPECT_TRUE(root.IsRoot());
    // Default names come first, then the configured ones, and the index counts on across both: a1
    // gets 0, a2 gets 1.
    EXPECT_EQ(root.creations, (std::vector<std::pair<std::string, int32_t>>{{"a1", 0}, {"a2", 1}}));
    EXPECT_EQ(log, (EventLog{"root.OnReset", "a1.OnReset", "a2.OnReset"}));
    ASSERT_EQ(root.collections_["A"].size(), 2u);
    for (const auto& child : root.made) {
        EXPECT_EQ(child->Parent(), &root) << "every node links to the root";
        EXPECT_FALSE(child->IsRoot());
    }
    // 2 children * 2 links = 4; the root's link to itself adds nothing.
    EXPECT_EQ(root.refs, 4u) << "each child holds the root as parent and as context";
    EXPECT_EQ(CNode::TeardownTree(&root), S_OK);
    EXPECT_EQ(root.refs, 0u);
    for (const auto& child : root.made) EXPECT_EQ(child->refs, 0u);
}

struct ModelCheck {
    const char* name;
    bool initialized;
    std::function<bool(CNode&)> check;
    bool expected;
};

// The checks on the node's own model answer false before initialization. The IsModelOfFamily rows
// are given the model as an argument, so they work without it. Names are compared with case.
const ModelCheck kModelChecks[] = {
    {"InTable", true, [](CNode& n) { return n.IsModelInTable(); }, true},
    {"InTableBeforeInitialize", false, [](CNode& n) { return n.IsModelInTable(); }, false},
    {"SupportedFollowsTheTable", true, [](CNode& n) { return n.IsModelSupported(); }, true},
    {"ExactModel", true, [](CNode& n) { return n.IsModel("kz7700-dmm"); }, true},
    {"ModelIsCaseSensitive", true, [](CNode& n) { return n.IsModel("KZ7700-DMM"); }, false},
    {"ModelBeforeInitialize", false, [](CNode& n) { return n.IsModel("kz7700-dmm"); }, false},
    {"Family", true, [](CNode& n) { return n.IsModelFamily("KZ7700"); }, true},
    {"FamilyIsCaseSensitive", true, [](CNode& n) { return n.IsModelFamily("kz7700"); }, false},
    {"FamilyBeforeInitialize", false, [](CNode& n) { return n.IsModelFamily(std::string("KZ7700")); }, false},
    {"ModelOfFamily", false, [](CNode& n) { return n.IsModelOfFamily("kz7700-dmm", "KZ7700"); }, true},
    {"ModelOfUnknownFamily", false, [](CNode& n) { return n.IsModelOfFamily("kz7700-dmm", "KZ9"); }, false},
};

// Found by the test framework through argument-dependent lookup; without it a failing row would be
// printed as raw bytes.
void PrintTo(const ModelCheck& row, std::ostream* out) {
    *out << row.name;
}

class ModelCheckTest : public testing::TestWithParam<ModelCheck> {};

TEST_P(ModelCheckTest, AnswersFromTheModelTable) {
    EventLog log;
    TestNode node("node", log);
    node.initialized = GetParam().initialized;
    // Set in every row, so a false answer before initialization comes from the flag and not from a
    // missing model.
    node.model = "kz7700-dmm";
    EXPECT_EQ(GetParam().check(node), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Checks, ModelCheckTest, testing::ValuesIn(kModelChecks),
                         [](const testing::TestParamInfo<ModelCheck>& info) { return info.param.name; });

class NodeReportTest : public ErrorSlotTest {
protected:
    EventLog log_;
    TestNode node_{"node", log_};
};

struct ValueForm {
    const char* name;
    std::function<HRESULT(CNode&)> report;
    const char* valueText;
};

// Floating values are written with 15 significant digits: 0.1f widened to double is
// 0.10000000149011612 and becomes 0.100000001490116. The "Text" row also guards the overload
// choice, since a char pointer converts to bool and would then print 1. The smallest LONG is
// written as a difference because 2147483648 does not fit a 32-bit literal. Wide text comes out as
// UTF-8, so U+00E9 turns into the bytes C3 A9.
const ValueForm kValueForms[] = {
    {"BoolTrueIsOne", [](CNode& n) { return n.ReportInvalidValue("m", "p", true); }, "1"},
    {"BoolFalseIsZero", [](CNode& n) { return n.ReportInvalidValue("m", "p", false); }, "0"},
    {"Short", [](CNode& n) { return n.ReportInvalidValue("m", "p", int16_t{-3}); }, "-3"},
    {"Long", [](CNode& n) { return n.ReportInvalidValue("m", "p", LONG{-2147483647 - 1}); }, "-2147483648"},
    {"Single", [](CNode& n) { return n.ReportInvalidValue("m", "p", 0.1f); }, "0.100000001490116"},
    {"Double", [](CNode& n) { return n.ReportInvalidValue("m", "p", 1.0 / 3.0); }, "0.333333333333333"},
    {"DoubleLarge", [](CNode& n) { return n.ReportInvalidValue("m", "p", 1e300); }, "1e+300"},
    {"Text", [](CNode& n) { return n.ReportInvalidValue("m", "p", "abc"); }, "abc"},
    {"Wide", [](CNode& n) { return n.ReportInvalidValue("m", "p", u"\u00e9t\u00e9"); }, "\xc3\xa9t\xc3\xa9"},
    {"NullWideIsEmpty", [](CNode& n) { return n.ReportInvalidValue("m", "p", static_cast<const OLECHAR*>(nullptr)); },
     ""},
};

void PrintTo(const ValueForm& row, std::ostream* out) {
    *out << row.name;
}

// NodeReportTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ValueFormTest : public NodeReportTest, public testing::WithParamInterface<ValueForm> {};

TEST_P(ValueFormTest, FormatsTheValueAsTheFirstInsert) {
    EXPECT_EQ(GetParam().report(node_), kInvalidValue);
    EXPECT_EQ(TakePublishedError().description,
              std::string("QUORDmm: Invalid value '") + GetParam().valueText + "' for method 'm', parameter 'p'.");
}

INSTANTIATE_TEST_SUITE_P(Forms, ValueFormTest, testing::ValuesIn(kValueForms),
                         [](const testing::TestParamInfo<ValueForm>& info) { return info.param.name; });

TEST_F(NodeReportTest, ReportErrorIdFormatsTheInserts) {
    // The inserts fill the message in the order given, here method and then parameter.
    EXPECT_EQ(node_.ReportErrorId(kMsgNullPointer, "get_Range", "val"), static_cast<HRESULT>(0x80047058));
    EXPECT_EQ(TakePublishedError().description,
              "QUORDmm: Null pointer passed for method 'get_Range', parameter 'val'.");
    // The extra text follows the message after a line break instead of filling an insert.
    node_.ReportErrorIdEx(kMsgIdQueryFailed, "Unrecognized model: x.");
    EXPECT_EQ(TakePublishedError().description, "QUORDmm: Instrument ID query failed.\r\nUnrecognized model: x.");
}

TEST_F(NodeReportTest, ComErrorsQuoteTheThreadsErrorObjectAsExtraText) {
    // The thread has no error object yet, so nothing follows the message. This check has to come
    // before LeaveErrorObject.
    EXPECT_EQ(node_.ReportComError(), E_QUORDMM_IO_GENERAL);
    EXPECT_EQ(TakePublishedError().description, "QUORDmm: IO error: .");
    LeaveErrorObject("socket closed");
    // A warning gives the timeout code, where ReportComError gives the general I/O code. The text
    // of the error object is appended on its own line.
    EXPECT_EQ(node_.ReportComWarning(), E_QUORDMM_IO_TIMEOUT);
    EXPECT_EQ(TakePublishedError().description, "QUORDmm: IO timeout error: .\r\nsocket closed");
}

}  // namespace
