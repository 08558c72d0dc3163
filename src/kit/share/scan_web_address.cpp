#include "kit/share/scan_web_address.h"

#include "fnd/log.h"
#include "kit/create_active_factory.h"
#include "ui/application.h"

namespace zorvan {

void scan_web_address::openOutside(const std::string& address) {
    ui::Application::shared().openURL(address);
    if (ui::Application::opensWebAddressesOnDesktop()) return;
    fnd::log::warn("scan: %@ was not opened (ZORVAN_OPEN_URLS=1 hands it to the desktop)", address);
    create_active_factory::showAlterWithTitle(kNotOpenedNotice + address);
}

}  // namespace zorvan
