// QUORDmm: the driver class. It binds the driver framework to the DMM instrument library: it makes and owns
// the library object and the error reporter, opens and closes the library at Initialize and Close, reads the
// identification from it and maps its errors to the driver's messages. It has no formatted-I/O object: all
// instrument traffic goes through the library.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "driver/driver_object.h"
#include "driver/guids.h"
#include "driver/library_error_table.h"
#include "driver/quordmm_error_reporter.h"
#include "libquor/libdmm/lib_dmm.h"
#include "libquor/property_entry.h"
#include "libquor/quor_exception.h"
#include "platform/atl/object_map.h"

class QUORDmm : public _Driver<QUORDmm>, public CComCoClass<QUORDmm, &CLSID_QUORDmm> {
public:
    // The driver's COM map: the framework's faces; the interface layer adds the driver interfaces.
    static std::span<const InterfaceMapEntry> InterfaceMap();

    QUORDmm() = default;
    ~QUORDmm() override;

    // The identity values and the error reporter, then the framework's part, which makes the library.
    HRESULT FinalConstruct() override;
    // The framework's part, which deletes the library, then the error reporter.
    void FinalRelease() override;

    HRESULT OnInitialize() override { return S_OK; }
    HRESULT OnClose() override { return S_OK; }
    // Refused: message 0x02 with "IO not available.".
    HRESULT GetIo(IFormattedIo** io) override;
    IErrorReporter* GetErrorReporter() override { return reporter_.get(); }
    std::string GetDriverPrefix() override { return "QUORDmm"; }
    bool IsModelSupported() override { return true; }
    // No repeated capabilities.
    std::span<const CollectionDescriptor> GetCollectionTable() override { return {}; }

    // The 34 interfaces of the coclass other than ISupportErrorInfo leave error objects.
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;
    // The coclass's type information from the registered type library.
    HRESULT GetClassInfo(ITypeInfo** typeInfo) override;

    HRESULT InitHook() override;
    void CleanupHook() override;
    // Manufacturer, model and firmware revision of the identity capability and the serial number of the
    // platform capability; the identification text is "manufacturer;serial;firmware;model". A failed read
    // keeps every text as it was.
    HRESULT ReadIdentification() override;
    // Initializes the library with the resource descriptor, the IdQuery and Reset flags and an option text
    // of the Simulate and QueryInstrStatus settings and the DriverSetup keys the library reads.
    HRESULT InitIO() override;
    // The library keeps the instrument status itself: nothing to clear.
    HRESULT ClearStatus() override { return S_OK; }
    HRESULT CloseIO() override;
    // The library's own word on whether it is open; false when it cannot tell.
    bool IsIoOpen() override;

    // IIviDriver: Initialize keeps IdQuery and Reset (nonzero is true) for the library, even when it then
    // fails, and runs the framework's Initialize; Close is the framework's.
    virtual HRESULT IIviDriver_Close();
    virtual HRESULT IIviDriver_Initialize(BSTR ResourceName, VARIANT_BOOL IdQuery, VARIANT_BOOL Reset,
                                          BSTR OptionString);

    // The HRESULT (and error object) of an error record: the library's status or the QUORException it threw.
    virtual HRESULT MapLibraryError(const QUORException& record);
    HRESULT ReportLibraryError(const QUORException& record, std::span<const LibraryErrorTable> table, bool& found);

protected:
    // Makes the library object; the one place where it is made.
    virtual LibDmm* CreateLibrary() { return CreateLibDmm(); }

    // The IdQuery and Reset arguments of the last Initialize.
    bool idQuery_ = false;
    bool reset_ = false;
    // Present for the whole life of the object once FinalConstruct succeeded.
    std::unique_ptr<LibDmm> library_;

private:
    std::unique_ptr<CQUORDmmErrorReporter> reporter_;
};

// A text property of the library read through its record; the getter's status is not looked at, a thrown
// QUORException passes.
template <typename Owner>
std::string ReadStringProperty(const PropertyEntry<Owner, std::string>& entry) {
    std::string value;
    static_cast<void>(entry.get(entry.owner, &value));
    return value;
}
