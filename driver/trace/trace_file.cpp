#include "driver/trace/trace_file.h"

#include "driver/trace/xml_escape.h"
#include "platform/clock/clock.h"
#include "platform/com/hresult_error.h"
#include "platform/fileio/file.h"
#include "platform/fileio/last_error.h"
#include "platform/process/process.h"
#include "platform/registry/win32_error.h"
#include "platform/shellpath/shell_path.h"

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\"?>\r\n";
constexpr std::string_view kStylesheetStart = "<?xml-stylesheet type=\"text/xsl\" href=\"file:\\\\";
constexpr std::string_view kStylesheetEnd = "\"?>\r\n";
constexpr std::string_view kRootElement = "TraceRecords";
constexpr std::string_view kDefaultTransform = "trace.xslt";
constexpr std::string_view kEndOfStartTag = ">\r\n";
constexpr std::string_view kEndOfEmptyElement = "/>\r\n";
constexpr std::string_view kLineEnd = "\r\n";

constexpr int64_t kSecondsPerMinute = 60;
constexpr HRESULT kSharingViolation = HRESULT_FROM_WIN32(static_cast<uint32_t>(ERROR_SHARING_VIOLATION));

std::string Indentation(int32_t depth) {
    return std::string(depth > 0 ? static_cast<std::size_t>(depth) : 0, '\t');
}

}  // namespace

CTraceFile::CTraceFile() : processId_(GetProcessId(GetCurrentProcess())) {}

CTraceFile::~CTraceFile() {
    CloseFile();
    ReleaseListeners();
}

HRESULT CTraceFile::Open() {
    if (state_ == State::Open) return E_UNEXPECTED;
    const int64_t now = CurrentTime();
    const bool named = !settings_.TraceName.empty();
    path_ = named ? MakeNamedPath(settings_.TraceName) : MakeTimestampedPath(tracePrefix_, now);
    // A file that stopped taking records (full, or switched off) is still held: finish it before the next.
    CloseFile();
    HRESULT hr = WriteHeader(path_);
    // Sessions that trace under the default name within one second take the next free one of that second.
    for (int number = 2; !named && hr == kSharingViolation; ++number) {
        path_ = MakeTimestampedPath(tracePrefix_, now, number);
        hr = WriteHeader(path_);
    }
    if (SUCCEEDED(hr)) state_ = State::Open;
    return hr;
}

HRESULT CTraceFile::WriteHeader(const std::string& path) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return HResultFromLastError();
    file_ = file;
    Write(kDeclaration);

    std::string& transform = settings_.TraceTransform;
    if (transform.empty()) {
        transform = MakeTransformPath(std::string(kDefaultTransform));
    } else if (PathIsFileSpecA(transform.c_str())) {
        transform = MakeTransformPath(transform);
    }
    if (PathFileExistsA(transform.c_str())) {
        // Escaped, so that a DriverSetup value can neither end the instruction nor add to it.
        Write(std::string(kStylesheetStart) + detail::EscapeInstructionValue(transform) + std::string(kStylesheetEnd));
    }

    depth_ = 0;
    startTagPending_ = false;
    WriteStartElement(kRootElement, false);
    return S_OK;
}

HRESULT CTraceFile::Close() {
    CloseFile();
    closeRequested_ = false;
    state_ = State::Closed;
    return S_OK;
}

void CTraceFile::ServeClose() noexcept {
    // Nothing may leave the callers' destructors; a close that failed leaves the request waiting.
    try {
        Close();
    } catch (...) {
    }
}

void CTraceFile::CloseFile() {
    if (file_ == nullptr) return;
    // The root normally stands alone here; ending whatever is open keeps the file well-formed regardless.
    while (!elements_.empty()) WriteEndElement(false);
    CloseHandle(file_);
    file_ = nullptr;
}

HRESULT CTraceFile::SaveCheck() {
    const int64_t now = CurrentTime();
    // Total minutes: counting only the minutes part of the elapsed time would never save with an interval of
    // an hour or more, and the size limit would then never be enforced.
    const int64_t minutes = (now - lastSaveTime_) / kSecondsPerMinute;
    if (minutes < settings_.TraceSaveInterval) return S_OK;

    if (!FlushFileBuffers(file_)) {
        lastSaveTime_ = now;
        return HResultFromLastError();
    }
    LARGE_INTEGER size{};
    HRESULT result = S_OK;
    if (!GetFileSizeEx(file_, &size)) {
        result = HResultFromLastError();
    } else if (static_cast<uint64_t>(size.QuadPart) > static_cast<uint64_t>(int64_t{settings_.TraceSizeMax})) {
        // A negative limit becomes a huge unsigned one and never stops the trace.
        if (settings_.Trace && state_ != State::Closed) {
            state_ = State::Full;
        } else {
            result = E_UNEXPECTED;
        }
    }
    lastSaveTime_ = now;
    return result;
}

void CTraceFile::Write(std::string_view fragment) {
    if (file_ == nullptr) return;
    DWORD written = 0;
    WriteFile(file_, fragment.data(), static_cast<DWORD>(fragment.size()), &written, nullptr);
}

void CTraceFile::WriteAndCopy(std::string_view fragment, bool copy) {
    Write(fragment);
    if (CopyToListeners(copy)) listenerBuffer_ += fragment;
}

void CTraceFile::WriteStartElement(std::string_view name, bool copy) {
    if (startTagPending_) {
        WriteAndCopy(kEndOfStartTag, copy);
        if (!elements_.empty()) elements_.back().hasChildren = true;
    }
    startTagPending_ = true;
    elements_.push_back({std::string(name), false});
    WriteAndCopy(Indentation(depth_) + "<" + std::string(name), copy);
    ++depth_;
}

void CTraceFile::WriteAttribute(std::string_view name, std::string_view value) {
    if (!startTagPending_) return;
    std::string fragment = " ";
    fragment.append(name).append("=\"").append(detail::EscapeAttribute(value)).append("\"");
    Write(fragment);
    if (!listeners_.empty()) listenerBuffer_ += fragment;
}

void CTraceFile::WriteEndElement(bool copy) {
    if (elements_.empty()) throw HResultError(E_FAIL);
    const OpenElement element = std::move(elements_.back());
    elements_.pop_back();
    if (element.hasChildren) {
        WriteAndCopy(Indentation(depth_ - 1) + "</" + element.name + ">" + std::string(kLineEnd), copy);
    } else {
        WriteAndCopy(kEndOfEmptyElement, copy);
    }
    startTagPending_ = false;
    --depth_;
}
