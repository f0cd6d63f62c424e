#pragma once
#include "app/app_services.h"
#include "app/frame.h"
#include "app/path_opener.h"
#include "fileprot/file_page.h"
#include "folder/folder_page.h"
#include "usbkey/usb_key_box.h"

namespace yc {

// The handler objects of the program, made from its services. The table that
// BuildHandlers gives refers to them: it must not outlive this object.
class Wiring {
public:
    explicit Wiring(const AppServices& services);
    Wiring(const Wiring&) = delete;
    Wiring& operator=(const Wiring&) = delete;

    HandlerTable BuildHandlers();

private:
    FilePage filePage_;
    UsbKeyBox usbKeyBox_;
    FolderPage folderPage_;
    PathOpener pathOpener_;
    Frame frame_;
};

} // namespace yc
