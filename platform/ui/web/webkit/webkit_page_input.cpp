#include "ui/web/webkit/webkit_page_impl.h"

namespace ui {

namespace {

// Hands a synthesised pointer event to the view as the window system would.
void sendPointer(WebKitWebView* view, GdkEventType type, float x, float y, guint state) {
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(view));
    if (!window) return;
    GdkEvent* event = gdk_event_new(type);
    GdkDevice* pointer =
        gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window)));
    gdk_event_set_device(event, pointer);
    if (type == GDK_MOTION_NOTIFY) {
        event->motion.window = GDK_WINDOW(g_object_ref(window));
        event->motion.x = x;
        event->motion.y = y;
        event->motion.x_root = x;
        event->motion.y_root = y;
        event->motion.state = state;
        event->motion.time = GDK_CURRENT_TIME;
    } else {
        event->button.window = GDK_WINDOW(g_object_ref(window));
        event->button.x = x;
        event->button.y = y;
        event->button.x_root = x;
        event->button.y_root = y;
        event->button.button = 1;
        event->button.state = state;
        event->button.time = GDK_CURRENT_TIME;
    }
    gtk_widget_event(GTK_WIDGET(view), event);
    gdk_event_free(event);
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
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(impl_->view));
    if (!window) return;
    GdkEvent* event = gdk_event_new(GDK_SCROLL);
    gdk_event_set_device(
        event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window))));
    event->scroll.window = GDK_WINDOW(g_object_ref(window));
    event->scroll.x = x;
    event->scroll.y = y;
    event->scroll.direction = GDK_SCROLL_SMOOTH;
    event->scroll.delta_x = deltaX;
    event->scroll.delta_y = deltaY;
    event->scroll.time = GDK_CURRENT_TIME;
    gtk_widget_event(GTK_WIDGET(impl_->view), event);
    gdk_event_free(event);
}

void WebKitPage::typeText(const std::string& text) {
    if (impl_->view)
        webkit_web_view_execute_editing_command_with_argument(impl_->view, "InsertText",
                                                              text.c_str());
}

}  // namespace ui
