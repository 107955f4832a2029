// IFormattedIo: the formatted-I/O object through which a driver for a message-based instrument talks to it,
// with the two faces the object calls back. This driver reaches its instrument through the instrument library
// and never makes such an object; the node's I/O helpers and the driver's message-based defaults stay usable
// by a driver that does.
//
// Conventions of every operation: the result is an HRESULT; `flag` is passed through as given (its meaning is
// the object's); a time-out of kDefaultIoTimeout asks for the object's own; `IoArguments` are the values of a
// format in its order, by reference where the format reads into them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/com/safearray.h"
#include "platform/com/types.h"
#include "platform/com/variant.h"

class IErrorReporter;

inline constexpr LONG kDefaultIoTimeout = -2;

using IoArguments = std::span<VARIANT>;

// Called back by the I/O object after an exchange: S_OK when the instrument reports no error.
class IInstrErrorPoller {
public:
    virtual HRESULT PollInstrumentStatus() = 0;

protected:
    ~IInstrErrorPoller() = default;
};

// Turns enumeration values into instrument texts and back, for the I/O object.
class IEnumFormatter {
public:
    virtual HRESULT FormatEnumValue(const std::string& enumName, LONG value, std::string* text) = 0;
    virtual HRESULT ParseEnumValue(const std::string& enumName, const std::string& text, LONG* value) = 0;
    virtual LONG GetMaxEnumTextLength(const std::string& enumName) = 0;

protected:
    ~IEnumFormatter() = default;
};

