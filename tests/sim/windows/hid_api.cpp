#include "tests/sim/windows/hid_api.h"

extern "C" {
#include <hidsdi.h>
}

#include <algorithm>

#include "tests/sim/windows/file_api.h"
#include "tests/sim/windows/machine.h"

namespace sim {
namespace {

DWORD to_error(Status status) {
    switch (status) {
    case Status::Ok:
        return ERROR_SUCCESS;
    case Status::Cancelled:
        return ERROR_OPERATION_ABORTED;
    case Status::Removed:
        return ERROR_DEVICE_NOT_CONNECTED;
    case Status::Invalid:
    case Status::Refused:
        return ERROR_INVALID_PARAMETER;
    default:
        return ERROR_GEN_FAILURE;
    }
}

struct HidFile : File {
    explicit HidFile(std::unique_ptr<HidHandle> opened) : handle(std::move(opened)) {}

    RequestId read(size_t capacity, Completion done) override {
        return handle->begin_read(capacity, [done = std::move(done)](const Transfer& transfer) {
            done({to_error(transfer.status), transfer.data});
        });
    }

    RequestId write(const Bytes& report, Completion done) override {
        return handle->begin_write(report, [done = std::move(done)](const Transfer& transfer) {
            done({to_error(transfer.status), {}, transfer.size});
        });
    }

    bool cancel(RequestId id) override { return handle->cancel(id); }
    bool cancel_all() override { return handle->cancel_all(); }

