#!/usr/bin/env python3
"""Drives the QUORDmm driver through its C interface with ctypes.

Opens a session and says whether it is simulated or which module it measures with, sets and reads attributes by id,
reads a text attribute by asking for its size first, takes one reading and a few readings into an array, and closes
the session. A failure raises QUORDmmError with the status and the driver's text for it, which the program prints in
one line before it ends with 1; so it does with a library it cannot load as the driver, naming its path and the
reason, and with an output it cannot write to (a pipe whose reader is gone, as `| head -1` leaves it), once the
session is closed, and so it does with an output that is closed or a full device. A resource name or option string
that is not UTF-8 text is refused in one line, with 2. Ctrl-C, from the program's first instruction on, ends it with
the line "interrupted" and 130 once the driver call in progress has returned and the session it opened is closed: the
program takes note of Ctrl-C and acts on it between driver calls, and a call returns at the latest when its time limit
runs out.

    quordmm_example.py [--library PATH] [--resource NAME [--options TEXT]]

PATH is libQUORDmm.so.3, or the folder that holds it, in the build tree (build/release) or an installed prefix
(<prefix>/lib); without --library the environment variable QUORDMM_LIBRARY gives it. Without --resource the session
is simulated. Given a resource name it measures with the module there, unless the options say "Simulate=True" (a
DriverSetup may name the DMM's slot: "DriverSetup=Slots=(3)").
"""

# Ctrl-C is noted from the first instruction on, before anything else is loaded; one that comes before the note is in
# place ends the program as a noted one does.
try:
    import signal

    class Interrupt:
        """Ctrl-C, noted when it comes and acted on between driver calls.

        Python's own handling raises KeyboardInterrupt wherever the program is when the call in progress returns: as
        an open returns, before the session's handle is kept, or inside a close. Noted here, it is raised only where
        the program can still close what it opened, and it wins over any failure that follows it.
        """

        noted = False

        @classmethod
        def note(cls, signal_number, frame):
            cls.noted = True

        @classmethod
        def act(cls):
            if cls.noted:
                raise KeyboardInterrupt

    if __name__ == "__main__":
        signal.signal(signal.SIGINT, Interrupt.note)
except KeyboardInterrupt:
    import sys

    print("interrupted", file=sys.stderr)
    sys.exit(128 + 2)  # 128 + SIGINT, as below

import argparse
import ctypes
import errno
import os
import sys

LIBRARY_FILE = "libQUORDmm.so.3"
LIBRARY_VARIABLE = "QUORDMM_LIBRARY"
# The exit status of a program that Ctrl-C ended, as shells report it.
EXIT_INTERRUPTED = 128 + signal.SIGINT
# The exit status of a command line refused, as argparse ends with.
EXIT_USAGE = 2

# The IVI-C types of QUORDmm.h.
ViStatus = ctypes.c_int32
ViSession = ctypes.c_uint32
ViInt32 = ctypes.c_int32
ViReal64 = ctypes.c_double
ViBoolean = ctypes.c_uint16
ViAttr = ctypes.c_uint32
ViConstString = ctypes.c_char_p
ViBuffer = ctypes.POINTER(ctypes.c_char)

VI_NULL = 0
VI_FALSE = 0
VI_TRUE = 1

# Attribute ids and values of QUORDmm.h used here.
IVI_ATTR_SPECIFIC_DRIVER_DESCRIPTION = 1050514
IVI_ATTR_CACHE = 1050004
IVI_ATTR_SIMULATE = 1050005
IVI_ATTR_INSTRUMENT_MODEL = 1050512
IVIDMM_ATTR_FUNCTION = 1250001
IVIDMM_ATTR_RANGE = 1250002
QUORDMM_ATTR_TRIGGER_COUNT = 1150095
QUORDMM_ATTR_SAMPLE_COUNT = 1150096
DC_VOLTS = 1
# A measurement may take this long before the driver gives up.
MAX_TIME_MILLISECONDS = 5000
# Without a resource name: a simulated session, which needs a resource name but never reaches it.
SIMULATED_RESOURCE = "TCPIP0::127.0.0.1::INSTR"
SIMULATED_OPTIONS = "Simulate=True"

