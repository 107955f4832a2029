/* The driver's enumerations, for C (C99) and C++ clients alike. Every value crosses every boundary as an
   untranslated 32-bit signed integer: the object face, the C face and the instrument library use the same
   numbers.

   Each enumeration is one list of (member, value) rows, <enumeration>_MEMBERS(MEMBER), expanded here into the
   C enumeration and by the type library into its constants, so both read one set of names and values. */
#pragma once

/* Gives names to the integers that clients pass to and get from the driver, in a form that both C
   and C++ can include. Each list macro takes the name of another macro and applies it to its rows;
   the typedefs at the end pass in QUORDMM_ENUM_MEMBER, which turns a row into an enumerator. That
   helper is undefined afterwards, while the lists stay defined so that an includer can expand them
   again with a macro of its own. The enumerators all land in the enclosing scope, so a name may
   occur in only one list. */
#define QUORDmmFunctionEnum_MEMBERS(MEMBER)     \
    MEMBER(QUORDmmFunctionDCVolts, 1)           \
    MEMBER(QUORDmmFunctionACVolts, 2)           \
    MEMBER(QUORDmmFunctionDCCurrent, 3)         \
    MEMBER(QUORDmmFunctionACCurrent, 4)         \
    MEMBER(QUORDmmFunction2WireRes, 5)          \
    MEMBER(QUORDmmFunction4WireRes, 101)        \
    MEMBER(QUORDmmFunctionFreq, 104)            \
    MEMBER(QUORDmmFunctionPeriod, 105)          \
    MEMBER(QUORDmmFunctionACPlusDCVolts, 106)   \
    MEMBER(QUORDmmFunctionACPlusDCCurrent, 107) \
    MEMBER(QUORDmmFunctionTemperature, 108)

/* Zero is a real choice here, seconds, so a zeroed variable can't be told from one set on purpose. */
#define QUORDmmApertureTimeUnitsEnum_MEMBERS(MEMBER) \
    MEMBER(QUORDmmApertureSeconds, 0)                \
    MEMBER(QUORDmmAperturePowerLineCycles, 1)

/* Three states, not a flag: a plain nonzero test would take Once (2) for On (1). */
#define QUORDmmAutoZeroEnum_MEMBERS(MEMBER) \
    MEMBER(QUORDmmAutoZeroOff, 0)           \
    MEMBER(QUORDmmAutoZeroOn, 1)            \
    MEMBER(QUORDmmAutoZeroOnce, 2)

/* The 3-wire RTD exists only on the instrument-specific interfaces. */
#define QUORDmmTransducerTypeEnum_MEMBERS(MEMBER) \
    MEMBER(QUORDmmTransducerTypeThermocouple, 1)  \
    MEMBER(QUORDmmTransducerTypeThermistor, 2)    \
    MEMBER(QUORDmmTransducerType2WireRtd, 3)      \
    MEMBER(QUORDmmTransducerType4WireRtd, 4)      \
    MEMBER(QUORDmmTransducerType3WireRtd, 1001)

/* Numbered 1 to 13 without gaps, in alphabetical order of the type letters. Zero names no type, so
   a zeroed variable holds none of these. */
#define QUORDmmThermocoupleTypeEnum_MEMBERS(MEMBER) \
    MEMBER(QUORDmmThermocoupleTypeB, 1)             \
    MEMBER(QUORDmmThermocoupleTypeC, 2)             \
    MEMBER(QUORDmmThermocoupleTypeD, 3)             \
    MEMBER(QUORDmmThermocoupleTypeE, 4)             \
    MEMBER(QUORDmmThermocoupleTypeG, 5)             \
    MEMBER(QUORDmmThermocoupleTypeJ, 6)             \
    MEMBER(QUORDmmThermocoupleTypeK, 7)             \
    MEMBER(QUORDmmThermocoupleTypeN, 8)             \
    MEMBER(QUORDmmThermocoupleTypeR, 9)             \
    MEMBER(QUORDmmThermocoupleTypeS, 10)            \
    MEMBER(QUORDmmThermocoupleTypeT, 11)            \
    MEMBER(QUORDmmThermocoupleTypeU, 12)            \
    MEMBER(QUORDmmThermocoupleTypeV, 13)

