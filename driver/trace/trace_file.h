// The driver's XML trace file and its listeners. The file holds one record per traced COM call (written by
// CMethodTrace, driver/trace/method_trace.h) under the root element TraceRecords; it is written fragment by
// fragment, unbuffered, so that it can be read while it grows, and flushed to disk at most once per save
// interval. Every finished outermost record also goes, as one text, to the trace listeners: classes of the
// trace-listener category, called through IDispatch "OnTraceEvent".
//
// Used only inside COM calls of its driver object, under the object lock, so it has no lock of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/com/categories.h"
#include "platform/com/dispatch.h"
#include "platform/com/guid.h"
#include "platform/com/hresult.h"

class CTraceFile {
public:
    enum class State : int32_t { Open = 0, Closed = 1, Full = 2 };

    // The settings, from the DriverSetup keys of the same names.
    struct Settings {
        static constexpr int32_t kDefaultTraceSizeMax = 1000000;  // bytes
        static constexpr int32_t kDefaultTraceArraySizeMax = 10;
        static constexpr int32_t kDefaultTraceSaveInterval = 1;  // minutes

        std::string TraceName;
        // A stylesheet name; replaced by the resolved path when the file is opened.
        std::string TraceTransform;
        bool Trace = false;
        int32_t TraceSizeMax = kDefaultTraceSizeMax;
        bool TraceArray = false;
        int32_t TraceArraySizeMax = kDefaultTraceArraySizeMax;
        int32_t TraceSaveInterval = kDefaultTraceSaveInterval;
    };

    // The event kind of a finished record.
    static constexpr LONG kRecordEvent = 1;

    CTraceFile();
    // Ends the root element of a file that is still open, so a driver released without Close leaves
    // well-formed XML, then lets the listeners go.
    ~CTraceFile();
    CTraceFile(const CTraceFile&) = delete;
    CTraceFile& operator=(const CTraceFile&) = delete;

    Settings& GetSettings() { return settings_; }
    const Settings& GetSettings() const { return settings_; }
    State GetState() const { return state_; }
    // Stops writing records; the file stays open. The DriverSetup entry Trace=false does this.
    void MarkClosed() { state_ = State::Closed; }

    // The driver's component identifier: prefix of generated file names and text of the listener events.
    void SetTracePrefix(std::string prefix) { tracePrefix_ = std::move(prefix); }
    const std::string& TracePrefix() const { return tracePrefix_; }
    DWORD ProcessId() const { return processId_; }

    // CDriver::Close asks for the file to be closed once the record of the current call is written; a call
    // made inside another one (a class-compliant member calling the instrument-specific one) leaves it to the
    // outermost call, whose record must still end in the file.
    void RequestClose() { closeRequested_ = true; }
    bool IsCloseRequested() const { return closeRequested_; }
    // The calls in progress on the driver object, nested ones included, traced or not. The outermost one serves a
    // pending close as it leaves, unless `closeDue` is false (its record could not be finished): the request then
    // waits for the next call.
    void EnterCall() { ++callsInProgress_; }
    void LeaveCall(bool closeDue) noexcept {
        if (--callsInProgress_ == 0 && closeDue && closeRequested_) ServeClose();
    }

    // File life cycle. Open names the file after TraceName, else after the prefix and the local time (then, while
    // another session, of this process or another, writes to the file of that name, the next free of that time's
    // numbered names), in the current directory unless the name says otherwise; E_UNEXPECTED when open already,
    // else the system's error when the file cannot be made.
    HRESULT Open();
    // The file that the last Open named: the one open now, or the one it could not make.
    const std::string& Path() const { return path_; }
    HRESULT WriteHeader(const std::string& path);
    // Ends the root element and closes the file. Always 0.
    HRESULT Close();
    // Run after each record: at most once per TraceSaveInterval minutes, flushes the file and stops tracing
    // (state Full) once it is larger than TraceSizeMax.
    HRESULT SaveCheck();

    // Element writer. `copy` also sends the fragments to the listener buffer, while there are listeners.
    // Attribute values are escaped; names are written as given.
    void WriteStartElement(std::string_view name, bool copy);
    void WriteAttribute(std::string_view name, std::string_view value);
    // Raises E_FAIL when no element is open.
    void WriteEndElement(bool copy);
    // Elements open now, the root included.
    int32_t Depth() const { return depth_; }

    // Listeners. LoadListeners replaces the listener list with the classes of the trace-listener category.
    HRESULT LoadListeners();
    HRESULT EnumListenerClasses(IEnumGUID** classes);
    HRESULT AddListener(REFCLSID clsid);
    void FireTraceEvent(LONG kind, const std::string& text);
    // Sends the buffered record to the listeners and empties the buffer.
    void FlushToListeners();

    // Paths.
    static std::string MakeNamedPath(const std::string& traceName);
    // "<prefix>_<local time>.xml", and from `number` 2 on "<prefix>_<local time>_<number>.xml".
    static std::string MakeTimestampedPath(const std::string& prefix, int64_t time, int number = 1);
    static std::string MakeTransformPath(const std::string& name);

private:
    struct OpenElement {
        std::string name;
        bool hasChildren;
    };

    bool CopyToListeners(bool copy) const { return copy && !listeners_.empty(); }
    // One system write per fragment; a failed write is ignored, as the trace must not fail the call.
    void Write(std::string_view fragment);
    void WriteAndCopy(std::string_view fragment, bool copy);
    void ReleaseListeners();
    void CloseFile();
    // The close that LeaveCall serves.
    void ServeClose() noexcept;

    Settings settings_;
    std::string tracePrefix_;
    std::string path_;
    bool closeRequested_ = false;
    int32_t callsInProgress_ = 0;
    int64_t lastSaveTime_ = 0;
    DWORD processId_ = 0;
    State state_ = State::Closed;
    int32_t depth_ = 0;
    bool startTagPending_ = false;
    HANDLE file_ = nullptr;
    std::string listenerBuffer_;
    std::vector<OpenElement> elements_;  // innermost last
    std::vector<IDispatch*> listeners_;  // one reference each
};
