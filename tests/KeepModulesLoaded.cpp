// Linked into the tests of sanitized builds only. The GL stack (SDL's EGL
// loader, Mesa's drivers) unloads its modules at shutdown while memory they
// allocated is still reachable only from their own globals; the leak check
// at exit then reports those blocks as leaks from an "unknown module". With
// dlclose a no-op the modules stay mapped: nothing is reported, and a real
// leak still names its module.
extern "C" int dlclose(void*) { return 0; }