/* Starts at 1, so neither value can be used as a boolean: Internal and Fixed are both nonzero. */
#define QUORDmmRefJunctionTypeEnum_MEMBERS(MEMBER) \
    MEMBER(QUORDmmRefJunctionTypeInternal, 1)      \
    MEMBER(QUORDmmRefJunctionTypeFixed, 2)

/* SwTrigFunc is the software trigger that SendSoftwareTrigger sends; BPL0 to BPL7 are the eight backplane
   trigger lines, which exist only on the instrument-specific interfaces. */
#define QUORDmmTriggerSourceEnum_MEMBERS(MEMBER) \
    MEMBER(QUORDmmTriggerSourceImmediate, 1)     \
    MEMBER(QUORDmmTriggerSourceExternal, 2)      \
    MEMBER(QUORDmmTriggerSourceSwTrigFunc, 3)    \
    MEMBER(QUORDmmTriggerSourceBPL0, 1000)       \
    MEMBER(QUORDmmTriggerSourceBPL1, 1001)       \
    MEMBER(QUORDmmTriggerSourceBPL2, 1002)       \
    MEMBER(QUORDmmTriggerSourceBPL3, 1003)       \
    MEMBER(QUORDmmTriggerSourceBPL4, 1004)       \
    MEMBER(QUORDmmTriggerSourceBPL5, 1005)       \
    MEMBER(QUORDmmTriggerSourceBPL6, 1006)       \
    MEMBER(QUORDmmTriggerSourceBPL7, 1007)

/* Has the same two values as QUORDmmSampleTriggerSlopeEnum, but the lists are separate and a
   change to one doesn't reach the other. */
#define QUORDmmTriggerSlopeEnum_MEMBERS(MEMBER) \
    MEMBER(QUORDmmTriggerSlopePositive, 0)      \
    MEMBER(QUORDmmTriggerSlopeNegative, 1)

/* Every value of QUORDmmTriggerSourceEnum appears here with the same meaning in its name: 1 to 3,
   and 1000 to 1007 for the backplane lines. Interval (10) is the one addition, so a sample trigger
   can't always be used as a trigger source. */
#define QUORDmmSampleTriggerEnum_MEMBERS(MEMBER) \
    MEMBER(QUORDmmSampleTriggerImmediate, 1)     \
    MEMBER(QUORDmmSampleTriggerExternal, 2)      \
    MEMBER(QUORDmmSampleTriggerSwTrigFunc, 3)    \
    MEMBER(QUORDmmSampleTriggerInterval, 10)     \
    MEMBER(QUORDmmSampleTriggerBPL0, 1000)       \
    MEMBER(QUORDmmSampleTriggerBPL1, 1001)       \
    MEMBER(QUORDmmSampleTriggerBPL2, 1002)       \
    MEMBER(QUORDmmSampleTriggerBPL3, 1003)       \
    MEMBER(QUORDmmSampleTriggerBPL4, 1004)       \
    MEMBER(QUORDmmSampleTriggerBPL5, 1005)       \
    MEMBER(QUORDmmSampleTriggerBPL6, 1006)       \
    MEMBER(QUORDmmSampleTriggerBPL7, 1007)

/* Shares External (2) and the 1000 + n numbering of the backplane lines with the trigger sources,
   so BPL5 is 1005 in both. There is no Immediate or software trigger row, which leaves 1 and 3
   unnamed. None is -1 rather than 0, so a test for "no destination" must compare with -1. */
#define QUORDmmMeasCompleteDestEnum_MEMBERS(MEMBER) \
    MEMBER(QUORDmmMeasCompleteDestExternal, 2)      \
    MEMBER(QUORDmmMeasCompleteDestBPL0, 1000)       \
    MEMBER(QUORDmmMeasCompleteDestBPL1, 1001)       \
    MEMBER(QUORDmmMeasCompleteDestBPL2, 1002)       \
    MEMBER(QUORDmmMeasCompleteDestBPL3, 1003)       \
    MEMBER(QUORDmmMeasCompleteDestBPL4, 1004)       \
    MEMBER(QUORDmmMeasCompleteDestBPL5, 1005)       \
    MEMBER(QUORDmmMeasCompleteDestBPL6, 1006)       \
    MEMBER(QUORDmmMeasCompleteDestBPL7, 1007)       \
    MEMBER(QUORDmmMeasCompleteDestNone, -1)

