// File names that the option string passes on, the trace file's and the logs', reach the system as the caller wrote
// them, byte for byte, whether or not they are UTF-8 text: two names that differ only in such bytes never share a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "ivic/QUORDmm.h"
#include "ivic/resource_name.h"
#include "support/temp_folder.h"
#include "support/temp_system_root.h"

namespace {

TEST(OptionPathsTest, NamesThatAreNotUtf8AreTheFilesNames) {
    const TempSystemRoot root;
    const TempFolder folder;
    // A Latin-1 letter, a byte that never starts UTF-8, and the first two bytes of a three-byte character.
    const std::string trace =
        "tr\xE9"
        "ce";
    const std::string log =
        "lo\xFF"
        "g";
    const std::string selfTest =
        "self\xE2\x84"
        "test";
    const std::string options = "Simulate=True,DriverSetup=Trace=True,TraceName=" + (folder / trace) +
                                ",LogFile=" + (folder / log) + ",SelfTestLog=" + (folder / selfTest);
    ViSession vi = VI_NULL;
    ASSERT_EQ(
        QUORDmm_InitWithOptions(ResourceName("TCPIP0::127.0.0.1::INSTR"), VI_FALSE, VI_FALSE, options.c_str(), &vi),
        VI_SUCCESS);
    EXPECT_EQ(QUORDmm_close(vi), VI_SUCCESS);
    std::set<std::string> files;
    for (const auto& file : std::filesystem::directory_iterator(folder.path())) files.insert(file.path().filename());
    EXPECT_EQ(files, (std::set<std::string>{trace + ".xml", log, selfTest}));
}

}  // namespace
