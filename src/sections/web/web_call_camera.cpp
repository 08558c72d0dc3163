/*
 * Running this command does nothing and sends no answer to the page.
 */
#include "sections/web/web_call_camera.h"

namespace zorvan {

void web_call_camera::execute() {}

}  // namespace zorvan
