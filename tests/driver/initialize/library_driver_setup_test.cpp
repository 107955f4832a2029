/*
 * Checks that LibraryDriverSetup takes the driver's own keys out of a setup text and passes the
 * other parts on unchanged, or returns no value when only blanks are left.
 */
#include "driver/initialize/library_driver_setup.h"

#include <gtest/gtest.h>

namespace {

struct SetupCase {
    const char* name;
    const char* driverSetup;
    const char* library;  // null: no DriverSetup part
};

// Commas inside parentheses do not split, and a key must match as a whole name, with case and
// surrounding blanks ignored. "Trace=true, debugprint=true,TRACENAME = t.xml" leaves "
// debugprint=true", leading blank included.
const SetupCase kSetups[] = {
    {"LibraryKeysPassUntouched", "debugprint=true, logfile=/tmp/My Log.txt",
     "debugprint=true, logfile=/tmp/My Log.txt"},
    {"CoreKeysInAnyCaseAreDropped", "Trace=true, debugprint=true,TRACENAME = t.xml", " debugprint=true"},
    {"EveryCoreKey",
     "Model=kz7700-dmm,Trace=1,TraceName=a,TraceSizeMax=9,TraceArray=0,TraceArraySizeMax=4,TraceSaveInterval=2,"
     "TraceTransform=s.xsl",
     nullptr},
    {"CommasInsideParenthesesDoNotSplit", "slots=(1-3=m,105),trace=false", "slots=(1-3=m,105)"},
    {"KeysOnlyMatchWhole", "TraceNames=x,Modelx=1", "TraceNames=x,Modelx=1"},
    {"AKeyWithoutValueIsMatchedToo", "Trace , loglevel=2", " loglevel=2"},
    {"OnlyBlanksLeftIsNothing", "Trace=true, ", nullptr},
    {"Empty", "", nullptr},
};

class LibraryDriverSetupTest : public testing::TestWithParam<SetupCase> {};

TEST_P(LibraryDriverSetupTest, KeepsWhatTheLibraryReads) {
    const std::optional<std::string> library = LibraryDriverSetup(GetParam().driverSetup);
    if (GetParam().library == nullptr) {
        EXPECT_FALSE(library.has_value()) << *library;
    } else {
        // The fallback turns a missing value into an ordinary mismatch instead of an exception.
        EXPECT_EQ(library.value_or("<none>"), GetParam().library);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, LibraryDriverSetupTest, testing::ValuesIn(kSetups),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
