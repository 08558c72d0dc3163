/*
 * Passes the address to the application's URL opener, then adds a notice ending with that address
 * unless the desktop takes web addresses.
 */
#include "kit/share/scan_web_address.h"

#include "kit/create_active_factory.h"
#include "ui/application.h"

namespace zorvan {

void scan_web_address::openOutside(const std::string& address) {
    ui::Application::shared().openURL(address);
    if (ui::Application::opensWebAddressesOnDesktop()) return;
    create_active_factory::showAlterWithTitle(kNotOpenedNotice + address);
}

}  // namespace zorvan