# Each function this program calls, with its argument and result types.
PROTOTYPES = {
    "QUORDmm_InitWithOptions": [ViConstString, ViBoolean, ViBoolean, ViConstString, ctypes.POINTER(ViSession)],
    "QUORDmm_close": [ViSession],
    "QUORDmm_GetError": [ViSession, ctypes.POINTER(ViStatus), ViInt32, ViBuffer],
    "QUORDmm_GetAttributeViInt32": [ViSession, ViConstString, ViAttr, ctypes.POINTER(ViInt32)],
    "QUORDmm_GetAttributeViReal64": [ViSession, ViConstString, ViAttr, ctypes.POINTER(ViReal64)],
    "QUORDmm_GetAttributeViBoolean": [ViSession, ViConstString, ViAttr, ctypes.POINTER(ViBoolean)],
    "QUORDmm_GetAttributeViString": [ViSession, ViConstString, ViAttr, ViInt32, ViBuffer],
    "QUORDmm_SetAttributeViInt32": [ViSession, ViConstString, ViAttr, ViInt32],
    "QUORDmm_SetAttributeViReal64": [ViSession, ViConstString, ViAttr, ViReal64],
    "QUORDmm_SetAttributeViBoolean": [ViSession, ViConstString, ViAttr, ViBoolean],
    "QUORDmm_Read": [ViSession, ViInt32, ctypes.POINTER(ViReal64)],
    "QUORDmm_ReadMultiPoint": [ViSession, ViInt32, ViInt32, ctypes.POINTER(ViReal64), ctypes.POINTER(ViInt32)],
}


class QUORDmmError(Exception):
    """A call that returned an error status, with the driver's text for it."""

    def __init__(self, status, text):
        # The driver's text names the driver itself ("QUORDmm: ...").
        super().__init__(f"status 0x{status & 0xFFFFFFFF:08X}: {text}")
        self.status = status
        self.text = text


class LibraryError(Exception):
    """A library that cannot be loaded as the driver: its path and the loader's reason."""


class OutputError(Exception):
    """Standard output that takes no more lines: a pipe whose reader is gone, a full disk, or none at all."""


def shown(text):
    """`text` (a path or an argument, as Python decodes it) as a message shows it: its bytes when it is not UTF-8."""
    try:
        text.encode()
    except UnicodeEncodeError:
        return repr(os.fsencode(text))
    return text


def load_driver(path):
    """The driver library at `path` (the file, or the folder holding it), its functions typed."""
    if os.path.isdir(path):
        path = os.path.join(path, LIBRARY_FILE)
    try:
        driver = ctypes.CDLL(path)
        for name, arguments in PROTOTYPES.items():
            function = getattr(driver, name)
            function.argtypes = arguments
            function.restype = ViStatus
    except (OSError, AttributeError, UnicodeDecodeError) as error:
        # A loader's text that names a path which is not UTF-8 is more than ctypes can decode; its bytes are kept.
        reason = os.fsdecode(error.object) if isinstance(error, UnicodeDecodeError) else str(error)
        # The loader's text starts with the path, which the message names once.
        raise LibraryError(f"cannot load {shown(path)}: {reason.removeprefix(f'{path}: ')}") from error
    return driver


def error_text(driver, vi):
    """The text of the last failure recorded for `vi` (VI_NULL: this thread's, where a failed open leaves it)."""
    code = ViStatus()
    size = driver.QUORDmm_GetError(vi, ctypes.byref(code), 0, None)
    if size <= 0:
        return ""
    text = ctypes.create_string_buffer(size)
    driver.QUORDmm_GetError(vi, ctypes.byref(code), size, text)
    return text.value.decode(errors="replace")


