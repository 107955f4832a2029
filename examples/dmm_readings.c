/* Opens the DMM through the driver's C interface, says whether it is simulated or which module it measures with,
 * measures DC volts, prints a reading and a few more taken as one multipoint read, and closes.
 *
 *   quor_dmm_readings [resource name [option string]]
 *
 * Without arguments it runs simulated. Given a resource name it measures with the module there, unless the option
 * string says "Simulate=True" (a DriverSetup may name the DMM's slot: "DriverSetup=Slots=(3)"). A failure is printed
 * with its status and text, and the program ends with 1, and so does an output it cannot write to (closed, or a full
 * device), once the session is closed; -h or --help prints the usage, and more arguments print it and end the program
 * with 2. */
#include <QUORDmm.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>

#define POINTS 5

/* Without arguments: a simulated session, which needs a resource name but never reaches it. */
static const char* const kSimulatedResource = "TCPIP0::127.0.0.1::INSTR";
static const char* const kSimulatedOptions = "Simulate=True";
static const ViReal64 kRangeVolts = 10.0;
static const ViReal64 kResolutionVolts = 0.001;
static const ViInt32 kMaxTimeMilliseconds = 2000;

/* A command line it cannot take ends the program with this, as commands do. */
#define BAD_COMMAND_LINE 2

/* What the arguments are, after a first line that names the program as it was started. */
static const char* const kUsage =
    "  Without arguments the DMM is simulated. A resource name (\"TCPIP0::<address>::INSTR\") names the chassis\n"
    "  whose DMM it measures with, unless the option string says \"Simulate=True\". A chassis with more than one\n"
    "  DMM needs the DMM's slot named in the option string: \"DriverSetup=Slots=(3)\".\n";

static void PrintUsage(FILE* out, const char* program) {
    fprintf(out, "usage: %s [resource name [option string]]\n", program);
    fputs(kUsage, out);
}

/* Prints what failed with the session's record (VI_NULL: this thread's, where a failed init leaves it). */
static int Fail(ViSession vi, const char* function, ViStatus status) {
    ViStatus code = status;
    ViChar text[512] = "";
    (void)QUORDmm_GetError(vi, &code, (ViInt32)sizeof text, text);
    fprintf(stderr, "%s failed: 0x%08X %s\n", function, (unsigned)status, text);
    return 1;
}

/* Closes the session after a failure, keeping the failure's text. */
static int FailAndClose(ViSession vi, const char* function, ViStatus status) {
    const int result = Fail(vi, function, status);
    (void)QUORDmm_close(vi);
    return result;
}

int main(int argc, char** argv) {
    const char* program = argc > 0 ? argv[0] : "quor_dmm_readings";
    if (argc > 1 && (strcmp(argv[1], "-h") == 0 || strcmp(argv[1], "--help") == 0)) {
        PrintUsage(stdout, program);
        return 0;
    }
    if (argc > 3) {
        PrintUsage(stderr, program);
        return BAD_COMMAND_LINE;
    }
    const char* resource = argc > 1 ? argv[1] : kSimulatedResource;
    const char* options = argc > 1 ? (argc > 2 ? argv[2] : "") : kSimulatedOptions;
    ViSession vi = VI_NULL;
    /* ViRsrc is VISA's type, which is not const; the driver only reads the name. */
    ViStatus status = QUORDmm_InitWithOptions((ViRsrc)resource, VI_FALSE, VI_FALSE, options, &vi);
    if (status < VI_SUCCESS) return Fail(VI_NULL, "QUORDmm_InitWithOptions", status);

    /* The session says whether it simulates: the option text, or a driver session of the configuration store that
     * the resource name names, may have asked for it. */
    ViBoolean simulated = VI_FALSE;
    status = QUORDmm_GetAttributeViBoolean(vi, "", IVI_ATTR_SIMULATE, &simulated);
    if (status < VI_SUCCESS) return FailAndClose(vi, "QUORDmm_GetAttributeViBoolean", status);
    if (simulated != VI_FALSE) {
        printf("Simulated DMM\n");
    } else {
        printf("DMM at %s\n", resource);
    }

    /* The DMM class numbers DC volts and an immediate trigger as the driver does. */
    status = QUORDmm_ConfigureMeasurement(vi, QUORDmmFunctionDCVolts, kRangeVolts, kResolutionVolts);
    if (status < VI_SUCCESS) return FailAndClose(vi, "QUORDmm_ConfigureMeasurement", status);

    /* A Read returns with the first reading and fails while the module is still taking more: one sample first. */
    status = QUORDmm_ConfigureMultiPoint(vi, 1, 1, QUORDmmSampleTriggerImmediate, 0.0);
    if (status < VI_SUCCESS) return FailAndClose(vi, "QUORDmm_ConfigureMultiPoint", status);
    ViReal64 reading = 0.0;
    status = QUORDmm_Read(vi, kMaxTimeMilliseconds, &reading);
    if (status < VI_SUCCESS) return FailAndClose(vi, "QUORDmm_Read", status);
    printf("Reading: %.6f V\n", reading);

    status = QUORDmm_ConfigureMultiPoint(vi, 1, POINTS, QUORDmmSampleTriggerImmediate, 0.0);
    if (status < VI_SUCCESS) return FailAndClose(vi, "QUORDmm_ConfigureMultiPoint", status);
    ViReal64 readings[POINTS];
    ViInt32 count = 0;
    status = QUORDmm_ReadMultiPoint(vi, kMaxTimeMilliseconds, POINTS, readings, &count);
    if (status < VI_SUCCESS) return FailAndClose(vi, "QUORDmm_ReadMultiPoint", status);
    for (ViInt32 i = 0; i < count; ++i) printf("Reading %d of %d: %.6f V\n", (int)(i + 1), (int)count, readings[i]);

    status = QUORDmm_close(vi);
    if (status < VI_SUCCESS) return Fail(VI_NULL, "QUORDmm_close", status);
    /* The lines are written here, unless the output is a terminal: an output that takes none (closed, or a full
     * device) is told once the session is closed. */
    if (fflush(stdout) != 0 || ferror(stdout)) {
        fprintf(stderr, "%s: cannot write to the standard output: %s\n", program, strerror(errno));
        return 1;
    }
    return 0;
}
