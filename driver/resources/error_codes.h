// The driver's own HRESULTs, published in its type library as QUORDmmErrorCodesEnum.
#pragma once

#include "platform/com/types.h"

enum QUORDmmErrorCodesEnum : HRESULT {
    E_QUORDMM_IO_GENERAL = static_cast<HRESULT>(0x80044214),
    E_QUORDMM_IO_TIMEOUT = static_cast<HRESULT>(0x80044215),
    E_QUORDMM_MODEL_NOT_SUPPORTED = static_cast<HRESULT>(0x80044216),
    E_QUORDMM_WRAPPED_DRIVER_ERROR = static_cast<HRESULT>(0x80044218),
    E_QUORDMM_NO_IVI_REPRESENTATION = static_cast<HRESULT>(0x80044001),
    E_QUORDMM_SPECIFIC_DRIVER_EXCEPTION = static_cast<HRESULT>(0x80044002),
};