/* No member has this type: it names the negative values of the double Range. */
#define QUORDmmAutoRangeEnum_MEMBERS(MEMBER) \
    MEMBER(QUORDmmAutoRangeOnce, -3)         \
    MEMBER(QUORDmmAutoRangeOff, -2)          \
    MEMBER(QUORDmmAutoRangeOn, -1)

/* Names values of the double frequency VoltageRange. */
#define QUORDmmFrequencyVoltageRangeEnum_MEMBERS(MEMBER) \
    MEMBER(QUORDmmFrequencyVoltageRangeAutoRangeOff, -2) \
    MEMBER(QUORDmmFrequencyVoltageRangeAutoRangeOn, -1)

/* Names values of the long MaxTimeMilliseconds arguments of the measurement calls. */
#define QUORDmmMaxTimeEnum_MEMBERS(MEMBER) \
    MEMBER(QUORDmmMaxTimeImmediate, 0)     \
    MEMBER(QUORDmmMaxTimeInfinite, -1)

/* Names values of the double trigger Delay. */
#define QUORDmmTriggerDelayEnum_MEMBERS(MEMBER) \
    MEMBER(QUORDmmTriggerDelayAutoDelayOff, -2) \
    MEMBER(QUORDmmTriggerDelayAutoDelayOn, -1)

/* Matches QUORDmmMeasCompleteDestEnum row for row in names after the prefix and in values. Nothing
   ties the two lists together, so a destination added to one has to be added to the other by hand
   if they are to stay alike. */
#define QUORDmmSampleLimitDestEnum_MEMBERS(MEMBER) \
    MEMBER(QUORDmmSampleLimitDestExternal, 2)      \
    MEMBER(QUORDmmSampleLimitDestBPL0, 1000)       \
    MEMBER(QUORDmmSampleLimitDestBPL1, 1001)       \
    MEMBER(QUORDmmSampleLimitDestBPL2, 1002)       \
    MEMBER(QUORDmmSampleLimitDestBPL3, 1003)       \
    MEMBER(QUORDmmSampleLimitDestBPL4, 1004)       \
    MEMBER(QUORDmmSampleLimitDestBPL5, 1005)       \
    MEMBER(QUORDmmSampleLimitDestBPL6, 1006)       \
    MEMBER(QUORDmmSampleLimitDestBPL7, 1007)       \
    MEMBER(QUORDmmSampleLimitDestNone, -1)

/* Numbers are unique only within one enumeration: 1002 is ScalarAverage here, Sampling in
   QUORDmmStateEnum and BPL2 among the trigger sources. A bare integer means nothing without
   knowing which parameter it belongs to. */
#define QUORDmmMathRequestEnum_MEMBERS(MEMBER) \
    MEMBER(QUORDmmMathRequestMinValue, 1000)   \
    MEMBER(QUORDmmMathRequestMaxValue, 1001)   \
    MEMBER(QUORDmmMathRequestScalarAverage, 1002)

/* Exclusive states, not bit flags, so compare with ==. Combining WaitingForTrigger (1001) and
   Sampling (1002) with a bitwise OR gives 1003, which is SelfTestInProgress. */
#define QUORDmmStateEnum_MEMBERS(MEMBER)        \
    MEMBER(QUORDmmStateIdle, 1000)              \
    MEMBER(QUORDmmStateWaitingForTrigger, 1001) \
    MEMBER(QUORDmmStateSampling, 1002)          \
    MEMBER(QUORDmmStateSelfTestInProgress, 1003)

/* One list holds the options of several kinds of measurement: AC filters at 1000 to 1002, the DC
   external probe at 1003 and 1004, resistance test current at 1005 and 1006, and frequency at 1008
   to 1011. None is 1007, in the middle of the range and neither zero nor last, so it needs its own
   comparison. */
#define QUORDmmFunctionOptionEnum_MEMBERS(MEMBER)         \
    MEMBER(QUORDmmFunctionOptionACFilterLow, 1000)        \
    MEMBER(QUORDmmFunctionOptionACFilterMedium, 1001)     \
    MEMBER(QUORDmmFunctionOptionACFilterHigh, 1002)       \
    MEMBER(QUORDmmFunctionOptionDCExtProbeOff, 1003)      \
    MEMBER(QUORDmmFunctionOptionDCExtProbeOn, 1004)       \
    MEMBER(QUORDmmFunctionOptionResTestCurrentLow, 1005)  \
    MEMBER(QUORDmmFunctionOptionResTestCurrentHigh, 1006) \
    MEMBER(QUORDmmFunctionOptionNone, 1007)               \
    MEMBER(QUORDmmFunctionOptionFreqSlow, 1008)           \
    MEMBER(QUORDmmFunctionOptionFreqMedium, 1009)         \
    MEMBER(QUORDmmFunctionOptionFreqFast, 1010)           \
    MEMBER(QUORDmmFunctionOptionFreqUser, 1011)

