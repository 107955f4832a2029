/*
 * Takes the driver class through Initialize and Close, first with a simulated library and then
 * against an emulated chassis, and checks the state each call leaves behind. The option string and
 * the two flag arguments go in as a client would pass them; the tests then read the driver's
 * flags, identification text, open state and trace file. A failed Initialize must leave the
 * library closed, whether the options were refused or a module answered badly after the library
 * had opened. Close needs an open session, and a second Close is refused.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "emulator/dmm_chassis.h"
#include "quordmm_session.h"

namespace {

using detail::Hr;
constexpr char kSimulated[] = "Not available while simulating";

TEST_F(QUORDmmInitializeTest, SimulatedSessionIsInitializedTracedAndClosed) {
    const std::string trace = folder_ / "t";
    ASSERT_EQ(Initialize("Simulate=true, DriverSetup=Trace=true, TraceName=" + trace, /*idQuery=*/1), S_OK);
    EXPECT_TRUE(driver_->IsInitialized());
    EXPECT_TRUE(driver_->IsIoOpen());
    EXPECT_TRUE(driver_->idQuery_) << "1 counts as true";
    // Four fields joined by semicolons. The last one is also what GetModel returns.
    EXPECT_EQ(driver_->identificationText_,
              std::string("Trelvik Instruments Corporation;0;") + kSimulated + ";" + kSimulated);
    EXPECT_EQ(driver_->GetModel(), kSimulated);
    // Compared as one list, so a failure prints all six. Of these only Simulate was named in the
    // options; caching and range checking are on without being asked for.
    EXPECT_EQ(std::vector<bool>({driver_->IsCachingEnabled(), driver_->IsInterchangeCheckEnabled(),
                                 driver_->IsQueryInstrStatusEnabled(), driver_->IsRangeCheckEnabled(),
                                 driver_->IsRecordCoercionsEnabled(), driver_->IsSimulating()}),
              std::vector<bool>({true, false, false, true, false, true}));
    EXPECT_EQ(driver_->GetTraceFile()->GetState(), CTraceFile::State::Open);

    ASSERT_EQ(Close(), S_OK);
    EXPECT_FALSE(driver_->IsIoOpen());
    EXPECT_EQ(driver_->GetTraceFile()->GetState(), CTraceFile::State::Closed);
    // Read only after Close, when the trace file's state is Closed.
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file((trace + ".xml").c_str()));
    // child returns the first match, so the first Method record is Close and no record of
    // Initialize comes before it.
    EXPECT_STREQ(document.child("TraceRecords").child("Method").attribute("Name").value(), "Close");
    EXPECT_EQ(Close(), Hr(0x8004701D));
}

TEST_F(QUORDmmInitializeTest, ABadOptionValueIsNamedAndTheLibraryStaysClosed) {
    EXPECT_EQ(Initialize("Simulate=true, Cache=yes"), Hr(0x8004704C));
    // The message quotes the refused value, yes, and not the name of its option.
    EXPECT_EQ(TakePublishedError().description, "QUORDmm: The 'yes' value in the option string is unknown.");
    EXPECT_FALSE(driver_->IsIoOpen());
    EXPECT_FALSE(driver_->IsInitialized());
}

TEST_F(QUORDmmInitializeTest, FlagsAreStoredEvenWhenInitializeFails) {
    const BstrArgument resource(kResource);
    const BstrArgument options("InterchangeCheck=1");
    // The option string makes the call fail, yet both flags are kept. The reset argument 2 counts
    // as true, as any nonzero value does here.
    EXPECT_EQ(driver_->IIviDriver_Initialize(resource.get(), VARIANT_TRUE, 2, options.get()), Hr(0x8004704C));
    EXPECT_TRUE(driver_->idQuery_);
    EXPECT_TRUE(driver_->reset_);
}

}  // namespace

namespace {

// Against an emulated chassis whose DMM sits in slot 3.
class QUORDmmLiveInitializeTest : public QUORDmmInitializeTest {
protected:
    HRESULT InitializeLive(VARIANT_BOOL idQuery) {
        // Both strings are locals captured by reference, so they must outlive the traced call, as
        // they do here.
        const BstrArgument resource(chassis_.resource());
        const BstrArgument options(std::string(emulator::DmmChassis::kDriverSetup) + ", Trace=false");
        return CallTraced(*driver_, InitializeContext(), [&] {
            return driver_->IIviDriver_Initialize(resource.get(), idQuery, VARIANT_FALSE, options.get());
        });
    }

    emulator::DmmChassis chassis_;
};

TEST_F(QUORDmmLiveInitializeTest, AModuleWarningDuringTheReadBackFailsWithTheLibrarysMessage) {
    // The top bit is clear, so as an int32 this status is positive: a warning, not an error.
    // Initialize must fail on it all the same.
    constexpr int32_t kPartialData = 0x7FFF4002;
    // Input is the last setting read back.
    chassis_.answer(emulator::DmmChassis::kDmmSlot, SettingRow(DmmSetting::kInput).get,
                    {.status = kPartialData, .values = {emulator::Value::int32(ImpDmmMeasurement::kInputInternal)}});
    EXPECT_EQ(InitializeLive(VARIANT_FALSE), Hr(0x80044002));
    EXPECT_EQ(TakePublishedError().description,
              "QUORDmm: Driver error code 0x7fff4002 : The requested data is ready, but is too large for a single "
              "call to return. A partial data return has been performed.");
    EXPECT_FALSE(driver_->IsInitialized());
    EXPECT_FALSE(driver_->IsIoOpen()) << "the open library is closed again";
}

TEST_F(QUORDmmLiveInitializeTest, IdentifiesTheModuleAndClosesItsSlot) {
    // The description is taken only if the assertion fails; on success the published error is left
    // alone.
    ASSERT_EQ(InitializeLive(VARIANT_TRUE), S_OK) << TakePublishedError().description;
    // Unlike in simulation, the last three fields all differ here, so a swapped pair would show.
    EXPECT_EQ(driver_->identificationText_, "Trelvik Instruments Corporation;4711;fw 1.2;kz7700-dmm");
    EXPECT_EQ(driver_->GetModel(), "kz7700-dmm");
    EXPECT_TRUE(driver_->IsIoOpen());
    ASSERT_EQ(Close(), S_OK);
    EXPECT_FALSE(driver_->IsIoOpen());
}

}  // namespace
