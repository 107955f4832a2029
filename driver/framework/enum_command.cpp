#include "driver/framework/enum_command.h"

#include "platform/com/hresult_error.h"

const std::string& CEnumCommandEntry::Text(std::size_t index) const {
    if (index >= texts_.size()) throw HResultError(E_INVALIDARG);
    return texts_[index];
}

const std::string& CEnumCommandEntry::FirstText() const {
    static const std::string& kNone = *new std::string();  // never destroyed, as calls at exit may read it
    return texts_.empty() ? kNone : texts_.front();
}