    const std::unique_ptr<HidHandle> handle;
};

BOOLEAN WINAPI get_attributes(HANDLE handle, PHIDD_ATTRIBUTES attributes) {
    const auto file = enter_with<HidFile>("HidD_GetAttributes", handle);
    if (!file) {
        return FALSE;
    }
    if (attributes->Size != 12) {
        machine().calls.violate("HidD_GetAttributes", "Size is not set");
    }
    const Description description = file->handle->device().description();
    attributes->VendorID = description.vendor_id;
    attributes->ProductID = description.product_id;
    attributes->VersionNumber = description.release;
    return TRUE;
}

BOOLEAN get_string(const char* function, HANDLE handle, ULONG index, void* buffer, ULONG size) {
    const auto file = enter_with<HidFile>(function, handle);
    if (!file) {
        return FALSE;
    }
    const std::optional<std::wstring> text = usb_string(file->handle->device().description(), index);
    if (!text) {
        return fail_with(ERROR_INVALID_PARAMETER);
    }
    if (size < 2 * (text->size() + 1)) {
        return fail_with(ERROR_INVALID_USER_BUFFER);
    }
    std::copy_n(text->c_str(), text->size() + 1, static_cast<wchar_t*>(buffer));
    return TRUE;
}

BOOLEAN WINAPI get_manufacturer(HANDLE handle, PVOID buffer, ULONG size) {
    return get_string("HidD_GetManufacturerString", handle, kManufacturerString, buffer, size);
}

BOOLEAN WINAPI get_product(HANDLE handle, PVOID buffer, ULONG size) {
    return get_string("HidD_GetProductString", handle, kProductString, buffer, size);
}

BOOLEAN WINAPI get_serial(HANDLE handle, PVOID buffer, ULONG size) {
    return get_string("HidD_GetSerialNumberString", handle, kSerialString, buffer, size);
}

BOOLEAN WINAPI get_indexed_string(HANDLE handle, ULONG index, PVOID buffer, ULONG size) {
    return get_string("HidD_GetIndexedString", handle, index, buffer, size);
}

/// For the functions that transfer one report on the control pipe. The buffer has the length that the collection's
/// capabilities give for the type, whichever report its first byte names.
std::shared_ptr<HidFile> enter_with_report(const char* function, HANDLE handle, ULONG size, ReportType type) {
    auto file = enter_with<HidFile>(function, handle);
    if (file && (size == 0 || size != file->handle->collection().length(type))) {
        machine().calls.violate(function, "not the length of the report");
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return file;
}

Bytes copy_of(PVOID report, ULONG size) {
    const auto* bytes = static_cast<const uint8_t*>(report);
    return {bytes, bytes + size};
}

/// Answers with the device's current report of the id in byte 0.
BOOLEAN get_report(const char* function, HANDLE handle, PVOID report, ULONG size, ReportType type) {
    const auto file = enter_with_report(function, handle, size, type);
    if (!file) {
        return FALSE;
    }
    const Transfer answer = file->handle->get_report(type, copy_of(report, size));
    if (answer.status != Status::Ok) {
        return fail_with(to_error(answer.status));
    }
    std::ranges::copy(answer.data, static_cast<uint8_t*>(report));
    return TRUE;
}

BOOLEAN WINAPI set_feature(HANDLE handle, PVOID report, ULONG size) {
    const auto file = enter_with_report("HidD_SetFeature", handle, size, ReportType::Feature);
    if (!file) {
        return FALSE;
    }
    const DWORD error = to_error(file->handle->set_feature(copy_of(report, size)));
    return error == ERROR_SUCCESS || fail_with(error);
}

BOOLEAN WINAPI get_feature(HANDLE handle, PVOID report, ULONG size) {
    return get_report("HidD_GetFeature", handle, report, size, ReportType::Feature);
}

BOOLEAN WINAPI set_output_report(HANDLE handle, PVOID report, ULONG size) {
    const auto file = enter_with_report("HidD_SetOutputReport", handle, size, ReportType::Output);
    if (!file) {
        return FALSE;
    }
    const DWORD error = to_error(file->handle->write(copy_of(report, size), std::chrono::seconds(5)).status);
    return error == ERROR_SUCCESS || fail_with(error);
}

BOOLEAN WINAPI get_input_report(HANDLE handle, PVOID report, ULONG size) {
    return get_report("HidD_GetInputReport", handle, report, size, ReportType::Input);
}

BOOLEAN WINAPI get_preparsed_data(HANDLE handle, PHIDP_PREPARSED_DATA* data) {
    const auto file = enter_with<HidFile>("HidD_GetPreparsedData", handle);
    if (file) {
        *data = static_cast<PHIDP_PREPARSED_DATA>(
            machine().preparsed_data.add(std::make_shared<Collection>(file->handle->collection())));
    }
    return file != nullptr;
}

BOOLEAN WINAPI free_preparsed_data(PHIDP_PREPARSED_DATA data) {
    if (!machine().preparsed_data.remove(data)) {
        machine().calls.violate("HidD_FreePreparsedData", "not preparsed data");
        return fail_with(ERROR_INVALID_HANDLE);
    }
    return TRUE;
}

/// Runs `parse` on the collection behind preparsed data.
template <class Parse>
NTSTATUS with_collection(const char* function, PHIDP_PREPARSED_DATA data, Parse parse) {
    if (const auto error = machine().calls.enter(function)) {
        return static_cast<NTSTATUS>(*error);
    }
    const std::shared_ptr<Collection> collection = machine().preparsed_data.find(data);
    if (!collection) {
        machine().calls.violate(function, "not preparsed data");
        return HIDP_STATUS_INVALID_PREPARSED_DATA;
    }
    return parse(*collection);
}

NTSTATUS WINAPI get_caps(PHIDP_PREPARSED_DATA data, PHIDP_CAPS caps) {
    return with_collection("HidP_GetCaps", data, [&](const Collection& collection) {
        *caps = {};
        caps->UsagePage = collection.usage_page;
        caps->Usage = collection.usage;
        caps->InputReportByteLength = static_cast<USHORT>(collection.input_length);
        caps->OutputReportByteLength = static_cast<USHORT>(collection.output_length);
        caps->FeatureReportByteLength = static_cast<USHORT>(collection.feature_length);
        return HIDP_STATUS_SUCCESS;
    });
}

NTSTATUS WINAPI get_button_caps(HIDP_REPORT_TYPE type, USAGE page, USHORT /*link_collection*/, USAGE usage,
                                PHIDP_BUTTON_CAPS caps, PUSHORT count, PHIDP_PREPARSED_DATA data) {
    return with_collection("HidP_GetSpecificButtonCaps", data, [&](const Collection& collection) {
        const ReportType wanted = type == HidP_Input    ? ReportType::Input
                                  : type == HidP_Output ? ReportType::Output
                                                        : ReportType::Feature;
        const USHORT room = std::exchange(*count, 0);
        for (const ButtonCap& button : collection.buttons) {
            if (button.type == wanted && button.usage_page == page && button.usage == usage && ++*count <= room) {
                HIDP_BUTTON_CAPS& found = caps[*count - 1] = {};
                found.UsagePage = page;
                found.ReportID = button.report_id;
                found.NotRange.Usage = usage;
            }
        }
        return *count == 0     ? HIDP_STATUS_USAGE_NOT_FOUND
               : *count > room ? HIDP_STATUS_BUFFER_TOO_SMALL
                               : HIDP_STATUS_SUCCESS;
    });
}

}  // namespace

Driver hid_driver(std::shared_ptr<UsbDevice> device, size_t collection) {
    return [device = std::move(device), collection]() -> std::unique_ptr<File> {
        if (std::unique_ptr<HidHandle> handle = device->open(collection)) {
            return std::make_unique<HidFile>(std::move(handle));
        }
        SetLastError(device->is_plugged() ? ERROR_GEN_FAILURE : ERROR_FILE_NOT_FOUND);
        return nullptr;
    };
}

std::vector<Hook> hid_hooks() {
    return {
        SIM_HOOK(HidD_GetAttributes, get_attributes),
        SIM_HOOK(HidD_GetManufacturerString, get_manufacturer),
        SIM_HOOK(HidD_GetProductString, get_product),
        SIM_HOOK(HidD_GetSerialNumberString, get_serial),
        SIM_HOOK(HidD_GetIndexedString, get_indexed_string),
        SIM_HOOK(HidD_SetFeature, set_feature),
        SIM_HOOK(HidD_GetFeature, get_feature),
        SIM_HOOK(HidD_SetOutputReport, set_output_report),
        SIM_HOOK(HidD_GetInputReport, get_input_report),
        SIM_HOOK(HidD_GetPreparsedData, get_preparsed_data),
        SIM_HOOK(HidD_FreePreparsedData, free_preparsed_data),
        SIM_HOOK(HidP_GetCaps, get_caps),
        SIM_HOOK(HidP_GetSpecificButtonCaps, get_button_caps),
    };
}

}  // namespace sim