/* Both values are nonzero, so a truth test can't tell the internal input from the front panel. */
#define QUORDmmInputSelectEnum_MEMBERS(MEMBER) \
    MEMBER(QUORDmmInputSelectInternal, 1000)   \
    MEMBER(QUORDmmInputSelectFrontPanel, 1001)

#define QUORDmmSampleTriggerSlopeEnum_MEMBERS(MEMBER) \
    MEMBER(QUORDmmSampleTriggerSlopePositive, 0)      \
    MEMBER(QUORDmmSampleTriggerSlopeNegative, 1)

/* User is 1100, not the next number after PT3916. */
#define QUORDmmRtdTypeEnum_MEMBERS(MEMBER) \
    MEMBER(QUORDmmRtdTypePT100, 1000)      \
    MEMBER(QUORDmmRtdTypeD100, 1001)       \
    MEMBER(QUORDmmRtdTypeF100, 1002)       \
    MEMBER(QUORDmmRtdTypePT385, 1003)      \
    MEMBER(QUORDmmRtdTypePT3916, 1004)     \
    MEMBER(QUORDmmRtdTypeUser, 1100)

/* Not the numbering of QUORDmmFunctionEnum: DCVolts is 1 there and 1001 here, 2WireRes is 5 there
   and 1003 here. Going from one to the other takes a mapping by name, never a cast or a fixed
   offset. */
#define QUORDmmCalibrationFunctionEnum_MEMBERS(MEMBER) \
    MEMBER(QUORDmmCalibrationFunctionGMUX, 1000)       \
    MEMBER(QUORDmmCalibrationFunctionDCVolts, 1001)    \
    MEMBER(QUORDmmCalibrationFunctionDCCurrent, 1002)  \
    MEMBER(QUORDmmCalibrationFunction2WireRes, 1003)   \
    MEMBER(QUORDmmCalibrationFunction4WireRes, 1004)   \
    MEMBER(QUORDmmCalibrationFunctionACFilter, 1005)   \
    MEMBER(QUORDmmCalibrationFunctionACVolts, 1006)    \
    MEMBER(QUORDmmCalibrationFunctionACCurrent, 1007)  \
    MEMBER(QUORDmmCalibrationFunctionInfo, 1008)

/* Covers much the same choices as QUORDmmFunctionOptionEnum under different numbers. Low test
   current is 1002 here, but 1002 there is the high AC filter and low test current is 1005. Only
   None, 1007, agrees in both lists. */
#define QUORDmmCalibrationFunctionOptionEnum_MEMBERS(MEMBER)      \
    MEMBER(QUORDmmCalibrationFunctionOptionNoProbe, 1000)         \
    MEMBER(QUORDmmCalibrationFunctionOptionExternalProbe, 1001)   \
    MEMBER(QUORDmmCalibrationFunctionOptionLowTestCurrent, 1002)  \
    MEMBER(QUORDmmCalibrationFunctionOptionHighTestCurrent, 1003) \
    MEMBER(QUORDmmCalibrationFunctionOptionSlowFilter, 1004)      \
    MEMBER(QUORDmmCalibrationFunctionOptionMediumFilter, 1005)    \
    MEMBER(QUORDmmCalibrationFunctionOptionFastFilter, 1006)      \
    MEMBER(QUORDmmCalibrationFunctionOptionNone, 1007)

/* The values run from 1000 to 1014 in row order, but the suffixes don't follow them: K1, K2 and K4
   are 1007, 1008 and 1009. NoItem is an ordinary value at the end, not a count of the rows. */
