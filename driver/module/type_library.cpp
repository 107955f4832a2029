#include "driver/module/type_library.h"

#include "driver/interfaces/guids.h"

namespace {

constexpr TypeLibraryCoclass kCoclasses[] = {{CLSID_QUORDmm, "QUORDmm"}};
constexpr DWORD kLibraryHelpContext = 1;
constexpr LCID kLanguageNeutral = 0;

constexpr TypeLibraryDescription kLibrary{LIBID_QUORDmmLib,
                                          "QUORDmmLib",
                                          kTypeLibraryMajorVersion,
                                          kTypeLibraryMinorVersion,
                                          kLanguageNeutral,
                                          "IVI QUORDmm 3.13 Type Library",
                                          "QUORDmm.chm",
                                          kLibraryHelpContext,
                                          kCoclasses};

}  // namespace

const TypeLibraryDescription& QUORDmmTypeLibrary() {
    return kLibrary;
}
