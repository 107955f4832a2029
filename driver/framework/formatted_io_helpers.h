// The formatted-I/O helpers of a node, in three groups that sit at their places in the node's operations.
// Each helper asks the node for its I/O object (CNode::GetIo) right before every I/O call and returns the first
// failure; where it has no time-out of its own it passes kDefaultIoTimeout. The current command and response
// format are the heads of the node's two format lists (empty when the lists are). Row shapes:
//   PASS(helper, (parameters), operation, (arguments))         one I/O operation with these arguments
//   WRITE_FLUSH(helper, (parameters), operation, format)       `operation`(format, args), then Flush
//   QUERY(helper, (parameters), operation, (arguments))        WriteQueryString of the current command, then one read
//   FORMAT_QUERY(helper, (parameters), operation, (arguments)) WriteFormattedQuery(format, args), Flush, one read
//   OWN(helper, (parameters))                                  written out in node_io.cpp
#pragma once

// The five parameters are names of row macros, so an expansion has to supply all five even for a
// group that, like this one, has no QUERY or FORMAT_QUERY row. Parameter and argument lists stay
// in parentheses so that their commas do not split a row into more macro arguments. Rows carry no
// separators; the row macros bring their own. Notes between rows must be block comments: lines are
// spliced before comments are removed, so a line comment would swallow the rest of the list.
// CurrentCommand() is pasted as an expression, to be evaluated where the row macro places it, not
// here.
#define QUOR_IO_HELPERS_FIRST(PASS, WRITE_FLUSH, QUERY, FORMAT_QUERY, OWN)                                 \
    WRITE_FLUSH(IoWriteCommandArgs, (IoArguments args), WriteFormatted, CurrentCommand())                  \
    PASS(IoWriteCommand, (), WriteString, (CurrentCommand(), true, kDefaultIoTimeout))                     \
    WRITE_FLUSH(IoWriteCommandQueryArgs, (IoArguments args), WriteFormattedQuery, CurrentCommand())        \
    PASS(IoWriteQueryCommand, (), WriteQueryString, (CurrentCommand(), true, kDefaultIoTimeout))           \
    /* WriteFormattedQuery of the current command, Flush, ReadFormatted of the current response format. */ \
    OWN(IoQueryCommandArgs, (LONG timeout, IoArguments args))

// QUERY rows take no command text because they send the current one, so the node's command list
// must be set up before the call. Their arguments belong to the read alone: ReadValue and
// ReadString take target and time-out, while the numeric reads have a flag between them, fixed to
// true here. The third group has rows that let the caller choose that flag. `maxLength` of
// IoQueryString is part of the signature only and does not reach ReadString, so it does not bound
// the text. As the status word is sign-extended, one with its top bit set arrives negative; mask
// it before comparing it with a positive constant.
#define QUOR_IO_HELPERS_SECOND(PASS, WRITE_FLUSH, QUERY, FORMAT_QUERY, OWN)                               \
    PASS(IoClear, (), Clear, ())                                                                          \
    /* The status word, sign-extended. */                                                                 \
    OWN(IoReadStatusWord, (LONG * value))                                                                 \
    PASS(IoExtension1, (LONG value), Extension1, (value))                                                 \
    PASS(IoExtension2, (void* pointer), Extension2, (pointer))                                            \
    QUERY(IoQueryValue, (VARIANT * value, LONG timeout), ReadValue, (value, timeout))                     \
    QUERY(IoQueryString, (std::string * text, [[maybe_unused]] LONG maxLength, LONG timeout), ReadString, \
          (text, timeout))                                                                                \
    QUERY(IoQueryByte, (uint8_t * value, LONG timeout), ReadByte, (value, true, timeout))                 \
    QUERY(IoQueryInt16, (int16_t * value, LONG timeout), ReadInt16, (value, true, timeout))               \
    QUERY(IoQueryInt32, (LONG * value, LONG timeout), ReadInt32, (value, true, timeout))                  \
    QUERY(IoQuerySingle, (float* value, LONG timeout), ReadSingle, (value, true, timeout))                \
    QUERY(IoQueryDouble, (double* value, LONG timeout), ReadDouble, (value, true, timeout))

