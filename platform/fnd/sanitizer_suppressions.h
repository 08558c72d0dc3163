#pragma once

// Sanitizer suppressions for the system libraries the program and the tests load. The runtime
// looks these functions up by name in the executable, so the file holding main() includes this
// header (exactly one file per program); other builds see nothing.
#if defined(__SANITIZE_ADDRESS__)
// Fontconfig keeps a few allocations without a reference until exit, which LeakSanitizer
// reports as leaks in every program that lays out text. They are the library's, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           // The web view's script engine lives until exit; what it mallocs is referenced
           // from its own heap, which LeakSanitizer does not scan.
           "leak:libjavascriptcoregtk\n"
           // The desktop window's SDL talks to the session bus (input methods); libdbus keeps
           // its connection's buffers until exit.
           "leak:libdbus-1.so\n";
}
#endif

#if defined(__SANITIZE_THREAD__)
// GLib synchronises with futexes, which ThreadSanitizer does not see: Pango's font set-up
// thread and the font libraries' shared caches then look racy although they are locked.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libglib-2.0.so\n"
           "race:libgobject-2.0.so\n"
           "race:libfontconfig.so\n"
           "race:libpango-1.0.so\n"
           "race:libpangoft2-1.0.so\n"
           "race:libpangocairo-1.0.so\n"
           "race:libharfbuzz.so\n"
           // GIO asks libproxy for a proxy when the web view fetches a served page's
           // certificate; libproxy hands what it makes to its worker through GLib.
           "race:libproxy.so\n"
           // GIO's TLS connection makes its GnuTLS session on the main thread and handshakes
           // on a worker it hands the session to through GLib.
           "race:libgnutls.so\n"
           // Likewise GIO's sockets and tasks, made on one thread and run on its worker pool.
           "race:libgio-2.0.so\n"
           "race:libfreetype.so\n"
           "race:libcairo.so\n"
           // glibc guards its time zone state with a lock of its own, which the sanitizer does
           // not see: setting it up (tzset) on one thread while another converts a time
           // (OpenSSL's gmtime_r when it checks a certificate) looks racy although it is not.
           "race:tzset_internal\n"
           // The loopback test server's compiled half is not instrumented, so its own
           // locking between worker threads is invisible; it is test support, not the program.
           "race:libcpp-httplib.so\n"
           // The web view's script engine locks with its own parking lot (atomics and futexes),
           // and its collector stops threads with a signal whose handler leaves errno changed.
           "race:libjavascriptcoregtk-4.1.so\n"
           "signal:libjavascriptcoregtk-4.1.so\n";
}
#endif
