/* A program built against the installed driver, through its CMake package or its pkg-config file. */
#include <QUORDmm.h>
#include <stdio.h>

int main(void) {
    const ViStatus noPointer = QUORDmm_init("TCPIP0::127.0.0.1::INSTR", VI_FALSE, VI_FALSE, VI_NULL);
    const ViStatus noSession = QUORDmm_close(VI_NULL);
    const QUORDmmTriggerSourceEnum source = QUORDmmTriggerSourceImmediate;
    if (noPointer != IVI_ERROR_NULL_POINTER || noSession != IVI_ERROR_INVALID_SESSION_HANDLE || source != 1) {
        fprintf(stderr, "unexpected statuses 0x%08X 0x%08X\n", (unsigned)noPointer, (unsigned)noSession);
        return 1;
    }
    printf("QUORDmm answers\n");
    return 0;
}