// The operations of the I/O object, one row each: OP(name, (parameters)). The Extension rows are operations
// that one node helper each passes through unchanged; nothing in this system gives them a meaning.
#define QUOR_FORMATTED_IO_OPERATIONS(OP)                                                                               \
    OP(Open,                                                                                                           \
       (const std::string& resource, IInstrErrorPoller* poller, IErrorReporter* reporter, IEnumFormatter* formatter))  \
    OP(Close, ())                                                                                                      \
    /* Brings the channel back to a known state after a failed exchange. */                                            \
    OP(Clear, ())                                                                                                      \
    OP(WriteFormatted, (const std::string& format, IoArguments args, LONG timeout))                                    \
    /* A formatted write that a response is expected to follow. */                                                     \
    OP(WriteFormattedQuery, (const std::string& format, IoArguments args, LONG timeout))                               \
    OP(ReadFormatted, (const std::string& format, IoArguments args, LONG timeout))                                     \
    OP(Flush, (bool flag, LONG timeout))                                                                               \
    OP(WriteString, (const std::string& text, bool flag, LONG timeout))                                                \
    OP(WriteQueryString, (const std::string& text, bool flag, LONG timeout))                                           \
    OP(ReadString, (std::string * text, LONG timeout))                                                                 \
    OP(WriteByte, (uint8_t value, bool flag, LONG timeout))                                                            \
    OP(WriteInt16, (int16_t value, bool flag, LONG timeout))                                                           \
    OP(WriteInt32, (LONG value, bool flag, LONG timeout))                                                              \
    OP(WriteSingle, (float value, bool flag, LONG timeout))                                                            \
    OP(WriteDouble, (double value, bool flag, LONG timeout))                                                           \
    OP(ReadByte, (uint8_t * value, bool flag, LONG timeout))                                                           \
    OP(ReadInt16, (int16_t * value, bool flag, LONG timeout))                                                          \
    OP(ReadInt32, (LONG * value, bool flag, LONG timeout))                                                             \
    OP(ReadSingle, (float* value, bool flag, LONG timeout))                                                            \
    OP(ReadDouble, (double* value, bool flag, LONG timeout))                                                           \
    /* A text setting of the object that a raw read may set aside. */                                                  \
    OP(GetTextSetting, (std::string * text))                                                                           \
    OP(SetTextSetting, (const std::string& text))                                                                      \
    OP(QueryString, (const std::string& command, std::string* response, LONG timeout))                                 \
    OP(QueryInt32, (const std::string& command, LONG* value, bool flag, LONG timeout))                                 \
    OP(QueryFormatted, (const std::string& command, const std::string& responseFormat, IoArguments values))            \
    OP(ReadStatusWord, (int16_t * value))                                                                              \
    OP(ReadValue, (VARIANT * value, LONG timeout))                                                                     \
    OP(WriteFormattedValue, (const std::string& text, const std::string& format, VARIANT* b, LONG* value, VARIANT* a)) \
    /* Arrays: `elementCode` from kArrayElementCodes. */                                                               \
    OP(ReadArray, (SAFEARRAY * *array, LONG elementCode, VARIANT * a, VARIANT * b))                                    \
    OP(TransferArray, (SAFEARRAY * *array, LONG elementCode, bool flag, VARIANT* b, VARIANT* c))                       \
    /* `widthCode` from kWidthCodes. */                                                                                \
    OP(SetDataWidth, (LONG widthCode, LONG timeout))                                                                   \
    OP(Extension1, (LONG value))                                                                                       \
    OP(Extension2, (void* pointer))                                                                                    \
    OP(Extension3, (VARIANT * a, VARIANT * b, bool flag, LONG timeout))                                                \
    OP(Extension4, (VARIANT * a, VARIANT * b, bool flag, LONG timeout))                                                \
    OP(Extension5, (VARIANT * a, VARIANT * b, bool flag, LONG timeout))                                                \
    OP(Extension6, (VARIANT * a, VARIANT * b, bool flag, LONG timeout))                                                \
    OP(Extension7, (VARIANT * a, VARIANT * b, bool flag, LONG timeout))                                                \
    OP(Extension8, (VARIANT * a, VARIANT * b, bool flag, LONG timeout))                                                \
    OP(Extension9, (VARIANT * a, VARIANT * b, VARIANT * c, bool flag, LONG timeout))                                   \
    OP(Extension10, (VARIANT * a, VARIANT * b, LONG c, bool flag, LONG timeout))                                       \
    OP(Extension11, (VARIANT * a, VARIANT * b, VARIANT * c, bool flag, LONG timeout))                                  \
    OP(Extension12, (VARIANT * a, VARIANT * b, LONG c, bool flag, LONG timeout))                                       \
    OP(Extension13, (VARIANT * a, VARIANT * b, VARIANT * c, bool flag, LONG timeout))                                  \
    OP(Extension14, (const std::string& text, VARIANT* a, bool flag, LONG timeout))                                    \
    OP(Extension15, (VARIANT * a, VARIANT * b, VARIANT * c, bool flag, LONG timeout))                                  \
    OP(Extension16, (VARIANT * a, VARIANT * b, VARIANT * c, bool flag, LONG timeout))                                  \
    OP(Extension17, (VARIANT * a, VARIANT * b, VARIANT * c, bool flag, LONG timeout))                                  \
    OP(Extension18, (VARIANT * a, const std::string& text, bool flag, LONG timeout))                                   \
    OP(Extension19, (VARIANT * a, VARIANT * b, VARIANT * c, bool flag, LONG timeout))                                  \
    OP(Extension20, (VARIANT * a, VARIANT * b, VARIANT * c, bool flag, LONG timeout))                                  \
    OP(Extension21, (VARIANT * a, VARIANT * b, VARIANT * c, bool flag, LONG timeout))                                  \
    OP(Extension22, (VARIANT * a, VARIANT * b, VARIANT * c, bool flag, LONG timeout))                                  \
    OP(Extension23, (VARIANT * value, LONG timeout))                                                                   \
    OP(Extension24, (VARIANT * a, VARIANT * b, VARIANT * c, VARIANT * d, VARIANT * e))                                 \
    OP(Extension25, (VARIANT * a, VARIANT * b, VARIANT * c, VARIANT * d, VARIANT * e))                                 \
    OP(Extension26, (VARIANT * a, VARIANT * b, VARIANT * c, VARIANT * d, VARIANT * e))                                 \
    OP(Extension27, (VARIANT * a, VARIANT * b, VARIANT * c, VARIANT * d, VARIANT * e))                                 \
    OP(Extension28, (VARIANT * a, VARIANT * b, VARIANT * c, VARIANT * d, VARIANT * e, VARIANT * f))                    \
    OP(Extension29, (VARIANT * a, VARIANT * b, VARIANT * c, VARIANT * d, VARIANT * e, VARIANT * f))                    \
    OP(Extension30, (VARIANT * a, VARIANT * b, VARIANT * c, VARIANT * d, VARIANT * e, VARIANT * f))                    \
    OP(Extension31, (LONG value))

class IFormattedIo {
public:
#define QUOR_DECLARE_IO_OPERATION(name, params) virtual HRESULT name params = 0;
    QUOR_FORMATTED_IO_OPERATIONS(QUOR_DECLARE_IO_OPERATION)
#undef QUOR_DECLARE_IO_OPERATION

protected:
    // The node borrows the object; whoever made it owns it.
    ~IFormattedIo() = default;
};
