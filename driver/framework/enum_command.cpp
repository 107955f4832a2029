#include "driver/framework/enum_command.h"

#include "platform/com/hresult_error.h"

const std::string& CEnumCommandEntry::Text(std::size_t index) const {
    if (index >= texts_.size()) throw HResultError(E_INVALIDARG);
    return texts_[index];
}

namespace {

// Made when the library loads and never destroyed, as calls at exit may read it.
const std::string& kNone = *new std::string();

}  // namespace

const std::string& CEnumCommandEntry::FirstText() const {
    return texts_.empty() ? kNone : texts_.front();
}