#define QUORDmmCalibrationItemEnum_MEMBERS(MEMBER)      \
    MEMBER(QUORDmmCalibrationItemGain, 1000)            \
    MEMBER(QUORDmmCalibrationItemPositiveGain, 1001)    \
    MEMBER(QUORDmmCalibrationItemNegativeGain, 1002)    \
    MEMBER(QUORDmmCalibrationItemOffset, 1003)          \
    MEMBER(QUORDmmCalibrationItemDACCompensation, 1004) \
    MEMBER(QUORDmmCalibrationItemR10M, 1005)            \
    MEMBER(QUORDmmCalibrationItemISRC, 1006)            \
    MEMBER(QUORDmmCalibrationItemK1, 1007)              \
    MEMBER(QUORDmmCalibrationItemK2, 1008)              \
    MEMBER(QUORDmmCalibrationItemK4, 1009)              \
    MEMBER(QUORDmmCalibrationItemInternalTemp, 1010)    \
    MEMBER(QUORDmmCalibrationItemExternalTemp, 1011)    \
    MEMBER(QUORDmmCalibrationItemDate, 1012)            \
    MEMBER(QUORDmmCalibrationItemDueDate, 1013)         \
    MEMBER(QUORDmmCalibrationItemNoItem, 1014)

/* The driver's own HRESULTs. Written negative because a C enumerator must fit an int; as unsigned hex they are
   0x80044214, 0x80044215, 0x80044216, 0x80044218 (0x80044217 is not used), 0x80044001 and 0x80044002. */
#define QUORDmmErrorCodesEnum_MEMBERS(MEMBER)            \
    MEMBER(E_QUORDMM_IO_GENERAL, -2147204588)            \
    MEMBER(E_QUORDMM_IO_TIMEOUT, -2147204587)            \
    MEMBER(E_QUORDMM_MODEL_NOT_SUPPORTED, -2147204586)   \
    MEMBER(E_QUORDMM_WRAPPED_DRIVER_ERROR, -2147204584)  \
    MEMBER(E_QUORDMM_NO_IVI_REPRESENTATION, -2147205119) \
    MEMBER(E_QUORDMM_SPECIFIC_DRIVER_EXCEPTION, -2147205118)

/* Turns the row (QUORDmmAutoZeroOnce, 2) into `QUORDmmAutoZeroOnce = 2,`. The comma after the last
   row is legal in an enumeration from C99 and C++11 on. */
#define QUORDMM_ENUM_MEMBER(name, value) name = value,

/* The tag and the typedef share one name, so C clients can write the type without `enum`, as C++
   clients do. */
typedef enum QUORDmmFunctionEnum { QUORDmmFunctionEnum_MEMBERS(QUORDMM_ENUM_MEMBER) } QUORDmmFunctionEnum;
typedef enum QUORDmmApertureTimeUnitsEnum {
    QUORDmmApertureTimeUnitsEnum_MEMBERS(QUORDMM_ENUM_MEMBER)
} QUORDmmApertureTimeUnitsEnum;
/* In C++ these types have no fixed underlying type, so a cast is defined only for values that fit
   the bits the members need: 0 to 3 here. Check an integer from a caller before casting it. */
typedef enum QUORDmmAutoZeroEnum { QUORDmmAutoZeroEnum_MEMBERS(QUORDMM_ENUM_MEMBER) } QUORDmmAutoZeroEnum;
/* The named values are 1 to 4 and then 1001, so a check for a contiguous range would either miss
   the 3-wire RTD or let unnamed numbers through. */
typedef enum QUORDmmTransducerTypeEnum {
    QUORDmmTransducerTypeEnum_MEMBERS(QUORDMM_ENUM_MEMBER)
} QUORDmmTransducerTypeEnum;
typedef enum QUORDmmThermocoupleTypeEnum {
    QUORDmmThermocoupleTypeEnum_MEMBERS(QUORDMM_ENUM_MEMBER)
} QUORDmmThermocoupleTypeEnum;
typedef enum QUORDmmRefJunctionTypeEnum {
    QUORDmmRefJunctionTypeEnum_MEMBERS(QUORDMM_ENUM_MEMBER)
} QUORDmmRefJunctionTypeEnum;
typedef enum QUORDmmTriggerSourceEnum {
    QUORDmmTriggerSourceEnum_MEMBERS(QUORDMM_ENUM_MEMBER)
} QUORDmmTriggerSourceEnum;
typedef enum QUORDmmTriggerSlopeEnum { QUORDmmTriggerSlopeEnum_MEMBERS(QUORDMM_ENUM_MEMBER) } QUORDmmTriggerSlopeEnum;
typedef enum QUORDmmSampleTriggerEnum {
    QUORDmmSampleTriggerEnum_MEMBERS(QUORDMM_ENUM_MEMBER)
} QUORDmmSampleTriggerEnum;
typedef enum QUORDmmMeasCompleteDestEnum {
    QUORDmmMeasCompleteDestEnum_MEMBERS(QUORDMM_ENUM_MEMBER)
} QUORDmmMeasCompleteDestEnum;
/* These are compared with a double, to which an enumerator converts implicitly and exactly:
   QUORDmmAutoRangeOnce becomes -3.0. */