class Session:
    """One session of the driver, opened inside a `with` block and closed on leaving it, whatever ends the block.

    The driver writes the handle straight into the session as the open succeeds, so no moment is left at which a
    session is open that the block's end would not close.
    """

    def __init__(self, driver):
        self._driver = driver
        self._vi = ViSession(VI_NULL)

    @property
    def vi(self):
        return self._vi.value

    def open(self, resource, options):
        """Opens the session with the instrument at `resource` (bytes), `options` (bytes) its option string."""
        init = self._driver.QUORDmm_InitWithOptions
        status = self._call(init, resource, VI_FALSE, VI_FALSE, options, ctypes.byref(self._vi))
        if status < 0:
            raise QUORDmmError(status, error_text(self._driver, VI_NULL))

    def __enter__(self):
        return self

    def __exit__(self, kind, value, traceback):
        try:
            self.close()
        except QUORDmmError:
            # What ended the block (a failure, or Ctrl-C) is what the program reports, not a close failing after it.
            if kind is None:
                raise

    def close(self):
        vi = self.vi
        if vi == VI_NULL:
            return
        status = self._driver.QUORDmm_close(vi)
        self._vi.value = VI_NULL
        if status < 0:
            # The session is gone even when closing the instrument failed: its text is then kept under VI_NULL.
            raise QUORDmmError(status, error_text(self._driver, vi) or error_text(self._driver, VI_NULL))

    @staticmethod
    def _call(function, *arguments):
        """The status of one driver call, which neither starts nor returns once Ctrl-C was pressed."""
        Interrupt.act()
        status = function(*arguments)
        Interrupt.act()
        return status

    def _check(self, function, *arguments):
        """The call's status: a warning or a size. A negative status raises QUORDmmError."""
        status = self._call(function, self.vi, *arguments)
        if status < 0:
            raise QUORDmmError(status, error_text(self._driver, self.vi))
        return status

    def _get(self, function, value_type, attribute):
        value = value_type()
        self._check(function, None, attribute, ctypes.byref(value))
        return value.value

    def get_int32(self, attribute):
        return self._get(self._driver.QUORDmm_GetAttributeViInt32, ViInt32, attribute)

    def get_real64(self, attribute):
        return self._get(self._driver.QUORDmm_GetAttributeViReal64, ViReal64, attribute)

    def get_boolean(self, attribute):
        return self._get(self._driver.QUORDmm_GetAttributeViBoolean, ViBoolean, attribute) != VI_FALSE

    def get_string(self, attribute):
        """Asks for the size the text needs, then copies it into a buffer of that size."""
        size = self._check(self._driver.QUORDmm_GetAttributeViString, None, attribute, 0, None)
        text = ctypes.create_string_buffer(max(size, 1))
        self._check(self._driver.QUORDmm_GetAttributeViString, None, attribute, len(text), text)
        return text.value.decode(errors="replace")

    def set_int32(self, attribute, value):
        self._check(self._driver.QUORDmm_SetAttributeViInt32, None, attribute, value)

    def set_real64(self, attribute, value):
        self._check(self._driver.QUORDmm_SetAttributeViReal64, None, attribute, value)

    def set_boolean(self, attribute, value):
        flag = VI_TRUE if value else VI_FALSE
        self._check(self._driver.QUORDmm_SetAttributeViBoolean, None, attribute, flag)

    def read(self):
        reading = ViReal64()
        self._check(self._driver.QUORDmm_Read, MAX_TIME_MILLISECONDS, ctypes.byref(reading))
        return reading.value

    def read_multi_point(self, size):
        """Up to `size` readings of a multipoint measurement."""
        readings = (ViReal64 * size)()
        taken = ViInt32()
        self._check(self._driver.QUORDmm_ReadMultiPoint, MAX_TIME_MILLISECONDS, size, readings, ctypes.byref(taken))
        return list(readings[: taken.value])


