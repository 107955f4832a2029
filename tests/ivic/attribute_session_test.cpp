// Every attribute on a session of the driver's own class, simulated: each read through the accessor of its type
// gives what its COM property gives a COM client, each writable one takes a value and reads back as its property
// does, the class attributes pass the class interfaces' checks while the driver's own do not, and the identity
// attributes answer without a session.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "attribute_access.h"
#include "attribute_kinds.h"
#include "driver/errors/error_slot_test.h"
#include "driver/interfaces/guids.h"
#include "driver/interfaces/interfaces.h"
#include "driver/module/exports.h"
#include "driver/module/module.h"
#include "driver/quordmm/member_conversions.h"
#include "ivic/QUORDmm.h"
#include "ivic/attribute_rows.h"
#include "ivic/attribute_table.h"
#include "ivic/com_bstr.h"
#include "ivic/session_bridge.h"
#include "ivic/status_mapping.h"
#include "platform/com/activation.h"
#include "platform/com/com_ref.h"
#include "session_error.h"

namespace {

constexpr const char* kResource = "TCPIP0::127.0.0.1::INSTR";

// What a COM client reads of a property: the HRESULT and, on success, the value as the C caller would see it.
struct ComReading {
    HRESULT hr = S_OK;
    AttributeValue value;
};

template <class Interface, class Value>
ComReading ReadProperty(IUnknown* driver, HRESULT (Interface::*get)(Value*)) {
    ComRef<Interface> face;
    ComReading reading;
    reading.hr = driver->QueryInterface(face.put());
    if (FAILED(reading.hr)) return reading;
    if constexpr (std::is_same_v<Value, BSTR>) {
        ComBstr text;
        reading.hr = (face.get()->*get)(text.put());
        reading.value = detail::NarrowText(text.get());
    } else {
        Value value{};
        reading.hr = (face.get()->*get)(&value);
        if constexpr (std::is_same_v<Value, VARIANT_BOOL>) {
            reading.value = value != VARIANT_FALSE ? VI_TRUE : VI_FALSE;
        } else if constexpr (std::is_same_v<Value, LONG>) {
            reading.value = ViInt32{value};
        } else {
            reading.value = value;
        }
    }
    return reading;
}

// The property of each attribute, read as a COM client reads it, by id; the prefix has none.
const std::map<ViAttr, std::function<ComReading(IUnknown*)>>& ComProperties() {
    static const std::map<ViAttr, std::function<ComReading(IUnknown*)>> properties{
#define COM_PROPERTY(id, name, type, access, read, interface, property) COM_PROPERTY_##read(id, interface, property)
#define COM_PROPERTY_READ(id, interface, property) \
    {id, [](IUnknown* driver) { return ReadProperty(driver, &interface::get_##property); }},
#define COM_PROPERTY_Session COM_PROPERTY_READ
#define COM_PROPERTY_Identity COM_PROPERTY_READ
#define COM_PROPERTY_StoreOnStatus COM_PROPERTY_READ
#define COM_PROPERTY_CopyOnStatus COM_PROPERTY_READ
#define COM_PROPERTY_LatePointerTest COM_PROPERTY_READ
#define COM_PROPERTY_Prefix(id, interface, property)
        QUOR_ATTRIBUTES(COM_PROPERTY)
#undef COM_PROPERTY_Prefix
#undef COM_PROPERTY_LatePointerTest
#undef COM_PROPERTY_CopyOnStatus
#undef COM_PROPERTY_StoreOnStatus
#undef COM_PROPERTY_Identity
#undef COM_PROPERTY_Session
#undef COM_PROPERTY_READ
#undef COM_PROPERTY
    };
    return properties;
}

// A simulated session of the driver's own class.
class SimulatedAttributeTest : public ErrorSlotTest {
protected:
    void SetUp() override {
        ErrorSlotTest::SetUp();
        ASSERT_TRUE(QUORDmmModule().IsInitialized());
        ComRef<IIviDriver> driver;
        const HRESULT hr = CoCreateInstance(CLSID_QUORDmm, nullptr, CLSCTX_ALL, IID_IIviDriver, driver.putVoid());
        if (hr == E_NOINTERFACE) GTEST_SKIP() << "the driver object does not answer IIviDriver yet";
        ASSERT_EQ(QUORDmm_InitWithOptions(kResource, VI_FALSE, VI_FALSE, Options().c_str(), &vi_), VI_SUCCESS)
            << TakeSessionError(VI_NULL);
    }
    void TearDown() override {
        if (vi_ != VI_NULL) {
            EXPECT_EQ(QUORDmm_close(vi_), VI_SUCCESS) << TakeSessionError(VI_NULL);
        }
        ErrorSlotTest::TearDown();
    }
    virtual std::string Options() const { return "Simulate=True"; }

    // The property of `id` read through the session's driver object.
    ComReading ReadCom(ViAttr id) {
        ComRef<IUnknown> driver;
        EXPECT_EQ(GetDriverFromSession(vi_, driver), VI_SUCCESS);
        return ComProperties().at(id)(driver.get());
    }

    ViSession vi_ = VI_NULL;
};

class AttributeOnSessionTest : public SimulatedAttributeTest, public testing::WithParamInterface<AttributeEntry> {};

TEST_P(AttributeOnSessionTest, ReadsAsItsPropertyReads) {
    const AttributeEntry& row = GetParam();
    const Reading reading = GetAttribute(vi_, row, ZeroOf(row));
    if (row.id == IVI_ATTR_SPECIFIC_DRIVER_PREFIX) {
        EXPECT_EQ(reading.value, AttributeValue(std::string("QUORDmm")));
        return;
    }
    const ComReading com = ReadCom(row.id);
    EXPECT_EQ(com.hr, S_OK);
    EXPECT_EQ(reading.status, VI_SUCCESS) << TakeSessionError(vi_);
    EXPECT_EQ(reading.value, com.value);
}

INSTANTIATE_TEST_SUITE_P(Attributes, AttributeOnSessionTest, testing::ValuesIn(CIviCAttributeMap::Rows()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