typedef enum QUORDmmAutoRangeEnum { QUORDmmAutoRangeEnum_MEMBERS(QUORDMM_ENUM_MEMBER) } QUORDmmAutoRangeEnum;
/* Off and On have the same values as in QUORDmmAutoRangeEnum, but no row here names -3, the Once
   of that list. */
typedef enum QUORDmmFrequencyVoltageRangeEnum {
    QUORDmmFrequencyVoltageRangeEnum_MEMBERS(QUORDMM_ENUM_MEMBER)
} QUORDmmFrequencyVoltageRangeEnum;
/* Infinite has to be recognised before the number is used as a duration: -1 converted to an
   unsigned 32-bit integer is 4294967295 milliseconds, a long but finite wait. */
typedef enum QUORDmmMaxTimeEnum { QUORDmmMaxTimeEnum_MEMBERS(QUORDMM_ENUM_MEMBER) } QUORDmmMaxTimeEnum;
/* Zero is not a special value here, unlike in QUORDmmMaxTimeEnum; only -1 and -2 are named. */
typedef enum QUORDmmTriggerDelayEnum { QUORDmmTriggerDelayEnum_MEMBERS(QUORDMM_ENUM_MEMBER) } QUORDmmTriggerDelayEnum;
typedef enum QUORDmmSampleLimitDestEnum {
    QUORDmmSampleLimitDestEnum_MEMBERS(QUORDMM_ENUM_MEMBER)
} QUORDmmSampleLimitDestEnum;
typedef enum QUORDmmMathRequestEnum { QUORDmmMathRequestEnum_MEMBERS(QUORDMM_ENUM_MEMBER) } QUORDmmMathRequestEnum;
typedef enum QUORDmmStateEnum { QUORDmmStateEnum_MEMBERS(QUORDMM_ENUM_MEMBER) } QUORDmmStateEnum;
typedef enum QUORDmmFunctionOptionEnum {
    QUORDmmFunctionOptionEnum_MEMBERS(QUORDMM_ENUM_MEMBER)
} QUORDmmFunctionOptionEnum;
typedef enum QUORDmmInputSelectEnum { QUORDmmInputSelectEnum_MEMBERS(QUORDMM_ENUM_MEMBER) } QUORDmmInputSelectEnum;
typedef enum QUORDmmSampleTriggerSlopeEnum {
    QUORDmmSampleTriggerSlopeEnum_MEMBERS(QUORDMM_ENUM_MEMBER)
} QUORDmmSampleTriggerSlopeEnum;
typedef enum QUORDmmRtdTypeEnum { QUORDmmRtdTypeEnum_MEMBERS(QUORDMM_ENUM_MEMBER) } QUORDmmRtdTypeEnum;
typedef enum QUORDmmCalibrationFunctionEnum {
    QUORDmmCalibrationFunctionEnum_MEMBERS(QUORDMM_ENUM_MEMBER)
} QUORDmmCalibrationFunctionEnum;
typedef enum QUORDmmCalibrationFunctionOptionEnum {
    QUORDmmCalibrationFunctionOptionEnum_MEMBERS(QUORDMM_ENUM_MEMBER)
} QUORDmmCalibrationFunctionOptionEnum;
typedef enum QUORDmmCalibrationItemEnum {
    QUORDmmCalibrationItemEnum_MEMBERS(QUORDMM_ENUM_MEMBER)
} QUORDmmCalibrationItemEnum;
/* Each value has the top bit set, so FAILED() is true for it. The facility field is 4,
   FACILITY_ITF, which COM sets aside for codes defined by an interface, so another component may
   use the same number for something else. */
typedef enum QUORDmmErrorCodesEnum { QUORDmmErrorCodesEnum_MEMBERS(QUORDMM_ENUM_MEMBER) } QUORDmmErrorCodesEnum;

#undef QUORDMM_ENUM_MEMBER