// Check argument order row by row. IoWriteFormattedValue takes a, value, b but passes b, &value,
// a; the pointer is to the helper's own parameter and dies when the helper returns. Extension10
// and Extension12 get 0 where Extension9 and Extension11 get c. The two Variant text forms convert
// with VariantText and then call the same operation as their string twins. FORMAT_QUERY rows have
// no time-out parameter, so their read uses kDefaultIoTimeout. Array element codes differ by
// direction: VT_BSTR is 6 for IoReadArray but has no code for IoTransferArray. A width of 32 gives
// code 1; 24 gives none.
#define QUOR_IO_HELPERS_THIRD(PASS, WRITE_FLUSH, QUERY, FORMAT_QUERY, OWN)                                             \
    WRITE_FLUSH(IoWriteFormat, (const std::string& format, IoArguments args), WriteFormatted, format)                  \
    WRITE_FLUSH(IoWriteFormatQuery, (const std::string& format, IoArguments args), WriteFormattedQuery, format)        \
    PASS(IoWriteFormattedValue, (const std::string& text, VARIANT* a, LONG value, VARIANT* b), WriteFormattedValue,    \
         (text, kFormattedValueFormat, b, &value, a))                                                                  \
    PASS(IoExtension3, (VARIANT * a, VARIANT * b, LONG timeout), Extension3, (a, b, true, timeout))                    \
    PASS(IoExtension4, (VARIANT * a, VARIANT * b, LONG timeout), Extension4, (a, b, true, timeout))                    \
    PASS(IoExtension5, (VARIANT * a, VARIANT * b, LONG timeout), Extension5, (a, b, true, timeout))                    \
    PASS(IoExtension6, (VARIANT * a, VARIANT * b, LONG timeout), Extension6, (a, b, true, timeout))                    \
    PASS(IoExtension7, (VARIANT * a, VARIANT * b, LONG timeout), Extension7, (a, b, true, timeout))                    \
    FORMAT_QUERY(IoFormatQueryString,                                                                                  \
                 (const std::string& format, std::string* text, [[maybe_unused]] LONG maxLength, IoArguments args),    \
                 ReadString, (text, kDefaultIoTimeout))                                                                \
    FORMAT_QUERY(IoFormatQueryByte, (const std::string& format, uint8_t* value, IoArguments args), ReadByte,           \
                 (value, true, kDefaultIoTimeout))                                                                     \
    FORMAT_QUERY(IoFormatQueryInt16, (const std::string& format, int16_t* value, IoArguments args), ReadInt16,         \
                 (value, true, kDefaultIoTimeout))                                                                     \
    FORMAT_QUERY(IoFormatQueryInt32, (const std::string& format, LONG* value, IoArguments args), ReadInt32,            \
                 (value, true, kDefaultIoTimeout))                                                                     \
    FORMAT_QUERY(IoFormatQuerySingle, (const std::string& format, float* value, IoArguments args), ReadSingle,         \
                 (value, true, kDefaultIoTimeout))                                                                     \
    FORMAT_QUERY(IoFormatQueryDouble, (const std::string& format, double* value, IoArguments args), ReadDouble,        \
                 (value, true, kDefaultIoTimeout))                                                                     \
    PASS(IoExtension8, (VARIANT * a, VARIANT * b, LONG timeout), Extension8, (a, b, true, timeout))                    \
    /* ReadString with the text setting set aside (emptied, then restored) unless `keepSetting`. */                    \
    OWN(IoReadStringRaw, (std::string * text, LONG ignored, LONG timeout, bool keepSetting))                           \
    PASS(IoExtension9, (VARIANT * a, VARIANT * b, VARIANT * c, LONG timeout), Extension9, (a, b, c, true, timeout))    \
    PASS(IoExtension10, (VARIANT * a, VARIANT * b, LONG timeout), Extension10, (a, b, 0, true, timeout))               \
    PASS(IoWriteString, (const std::string& text, LONG timeout), WriteString, (text, true, timeout))                   \
    PASS(IoExtension11, (VARIANT * a, VARIANT * b, VARIANT * c, LONG timeout), Extension11, (a, b, c, true, timeout))  \
    PASS(IoExtension12, (VARIANT * a, VARIANT * b, LONG timeout), Extension12, (a, b, 0, true, timeout))               \
    PASS(IoWriteQueryString, (const std::string& text, LONG timeout), WriteQueryString, (text, true, timeout))         \
    PASS(IoExtension13, (VARIANT * a, VARIANT * b, VARIANT * c, LONG timeout), Extension13, (a, b, c, true, timeout))  \
    PASS(IoWriteStringFlag, (const std::string& text, bool flag, LONG timeout), WriteString, (text, flag, timeout))    \
    /* The typed write of the value's type: byte, 16-bit, 32-bit, single or double. */                                 \
    OWN(IoWriteVariant, (const VARIANT& value, LONG ignored, bool flag, LONG timeout))                                 \
    PASS(IoWriteByte, (uint8_t value, bool flag, LONG timeout), WriteByte, (value, flag, timeout))                     \
    PASS(IoWriteInt32, (LONG value, bool flag, LONG timeout), WriteInt32, (value, flag, timeout))                      \
    PASS(IoWriteDouble, (double value, bool flag, LONG timeout), WriteDouble, (value, flag, timeout))                  \
    PASS(IoExtension14Variant,                                                                                         \
         (const VARIANT& text, [[maybe_unused]] LONG ignored, VARIANT* a, bool flag, LONG timeout), Extension14,       \
         (VariantText(text), a, flag, timeout))                                                                        \
    PASS(IoExtension14, (const std::string& text, [[maybe_unused]] LONG ignored, VARIANT* a, bool flag, LONG timeout), \
         Extension14, (text, a, flag, timeout))                                                                        \
    PASS(IoExtension15, (VARIANT * a, VARIANT * b, VARIANT * c, bool flag, LONG timeout), Extension15,                 \
         (a, b, c, flag, timeout))                                                                                     \
    PASS(IoExtension16, (VARIANT * a, VARIANT * b, VARIANT * c, bool flag, LONG timeout), Extension16,                 \
         (a, b, c, flag, timeout))                                                                                     \
    PASS(IoExtension17, (VARIANT * a, VARIANT * b, VARIANT * c, bool flag, LONG timeout), Extension17,                 \
         (a, b, c, flag, timeout))                                                                                     \
    PASS(IoExtension18, (VARIANT * a, const std::string& text, bool flag, LONG timeout), Extension18,                  \
         (a, text, flag, timeout))                                                                                     \
    PASS(IoExtension18Variant, (VARIANT * a, const VARIANT& text, bool flag, LONG timeout), Extension18,               \
         (a, VariantText(text), flag, timeout))                                                                        \
    PASS(IoExtension19, (VARIANT * a, VARIANT * b, VARIANT * c, bool flag, LONG timeout), Extension19,                 \
         (a, b, c, flag, timeout))                                                                                     \
    PASS(IoExtension20, (VARIANT * a, VARIANT * b, VARIANT * c, bool flag, LONG timeout), Extension20,                 \
         (a, b, c, flag, timeout))                                                                                     \
    PASS(IoExtension21, (VARIANT * a, VARIANT * b, VARIANT * c, bool flag, LONG timeout), Extension21,                 \
         (a, b, c, flag, timeout))                                                                                     \
    PASS(IoExtension22, (VARIANT * a, VARIANT * b, VARIANT * c, bool flag, LONG timeout), Extension22,                 \
         (a, b, c, flag, timeout))                                                                                     \
    PASS(IoExtension23, (VARIANT * value, LONG timeout), Extension23, (value, timeout))                                \
    PASS(IoReadString, (std::string * text, LONG timeout), ReadString, (text, timeout))                                \
    /* ReadDouble stored in `value` as VT_R8. */                                                                       \
    OWN(IoReadDoubleVariant, (LONG ignored, VARIANT * value, bool flag, LONG timeout))                                 \
    PASS(IoReadByte, (uint8_t * value, bool flag, LONG timeout), ReadByte, (value, flag, timeout))                     \
    PASS(IoReadInt32, (LONG * value, bool flag, LONG timeout), ReadInt32, (value, flag, timeout))                      \
    PASS(IoReadDouble, (double* value, bool flag, LONG timeout), ReadDouble, (value, flag, timeout))                   \
    /* ReadArray with the element code of `type` (text arrays included); the Variant form into a new array. */         \
    OWN(IoReadArray, (VARTYPE type, VARIANT * a, SAFEARRAY * *array, VARIANT * b))                                     \
    OWN(IoReadArrayVariant, (VARTYPE type, VARIANT * a, VARIANT * value, VARIANT * b))                                 \
    PASS(IoExtension24, (VARIANT * a, VARIANT * b, VARIANT * c, VARIANT * d, VARIANT * e), Extension24,                \
         (a, b, c, d, e))                                                                                              \
    PASS(IoExtension25, (VARIANT * a, VARIANT * b, VARIANT * c, VARIANT * d, VARIANT * e), Extension25,                \
         (a, b, c, d, e))                                                                                              \
    PASS(IoExtension26, (VARIANT * a, VARIANT * b, VARIANT * c, VARIANT * d, VARIANT * e), Extension26,                \
         (a, b, c, d, e))                                                                                              \
    PASS(IoExtension27, (VARIANT * a, VARIANT * b, VARIANT * c, VARIANT * d, VARIANT * e), Extension27,                \
         (a, b, c, d, e))                                                                                              \
    /* TransferArray with the element code of `type` (no text arrays); the Variant form into a new array. */           \
    OWN(IoTransferArray, (VARTYPE type, SAFEARRAY * *array, bool flag, VARIANT* b, VARIANT* c))                        \
    OWN(IoTransferArrayVariant, (VARTYPE type, VARIANT * value, bool flag, VARIANT* b, VARIANT* c))                    \
    PASS(IoExtension28, (VARIANT * a, VARIANT * b, VARIANT * c, VARIANT * d, VARIANT * e, VARIANT * f), Extension28,   \
         (a, b, c, d, e, f))                                                                                           \
    PASS(IoExtension29, (VARIANT * a, VARIANT * b, VARIANT * c, VARIANT * d, VARIANT * e, VARIANT * f), Extension29,   \
         (a, b, c, d, e, f))                                                                                           \
    PASS(IoExtension30, (VARIANT * a, VARIANT * b, VARIANT * c, VARIANT * d, VARIANT * e, VARIANT * f), Extension30,   \
         (a, b, c, d, e, f))                                                                                           \
    PASS(IoFlush, (bool flag, LONG timeout), Flush, (flag, timeout))                                                   \
    PASS(IoExtension31, (LONG value), Extension31, (value))                                                            \
    /* SetDataWidth with the code of `width` bits. */                                                                  \
    OWN(IoSetDataWidth, (LONG width, LONG timeout))