def utf8(parser, what, text):
    """`text` as the driver takes it; None, once the refusal is printed, for text that is not UTF-8 (bytes of another
    encoding given on the command line)."""
    try:
        return text.encode()
    except UnicodeEncodeError:
        print(f"{parser.prog}: the {what} is not UTF-8 text: {shown(text)}", file=sys.stderr)
        return None


def say(*values):
    """Prints one line at once, so that an output that takes no more fails here, inside the session's block, and not
    at the program's end, when the output buffered so far is flushed."""
    # Started with its output closed, Python has none, and would print nothing without a word.
    if sys.stdout is None:
        raise OutputError(f"cannot write to the standard output: {os.strerror(errno.EBADF)}")
    try:
        print(*values, flush=True)
    except OSError as error:
        raise OutputError(f"cannot write to the standard output: {error.strerror}") from error


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--library", default=os.environ.get(LIBRARY_VARIABLE), help=f"{LIBRARY_FILE} or its folder")
    parser.add_argument("--resource", help="the instrument's resource name (none: a simulated session)")
    parser.add_argument("--options", help="the option string of the session with the instrument")
    arguments = parser.parse_args()
    if not arguments.library:
        parser.error(f"no library: give --library or set {LIBRARY_VARIABLE}")
    if arguments.resource is None:
        if arguments.options is not None:
            parser.error("--options needs --resource")
        resource, options = SIMULATED_RESOURCE, SIMULATED_OPTIONS
    else:
        resource, options = arguments.resource, arguments.options or ""
    resource_bytes = utf8(parser, "resource name", resource)
    if resource_bytes is None:
        return EXIT_USAGE
    options_bytes = utf8(parser, "option string", options)
    if options_bytes is None:
        return EXIT_USAGE

    try:
        driver = load_driver(arguments.library)
        with Session(driver) as dmm:
            dmm.open(resource_bytes, options_bytes)
            # The session says whether it simulates: the options, or a driver session of the configuration store
            # that the resource name names, may have asked for it.
            say("Simulated DMM" if dmm.get_boolean(IVI_ATTR_SIMULATE) else f"DMM at {resource}")
            say("driver:", dmm.get_string(IVI_ATTR_SPECIFIC_DRIVER_DESCRIPTION))
            say("model:", dmm.get_string(IVI_ATTR_INSTRUMENT_MODEL))
            dmm.set_boolean(IVI_ATTR_CACHE, True)
            say("cache:", dmm.get_boolean(IVI_ATTR_CACHE))
            dmm.set_int32(IVIDMM_ATTR_FUNCTION, DC_VOLTS)
            dmm.set_real64(IVIDMM_ATTR_RANGE, 10.0)
            say("function:", dmm.get_int32(IVIDMM_ATTR_FUNCTION), "range:", dmm.get_real64(IVIDMM_ATTR_RANGE))
            # A read returns with the first reading and fails while the module is still taking more.
            dmm.set_int32(QUORDMM_ATTR_TRIGGER_COUNT, 1)
            dmm.set_int32(QUORDMM_ATTR_SAMPLE_COUNT, 1)
            say("reading:", dmm.read())
            dmm.set_int32(QUORDMM_ATTR_SAMPLE_COUNT, 5)
            say("readings:", dmm.read_multi_point(10))
    except OutputError as error:
        Interrupt.act()
        # What is left unwritten goes nowhere: Python flushes the output once more as it ends, which would fail again.
        if sys.stdout is not None:
            os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        print(f"{parser.prog}: {error}", file=sys.stderr)
        return 1
    except (LibraryError, QUORDmmError) as error:
        # A failure after Ctrl-C, a close's included, is not what ended the program.
        Interrupt.act()
        print(error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    try:
        status = main()
    except KeyboardInterrupt:
        status = EXIT_INTERRUPTED
    # Ctrl-C pressed as the program was ending counts too.
    if Interrupt.noted:
        print("interrupted", file=sys.stderr)
        status = EXIT_INTERRUPTED
    sys.exit(status)
