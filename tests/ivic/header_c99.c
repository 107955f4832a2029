/* The public header as a C99 program sees it, compiled with every warning an error: its types, statuses,
 * attribute ids, enumerations and prototypes, each prototype bound to the library's function. */
#include <QUORDmm.h>
#include <stddef.h>

typedef void (*AnyFunction)(void);

int main(void) {
    const AnyFunction functions[] = {
        (AnyFunction)QUORDmm_init,
        (AnyFunction)QUORDmm_InitWithOptions,
        (AnyFunction)QUORDmm_close,
        (AnyFunction)QUORDmm_GetError,
        (AnyFunction)QUORDmm_ClearError,
        (AnyFunction)QUORDmm_LockSession,
        (AnyFunction)QUORDmm_UnlockSession,
        (AnyFunction)QUORDmm_revision_query,
        (AnyFunction)QUORDmm_error_message,
        (AnyFunction)QUORDmm_error_query,
        (AnyFunction)QUORDmm_self_test,
        (AnyFunction)QUORDmm_reset,
        (AnyFunction)QUORDmm_ResetWithDefaults,
        (AnyFunction)QUORDmm_Disable,
        (AnyFunction)QUORDmm_InvalidateAllAttributes,
        (AnyFunction)QUORDmm_ClearInterchangeWarnings,
        (AnyFunction)QUORDmm_ResetInterchangeCheck,
        (AnyFunction)QUORDmm_GetNextInterchangeWarning,
        (AnyFunction)QUORDmm_GetNextCoercionRecord,
        (AnyFunction)QUORDmm_ConfigureMeasurement,
        (AnyFunction)QUORDmm_ConfigureACBandwidth,
        (AnyFunction)QUORDmm_ConfigureRTD,
        (AnyFunction)QUORDmm_ConfigureThermocouple,
        (AnyFunction)QUORDmm_ConfigureTrigger,
        (AnyFunction)QUORDmm_ConfigureMultiPoint,
        (AnyFunction)QUORDmm_Initiate,
        (AnyFunction)QUORDmm_Abort,
        (AnyFunction)QUORDmm_SendSoftwareTrigger,
        (AnyFunction)QUORDmm_Read,
        (AnyFunction)QUORDmm_Fetch,
        (AnyFunction)QUORDmm_ReadMultiPoint,
        (AnyFunction)QUORDmm_FetchMultiPoint,
        (AnyFunction)QUORDmm_IsOverRange,
        (AnyFunction)QUORDmm_ConfigureFrequencyVoltageRange,
        (AnyFunction)QUORDmm_ConfigureTransducerType,
        (AnyFunction)QUORDmm_ConfigureFixedRefJunction,
        (AnyFunction)QUORDmm_ConfigureThermistor,
        (AnyFunction)QUORDmm_ConfigureTriggerSlope,
        (AnyFunction)QUORDmm_GetApertureTimeInfo,
        (AnyFunction)QUORDmm_GetAutoRangeValue,
        (AnyFunction)QUORDmm_ConfigureAutoZeroMode,
        (AnyFunction)QUORDmm_ConfigurePowerLineFrequency,
        (AnyFunction)QUORDmm_ConfigureMeasCompleteDest,
        (AnyFunction)QUORDmm_Configure,
        (AnyFunction)QUORDmm_ConfigureBandwidth,
        (AnyFunction)QUORDmm_ConfigureRTDEx,
        (AnyFunction)QUORDmm_ConfigureThermocoupleEx,
        (AnyFunction)QUORDmm_ConfigureTriggerEx,
        (AnyFunction)QUORDmm_ConfigureMultipointEx,
        (AnyFunction)QUORDmm_InitiateEx,
        (AnyFunction)QUORDmm_AbortEx,
        (AnyFunction)QUORDmm_SendSoftwareTriggerEx,
        (AnyFunction)QUORDmm_MeasurementClearFIFO,
        (AnyFunction)QUORDmm_ReadEx,
        (AnyFunction)QUORDmm_FetchEx,
        (AnyFunction)QUORDmm_ReadMultiPointEx,
        (AnyFunction)QUORDmm_FetchMultiPointEx,
        (AnyFunction)QUORDmm_IsOverRangeEx,
        (AnyFunction)QUORDmm_MeasurementReadTimeStamped,
        (AnyFunction)QUORDmm_MeasurementFetchTimeStamped,
        (AnyFunction)QUORDmm_MeasurementReadMutliPointTimeStamped,
        (AnyFunction)QUORDmm_MeasurementFetchMultiPointTimeStamped,
        (AnyFunction)QUORDmm_ConfigurationLoad,
        (AnyFunction)QUORDmm_ConfigurationSave,
        (AnyFunction)QUORDmm_ConfigurationDelete,
        (AnyFunction)QUORDmm_ConfigurationDeleteAll,
        (AnyFunction)QUORDmm_ConfigurationGetFunction,
        (AnyFunction)QUORDmm_ConfigurationExists,
        (AnyFunction)QUORDmm_LoadCalibrationData,
        (AnyFunction)QUORDmm_SaveCalibrationData,
        (AnyFunction)QUORDmm_ReadCalibrationData,
        (AnyFunction)QUORDmm_WriteCalibrationData,
        (AnyFunction)QUORDmm_ReadDate,
        (AnyFunction)QUORDmm_ReadDueDate,
        (AnyFunction)QUORDmm_WriteDate,
        (AnyFunction)QUORDmm_WriteDueDate,
        (AnyFunction)QUORDmm_FetchCalculation,
        (AnyFunction)QUORDmm_PlatformOpenLogFile,
        (AnyFunction)QUORDmm_PlatformCloseLogFile,
    };
    size_t bound = 0;
    size_t i;
    for (i = 0; i < sizeof functions / sizeof functions[0]; ++i) bound += functions[i] != NULL;
    /* The statuses are ViStatus values with their sign; the ids fit ViAttr. */
    const ViStatus error = IVI_ERROR_NULL_POINTER;
    const ViStatus warning = IVIDMM_WARN_OVER_RANGE;
    const ViAttr id = QUORDMM_ATTR_SAMPLE_INTERVAL;
    const QUORDmmFunctionEnum function = QUORDmmFunction4WireRes;
    return bound == sizeof functions / sizeof functions[0] && error < 0 && warning > 0 && id == 1150097 &&
                   function == 101
               ? 0
               : 1;
}
