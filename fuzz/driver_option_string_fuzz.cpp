// The Initialize option string of the driver core: the DriverSetup part found and applied, then every
// name=value pair. Input: the option string.
#include <string>

#include "fuzz_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QUORDmm& driver = fuzz::Driver();
    static_cast<void>(driver.ProcessOptionString(std::string(fuzz::Text(data, size))));
    fuzz::ClearErrorObject();
    return 0;
}
