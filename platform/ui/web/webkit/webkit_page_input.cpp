#include "ui/web/webkit/webkit_page_impl.h"

namespace ui {

namespace {

// An event of the pointer for the view's window, as the window system would make it; nullptr
// while the view has no window.
GdkEvent* pointerEvent(WebKitWebView* view, GdkEventType type) {
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(view));
    if (!window) return nullptr;
    GdkEvent* event = gdk_event_new(type);
    gdk_event_set_device(
        event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window))));
    event->any.window = GDK_WINDOW(g_object_ref(window));
    return event;
}

void deliver(WebKitWebView* view, GdkEvent* event) {
    gtk_widget_event(GTK_WIDGET(view), event);
    gdk_event_free(event);
}

// Hands a synthesised press, release or move of the primary button to the view.
void sendPointer(WebKitWebView* view, GdkEventType type, float x, float y, guint state) {
    GdkEvent* event = pointerEvent(view, type);
    if (!event) return;
    if (type == GDK_MOTION_NOTIFY) {
        event->motion.x = x;
        event->motion.y = y;
        event->motion.x_root = x;
        event->motion.y_root = y;
        event->motion.state = state;
        event->motion.time = GDK_CURRENT_TIME;
    } else {
        event->button.x = x;
        event->button.y = y;
        event->button.x_root = x;
        event->button.y_root = y;
        event->button.button = 1;
        event->button.state = state;
        event->button.time = GDK_CURRENT_TIME;
    }
    deliver(view, event);
}

}  // namespace

void WebKitPage::tap(float x, float y) {
    if (!impl_->view) return;
    sendPointer(impl_->view, GDK_MOTION_NOTIFY, x, y, 0);
    sendPointer(impl_->view, GDK_BUTTON_PRESS, x, y, 0);
    sendPointer(impl_->view, GDK_BUTTON_RELEASE, x, y, GDK_BUTTON1_MASK);
}

// A finger dragged over the page scrolls it, as on a phone; the engine scrolls 40 points for
// one step of a smooth wheel.
void WebKitPage::drag(float fromX, float fromY, float toX, float toY) {
    wheel(fromX, fromY, (fromX - toX) / 40, (fromY - toY) / 40);
}

void WebKitPage::wheel(float x, float y, float deltaX, float deltaY) {
    if (!impl_->view) return;
    GdkEvent* event = pointerEvent(impl_->view, GDK_SCROLL);
    if (!event) return;
    event->scroll.x = x;
    event->scroll.y = y;
    event->scroll.direction = GDK_SCROLL_SMOOTH;
    event->scroll.delta_x = deltaX;
    event->scroll.delta_y = deltaY;
    event->scroll.time = GDK_CURRENT_TIME;
    deliver(impl_->view, event);
}

void WebKitPage::typeText(const std::string& text) {
    if (impl_->view)
        webkit_web_view_execute_editing_command_with_argument(impl_->view, "InsertText",
                                                              text.c_str());
}

}  // namespace ui
