#!/usr/bin/env python3
"""Drives the QUORDmm driver through its C interface with ctypes.

Opens a session and says whether it is simulated or which module it measures with, sets and reads attributes by
id, reads a text attribute by asking for its size first, takes one reading and a few readings into an array, and
closes the session. A failure raises QUORDmmError with the status and the driver's text for it, which the program
prints in one line before it ends with 1; so it does with a library it cannot load as the driver, naming its path
and the reason. Ctrl-C ends it with the line "interrupted" and 130, once the driver call in progress has returned:
Python acts on the signal only between calls, and a call returns at the latest when its time limit runs out.

    quordmm_example.py [--library PATH] [--resource NAME [--options TEXT]]

PATH is libQUORDmm.so.3, or the folder that holds it, in the build tree (build/release) or an installed prefix
(<prefix>/lib); without --library the environment variable QUORDMM_LIBRARY gives it. Without --resource the session
is simulated. Given a resource name it measures with the module there, unless the options say "Simulate=True" (a
DriverSetup may name the DMM's slot: "DriverSetup=Slots=(3)").
"""

import argparse
import ctypes
import os
import signal
import sys

LIBRARY_FILE = "libQUORDmm.so.3"
LIBRARY_VARIABLE = "QUORDMM_LIBRARY"
# The exit status of a program that Ctrl-C ended, as shells report it.
EXIT_INTERRUPTED = 128 + signal.SIGINT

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
    except (OSError, AttributeError) as error:
        # The loader's text starts with the path, which the message names once.
        raise LibraryError(f"cannot load {path}: {str(error).removeprefix(f'{path}: ')}") from error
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
    """One session of the driver; closed on leaving a `with` block."""

    def __init__(self, driver, resource, options):
        self._driver = driver
        vi = ViSession(VI_NULL)
        status = driver.QUORDmm_InitWithOptions(
            resource.encode(), VI_FALSE, VI_FALSE, options.encode(), ctypes.byref(vi)
        )
        if status < 0:
            raise QUORDmmError(status, error_text(driver, VI_NULL))
        self.vi = vi.value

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
        if self.vi == VI_NULL:
            return
        vi, self.vi = self.vi, VI_NULL
        status = self._driver.QUORDmm_close(vi)
        if status < 0:
            # The session is gone even when closing the instrument failed: its text is then kept under VI_NULL.
            raise QUORDmmError(status, error_text(self._driver, vi) or error_text(self._driver, VI_NULL))

    def _check(self, status):
        """A negative status raises QUORDmmError; a warning or a size comes back."""
        if status < 0:
            raise QUORDmmError(status, error_text(self._driver, self.vi))
        return status

    def _get(self, function, value_type, attribute):
        value = value_type()
        self._check(function(self.vi, None, attribute, ctypes.byref(value)))
        return value.value

    def get_int32(self, attribute):
        return self._get(self._driver.QUORDmm_GetAttributeViInt32, ViInt32, attribute)

    def get_real64(self, attribute):
        return self._get(self._driver.QUORDmm_GetAttributeViReal64, ViReal64, attribute)

    def get_boolean(self, attribute):
        return self._get(self._driver.QUORDmm_GetAttributeViBoolean, ViBoolean, attribute) != VI_FALSE

    def get_string(self, attribute):
        """Asks for the size the text needs, then copies it into a buffer of that size."""
        size = self._check(self._driver.QUORDmm_GetAttributeViString(self.vi, None, attribute, 0, None))
        text = ctypes.create_string_buffer(max(size, 1))
        self._check(self._driver.QUORDmm_GetAttributeViString(self.vi, None, attribute, len(text), text))
        return text.value.decode(errors="replace")

    def set_int32(self, attribute, value):
        self._check(self._driver.QUORDmm_SetAttributeViInt32(self.vi, None, attribute, value))

    def set_real64(self, attribute, value):
        self._check(self._driver.QUORDmm_SetAttributeViReal64(self.vi, None, attribute, value))

    def set_boolean(self, attribute, value):
        flag = VI_TRUE if value else VI_FALSE
        self._check(self._driver.QUORDmm_SetAttributeViBoolean(self.vi, None, attribute, flag))

    def read(self):
        reading = ViReal64()
        self._check(self._driver.QUORDmm_Read(self.vi, MAX_TIME_MILLISECONDS, ctypes.byref(reading)))
        return reading.value

    def read_multi_point(self, size):
        """Up to `size` readings of a multipoint measurement."""
        readings = (ViReal64 * size)()
        taken = ViInt32()
        self._check(
            self._driver.QUORDmm_ReadMultiPoint(self.vi, MAX_TIME_MILLISECONDS, size, readings, ctypes.byref(taken))
        )
        return list(readings[: taken.value])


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

    try:
        driver = load_driver(arguments.library)
        with Session(driver, resource, options) as dmm:
            # The session says whether it simulates: the options, or a driver session of the configuration store
            # that the resource name names, may have asked for it.
            print("Simulated DMM" if dmm.get_boolean(IVI_ATTR_SIMULATE) else f"DMM at {resource}")
            print("driver:", dmm.get_string(IVI_ATTR_SPECIFIC_DRIVER_DESCRIPTION))
            print("model:", dmm.get_string(IVI_ATTR_INSTRUMENT_MODEL))
            dmm.set_boolean(IVI_ATTR_CACHE, True)
            print("cache:", dmm.get_boolean(IVI_ATTR_CACHE))
            dmm.set_int32(IVIDMM_ATTR_FUNCTION, DC_VOLTS)
            dmm.set_real64(IVIDMM_ATTR_RANGE, 10.0)
            print("function:", dmm.get_int32(IVIDMM_ATTR_FUNCTION), "range:", dmm.get_real64(IVIDMM_ATTR_RANGE))
            # A read returns with the first reading and fails while the module is still taking more.
            dmm.set_int32(QUORDMM_ATTR_TRIGGER_COUNT, 1)
            dmm.set_int32(QUORDMM_ATTR_SAMPLE_COUNT, 1)
            print("reading:", dmm.read())
            dmm.set_int32(QUORDMM_ATTR_SAMPLE_COUNT, 5)
            print("readings:", dmm.read_multi_point(10))
    except LibraryError as error:
        print(error, file=sys.stderr)
        return 1
    except QUORDmmError as error:
        print(error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except KeyboardInterrupt:
        print("interrupted", file=sys.stderr)
        sys.exit(EXIT_INTERRUPTED)
