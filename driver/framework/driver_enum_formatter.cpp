// The driver's IEnumFormatter: enumeration values to instrument texts and back, for an I/O object.
#include "driver/framework/driver.h"
#include "driver/framework/enum_converters.h"

namespace {

constexpr const char* kIntegerFormat = "%d";

HRESULT ReportUnknownEnum(IErrorReporter* reporter, const std::string& enumName) {
    return reporter->ReportUnrecoverableFailure("Unrecognized enum name '" + enumName + "'.");
}

}  // namespace

// A null converter stands for two cases: a name missing from the table and a listed name without a
// builder. So "Function" is reported as unrecognized just like a misspelt name.
HRESULT CDriver::FormatEnumValue(const std::string& enumName, LONG value, std::string* text) {
    const IEnumCommandConverter* converter = GetEnumConverter(enumName, this);
    if (converter == nullptr) return ReportUnknownEnum(GetErrorReporter(), enumName);
    // False means that the value has no text for this model or does not fit the converter's value
    // type; the text is then left as it was.
    if (converter->ValueToCommand(GetModel(), value, *text)) return S_OK;
    return GetErrorReporter()->ReportInvalidValueForCall("nVal", value, kIntegerFormat, {});
}

HRESULT CDriver::ParseEnumValue(const std::string& enumName, const std::string& text, LONG* value) {
    const IEnumCommandConverter* converter = GetEnumConverter(enumName, this);
    if (converter == nullptr) return ReportUnknownEnum(GetErrorReporter(), enumName);
    if (converter->CommandToValue(GetModel(), text, *value)) return S_OK;
    return GetErrorReporter()->ReportUnexpectedResponse("Unexpected value '" + text + "' for enum '" + enumName + "'.");
}

LONG CDriver::GetMaxEnumTextLength(const std::string& enumName) {
    const IEnumCommandConverter* converter = GetEnumConverter(enumName, this);
    // Unlike the two conversions, an unknown name is not reported here: it simply gives length 0.
    const LONG length = converter != nullptr ? converter->GetMaxCommandLength() : 0;
    return length < 0 ? 0 : length;
}
