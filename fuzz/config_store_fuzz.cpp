// The IVI configuration store file as Initialize loads it: the store read from its file, the resource name
// resolved to a driver session or the driver's software module, their settings, DriverSetup, virtual names
// and ranges loaded, then a name looked up both ways. Input: the resource name, a line feed, the name to look
// up, a line feed, then the store file's text.
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_driver.h"
#include "tests/support/bstr_argument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QUORDmm& driver = fuzz::Driver();
    const auto [resource, afterResource] = fuzz::SplitAt(fuzz::Text(data, size), '\n');
    const auto [name, store] = fuzz::SplitAt(afterResource, '\n');
    static const std::filesystem::path kStoreFile = [] {
        const std::filesystem::path folder = fuzz::SystemRootForProcess::Path() / "ivi";
        std::filesystem::create_directories(folder);
        return folder / "IviConfigurationStore.xml";
    }();
    std::ofstream(kStoreFile, std::ios::binary | std::ios::trunc) << store;

    const BstrArgument resourceName(resource);
    const BstrArgument optionString("");
    static_cast<void>(driver.ResolveResourceName(resourceName.get(), optionString.get()));
    static_cast<void>(driver.GetPhysicalName(std::string(name)));
    static_cast<void>(driver.GetVirtualName(std::string(name)));
    fuzz::ClearErrorObject();
    return 0;
}
