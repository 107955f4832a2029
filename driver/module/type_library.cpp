#include "driver/module/type_library.h"

#include "driver/interfaces/guids.h"

namespace {

constexpr LCID kLanguageNeutral = 0;
constexpr WORD kNoLibraryFlags = 0;
constexpr DWORD kLibraryHelpContext = 1;
constexpr DWORD kCoclassHelpContext = 1000;

constexpr TypeLibraryType kTypes[] = {
    {"QUORDmm", CLSID_QUORDmm, TYPEFLAG_FCANCREATE, kCoclassHelpContext, nullptr, TypeLibraryCoclass{}}};

constexpr TypeLibraryDescription kLibrary{LIBID_QUORDmmLib,
                                          "QUORDmmLib",
                                          kTypeLibraryMajorVersion,
                                          kTypeLibraryMinorVersion,
                                          kLanguageNeutral,
                                          kNoLibraryFlags,
                                          "IVI QUORDmm 3.13 Type Library",
                                          "QUORDmm.chm",
                                          kLibraryHelpContext,
                                          {},
                                          kTypes};

}  // namespace

const TypeLibraryDescription& QUORDmmTypeLibrary() {
    return kLibrary;
}
