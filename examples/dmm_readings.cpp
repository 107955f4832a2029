// Opens the DMM through the instrument library, configures DC volts, takes a few readings and prints them.
//
//   quor_dmm_readings [resource name] [option text]
//
// Without arguments it runs simulated; name a chassis and "Simulate=False" (with a DriverSetup that names the
// DMM's slot if you like) to measure with a real module.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "libquor/errors/quor_exception.h"
#include "libquor/libdmm/lib_dmm.h"

namespace {

constexpr const char* kDefaultResource = "TCPIP0::127.0.0.1::INSTR";
constexpr const char* kDefaultOptions = "Simulate=True";

constexpr int32_t kDcVolts = 1;
constexpr double kRangeVolts = 10.0;
constexpr double kResolutionVolts = 0.001;
constexpr int kReadings = 5;
constexpr int32_t kMaxTimeMilliseconds = 2000;

}  // namespace

int main(int argc, char** argv) {
    const std::string resource = argc > 1 ? argv[1] : kDefaultResource;
    const std::string options = argc > 2 ? argv[2] : kDefaultOptions;
    try {
        // Deleting the library object also closes the DMM if it is still open.
        const std::unique_ptr<LibDmm> dmm(CreateLibDmm());
        dmm->Initialize(resource, /*idQuery=*/false, /*reset=*/false, options);
        dmm->Configure(kDcVolts, kRangeVolts, kResolutionVolts);
        for (int i = 1; i <= kReadings; ++i) {
            double reading = 0.0;
            dmm->Measurement->Read(kMaxTimeMilliseconds, &reading);
            std::printf("Reading %d: %.6f V\n", i, reading);
        }
        dmm->Close();
    } catch (const QUORException& error) {
        std::fprintf(stderr, "Error 0x%08" PRIX32 ": %s\n", static_cast<uint32_t>(error.code), error.message.c_str());
        return 1;
    }
    return 0;
}
